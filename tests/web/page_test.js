// The page around the game: it stops the browser's own action for every key
// the game takes and for no other, Alt+Enter and the help's button switch its
// full screen, the audio context is made before the first key, the help
// lists the German words as the README does, F1 hides the game at once, and
// "Play again", which has the focus, starts a new one with Enter or Space.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { openGame, headlessRun, run, assert } = require('./lib');

// The README's table of the German words: [on the screen, meaning] rows.
function readmeWords() {
    const readme = fs.readFileSync(path.join(__dirname, '..', '..', 'README.md'), 'utf8');
    const section = readme.slice(readme.indexOf('| On the screen | Meaning |'));
    const rows = [];
    for (const line of section.split('\n').slice(2)) {
        if (!line.startsWith('|')) break;
        rows.push(line.split('|').slice(1, -1).map(cell => cell.trim()));
    }
    return rows;
}

run(async () => {
    const expected = headlessRun('page', 'wait 3\nsnap title\n');
    const game = await openGame(expected);
    const page = game.page;
    try {
        // Every audio context the page makes, and when, against the first key.
        await page.addInitScript(() => {
            window.audioMade = [];
            const Made = window.AudioContext;
            window.AudioContext = class extends Made {
                constructor(...options) {
                    super(...options);
                    window.audioMade.push(performance.now());
                }
            };
        });
        await game.load();
        await game.waitForPicture('title.png');
        assert.equal(await page.evaluate(() => window.audioMade.length), 1, 'no audio context before the first key');

        // Seen after the game's own handler, which listens first.
        await page.evaluate(() => {
            window.keysSeen = [];
            document.addEventListener('keydown', e => window.keysSeen.push([e.key, e.defaultPrevented]));
        });
        await game.press('Enter', { alt: true });
        await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 30000 });
        await game.press('Enter', { alt: true });
        await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 30000 });

        const taken = ['Tab', 'Backspace', 'Space', 'ArrowDown', 'ArrowUp', 'F11', 'x', 'ö', 'Numpad9'];
        for (const key of [...taken, 'Shift']) await game.press(key);
        const seen = await page.evaluate(() => window.keysSeen);
        assert.deepEqual(seen, [
            ['Enter', true], ['Enter', true],
            ['Tab', true], ['Backspace', true], [' ', true], ['ArrowDown', true], ['ArrowUp', true],
            ['F11', true], ['x', true], ['ö', true], ['PageUp', true], ['Shift', false],
        ]);
        // The keys resumed the context made at load; none was made for them.
        assert.deepEqual(await page.evaluate(() => [window.audioMade.length, Module.tolmark.audio.state]), [1, 'running']);

        // The help: the full-screen button (which leaves the keys to the game) and the words.
        await page.getByRole('button', { name: 'Full screen' }).click();
        await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 30000 });
        assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
        await game.press('Enter', { alt: true });
        await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 30000 });
        const words = await page.evaluate(() => [...document.querySelectorAll('#words dt')].map(
            dt => [dt.textContent, dt.nextElementSibling.textContent]));
        assert.deepEqual(words, readmeWords());
        const help = await page.evaluate(() => document.getElementById('help').innerText);
        for (const text of ['F1', 'F11', 'F12', 'Alt+Enter', 'Space']) assert.ok(help.includes(text), text);

        // F1: the game is gone at once; "Play again" has the focus and the keys are the browser's.
        for (const again of ['Enter', 'Space']) {
            await game.press('F1');
            await page.waitForFunction(() => document.getElementById('screen').hidden, null, { timeout: 30000 });
            const over = await page.evaluate(() => {
                const box = document.getElementById('over');
                return {
                    shown: !box.hidden && box.offsetHeight > 0, text: box.innerText.trim().split(/\s*\n\s*/),
                    focus: document.activeElement.textContent,
                };
            });
            assert.deepEqual(over, { shown: true, text: ['Tolmark has ended.', 'Play again'], focus: 'Play again' });
            await game.press('x');
            assert.deepEqual((await page.evaluate(() => window.keysSeen)).at(-1), ['x', false]);
            await game.press(again);
            await page.waitForFunction(() => window.keysSeen === undefined, null, { timeout: 30000 });
            await page.waitForFunction(() => window.tolmarkFrames.length > 0);
            await game.waitForPicture('title.png');
            assert.equal(await page.evaluate(() => document.getElementById('screen').hidden), false);
            await page.evaluate(() => {
                window.keysSeen = [];
                document.addEventListener('keydown', e => window.keysSeen.push([e.key, e.defaultPrevented]));
            });
        }
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
