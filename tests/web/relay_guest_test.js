// The page as red's guest of a native host, through a relay of the test's
// own that also serves the page: the invite link names the room (opened
// before the host is there, the page says hello again until the host
// answers); red's aim from the page's keyboard plays the match, blue's
// keys and menu from it are refused, bad messages are dropped and counted, the page shows the
// host's last picture exactly, and it hears that the host has left.
'use strict';

const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { run, assert, skip } = require('./lib.js');
const { chromiumLauncher, startRelay } = require('./relay_lib.js');

const webDir = process.env.TOLMARK_WEB_DIR;
const probe = process.env.TOLMARK_HOST_PROBE;

run(async () => {
    if (!webDir || !fs.existsSync(path.join(webDir, 'guest.html'))) skip(`no built page in ${webDir}`);
    const launch = chromiumLauncher();
    const relay = await startRelay(webDir, 'relay-web');
    const { port, state } = relay;
    let host = null, browser = null;
    try {
        const out = path.join(state, 'host.pixels');
        const refusedKeys = ['w', ' ', 'F11'];
        const redAim = '9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 8 8 0'.split(' ');
        const room = crypto.randomBytes(16).toString('base64url');

        browser = await launch();
        const page = await browser.newPage();
        const problems = [];
        page.on('pageerror', e => problems.push(`page error: ${e.message}`));
        await page.goto(`http://127.0.0.1:${port}/guest.html#room=${room}`);
        // Its first hello went to nobody: the host subscribes only now.
        await page.waitForFunction(() => window.tolmarkGuest.status() === 'waiting for the host', null, { timeout: 4000 });

        // Red's Enter closes red's key menu, which only red may type in.
        host = childProcess.spawn(probe, [`ws://127.0.0.1:${port}`, String(1 + refusedKeys.length + redAim.length), out, room],
            { stdio: ['ignore', 'pipe', 'inherit'] });
        let hostOutput = '';
        host.stdout.on('data', d => { hostOutput += d; });
        const hostEnded = new Promise(resolve => host.on('exit', code => resolve(code)));
        await page.waitForFunction(() => window.tolmarkGuest && window.tolmarkGuest.role === 'red', null, { timeout: 30000 });
        for (const until = Date.now() + 60000; !/red's menu/.test(hostOutput) && Date.now() < until;) {
            await new Promise(r => setTimeout(r, 50));
        }
        assert.match(hostOutput, /red's menu/, "the host showed no key menu of red's");
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => window.tolmarkGuest.screen && window.tolmarkGuest.screen.mode === 2, null,
            { timeout: 60000 });
        for (const key of [...refusedKeys, ...redAim]) await page.keyboard.press(key === ' ' ? 'Space' : key);

        await page.waitForFunction(() => window.tolmarkGuest.status().startsWith('the host has left'), null,
            { timeout: 60000 });
        assert.equal(await hostEnded, 0, 'the host failed');
        assert.match(hostOutput, new RegExp(`typed ${1 + redAim.length} refused ${refusedKeys.length}`));
        // The host's own Enter in red's menu, and the README's "x" during the flight.
        assert.match(hostOutput, /host refused 2\n/);
        const shown = Buffer.from(await page.evaluate(() => Array.from(window.tolmarkGuest.screen.pixels)));
        const expected = fs.readFileSync(out);
        assert.equal(shown.length, expected.length, 'the page shows another screen size');
        assert.ok(shown.equals(expected), 'the page shows another picture than the host');
        const drops = await page.evaluate(() => window.tolmarkGuest.drops);
        // The host's bad messages before the match, and nothing else.
        assert.deepEqual(drops, { malformed: 1, outOfOrder: 1, other: 3 });
        assert.deepEqual(problems, []);
    } finally {
        if (browser) await browser.close();
        if (host && host.exitCode === null) host.kill();
        await relay.stop();
    }
});
