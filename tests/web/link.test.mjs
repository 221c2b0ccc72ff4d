// Runs shared as links and pictures saved: the page's link to a run it has played replays it
// to the same picture, at a frozen clock or at the browser's; the picture it saves is the
// headless build's shot of the same keys and clock at 4:3, 1400 x 1050 with square pixels.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import {
  CLOCK, HEIGHT, WIDTH, canvasFrame, difference, headlessFrame, linkedRun, openGame, pageAddress,
  servedToChromium, waitUntilIdle,
} from './harness.mjs';
import { decodePng } from './png.mjs';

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

// Viewers ignore a PNG's aspect chunk: the picture saved is 4:3 in its pixels. Each raster row
// is three of its rows, and the middle of every raster pixel is that pixel's colour.
test('Save picture downloads the headless shot of the same keys at 4:3, 1400 x 1050', async () => {
  const keys = '<Enter><Right><Up>b<Right>';
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys }), { acceptDownloads: true });
  const [download] = await Promise.all([game.page.waitForEvent('download'), game.page.click('#save-shot')]);
  assert.match(download.suggestedFilename(), /^vornham-\d{8}-\d{6}\.png$/);
  const saved = decodePng(readFileSync(await download.path()));
  assert.deepEqual([saved.width, saved.height], [1400, 1050]);
  const rowBytes = saved.width * 4;
  const row = (n) => Buffer.from(saved.rgba.buffer, saved.rgba.byteOffset + n * rowBytes, rowBytes);
  const middles = new Uint8Array(WIDTH * HEIGHT * 4);
  for (let y = 0; y < HEIGHT; y++) {
    assert.ok(row(3 * y).equals(row(3 * y + 1)) && row(3 * y).equals(row(3 * y + 2)), `raster row ${y}`);
    for (let x = 0; x < WIDTH; x++) {
      const across = Math.floor(((2 * x + 1) * saved.width) / (2 * WIDTH));
      middles.set(row(3 * y).subarray(across * 4, across * 4 + 4), (y * WIDTH + x) * 4);
    }
  }
  assert.equal(difference(middles, headlessFrame(keys)), null);
  assert.deepEqual(game.errors, []);
  await game.close();
});
