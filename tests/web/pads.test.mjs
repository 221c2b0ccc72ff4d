// Game pads: a stand-in for navigator.getGamepads supplies a pad in the browser's "standard"
// layout; its D-pad, stick and buttons play as the keys they stand for, a held direction
// repeats, and its first use puts the line saying what the buttons do under the picture.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import {
  ROOT, assertShows, initSource, linkedRun, pageAddress, servedToBrowser, waitUntilIdle,
} from './harness.mjs';

// The buttons by their index in the standard layout.
const BUTTON = { south: 0, east: 1, west: 2, north: 3, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };

// The line the program shows, as its header writes it.
const PAD_HINT = readFileSync(join(ROOT, 'platform/input/gamepad.h'), 'utf8').match(/PAD_HINT =\s*"([^"]*)"/)[1];

const lab = servedToBrowser();

// Before the page's own scripts: one pad, nothing held, that the test moves.
function installStandInPad() {
  const pad = {
    id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  navigator.getGamepads = () => [pad, null, null, null];
  window.standInPad = pad;
}

async function openWithPad(address) {
  const context = await lab.browser.newContext({ initScripts: [initSource(installStandInPad)] });
  const page = await context.newPage();
  await page.goto(address);
  await waitUntilIdle(page);
  // A pad becomes known to a page when it is first used there.
  await page.evaluate(() => dispatchEvent(new Event('gamepadconnected')));
  return { context, page };
}

// Sets the pad as each change in turn has it, letting the page sample it for a few frames
// after each. The changes are made in the page, one after the other, so that a press is as
// short there however slow the browser's driver is to answer.
async function setPad(page, ...changes) {
  await page.evaluate(async (changes) => {
    const pad = window.standInPad;
    for (const change of changes) {
      for (const [index, pressed] of change.buttons ?? []) Object.assign(pad.buttons[index], { pressed, value: pressed ? 1 : 0 });
      if (change.axes) pad.axes = [...change.axes, 0, 0];
      pad.timestamp = performance.now();
      for (let frame = 0; frame < 3; frame++) await new Promise(requestAnimationFrame);
    }
  }, changes);
}

async function pressButton(page, button) {
  await setPad(page, { buttons: [[button, true]] }, { buttons: [[button, false]] });
  await waitUntilIdle(page);
}

async function pushStick(page, x, y) {
  await setPad(page, { axes: [x, y] }, { axes: [0, 0] });
  await waitUntilIdle(page);
}

test('the D-pad, the stick and the buttons play intro, corridor and briefcase as the keys do', async () => {
  const { context, page } = await openWithPad(pageAddress(lab.site.origin));
  assert.equal(await page.textContent('#status'), '', 'no line before the pad is used');
  await pressButton(page, BUTTON.east);
  await assertShows(page, '<Enter>');
  assert.equal(await page.textContent('#status'), PAD_HINT);
  await pressButton(page, BUTTON.up);
  await pushStick(page, -0.9, 0.2);
  await pushStick(page, 0.1, -1);
  await pressButton(page, BUTTON.right);
  await assertShows(page, '<Enter><Up><Left><Up><Right>');
  await pressButton(page, BUTTON.north);
  await pressButton(page, BUTTON.right);
  await assertShows(page, '<Enter><Up><Left><Up><Right>b<Right>');
  // Unbound buttons and a stick inside its dead zone are nothing.
  await pressButton(page, BUTTON.west);
  await pushStick(page, 0.3, -0.3);
  await pressButton(page, BUTTON.left);
  await pressButton(page, BUTTON.south);
  await assertShows(page, '<Enter><Up><Left><Up><Right>b<Right><Left> ');
  assert.equal((await linkedRun(page)).keys, '<Enter><Up><Left><Up><Right>b<Right><Left> ');
  await pressButton(page, BUTTON.left);
  await pressButton(page, BUTTON.south);
  await pressButton(page, BUTTON.back);
  await page.waitForFunction(() => window.vornham.state().endStatus !== null);
  assert.equal((await page.evaluate(() => window.vornham.state())).endStatus, 0);
  assert.deepEqual(await page.pageErrors(), []);
  await context.close();
});

test('a held D-pad direction repeats as a held key does, and plays as those keys', async () => {
  const { context, page } = await openWithPad(pageAddress(lab.site.origin, { keys: '<Enter>' }));
  const started = Date.now();
  await setPad(page, { buttons: [[BUTTON.right, true]] });
  await page.waitForTimeout(1200);
  await setPad(page, { buttons: [[BUTTON.right, false]] });
  const held = Date.now() - started;
  await waitUntilIdle(page);
  const { keys } = await linkedRun(page);
  const rights = keys.split('<Right>').length - 1;
  assert.equal(keys, '<Enter>' + '<Right>'.repeat(rights));
  assert.ok(rights >= 3 && rights <= 2 + (held - 500) / 90, `${rights} keys in ${held} ms`);
  await assertShows(page, keys);
  await context.close();
});
