// What the relay's browser tests share: a relay of the test's own on a free
// port of 127.0.0.1 that also serves the page, and Debian's chromium.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { assert, chromiumPath, skip } = require('./lib.js');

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

// Launches chromium headless, as the relay's tests need it (sound without a
// click). Without chromium or playwright-core the test is skipped: ask for
// this before starting anything that would outlive a skip.
function chromiumLauncher() {
    const executablePath = chromiumPath();
    if (!executablePath) skip('no chromium on PATH');
    let chromium;
    try {
        ({ chromium } = require('playwright-core'));
    } catch (e) {
        skip('playwright-core is not installed');
    }
    const args = ['--autoplay-policy=no-user-gesture-required', '--no-first-run', '--no-default-browser-check'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    return () => chromium.launch({ executablePath, args, headless: true });
}

// tools/run-relay.sh serving webDir on a free port, in a temporary folder
// of its own (`state`, for the test's files too) named after `name`. kill()
// ends it (a relay going away); stop() ends it and removes the folder.
async function startRelay(webDir, name) {
    const state = fs.mkdtempSync(path.join(os.tmpdir(), `tolmark-${name}-`));
    fs.chmodSync(state, 0o711);
    const port = await freePort();
    const child = childProcess.spawn('bash', [path.join(process.env.TOLMARK_SOURCE_DIR, 'tools/run-relay.sh'),
        '--listen', `127.0.0.1:${port}`, '--web', webDir, '--state', path.join(state, 'nginx')],
        { detached: true, stdio: ['ignore', 'inherit', 'inherit'] });
    const relay = {
        state,
        port,
        kill() {
            try { process.kill(-child.pid, 'SIGTERM'); } catch (e) { /* gone */ }
        },
        async stop() {
            relay.kill();
            await new Promise(r => setTimeout(r, 500));
            fs.rmSync(state, { recursive: true, force: true });
        },
    };
    if (!(await listening(port, 30))) {
        await relay.stop();
        assert.fail('the relay did not start');
    }
    return relay;
}

module.exports = { chromiumLauncher, startRelay };
