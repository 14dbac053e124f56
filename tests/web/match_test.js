// A match in the page, typed as on a German keyboard: the sound question,
// two names (one with an umlaut), the score maximum and both key menus lead
// to the battle screen, whose aiming panels equal the headless driver's; a
// round fired moves the shells frame by frame and comes back to aiming; F12
// during a flight opens player 2's key menu; F1 hides the game.
'use strict';

const { openGame, headlessRun, run, assert } = require('./lib');

// The same match for the headless driver. The waits put each snapshot where
// the game waits for its next key, as the page's keys are typed there too.
const script = `
wait 3
snap title
key x
key j
type Jörg
key Enter
type Anna
key Enter
type 3
key Enter
key Enter
key Enter
wait 3
snap aim1
key w w w w w w w w w a w w w w w 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9
snap aim2
key Space 0
wait 10
snap aim3
key w
snap aim4
key Space 0
wait 3.5
key F12
wait 1
snap menu2
key Enter
wait 3
snap aim5
key F1
`;

// Rows 1-3 of the battle screen, without the wind read-out between the panels.
const panels = [[0, 0, 240, 42], [400, 0, 640, 42]];

function flightSteps(events) {
    // The rests of the first flight: those between the first two fire tunes.
    const fire = events.filter(e => e.text === 'l12ccecel3g').map(e => e.t);
    return events.filter(e => e.text === 'p64' && e.t > fire[0] && e.t < fire[1]).length;
}

run(async () => {
    const expected = headlessRun('match', script);
    const events = require('node:fs').readFileSync(`${expected}/events.jsonl`, 'utf8')
        .trim().split('\n').map(line => JSON.parse(line));
    const game = await openGame(expected);
    const page = game.page;
    try {
        await game.load();
        await game.waitForPicture('title.png');
        await game.press('x');
        await game.press('j');
        await game.type('Jörg');
        await game.press('Enter');
        await game.type('Anna');
        await game.press('Enter');
        await game.type('3');
        await game.press('Enter');
        await game.press('Enter');
        await game.press('Enter');
        await game.waitForPicture('aim1.png', panels);

        // The right player's 9 from the keypad, where Num Lock is off.
        await game.type([...'wwwwwwwwwawwwww', ...Array(9).fill('Numpad9'), '5', ...Array(5).fill('Numpad9')]);
        await game.waitForPicture('aim2.png', panels);

        // Round 1: both confirm; the shells fly and the round comes back to aiming.
        const before = await game.picture();
        const framesBefore = await page.evaluate(() => window.tolmarkFrames.length);
        await game.press('Space');
        await game.press('0');
        await page.waitForFunction(p => document.getElementById('screen').toDataURL('image/png') !== p, before,
                                   { timeout: 20000, polling: 20 });
        // The shells go on moving: picture after picture, however slowly this
        // machine draws them.
        let seen = await game.picture();
        for (let i = 0; i < 3; ++i) {
            await page.waitForFunction(p => document.getElementById('screen').toDataURL('image/png') !== p, seen,
                                       { timeout: 20000, polling: 20 })
                .catch(() => { throw new Error('the shells stopped moving within the first flight'); });
            seen = await game.picture();
        }
        // The flight is over once the picture stays as it is for a second.
        for (let still = 0; still < 10;) {
            await page.waitForTimeout(100);
            const now = await game.picture();
            still = now === seen ? still + 1 : 0;
            seen = now;
        }
        await game.waitForPicture('aim3.png', panels);
        const frames = await page.evaluate(n => window.tolmarkFrames.length - n, framesBefore);
        const steps = flightSteps(events);
        assert.ok(steps > 20, `a flight of ${steps} steps`);
        assert.ok(frames >= steps, `${frames} presents in a flight of ${steps} steps`);
        await game.press('w');
        await game.waitForPicture('aim4.png', panels);

        // Round 2: F12 in the flight opens player 2's key menu, then the round starts again.
        const aiming = await game.picture();
        await game.press('Space');
        await game.press('0');
        await page.waitForFunction(p => document.getElementById('screen').toDataURL('image/png') !== p, aiming,
                                   { timeout: 20000, polling: 20 });
        await game.press('F12');
        await game.waitForPicture('menu2.png');
        await game.press('Enter');
        await game.waitForPicture('aim5.png', panels);

        // F1: the game is gone at once, a line and a button stay.
        await game.press('F1');
        await page.waitForFunction(() => document.getElementById('screen').hidden, null, { timeout: 30000 });
        const over = await page.evaluate(() => {
            const box = document.getElementById('over');
            return { shown: !box.hidden && box.offsetHeight > 0, text: box.innerText };
        });
        assert.ok(over.shown);
        assert.match(over.text, /Play again/);
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
