// What the browser tests share: the page's server, Debian's chromium, keys
// typed as a keyboard sends them, the canvas compared with headless snapshots.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

// ctest counts this exit status as skipped. In CI the tests must run, so
// there a missing piece fails them.
const SKIP = 77;

function skip(why) {
    console.log(`SKIP: ${why}`);
    process.exit(process.env.CI ? 1 : SKIP);
}

const webDir = process.env.TOLMARK_WEB_DIR;
const headless = process.env.TOLMARK_HEADLESS;

function chromiumPath() {
    if (process.env.TOLMARK_CHROMIUM) return process.env.TOLMARK_CHROMIUM;
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch (e) {
                // not here
            }
        }
    }
    return null;
}

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

// Serves the page's folder on 127.0.0.1. While state.down is set it hangs up
// on every request, as a server out of reach.
function serve(root, state) {
    const server = http.createServer((request, response) => {
        if (state.down) {
            state.refused.push(request.url);
            request.socket.destroy();
            return;
        }
        let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        if (name.endsWith('/')) name += 'index.html';
        const file = path.join(root, path.normalize(name));
        if (!file.startsWith(root)) {
            response.writeHead(403).end();
            return;
        }
        fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
            response.end(data);
        });
    });
    return new Promise(resolve => {
        server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
    });
}

// Runs the headless driver on a script (with further options, if any);
// returns the folder of its snapshots.
function headlessRun(name, script, options = []) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), `tolmark-web-${name}-`));
    fs.writeFileSync(path.join(dir, 'script.txt'), script);
    const result = childProcess.spawnSync(headless, [...options, '--out', path.join(dir, 'out'), path.join(dir, 'script.txt')],
                                          { encoding: 'utf8' });
    // 0: the game ended; 3: the script ran out while the game waited.
    assert.ok(result.status === 0 || result.status === 3, `headless driver failed: ${result.status} ${result.stderr}`);
    return path.join(dir, 'out');
}

// Key names as the tests write them, with what a German keyboard sends.
const namedKeys = {
    Enter: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
    Tab: { key: 'Tab', code: 'Tab', keyCode: 9 },
    Escape: { key: 'Escape', code: 'Escape', keyCode: 27 },
    Backspace: { key: 'Backspace', code: 'Backspace', keyCode: 8 },
    Space: { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
    ArrowUp: { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 },
    ArrowDown: { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 },
    ArrowLeft: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
    ArrowRight: { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39 },
    F1: { key: 'F1', code: 'F1', keyCode: 112 },
    F11: { key: 'F11', code: 'F11', keyCode: 122 },
    F12: { key: 'F12', code: 'F12', keyCode: 123 },
    Shift: { key: 'Shift', code: 'ShiftLeft', keyCode: 16 },
    // Num Lock off, as in headless chromium: the keypad's 9 is PageUp.
    Numpad9: { key: 'PageUp', code: 'Numpad9', keyCode: 33 },
};
const germanCharacters = {
    'ä': 'Quote', 'ö': 'Semicolon', 'ü': 'BracketLeft', 'ß': 'Minus', 'z': 'KeyY', 'y': 'KeyZ',
};

function keyOfCharacter(c) {
    let code;
    if (germanCharacters[c.toLowerCase()]) code = germanCharacters[c.toLowerCase()];
    else if (/[a-z]/i.test(c)) code = 'Key' + c.toUpperCase();
    else if (/[0-9]/.test(c)) code = 'Digit' + c;
    else if (c === ' ') return namedKeys.Space;
    else code = '';
    const upper = c.toUpperCase();
    const keyCode = /[A-Z0-9]/.test(upper) ? upper.charCodeAt(0) : 0;
    return { key: c, code, keyCode, text: c, shift: c !== c.toLowerCase() };
}

// Differing pixels between the game's canvas on a page and a PNG file in a
// region (x0, y0, x1, y1; the whole picture when left out); -1 when the
// sizes differ.
async function differences(page, png, region) {
    // As a data: address, which needs no server.
    const image = 'data:image/png;base64,' + fs.readFileSync(png).toString('base64');
    return page.evaluate(async ([file, r]) => {
        const canvas = document.getElementById('screen');
        const blob = await (await fetch(file)).blob();
        const image = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
        if (image.width !== canvas.width || image.height !== canvas.height) return -1;
        const [x0, y0, x1, y1] = r || [0, 0, image.width, image.height];
        // Read through copies, so that the page's own canvas is never read back.
        const pixels = source => {
            const copy = new OffscreenCanvas(image.width, image.height).getContext('2d', { willReadFrequently: true });
            copy.drawImage(source, 0, 0);
            return copy.getImageData(x0, y0, x1 - x0, y1 - y0).data;
        };
        const want = pixels(image);
        const have = pixels(canvas);
        let count = 0;
        for (let i = 0; i < want.length; i += 4) {
            if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) ++count;
        }
        return count;
    }, [image, region]);
}

// A page with the game, its console watched for errors, and a CDP session
// that types keys as the keyboard itself would (a keydown with key, code
// and text, then a keyup). context: playwright's options of the page's
// browser context (viewport, deviceScaleFactor, isMobile, ...); profile: a
// browser profile of its own on disk, not an incognito one (where a page
// cannot be installed).
async function openGame(expectedDir, { context = {}, profile = false } = {}) {
    if (!webDir || !fs.existsSync(path.join(webDir, 'index.html'))) {
        skip(`no built page in ${webDir} (is emscripten installed?)`);
    }
    const executablePath = chromiumPath();
    if (!executablePath) skip('no chromium on PATH (tools/install-deps.sh installs it; TOLMARK_CHROMIUM names another)');
    let chromium;
    try {
        ({ chromium } = require('playwright-core'));
    } catch (e) {
        skip('playwright-core is not installed (npm ci in tests/web, or the web_node_install test)');
    }
    const args = [
        '--autoplay-policy=no-user-gesture-required',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-default-apps', '--disable-domain-reliability', '--no-first-run',
        '--no-default-browser-check', '--metrics-recording-only',
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const serving = { down: false, refused: [] };
    const snapshots = expectedDir || webDir;
    const { server, url } = await serve(webDir, serving);
    const options = { viewport: { width: 1280, height: 960 }, ...context };
    let browser, page, profileDir = null;
    if (profile) {
        profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tolmark-web-profile-'));
        browser = await chromium.launchPersistentContext(profileDir, { executablePath, args, headless: true, ...options });
        page = browser.pages()[0] || await browser.newPage();
    } else {
        browser = await chromium.launch({ executablePath, args, headless: true });
        page = await browser.newPage(options);
    }
    const problems = [];
    page.on('console', m => {
        if (m.type() === 'error' || m.type() === 'warning') problems.push(`${m.type()}: ${m.text()}`);
    });
    page.on('pageerror', e => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', r => problems.push(`request failed: ${r.url()}`));
    page.on('response', r => {
        if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
    });
    const cdp = await page.context().newCDPSession(page);
    const game = {
        page, url, problems, browser,
        // The server stops answering (false) or answers again (true).
        serve(on) {
            serving.down = !on;
        },
        // What was asked of the server while it did not answer.
        refused: serving.refused,
        // Loads the page (with a query such as '?computer=3') and waits for its first frame.
        async load(query = '') {
            await page.addInitScript(() => { window.tolmarkFrames = []; });
            await page.goto(url + query);
            await page.waitForFunction(() => window.tolmarkFrames.length > 0);
        },
        // A key by its name in namedKeys or its character; { alt: true } holds Alt.
        async press(name, { alt = false } = {}) {
            const k = namedKeys[name] || keyOfCharacter(name);
            const base = {
                key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode,
                modifiers: (k.shift ? 8 : 0) | (alt ? 1 : 0),
            };
            if (k.text) await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: k.text, unmodifiedText: k.text, ...base });
            else await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...base });
            await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
        },
        // Holds a key down (a keydown alone); with { repeat: true } it is one
        // of the browser's own repeats of a held key instead.
        async down(name, { repeat = false } = {}) {
            const k = namedKeys[name] || keyOfCharacter(name);
            const base = {
                key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode,
                modifiers: k.shift ? 8 : 0, autoRepeat: repeat,
            };
            if (k.text) await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: k.text, unmodifiedText: k.text, ...base });
            else await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...base });
        },
        async up(name) {
            const k = namedKeys[name] || keyOfCharacter(name);
            await cdp.send('Input.dispatchKeyEvent', {
                type: 'keyUp', key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode,
            });
        },
        // Types the characters of a text (or the keys of a list of names) one
        // by one, each once the game has taken the one before (its buffer
        // holds 16 keys).
        async type(keys) {
            for (const c of keys) {
                await this.press(c);
                await page.waitForFunction(() => Module._tolmark_buffered_keys() === 0, null, { polling: 5 });
            }
        },
        // Differing pixels between the canvas and a snapshot in a region
        // (x0, y0, x1, y1; the whole picture when left out); -1 when the sizes differ.
        async differences(snapshot, region) {
            return differences(page, path.join(snapshots, snapshot), region);
        },
        // Waits until the canvas equals the snapshot in every given region.
        async waitForPicture(snapshot, regions, seconds = 20) {
            const until = Date.now() + seconds * 1000;
            let last;
            for (;;) {
                last = [];
                for (const r of regions || [undefined]) last.push(await this.differences(snapshot, r));
                if (last.every(n => n === 0)) return;
                if (Date.now() > until) assert.fail(`canvas never equalled ${snapshot}: differing pixels ${last}`);
                await page.waitForTimeout(50);
            }
        },
        // The canvas's picture, to see whether it changed.
        async picture() {
            return page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
        },
        async close() {
            await browser.close();
            server.close();
            if (profileDir) fs.rmSync(profileDir, { recursive: true, force: true });
        },
    };
    return game;
}

// Runs a test body; exit 0 when it passes, 1 with the reason when not.
function run(body) {
    body().then(() => process.exit(0), error => {
        console.error(error && error.stack ? error.stack : error);
        process.exit(1);
    });
}

module.exports = { openGame, headlessRun, differences, run, assert, chromiumPath, skip, serve };
