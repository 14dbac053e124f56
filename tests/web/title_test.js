// The page at the title: the same picture as the headless driver's, the
// page's title and icon, and no complaint in the browser's console.
'use strict';

const { openGame, headlessRun, run, assert } = require('./lib');

run(async () => {
    const expected = headlessRun('title', 'wait 3\nsnap title\n');
    const game = await openGame(expected);
    try {
        await game.load();
        assert.equal(await game.page.title(), 'Tolmark');
        await game.waitForPicture('title.png');
        const canvas = await game.page.evaluate(() => {
            const c = document.getElementById('screen');
            return { width: c.width, height: c.height, hidden: c.hidden };
        });
        assert.deepEqual(canvas, { width: 640, height: 480, hidden: false });
        const icon = await game.page.evaluate(async () => {
            const link = document.querySelector('link[rel=icon]');
            const response = await fetch(link.href);
            const image = await createImageBitmap(await response.blob());
            return [response.status, image.width, image.height];
        });
        assert.deepEqual(icon, [200, 32, 32]);
        // The page waits for a key without drawing anything new.
        await game.page.waitForTimeout(500);
        assert.equal(await game.differences('title.png'), 0);
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
