// Two pages play a match through a relay of the test's own that also
// serves them: page A hosts (its button) and shows its invite link,
// page B opens it and plays red. Red leaving and coming back shows on A;
// blue's keys typed on A and red's on B (red's key menu too: A's keyboard
// steers only blue, and red's aiming keys and F12 typed on A count for
// nothing) play the README's match (score maximum 1) to its end as
// at one keyboard; B's last picture equals A's exactly and B hears that the
// host has left, as a guest does at once when its host's page closes. A page
// served without the relay (index.html#host) says that hosting needs it and
// plays at one keyboard.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { run, assert, skip, serve, headlessRun, differences } = require('./lib.js');
const { chromiumLauncher, startRelay } = require('./relay_lib.js');

const webDir = process.env.TOLMARK_WEB_DIR;

// The wind of a round follows from the time of day as it begins. The
// README's aim hits with the wind of --clock 43200, whose battle begins 10 s
// in: the host's page is held at that moment.
const kBattleTimeOfDay = 43210;

function atFixedTimeOfDay(secondsSinceMidnight) {
    const RealDate = Date;
    const fixed = new RealDate(2026, 0, 1, 0, 0, 0, 0).getTime() + secondsSinceMidnight * 1000;
    // eslint-disable-next-line no-global-assign
    Date = class extends RealDate {
        constructor(...args) {
            if (args.length) super(...args);
            else super(fixed);
        }
    };
}

// The game's picture as its pixels' digest, with its size.
async function pictureOf(page) {
    return page.evaluate(async () => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', data));
        return `${canvas.width}x${canvas.height} ${Array.from(digest, b => b.toString(16).padStart(2, '0')).join('')}`;
    });
}

// Keys as a player types them: never more than the game's buffer holds.
async function press(page, keys) {
    for (const key of keys) {
        await page.waitForFunction(() => Module._tolmark_buffered_keys() < 4, null, { timeout: 30000 });
        await page.keyboard.press(key);
    }
}

// The title drawn whole, as the same keys at one keyboard drew it.
async function titleDrawn(page, expected) {
    for (const until = Date.now() + 30000; await differences(page, path.join(expected, 'title.png')) !== 0;) {
        assert.ok(Date.now() < until, 'the host never drew the whole title');
        await new Promise(r => setTimeout(r, 100));
    }
}

// In a guest's page: what its line says right after the host's leave (type
// 6 from the host's id 0) came, in window.hostsLeaveSays. The host's leave,
// not its silence (5 s), has then told the guest.
function whatTheHostsLeaveSays() {
    const Real = WebSocket;
    window.WebSocket = class extends Real {
        constructor(...args) {
            super(...args);
            // Before the page's own handler: its answer is read once the event is through.
            this.addEventListener('message', m => {
                const b = new Uint8Array(m.data);
                if (b.length === 12 && b[0] === 0x54 && b[1] === 0x6d && b[3] === 6 && b.subarray(4).every(x => x === 0))
                    setTimeout(() => { window.hostsLeaveSays = window.tolmarkGuest.status(); });
            });
        }
    };
}

async function waitForLine(page, pattern, what) {
    await page.waitForFunction(p => new RegExp(p).test(tolmarkHost.line()), pattern.source, { timeout: 30000 })
        .catch(async () => {
            throw new Error(`${what}: the host's line says '${await page.evaluate(() => tolmarkHost.line())}'`);
        });
}

run(async () => {
    if (!webDir || !fs.existsSync(path.join(webDir, 'index.html'))) skip(`no built page in ${webDir}`);
    const launch = chromiumLauncher();
    // The same match at one keyboard.
    const source = process.env.TOLMARK_SOURCE_DIR;
    const script = fs.readFileSync(path.join(source, 'docs/screenshots/match.script'), 'utf8')
        .replace(/^type 3$/m, 'type 1')
        .replace(/^(snap key-menu\nkey Enter\nwait 2\n)(key Enter)$/m, '$1snap red-menu\n$2') + 'wait 20\nkey x\n';
    const expected = headlessRun('relay-host', script);
    const relay = await startRelay(webDir, 'relay-host');
    const { port } = relay;
    let browser = null, plain = null;
    try {
        browser = await launch();
        const problems = [];
        const watch = (page, name) => page.on('pageerror', e => problems.push(`${name}: ${e.message}`));

        const a = await browser.newPage();
        watch(a, 'host');
        await a.addInitScript(atFixedTimeOfDay, kBattleTimeOfDay);
        await a.addInitScript(() => { window.tolmarkFrames = []; });
        await a.goto(`http://127.0.0.1:${port}/`);
        // Asked for once the title is drawn and waits for its key.
        await a.waitForFunction(() => window.tolmarkFrames.length > 0, null, { timeout: 30000 });
        await titleDrawn(a, expected);
        await a.click('#host-friend');
        await a.waitForFunction(() => tolmarkHost.link() !== '', null, { timeout: 30000 });
        const invite = await a.evaluate(() => tolmarkHost.link());
        assert.match(invite, new RegExp(`^http://127\\.0\\.0\\.1:${port}/guest\\.html#room=[A-Za-z0-9_-]{22}$`));
        assert.equal(await a.evaluate(() => document.getElementById('opponent').value), 'two');

        // Red joins at the title, leaves and comes back with the same link.
        const b = await browser.newPage();
        watch(b, 'guest');
        await b.goto(invite);
        await b.waitForFunction(() => window.tolmarkGuest && window.tolmarkGuest.role === 'red', null, { timeout: 30000 });
        await waitForLine(a, /^red has joined$/, 'red joined');
        // The title was drawn before the room was opened, and red sees it.
        await b.waitForFunction(() => window.tolmarkGuest.screen !== null, null, { timeout: 30000 });
        assert.equal(await pictureOf(b), await pictureOf(a), 'the guest shows another title than the host');
        await b.keyboard.press('F1');
        await waitForLine(a, /^red has left$/, 'red left');
        await b.reload();
        await b.waitForFunction(() => window.tolmarkGuest && window.tolmarkGuest.role === 'red', null, { timeout: 30000 });
        await waitForLine(a, /^red is back$/, 'red came back');

        // The README's match at one score: blue's keys on A, red's on B.
        await press(a, ['x', 'n', ...'Anna', 'Enter', ...'Bert', 'Enter', '1', 'Enter', 'Enter']);
        // Red closes its own key menu once it shows.
        for (const until = Date.now() + 30000; await differences(b, path.join(expected, 'red-menu.png')) !== 0;) {
            assert.ok(Date.now() < until, 'the guest never showed red\'s key menu');
            await new Promise(r => setTimeout(r, 100));
        }
        await b.keyboard.press('Enter');
        await b.waitForFunction(() => window.tolmarkGuest.screen && window.tolmarkGuest.screen.mode === 2, null,
            { timeout: 30000 });
        // Blue's key and blue's key menu from red count for nothing: had they
        // passed, blue's aim would be another and the match would not end as
        // at one keyboard.
        for (const key of ['w', 'F11']) await b.keyboard.press(key);
        // Nor do red's aiming keys, red's confirm and red's key menu from the
        // host's own keyboard.
        for (const key of ['9', '8', '0', 'F12']) await a.keyboard.press(key);
        await new Promise(r => setTimeout(r, 500));
        await press(a, [...'wwwwwwwwwawwwwwww', 'Space']);
        for (const key of '9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 8 8 0'.split(' ')) await b.keyboard.press(key);
        // The winner's message waits for a key of blue's (the battle takes no
        // other from A); blue confirming again before it changes nothing.
        for (const until = Date.now() + 60000; Date.now() < until;) {
            if (await b.evaluate(() => window.tolmarkGuest.status().startsWith('the host has left'))) break;
            await a.keyboard.press('Space');
            await new Promise(r => setTimeout(r, 1000));
        }
        assert.ok(await b.evaluate(() => window.tolmarkGuest.status().startsWith('the host has left')),
            'the guest did not hear that the host has left');
        await waitForLine(a, /^The room is closed/, 'the match ended');
        assert.equal(await a.evaluate(() => document.getElementById('over').hidden), false, 'the match did not end');
        assert.equal(await differences(a, path.join(expected, 'end.png')), 0, 'the match ended otherwise than at one keyboard');
        assert.equal(await pictureOf(b), await pictureOf(a), 'the guest shows another last picture than the host');
        assert.equal(await b.evaluate(() => window.tolmarkGuest.screen.mode), 2);
        assert.deepEqual(await b.evaluate(() => window.tolmarkGuest.drops), { malformed: 0, outOfOrder: 0, other: 0 });

        // Closing the hosting page tells its guest at once, long before the
        // guest would miss the host's heartbeats (5 s).
        const d = await browser.newPage();
        watch(d, 'second host');
        await d.goto(`http://127.0.0.1:${port}/#host`);
        await d.waitForFunction(() => tolmarkHost.link() !== '', null, { timeout: 30000 });
        const e = await browser.newPage();
        watch(e, 'second guest');
        await e.addInitScript(whatTheHostsLeaveSays);
        await e.goto(await d.evaluate(() => tolmarkHost.link()));
        await e.waitForFunction(() => window.tolmarkGuest && window.tolmarkGuest.role === 'red', null, { timeout: 30000 });
        await waitForLine(d, /^red has joined$/, 'red joined the second room');
        await d.close({ runBeforeUnload: true });
        await e.waitForFunction(() => window.hostsLeaveSays !== undefined, null, { timeout: 30000 })
            .catch(() => { throw new Error('the closing page sent its guest no leave'); });
        assert.match(await e.evaluate(() => window.hostsLeaveSays), /^the host has left/,
            'the guest did not say so as the host\'s leave came');

        // Without the relay: the line says so, and the game runs at this keyboard.
        plain = (await serve(webDir, { down: false, refused: [] })).server;
        const c = await browser.newPage();
        watch(c, 'without the relay');
        await c.addInitScript(() => { window.tolmarkFrames = []; });
        await c.goto(`http://127.0.0.1:${plain.address().port}/index.html#host`);
        await waitForLine(c, /^No relay answers at ws:\/\/127\.0\.0\.1:\d+: hosting needs the relay \(make relay\)/,
            'no relay');
        await c.waitForFunction(() => window.tolmarkFrames.length > 0, null, { timeout: 30000 });
        const title = await pictureOf(c);
        await c.keyboard.press('x');
        await c.waitForFunction(t => document.getElementById('screen').height !== 480, title, { timeout: 30000 });
        // From a file: address nothing can be hosted, and the button says why.
        const f = await browser.newPage();
        await f.goto(`file://${path.join(webDir, 'index.html')}`);
        await f.click('#host-friend');
        await waitForLine(f, /^Hosting needs the relay: start it with make relay/, 'a file: address');

        // The relay going away mid-match: the page's line says so and stays,
        // and this keyboard plays red too (F12 opens red's key menu at the
        // title, which it could not while the room was open).
        const g = await browser.newPage();
        watch(g, 'host losing the relay');
        await g.addInitScript(() => { window.tolmarkFrames = []; });
        await g.goto(`http://127.0.0.1:${port}/#host`);
        await g.waitForFunction(() => tolmarkHost.link() !== '', null, { timeout: 30000 });
        await g.waitForFunction(() => window.tolmarkFrames.length > 0, null, { timeout: 30000 });
        await titleDrawn(g, expected);  // waiting for its key
        const hostTitle = await pictureOf(g);
        await g.keyboard.press('F12');
        await new Promise(r => setTimeout(r, 1000));
        assert.equal(await pictureOf(g), hostTitle, 'the host\'s keyboard opened red\'s key menu');
        relay.kill();
        const lost = /^The relay has closed the room: red can no longer play\. Tolmark plays on at this keyboard\.$/;
        await waitForLine(g, lost, 'the relay went away');
        await new Promise(r => setTimeout(r, 1000));
        assert.match(await g.evaluate(() => tolmarkHost.line()), lost);
        assert.equal(await pictureOf(g), hostTitle, 'the title moved on by itself');
        await g.keyboard.press('F12');
        for (const until = Date.now() + 30000; await pictureOf(g) === hostTitle;) {
            assert.ok(Date.now() < until, 'without the relay the host\'s keyboard still could not play red');
            await new Promise(r => setTimeout(r, 100));
        }
        assert.deepEqual(problems, []);
    } finally {
        if (browser) await browser.close();
        if (plain) plain.close();
        await relay.stop();
    }
});
