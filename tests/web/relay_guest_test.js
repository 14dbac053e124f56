// The page as red's guest of a native host, through a relay of the test's
// own that also serves the page: the invite link names the room (opened
// before the host is there, the page says hello again until the host
// answers); red's
// aim from the page's keyboard plays the match, blue's keys and menu from
// it are refused, bad messages are dropped and counted, the page shows the
// host's last picture exactly, and it hears that the host has left.
'use strict';

const childProcess = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { run, assert, chromiumPath, skip } = require('./lib.js');

const webDir = process.env.TOLMARK_WEB_DIR;
const probe = process.env.TOLMARK_HOST_PROBE;

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
        server.on('error', reject);
    });
}

async function listening(port, seconds) {
    for (const until = Date.now() + seconds * 1000; Date.now() < until;) {
        const ok = await new Promise(resolve => {
            const s = net.connect(port, '127.0.0.1', () => { s.destroy(); resolve(true); });
            s.on('error', () => resolve(false));
        });
        if (ok) return true;
        await new Promise(r => setTimeout(r, 100));
    }
    return false;
}

run(async () => {
    if (!webDir || !fs.existsSync(path.join(webDir, 'guest.html'))) skip(`no built page in ${webDir}`);
    const executablePath = chromiumPath();
    if (!executablePath) skip('no chromium on PATH');
    let chromium;
    try {
        ({ chromium } = require('playwright-core'));
    } catch (e) {
        skip('playwright-core is not installed');
    }
    const state = fs.mkdtempSync(path.join(os.tmpdir(), 'tolmark-relay-web-'));
    fs.chmodSync(state, 0o711);
    const port = await freePort();
    const relay = childProcess.spawn('bash', [path.join(process.env.TOLMARK_SOURCE_DIR, 'tools/run-relay.sh'),
        '--listen', `127.0.0.1:${port}`, '--web', webDir, '--state', path.join(state, 'nginx')],
        { detached: true, stdio: ['ignore', 'inherit', 'inherit'] });
    let host = null, browser = null;
    try {
        assert.ok(await listening(port, 30), 'the relay did not start');
        const out = path.join(state, 'host.pixels');
        const refusedKeys = ['w', ' ', 'F11'];
        const redAim = '9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 8 8 0'.split(' ');
        const room = crypto.randomBytes(16).toString('base64url');

        const args = ['--autoplay-policy=no-user-gesture-required', '--no-first-run', '--no-default-browser-check'];
        if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
        browser = await chromium.launch({ executablePath, args, headless: true });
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
        try { process.kill(-relay.pid, 'SIGTERM'); } catch (e) { /* gone */ }
        await new Promise(r => setTimeout(r, 500));
        fs.rmSync(state, { recursive: true, force: true });
    }
});
