// When the page cannot run it says why and what to do, in place of the
// picture: JavaScript off, index.js or index.wasm missing or blocked,
// WebAssembly forbidden by the page's security policy, a file: address.
'use strict';

const path = require('node:path');
const { openGame, run, assert } = require('./lib');

const cases = [
    { name: 'JavaScript off', context: { javaScriptEnabled: false }, says: /runs on JavaScript, which is turned off/ },
    { name: 'index.wasm missing', route: ['**/index.wasm', r => r.fulfill({ status: 404 })], says: /could not load its program, index\.wasm/ },
    { name: 'index.wasm blocked', route: ['**/index.wasm', r => r.abort('blockedbyclient')], says: /could not load its program, index\.wasm/ },
    { name: 'index.js missing', route: ['**/index.js', r => r.fulfill({ status: 404 })], says: /could not load its program, index\.js/ },
    {
        name: 'WebAssembly forbidden',
        route: ['**/', async r => {
            const response = await r.fetch();
            await r.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': "script-src 'self' 'unsafe-inline'" } });
        }],
        // The browser's own words name the reason.
        says: /could not load its program, index\.wasm.*Content Security Policy/,
    },
    { name: 'a file: address', file: true, says: /cannot run from a file: address.*python3 -m http\.server/ },
];

run(async () => {
    for (const c of cases) {
        // No service worker, so that every request meets the route.
        const game = await openGame(undefined, { context: { serviceWorkers: 'block', ...c.context } });
        const page = game.page;
        try {
            if (c.route) await page.route(...c.route);
            await page.goto(c.file ? 'file://' + path.join(process.env.TOLMARK_WEB_DIR, 'index.html') : game.url);
            // Read through locators, which work with the page's JavaScript off.
            const until = Date.now() + 15000;
            let text = '';
            while (!c.says.test(text)) {
                assert.ok(Date.now() < until, `${c.name}: the page says ${JSON.stringify(text)}`);
                await page.waitForTimeout(100);
                text = (await page.locator('#status').innerText()).replace(/\s+/g, ' ');
            }
            assert.equal(await page.locator('#view').isVisible(), false, c.name);
        } finally {
            await game.close();
        }
    }
});
