// The computer player in the page: chosen beside the canvas before the first
// key, it types its name, takes its keys and wins a match against a blue who
// never hits; a link with ?computer=5&side=both plays a whole match of two
// computers by itself after the title's key.
'use strict';

const { openGame, headlessRun, run, assert } = require('./lib');

const script = `
wait 3
snap title
key x
key n
type Anna
key Enter
wait 5
snap named
`;

async function visible(page, id) {
    return page.evaluate(name => !document.getElementById(name).hidden, id);
}

run(async () => {
    const expected = headlessRun('computer', script, ['--computer', 'red', '--computer-level', '5']);
    let game = await openGame(expected);
    try {
        await game.load();
        await game.waitForPicture('title.png');
        // The newcomer's two clicks: open the list and pick the computer.
        assert.ok(await visible(game.page, 'opponent-panel'), 'no choice beside the canvas');
        await game.page.click('#opponent');
        await game.page.selectOption('#opponent', 'red5');
        await game.press('x');
        await game.press('n');
        await game.type('Anna');
        await game.press('Enter');
        await game.waitForPicture('named.png');
        assert.ok(!(await visible(game.page, 'opponent-panel')), 'the choice stays once the match has begun');
        await game.type('1');
        await game.press('Enter');
        await game.press('Enter');
        // The computer takes its keys; only then the battle screen (640x350).
        await game.page.waitForFunction(() => document.getElementById('screen').height === 350, null,
                                        { timeout: 60 * 1000, polling: 100 });
        // Blue confirms angle 0 and speed 0 until the computer has won and a
        // key after its message ends the game.
        const until = Date.now() + 240 * 1000;
        while (!(await visible(game.page, 'over'))) {
            assert.ok(Date.now() < until, 'the computer did not win within four minutes');
            await game.press('Space');
            await game.page.waitForTimeout(1500);
        }
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }

    game = await openGame(expected);
    try {
        await game.load('?computer=5&side=both');
        assert.equal(await game.page.inputValue('#opponent'), 'both5');
        await game.waitForPicture('title.png');
        await game.press('x');
        await game.page.waitForFunction(() => !document.getElementById('over').hidden, null,
                                        { timeout: 300 * 1000, polling: 500 });
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
