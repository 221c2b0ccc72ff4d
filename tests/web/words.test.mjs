// The page for a player who does not see it: the screens in words in its live regions as a
// session plays (a new screen or a step in the assertive region, what follows it in the
// polite one), each region and line of them in the browser's accessibility tree, the Say key
// saying the whole screen again, and axe-core finding nothing wrong with the page, on a
// desktop and on a phone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import { lacks, openGame, pageAddress, servedToBrowser, waitUntilIdle } from './harness.mjs';

const lab = servedToBrowser();
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const PHONE = { viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The words of a live region: its lines, or its text where it holds no lines.
async function heard(page, id) {
  const lines = await page.evaluate((id) => [...document.getElementById(id).children].map((line) => line.textContent), id);
  return lines.length ? lines.join('\n') : page.textContent(`#${id}`);
}

async function press(page, code, key) {
  await page.evaluate(([code, key]) =>
    window.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true })), [code, key]);
  await waitUntilIdle(page);
}

test('a session plays by ear: each screen and each step is in the live regions', async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin));
  try {
    assert.match(await heard(game.page, 'said-now'), /UPDATE DEMO VERSION/);
    assert.match(await heard(game.page, 'said'), /PRESS ENTER CONTINUE\.\.\./);
    const steps = [
      ['Enter', 'Enter', /In the room, facing north, heading 1 of 20, at column 10, row 10 of 20\. Ahead: north wall in 9 cells\./],
      ['ArrowLeft', 'ArrowLeft', /Heading 2, facing north-north-west\./],
      ['ArrowUp', 'ArrowUp', /Column 9, row 8\./],
      ['KeyB', 'b', /Briefcase open\. MY BRIEFCASE: Space Bar Selects\./, /Coke, item 1 of 9\. You have 5 lines left\./],
      ['ArrowRight', 'ArrowRight', /Heroin, item 2 of 9\. You have 5 fixes left\. Picture: a syringe\./],
    ];
    // Each step interrupts what was said before it; what follows it (the briefcase's item
    // after its title) comes after.
    for (const [code, key, now, after] of steps) {
      await press(game.page, code, key);
      assert.match(await heard(game.page, 'said-now'), now, `after ${key}`);
      if (after) assert.match(await heard(game.page, 'said'), after, `after ${key}`);
      else assert.equal(await heard(game.page, 'said'), '', `after ${key}`);
    }
    assert.deepEqual(await game.errors(), []);
  } finally {
    await game.close();
  }
});

test('the live regions and every line in them are in the accessibility tree, where a screen reader finds them',
  { skip: lacks('accessibility tree') }, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin));
  try {
    const inTree = async (when) => {
      const lines = await game.page.evaluate(() => document.querySelectorAll('#said > p').length);
      assert.ok(lines > 0, `no lines in #said at ${when}`);
      for (const id of ['said-now', 'said']) assert.equal(await game.page.accessibleCount(`#${id}`, 'generic'), 1, `#${id} at ${when}`);
      assert.equal(await game.page.accessibleCount('#said', 'paragraph'), lines, `the lines of #said at ${when}`);
    };
    // The intro fills both (a line in the assertive region, the rest of the page line by line
    // in the polite one), and so does the briefcase (its title, then its item).
    await inTree('the intro');
    await press(game.page, 'Enter', 'Enter');
    await press(game.page, 'KeyB', 'b');
    await inTree('the briefcase');
  } finally {
    await game.close();
  }
});

test('the Say key says the whole screen again', async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter><Up>' }), PHONE);
  try {
    // The finger's tap, where the engine's driver can touch; else the mouse's click, which
    // the key takes alike.
    await (lacks('touch') ? game.page.click('#describe') : game.page.tap('#describe'));
    assert.match(await heard(game.page, 'said-now'),
      /In the room, facing north, heading 1 of 20, at column 10, row 8 of 20\. Ahead: north wall in 7 cells\./);
    const box = await game.page.boundingBox('#describe');
    assert.ok(box.width >= 44 && box.height >= 44, `the Say key is ${box.width} x ${box.height}`);
    assert.deepEqual(await game.errors(), []);
  } finally {
    await game.close();
  }
});

for (const [name, options] of [['a desktop', {}], ['a phone at 320 px', PHONE]]) {
  test(`axe-core finds no violation on ${name}`, async () => {
    const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), options);
    try {
      await game.page.addScript(AXE);
      const found = await game.page.evaluate(async () => (await window.axe.run(document)).violations
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
      assert.deepEqual(found, []);
    } finally {
      await game.close();
    }
  });
}
