// Figures of the page in headless chromium: its size gzipped, load to first
// frame, the renderer's CPU at the title, and the flight's step period.
// Run by tools/web-bench.sh (make bench-web); prints one line per figure.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const lib = require('../../tests/web/lib');

const webDir = process.env.TOLMARK_WEB_DIR;
const stepMs = 31.25;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

function pageSize() {
    let raw = 0, packed = 0;
    for (const name of ['index.html', 'index.js', 'index.wasm']) {
        const data = fs.readFileSync(path.join(webDir, name));
        raw += data.length;
        packed += zlib.gzipSync(data, { level: 9 }).length;
    }
    console.log(`page size (index.html + index.js + index.wasm): ${(raw / 1024).toFixed(1)} KiB, gzipped ${(packed / 1024).toFixed(1)} KiB`);
}

async function loadToFirstFrame() {
    const times = [];
    for (let i = 0; i < 5; ++i) {
        const game = await lib.openGame();
        await game.load();
        // performance.now() counts from the start of the navigation.
        times.push(await game.page.evaluate(() => window.tolmarkFrames[0]));
        await game.close();
    }
    console.log(`load to first frame: median ${median(times).toFixed(0)} ms (of ${times.map(t => t.toFixed(0)).join(', ')})`);
}

async function rendererCpu(game) {
    const cdp = await game.page.context().browser().newBrowserCDPSession();
    const renderers = async () => {
        const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
        return processInfo.filter(p => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
    };
    const before = await renderers();
    const start = Date.now();
    await game.page.waitForTimeout(10000);
    const used = await renderers() - before;
    const wall = (Date.now() - start) / 1000;
    console.log(`renderer CPU at the title: ${(used * 1000).toFixed(0)} ms in ${wall.toFixed(1)} s (${(100 * used / wall).toFixed(2)} %)`);
}

async function flight(game) {
    const page = game.page;
    await game.press('x');
    await game.press('j');
    await game.type('Ann');
    await game.press('Enter');
    await game.type('Bo');
    await game.press('Enter');
    await game.type('3');
    await game.press('Enter');
    await game.press('Enter');
    await game.press('Enter');
    // 80 degrees, 100 m/s for both: a flight of about 200 steps.
    await game.type('w'.repeat(16) + 'a' + 'w'.repeat(10) + '9'.repeat(16) + '5' + '9'.repeat(10));
    await page.waitForFunction(() => document.getElementById('screen').height === 350);
    await page.waitForTimeout(1000);
    const audio = await page.evaluate(() => (Module.tolmark && Module.tolmark.audio) ? Module.tolmark.audio.state : 'none');
    const from = await page.evaluate(() => window.tolmarkFrames.length);
    await game.press('Space');
    await game.press('0');
    // The pause, the fire tune and a flight of some 6 s.
    await page.waitForTimeout(15000);
    const frames = await page.evaluate(n => window.tolmarkFrames.slice(n), from);
    const gaps = [];
    for (let i = 1; i < frames.length; ++i) gaps.push(frames[i] - frames[i - 1]);
    // The flight: the longest run of gaps near the beat (a step presents when
    // its rest begins; aiming presents only every quarter second).
    const near = g => g > stepMs / 4 && g < 3 * stepMs;
    let run = [];
    for (let i = 0; i < gaps.length; ++i) {
        let j = i;
        while (j < gaps.length && near(gaps[j])) ++j;
        if (j - i > run.length) run = gaps.slice(i, j);
        i = j;
    }
    const total = run.reduce((a, b) => a + b, 0);
    console.log(`flight (audio context ${audio}): ${run.length} steps in ${total.toFixed(1)} ms, ` +
                `${(total / run.length).toFixed(3)} ms a step against ${stepMs} ` +
                `(${(100 * (total / run.length / stepMs - 1)).toFixed(2)} %); ` +
                `period median ${median(run).toFixed(2)} ms, min ${Math.min(...run).toFixed(2)}, max ${Math.max(...run).toFixed(2)}`);
}

// F1 as the very first key: from its keydown to the game hidden. The audio
// context is made at load, so the first key only resumes it.
async function firstKeyToHidden() {
    const times = [];
    for (let i = 0; i < 5; ++i) {
        const game = await lib.openGame();
        await game.page.addInitScript(() => {
            window.addEventListener('keydown', () => { window.firstKeyAt = performance.now(); }, { capture: true, once: true });
        });
        await game.load();
        await game.page.waitForTimeout(500);
        await game.page.evaluate(() => {
            const screen = document.getElementById('screen');
            new MutationObserver(() => { if (screen.hidden) window.hiddenAt = performance.now(); })
                .observe(screen, { attributes: true });
        });
        await game.press('F1');
        await game.page.waitForFunction(() => window.hiddenAt !== undefined);
        times.push(await game.page.evaluate(() => window.hiddenAt - window.firstKeyAt));
        await game.close();
    }
    console.log(`F1 as the first key to the game hidden: median ${median(times).toFixed(1)} ms (of ${times.map(t => t.toFixed(1)).join(', ')})`);
}

lib.run(async () => {
    pageSize();
    await loadToFirstFrame();
    await firstKeyToHidden();
    const game = await lib.openGame();
    try {
        await game.load();
        await game.page.waitForTimeout(3000);  // the title is drawn
        await rendererCpu(game);
        await flight(game);
    } finally {
        await game.close();
    }
});
