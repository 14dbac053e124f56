// The page installs as an app and opens without a network: its manifest
// (name, icons at 192 and 512 pixels, landscape, full screen) makes it
// installable; after one visit its service worker holds every file in a
// cache named for their version, and with the network gone a reload shows
// the title and goes on to the sound question. A change to any file makes a
// new version.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { openGame, headlessRun, run, assert } = require('./lib');

const kept = ['index.html', 'index.js', 'index.wasm', 'favicon.png', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

// The cache version the build gives to a folder of files.
function versionOf(dir) {
    const root = path.join(__dirname, '..', '..');
    const out = path.join(dir, 'sw.js');
    const result = childProcess.spawnSync('cmake', [`-DWEB_DIR=${dir}`, `-DFILES=${kept.join(';')}`, '-DVERSION=9.9.9',
        `-DTEMPLATE=${root}/src/platform/web/sw.js.in`, `-DOUT=${out}`, '-P', `${root}/cmake/web-service-worker.cmake`],
    { encoding: 'utf8' });
    assert.equal(result.status, 0, result.stderr);
    return fs.readFileSync(out, 'utf8').match(/const version = '([^']*)'/)[1];
}

function versionsFollowTheFiles() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tolmark-sw-'));
    for (const name of kept) fs.writeFileSync(path.join(dir, name), name);
    const first = versionOf(dir);
    assert.match(first, /^9\.9\.9-[0-9a-f]{16}$/);
    assert.equal(versionOf(dir), first);
    fs.appendFileSync(path.join(dir, 'index.wasm'), '!');
    assert.notEqual(versionOf(dir), first);
}

run(async () => {
    versionsFollowTheFiles();

    const expected = headlessRun('offline', 'wait 3\nsnap title\nkey x\nwait 1\nsnap sound\n');
    const game = await openGame(expected, { profile: true });
    const page = game.page;
    try {
        await game.load();
        await game.waitForPicture('title.png');

        // Installable, with the manifest's icons as they say.
        const cdp = await page.context().newCDPSession(page);
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const manifest = await page.evaluate(async () => {
            const data = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
            for (const icon of data.icons) {
                const image = await createImageBitmap(await (await fetch(icon.src)).blob());
                icon.drawn = `${image.width}x${image.height}`;
            }
            return data;
        });
        assert.equal(manifest.name, 'Tolmark');
        assert.equal(manifest.display, 'fullscreen');
        assert.equal(manifest.orientation, 'landscape');
        assert.deepEqual(manifest.icons.map(i => [i.sizes, i.drawn]), [['192x192', '192x192'], ['512x512', '512x512']]);

        // The service worker has kept every file, under the version of this build.
        const cached = await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            const names = await caches.keys();
            const keys = names.length === 1 ? await (await caches.open(names[0])).keys() : [];
            return { names, files: keys.map(k => new URL(k.url).pathname.slice(1)).sort() };
        });
        const sw = fs.readFileSync(path.join(process.env.TOLMARK_WEB_DIR, 'sw.js'), 'utf8');
        assert.deepEqual(cached, { names: ['tolmark-' + sw.match(/const version = '([^']*)'/)[1]], files: [...kept].sort() });

        // Offline: the server is gone too, so nothing can come from it.
        game.serve(false);
        await page.context().setOffline(true);
        await page.reload();
        await page.waitForFunction(() => window.tolmarkFrames.length > 0);
        await game.waitForPicture('title.png');
        await game.press('x');
        await game.waitForPicture('sound.png');
        // Only the browser's own look for a newer service worker may have
        // tried the server (past the page's network, which is offline).
        assert.deepEqual(game.refused.filter(url => url !== '/sw.js'), []);
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
