// The page on touch screens: at phone and tablet sizes the buttons lie
// beside or below the picture, never over it, large enough for a thumb;
// then a whole match on a tablet by touch alone (CDP touch events): Start,
// the sound question's No, names and the score maximum typed into the text
// field as the device's keyboard inserts them, both key menus, aiming with
// two fingers held at once (each button repeats on its own), the shot that
// decides the match, and a last touch that ends it.
'use strict';

const { openGame, headlessRun, run, assert } = require('./lib');

const touchScreen = (width, height) => ({
    viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
const sizes = [[844, 390], [390, 844], [1024, 768], [768, 1024]];

// The same aims for the headless driver, for the aiming panels.
const script = `
wait 3
key x
key n
type Jörg
key Enter
type Anna
key Enter
type 1
key Enter
key Enter
key Enter
wait 3
key w w w w w w w a 5
snap speeds0
key w w w w w w w w
snap aimed
`;
// Rows 1-3 of the battle screen, without the wind read-out between the panels.
const panels = [[0, 0, 240, 42], [400, 0, 640, 42]];

// The page's clock stands still at noon: the rounds' random numbers are
// seeded from the time of day, so landscape and wind are the same on every
// run, and blue's aim below hits.
function stopClock() {
    const RealDate = Date;
    const noon = new RealDate(2026, 0, 1, 12, 0, 0).getTime();
    window.Date = class extends RealDate {
        constructor(...args) {
            if (args.length === 0) super(noon);
            else super(...args);
        }
        static now() { return noon; }
    };
}

// Where the buttons and the picture lie, in CSS pixels.
function measure() {
    const view = document.getElementById('view').getBoundingClientRect();
    const p = tolmarkPage.picture();
    const ratio = window.devicePixelRatio;
    const picture = { left: view.left + p.x / ratio, top: view.top + p.y / ratio,
                      right: view.left + (p.x + p.width) / ratio, bottom: view.top + (p.y + p.height) / ratio };
    const buttons = [...document.querySelectorAll('#touch-blue button, #touch-red button, #touch-ask button')]
        .filter(b => b.offsetParent !== null)
        .map(b => {
            const r = b.getBoundingClientRect();
            return { label: b.textContent, aim: !!b.closest('.touch-aim'), side: b.closest('[data-player]').dataset.player,
                     left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        });
    return { picture, buttons, width: innerWidth, height: innerHeight, scrollWidth: document.documentElement.scrollWidth,
             scrollHeight: document.documentElement.scrollHeight, touchAction: getComputedStyle(document.body).touchAction };
}

async function checkLayout(width, height) {
    const game = await openGame(null, { context: touchScreen(width, height) });
    try {
        await game.load();
        await game.page.waitForFunction(() => document.body.dataset.ask === '1');
        const m = await game.page.evaluate(measure);
        const at = `${width}x${height}`;
        assert.equal(m.touchAction, 'none', `${at}: the browser may scroll or zoom`);
        assert.ok(m.scrollWidth <= m.width && m.scrollHeight <= m.height, `${at}: the page overflows`);
        assert.ok(m.picture.right - m.picture.left >= width * 0.45, `${at}: the picture is ${m.picture.right - m.picture.left} wide`);
        assert.equal(m.buttons.filter(b => b.aim).length, 12, `${at}: twelve aiming buttons`);
        const portrait = height > width;
        for (const b of m.buttons) {
            const what = `${at}: ${b.label}`;
            assert.ok(b.left >= 0 && b.top >= 0 && b.right <= width + 0.5 && b.bottom <= height + 0.5, `${what} off the screen`);
            const over = b.left < m.picture.right && b.right > m.picture.left && b.top < m.picture.bottom && b.bottom > m.picture.top;
            assert.ok(!over, `${what} over the picture`);
            if (b.aim) {
                // A thumb's width, about 9 mm.
                assert.ok(b.right - b.left >= 44 && b.bottom - b.top >= 44, `${what} is ${b.right - b.left}x${b.bottom - b.top}`);
                // Each player's at their own end: blue left, red right; below the picture when upright.
                const centre = (b.left + b.right) / 2;
                assert.ok(b.side === '1' ? centre < width / 2 : centre > width / 2, `${what} on the wrong side`);
                if (portrait) assert.ok(b.top >= m.picture.bottom, `${what} not below the picture`);
            }
        }
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
}

run(async () => {
    for (const [width, height] of sizes) await checkLayout(width, height);

    const expected = headlessRun('touch', script);
    const game = await openGame(expected, { context: touchScreen(1024, 768) });
    const page = game.page;
    const cdp = await page.context().newCDPSession(page);
    const centre = async selector => {
        const r = await page.locator(selector).boundingBox();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    };
    const blue = control => `#touch-blue [data-control="${control}"]`;
    const red = control => `#touch-red [data-control="${control}"]`;
    // Fingers down on the buttons (one touch point each, ids from 1), or all lifted.
    const touch = async (...selectors) => {
        const touchPoints = [];
        for (const [i, s] of selectors.entries()) touchPoints.push({ ...(await centre(s)), id: i + 1 });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    };
    const lift = () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const tap = async (selector, times = 1) => {
        for (let i = 0; i < times; ++i) {
            await touch(selector);
            await lift();
            await page.waitForFunction(() => Module._tolmark_buffered_keys() === 0, null, { polling: 5 });
        }
    };
    const asked = what => page.waitForFunction(w => document.body.dataset.ask === w, String(what), { timeout: 20000 });
    const presses = () => page.evaluate(() => Module._tolmark_key_presses());
    const hold = async (seconds, ...selectors) => {
        await touch(...selectors);
        await page.waitForTimeout(seconds * 1000);
    };
    try {
        await page.addInitScript(stopClock);
        await game.load();
        await asked(1);
        await tap('#touch-ask [data-ask="1"] button');
        await asked(2);
        await tap('#touch-ask [data-control="13"]');
        // The device's keyboard inserts its text into the focused field; the
        // field's Enter hands the line to the game.
        for (const text of ['Jörg', 'Anna', '1']) {
            await asked(3);
            await page.waitForFunction(() => document.activeElement === document.getElementById('touch-line'));
            await cdp.send('Input.insertText', { text });
            await tap('#touch-ask .touch-enter');
            await page.waitForFunction(() => document.getElementById('touch-line').value === '');
        }
        await asked(4);
        await tap('#touch-ask [data-ask="4 5"] [data-control="8"]');
        await asked(5);
        await tap('#touch-ask [data-ask="4 5"] [data-control="8"]');
        await asked(6);

        // Blue: 35 degrees; both to the speed.
        await tap(blue(3), 7);
        await tap(blue(0));
        await tap(red(0));
        // Two fingers at once: blue holds +10, then red holds +10 beside it.
        let start = await presses();
        await hold(1.0, blue(3));
        const blueAlone = (await presses()) - start;
        start = await presses();
        await hold(1.0, blue(3), red(3));
        const both = (await presses()) - start;
        await lift();
        const released = await presses();
        await page.waitForTimeout(600);
        const after = (await presses()) - released;
        console.log(`keys typed: blue alone ${blueAlone}, both held ${both}, after the lift ${after}`);
        assert.ok(blueAlone >= 5 && blueAlone <= 25, `blue's +10 alone typed ${blueAlone} keys`);
        assert.ok(both >= 30 && both <= 60, `both held typed ${both} keys`);
        assert.equal(after, 0, 'keys were typed after the fingers lifted');
        // Both held on -10 until the speeds stop at 0, the same panels as the headless driver's.
        await hold(2.5, blue(4), red(4));
        await lift();
        await game.waitForPicture('speeds0.png', panels);
        await tap(blue(3), 8);
        await game.waitForPicture('aimed.png', panels);

        // Both confirm; blue's shell hits red's fortress, which ends the match.
        await tap(blue(5));
        await tap(red(5));
        await page.waitForFunction(() => {
            const c = document.getElementById('screen');
            // Read through a copy, so that the page's own canvas is never read back.
            const copy = new OffscreenCanvas(c.width, c.height).getContext('2d', { willReadFrequently: true });
            copy.drawImage(c, 0, 0);
            const d = copy.getImageData(0, 0, c.width, c.height).data;
            let lit = 0, below = 0;
            for (let i = 0; i < d.length; i += 4) {
                if (d[i] | d[i + 1] | d[i + 2]) {
                    ++lit;
                    if (i / 4 >= c.width * 14) ++below;
                }
            }
            // The message alone, on the first text row.
            return lit > 0 && lit < 1000 && below === 0;
        }, null, { timeout: 30000, polling: 100 });
        // Any key ends it: the game is gone, and takes no more keys.
        await touch(blue(1));
        await lift();
        await page.waitForFunction(() => document.getElementById('screen').hidden, null, { timeout: 30000 });
        assert.ok(await page.evaluate(() => !document.getElementById('over').hidden));
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
