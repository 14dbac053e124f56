// The page's picture at phone and desktop sizes: it lies wholly inside the
// page beside or above the help, which never covers it; the browser shows
// the canvas pixel for pixel; and the game's pixels show evenly, each the
// same size, sharp (whole factors by nearest neighbour, only the remaining
// fraction filtered), in the title's and the battle's sizes.
'use strict';

const { openGame, headlessRun, run, assert } = require('./lib');

const phone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sizes = [
    { name: 'phone portrait 390x844', context: { viewport: { width: 390, height: 844 }, ...phone } },
    { name: 'phone portrait 360x640', context: { viewport: { width: 360, height: 640 }, ...phone } },
    { name: 'phone landscape 844x390', context: { viewport: { width: 844, height: 390 }, ...phone } },
    { name: 'phone landscape 640x360', context: { viewport: { width: 640, height: 360 }, ...phone } },
    { name: 'desktop 1920x1080', context: { viewport: { width: 1920, height: 1080 } } },
    { name: 'laptop 1280x800, ratio 2', context: { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 2 } },
    { name: 'window 1280x1024', context: { viewport: { width: 1280, height: 1024 } } },
    // A box a little larger than 640x480: the whole factor 1 wins.
    { name: 'window 1010x500', context: { viewport: { width: 1010, height: 500 } } },
];

// Where everything is, in CSS pixels, and the canvas's own size.
function geometry(page) {
    return page.evaluate(() => {
        const rect = id => document.getElementById(id).getBoundingClientRect().toJSON();
        const view = document.getElementById('view');
        const root = document.documentElement;
        return {
            ratio: devicePixelRatio, innerWidth, clientWidth: root.clientWidth, clientHeight: root.clientHeight,
            scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,
            view: rect('view'), stage: rect('stage'), help: rect('help'),
            backing: [view.width, view.height], hidden: view.hidden, picture: tolmarkPage.picture(),
        };
    });
}

function overlaps(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Puts a pattern of width x height on the game's canvas, black with white
// lines one pixel wide on every 8th column and row (from 3), shows it, and
// measures each line across the seen picture: its sum of light in seen
// pixels (as wide as one game pixel is seen), how many seen pixels it
// touches, and how many show it fully.
function measureLines(page, width, height) {
    return page.evaluate(([width, height]) => {
        const screen = document.getElementById('screen');
        screen.width = width;
        screen.height = height;
        const c = screen.getContext('2d');
        c.fillStyle = '#000';
        c.fillRect(0, 0, width, height);
        c.fillStyle = '#fff';
        for (let x = 3; x < width; x += 8) c.fillRect(x, 0, 1, height);
        for (let y = 3; y < height; y += 8) c.fillRect(0, y, width, 1);
        tolmarkPage.paint();
        const view = document.getElementById('view');
        const p = tolmarkPage.picture();
        const copy = new OffscreenCanvas(p.width, p.height).getContext('2d', { willReadFrequently: true });
        copy.drawImage(view, -p.x, -p.y);
        const along = (horizontal) => {
            const size = horizontal ? p.width : p.height;
            const scale = size / (horizontal ? width : height);
            // A seen row (column) through the middle of the black between two lines.
            const across = Math.floor(7.5 * (horizontal ? p.height / height : p.width / width));
            const data = horizontal ? copy.getImageData(0, across, size, 1).data : copy.getImageData(across, 0, 1, size).data;
            const lines = [];
            for (let line = 3; line < (horizontal ? width : height); line += 8) {
                const from = Math.max(0, Math.floor((line - 3) * scale)), to = Math.min(size, Math.ceil((line + 4) * scale));
                let light = 0, touched = 0, full = 0;
                for (let i = from; i < to; ++i) {
                    const v = data[i * 4];
                    light += v / 255;
                    if (v > 8) ++touched;
                    if (v >= 247) ++full;
                }
                lines.push({ line, light, touched, full });
            }
            return { scale, lines };
        };
        return { columns: along(true), rows: along(false) };
    }, [width, height]);
}

// The seen canvas against a screenshot of the page at its place: equal when
// the browser shows it without scaling it again. The differing pixels.
async function shownAsDrawn(page, box, ratio) {
    const shot = await page.screenshot();
    return page.evaluate(async ([png, x, y]) => {
        const view = document.getElementById('view');
        const image = await createImageBitmap(await (await fetch(png)).blob());
        const read = (source, sx, sy) => {
            const c = new OffscreenCanvas(view.width, view.height).getContext('2d', { willReadFrequently: true });
            c.drawImage(source, -sx, -sy);
            return c.getImageData(0, 0, view.width, view.height).data;
        };
        const a = read(image, x, y), b = read(view, 0, 0);
        let differing = 0;
        for (let i = 0; i < a.length; i += 4) {
            if (Math.abs(a[i] - b[i]) > 2 || Math.abs(a[i + 1] - b[i + 1]) > 2 || Math.abs(a[i + 2] - b[i + 2]) > 2) ++differing;
        }
        return differing;
    }, ['data:image/png;base64,' + shot.toString('base64'), Math.round(box.left * ratio), Math.round(box.top * ratio)]);
}

run(async () => {
    const expected = headlessRun('layout', 'wait 3\nsnap title\n');
    for (const { name, context } of sizes) {
        const game = await openGame(expected, { context });
        const page = game.page;
        try {
            await game.load();
            await game.waitForPicture('title.png');
            const g = await geometry(page);
            const where = `${name}: ${JSON.stringify(g)}`;
            assert.equal(g.hidden, false, where);
            // Nothing overflows the page, so a phone's window keeps its width.
            assert.equal(g.innerWidth, context.viewport.width, where);
            assert.ok(g.scrollWidth <= g.clientWidth && g.scrollHeight <= g.clientHeight, where);
            // The canvas lies inside its stage and the window, beside the help,
            // one canvas pixel on each device pixel.
            assert.ok(g.view.left >= g.stage.left && g.view.right <= g.stage.right + 0.01 &&
                      g.view.top >= g.stage.top && g.view.bottom <= g.stage.bottom + 0.01, where);
            assert.ok(g.view.right <= g.clientWidth + 0.01 && g.view.bottom <= g.clientHeight + 0.01, where);
            assert.ok(!overlaps(g.view, g.help), where);
            assert.ok(g.help.width > 0 && g.help.height > 0 && g.help.right <= g.clientWidth + 0.01 &&
                      g.help.bottom <= g.clientHeight + 0.01, where);
            const [boxW, boxH] = g.backing;
            assert.ok(Math.abs(g.view.width * g.ratio - boxW) < 0.01 && Math.abs(g.view.height * g.ratio - boxH) < 0.01, where);
            assert.ok(boxW > g.stage.width * g.ratio - 3 * g.ratio && boxH > g.stage.height * g.ratio - 3 * g.ratio, where);
            // The 4:3 picture on it, as large as it allows, unless a whole
            // multiple of 640x480 fills nearly all of that.
            const { x, y, width: w, height: h } = g.picture;
            assert.ok(x >= 0 && y >= 0 && x + w <= boxW && y + h <= boxH, where);
            assert.ok(Math.abs(w * 3 - h * 4) <= 4, where);
            const largest = Math.min(boxW, Math.floor(boxH * 4 / 3));
            const whole = w % 640 === 0 && h === w * 3 / 4 && w >= 0.9 * largest;
            assert.ok(w === largest || whole, where);
            assert.equal(await shownAsDrawn(page, g.view, g.ratio), 0, `${where}: the browser scaled the canvas`);

            for (const [width, height] of [[640, 480], [640, 350]]) {
                const m = await measureLines(page, width, height);
                for (const axis of [m.columns, m.rows]) {
                    const s = axis.scale;
                    const what = `${where}: ${width}x${height}, scale ${s.toFixed(3)}`;
                    if (Math.abs(s - Math.round(s)) < 1e-9) {
                        // A whole factor: every line exactly s seen pixels wide.
                        for (const l of axis.lines) {
                            assert.ok(l.touched === s && l.full === s, `${what}: ${JSON.stringify(l)}`);
                        }
                        continue;
                    }
                    // Enlarged k times, then filtered: a line is k enlarged
                    // pixels plus one of blending, (k + 1) s / k seen pixels.
                    const k = Math.max(1, Math.floor(s));
                    const spread = (k + 1) * s / k;
                    let touched = 0;
                    for (const l of axis.lines) {
                        // Each game pixel shows as wide as any other ...
                        assert.ok(Math.abs(l.light - s) <= 0.2, `${what}: ${JSON.stringify(l)}`);
                        // ... and no wider than that.
                        assert.ok(l.touched <= Math.ceil(spread) + 1, `${what}: ${JSON.stringify(l)}`);
                        touched += l.touched;
                    }
                    // Filtering the game's pixels directly would spread a line over 2 s.
                    touched /= axis.lines.length;
                    assert.ok(touched <= spread + 1.5, `${what}: lines touch ${touched} seen pixels`);
                }
            }
            assert.deepEqual(game.problems, [], name);
        } finally {
            await game.close();
        }
    }
});
