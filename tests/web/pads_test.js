// Game pads in the page, through a scripted stand-in for
// navigator.getGamepads: one pad from the start plays red and carries the
// match to the battle (A on the title, B as no to the sound question, A as
// Enter), a second plugged in mid-round plays blue; both aim with their
// players' keys (the panels equal the headless driver's), both hold the
// D-pad at once and each repeats on its own.
'use strict';

const { openGame, headlessRun, run, assert } = require('./lib');

const script = `
wait 3
snap title
key Enter
key N
key Enter
key Enter
type 3
key Enter
key Enter
key Enter
wait 3
key 8 8 8 9 9 5 2
key w w s a e
snap aim
`;

// Rows 1-3 of the battle screen, without the wind read-out between the panels.
const panels = [[0, 0, 240, 42], [400, 0, 640, 42]];
const button = { A: 0, B: 1, X: 2, Y: 3, LB: 4, RB: 5, Start: 9, Up: 12, Down: 13, Left: 14, Right: 15 };

run(async () => {
    const expected = headlessRun('pads', script);
    const game = await openGame(expected);
    const page = game.page;
    const presses = () => page.evaluate(() => Module._tolmark_key_presses());
    const set = (pad, name, pressed) => page.evaluate(([p, b, down]) => {
        window.fakePads[p].buttons[b].pressed = down;
    }, [pad, button[name], pressed]);
    // A press the game has taken, then its release seen.
    const tap = async (pad, name) => {
        const before = await presses();
        await set(pad, name, true);
        await page.waitForFunction(n => Module._tolmark_key_presses() > n, before, { polling: 5 });
        await set(pad, name, false);
        await page.waitForTimeout(60);
        await page.waitForFunction(() => Module._tolmark_buffered_keys() === 0, null, { polling: 5 });
    };
    const plugIn = index => page.evaluate(i => {
        window.fakePads[i] = {
            index: i, id: 'stand-in', connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
            buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
        };
    }, index);
    try {
        await page.addInitScript(() => {
            window.fakePads = [null, null];
            navigator.getGamepads = () => window.fakePads;
        });
        await game.load();
        await plugIn(0);
        await game.waitForPicture('title.png');
        await tap(0, 'A');         // the title
        await tap(0, 'B');         // no sound
        await tap(0, 'A');         // blue's name, empty
        await tap(0, 'A');         // red's name, empty
        await game.type(['3']);    // the score maximum on the keyboard
        await tap(0, 'A');
        // Blue's key menu: red's pad is not blue's.
        const menu = await presses();
        await set(0, 'A', true);
        await page.waitForTimeout(300);
        await set(0, 'A', false);
        await page.waitForTimeout(100);
        assert.equal(await presses(), menu, "blue's menu took red's pad");
        await game.press('Enter');
        await page.waitForTimeout(1500);  // OK shows itself pressed for a second
        await tap(0, 'A');         // red's key menu, OK
        await page.waitForTimeout(2000);  // OK pressed for a second, then the battle

        // Red aims; blue's pad comes in the middle of the round.
        for (const name of ['Up', 'Up', 'Up', 'RB', 'RB', 'X', 'Down']) await tap(0, name);
        await plugIn(1);
        await page.waitForTimeout(300);
        for (const name of ['RB', 'RB', 'Up', 'Right', 'LB']) await tap(1, name);
        await game.waitForPicture('aim.png', panels);

        // Both hold the D-pad for a second: each repeats on its own.
        const start = await presses();
        await set(0, 'Up', true);
        await set(1, 'Down', true);
        await page.waitForTimeout(1000);
        await set(0, 'Up', false);
        await set(1, 'Down', false);
        await page.waitForTimeout(300);
        const held = (await presses()) - start;
        await page.waitForTimeout(500);
        assert.equal((await presses()) - start, held, 'keys went on after the buttons were released');
        console.log(`keys typed while both held the D-pad for a second: ${held}`);
        // Each: the press and about 15 repeats; one pad alone gives some 16.
        assert.ok(held >= 20 && held <= 50, `both held typed ${held} keys`);
        assert.deepEqual(game.problems, []);
    } finally {
        await game.close();
    }
});
