// Two players holding keys at once in the page: blue holds w, then red holds
// the keypad's 9. Each held key repeats on its own (the page makes the
// repeats; the browser's own, sent meanwhile, are dropped), and a released
// key stops at once.
'use strict';

const { openGame, run, assert } = require('./lib');

run(async () => {
    const game = await openGame();
    const page = game.page;
    const presses = () => page.evaluate(() => Module._tolmark_key_presses());
    // Holds for `seconds`, sending the browser's repeats of `repeating` at 30 a second.
    const hold = async (seconds, repeating) => {
        const until = Date.now() + seconds * 1000;
        while (Date.now() < until) {
            for (const name of repeating) await game.down(name, { repeat: true });
            await page.waitForTimeout(33);
        }
    };
    try {
        await game.load();
        await page.waitForTimeout(3000);
        await game.type(['x', 'n', 'A', 'Enter', 'B', 'Enter', '3', 'Enter', 'Enter', 'Enter']);
        await page.waitForTimeout(500);

        const start = await presses();
        await game.down('w');
        await hold(1.0, ['w']);
        const blueAlone = (await presses()) - start;
        await game.down('Numpad9');
        await hold(1.0, ['w', 'Numpad9']);
        const both = (await presses()) - start - blueAlone;
        await game.up('Numpad9');
        await hold(0.5, ['w']);
        await game.up('w');
        const released = await presses();
        await page.waitForTimeout(600);
        const after = (await presses()) - released;
        console.log(`keys typed: w alone ${blueAlone}, both held ${both}, after the releases ${after}`);

        // w alone for a second: the press and about 15 repeats (0.5 s at 30 a
        // second); the browser's 30 repeats would make it far more.
        assert.ok(blueAlone >= 5 && blueAlone <= 25, `w alone typed ${blueAlone} keys`);
        // Both for a second: w's 30 repeats go on beside 9's press and about
        // 15 repeats; a 9 that took w's repeat would leave some 16.
        assert.ok(both >= 30 && both <= 60, `both keys held typed ${both} keys`);
        assert.equal(after, 0, 'keys were typed after both were released');
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
