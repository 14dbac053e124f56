// The page around the game: it stops the browser's own action for every key
// the game takes and for no other, Alt+Enter switches its full screen, F1
// hides the game at once, and "Play again" starts a new one.
'use strict';

const { openGame, headlessRun, run, assert } = require('./lib');

run(async () => {
    const expected = headlessRun('page', 'wait 3\nsnap title\n');
    const game = await openGame(expected);
    const page = game.page;
    try {
        await game.load();
        await game.waitForPicture('title.png');
        // Seen after the game's own handler, which listens first.
        await page.evaluate(() => {
            window.keysSeen = [];
            document.addEventListener('keydown', e => window.keysSeen.push([e.key, e.defaultPrevented]));
        });
        await game.press('Enter', { alt: true });
        await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
        await game.press('Enter', { alt: true });
        await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });

        const taken = ['Tab', 'Backspace', 'Space', 'ArrowDown', 'ArrowUp', 'F11', 'x', 'ö', 'Numpad9'];
        for (const key of [...taken, 'Shift']) await game.press(key);
        const seen = await page.evaluate(() => window.keysSeen);
        assert.deepEqual(seen, [
            ['Enter', true], ['Enter', true],
            ['Tab', true], ['Backspace', true], [' ', true], ['ArrowDown', true], ['ArrowUp', true],
            ['F11', true], ['x', true], ['ö', true], ['PageUp', true], ['Shift', false],
        ]);

        await game.press('F1');
        await page.waitForFunction(() => document.getElementById('screen').hidden, null, { timeout: 5000 });
        const over = await page.evaluate(() => {
            const box = document.getElementById('over');
            return { shown: !box.hidden && box.offsetHeight > 0, text: box.innerText.trim().split(/\s*\n\s*/) };
        });
        assert.deepEqual(over, { shown: true, text: ['Tolmark has ended.', 'Play again'] });
        // Once the game is over, keys are the browser's again.
        await game.press('Tab');
        assert.deepEqual((await page.evaluate(() => window.keysSeen)).at(-1), ['Tab', false]);

        await page.getByRole('button', { name: 'Play again' }).click();
        await game.waitForPicture('title.png');
        assert.equal(await page.evaluate(() => document.getElementById('screen').hidden), false);
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
