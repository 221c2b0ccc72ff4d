// Runs shared as links and pictures saved: the page's link to a run it has played replays it
// to the same picture, at a frozen clock or at the browser's; the picture it saves is the
// same PNG file, byte for byte, as the headless build's shot of the same keys and clock.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import {
  CLOCK, canvasFrame, difference, headlessFrame, headlessShot, linkedRun, openGame, pageAddress,
  servedToChromium, waitUntilIdle,
} from './harness.mjs';

const lab = servedToChromium();

// Keys typed on the keyboard after those of the address.
async function type(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
  await waitUntilIdle(page);
}

async function copiedLink(page) {
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Link copied');
  return page.evaluate(() => navigator.clipboard.readText());
}

const CLIPBOARD = { permissions: ['clipboard-read', 'clipboard-write'] };

test('the copied link replays a typed run, address keys included, to the same picture', async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter><Up>' }), CLIPBOARD);
  await type(game.page, ['ArrowUp', 'ArrowLeft', 'b', 'ArrowRight', 'ArrowRight']);
  const link = await copiedLink(game.page);
  const run = await linkedRun(game.page);
  const { keys, clock } = run;
  assert.equal(link, run.link.href);
  assert.equal(keys, '<Enter><Up><Up><Left>b<Right><Right>');
  assert.equal(clock, CLOCK);
  const shown = await canvasFrame(game.page);
  const replay = await game.context.newPage();
  await replay.goto(link);
  await waitUntilIdle(replay);
  assert.equal(difference(await canvasFrame(replay), shown), null);
  assert.equal(difference(shown, headlessFrame(keys)), null);
  // The link's check of that picture held when its keys were used up.
  assert.match(run.link.searchParams.get('check'), /^[0-9a-f]{16}$/);
  assert.equal((await replay.evaluate(() => window.vornham.state())).mismatch, null);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a link whose picture is not the one its check holds says after which key', async () => {
  const keys = '<Enter><Up>b<Right><Right>';
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys }), CLIPBOARD);
  const { check } = Object.fromEntries((await linkedRun(game.page)).link.searchParams);
  // The same keys and check at another clock draw other pictures in the briefcase.
  const other = { clock: '21:47:13.59', keys, check };
  for (const [address, mismatch] of [
    [pageAddress(lab.site.origin, { keys, check }), null],
    [pageAddress(lab.site.origin, other), 'vornham: the picture after key 5 (<Right>) is not the one recorded'],
  ]) {
    await game.page.goto(address);
    await waitUntilIdle(game.page);
    assert.equal((await game.page.evaluate(() => window.vornham.state())).mismatch, mismatch, address);
    if (mismatch) {
      assert.equal(await game.page.textContent('#status'), mismatch.replace('vornham: ', ''));
    }
  }
  assert.deepEqual(game.errors, []);
  await game.close();
});

test("without a clock in the address the link carries the browser's clock at the start", async () => {
  const context = await lab.browser.newContext({ timezoneId: 'UTC', ...CLIPBOARD });
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date('2024-03-01T09:41:27.350Z'));
  await page.goto(pageAddress(lab.site.origin, { clock: null }));
  await waitUntilIdle(page);
  await type(page, ['Enter', 'b', 'ArrowRight']);
  const link = new URL(await copiedLink(page));
  assert.equal(link.searchParams.get('clock'), '09:41:27.35');
  assert.equal(link.searchParams.get('keys'), '<Enter>b<Right>');
  const shown = await canvasFrame(page);
  await page.goto(link.href);
  await waitUntilIdle(page);
  assert.equal(difference(await canvasFrame(page), shown), null);
  await context.close();
});

test('Save picture downloads the PNG file that the headless build writes for the same keys', async () => {
  const keys = '<Enter><Right><Up>b<Right>';
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys }), { acceptDownloads: true });
  const [download] = await Promise.all([game.page.waitForEvent('download'), game.page.click('#save-shot')]);
  assert.match(download.suggestedFilename(), /^vornham-\d{8}-\d{6}\.png$/);
  const saved = readFileSync(await download.path());
  assert.ok(saved.equals(headlessShot(keys)), 'the bytes differ from the headless shot');
  assert.deepEqual(game.errors, []);
  await game.close();
});
