// Runs shared as links and pictures saved: the page's link to a run it has played replays it
// to the same picture, at a frozen clock or at the browser's, and is offered by hand when the
// clipboard is refused; keys typed into the address as they are; the picture the page saves is
// the headless build's shot of the same keys and clock at 4:3, 1400 x 1050 with square pixels;
// and each button says what it did.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  CLOCK, HEIGHT, WIDTH, assertShows, canvasFrame, difference, fixedTime, headlessFrame, initSource, lacks, linkedRun,
  openGame, pageAddress, servedToBrowser, waitUntilIdle,
} from './harness.mjs';
import { decodePng } from './png.mjs';

const lab = servedToBrowser();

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

const CLIPBOARD = { clipboard: true };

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
  assert.equal(difference(shown, headlessFrame(keys)), null);
  assert.deepEqual(await game.errors(), []);
  await game.page.goto(link);
  await waitUntilIdle(game.page);
  assert.equal(difference(await canvasFrame(game.page), shown), null);
  // The link's check of that picture held when its keys were used up.
  assert.match(run.link.searchParams.get('check'), /^[0-9a-f]{16}$/);
  assert.equal((await game.page.evaluate(() => window.vornham.state())).mismatch, null);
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
  assert.deepEqual(await game.errors(), []);
  await game.close();
});

test("without a clock in the address the link carries the browser's clock at the start", async () => {
  const context = await lab.browser.newContext({
    timezoneId: 'UTC', initScripts: [initSource(fixedTime, '2024-03-01T09:41:27.350Z')], ...CLIPBOARD,
  });
  const page = await context.newPage();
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

// Ways a page's clipboard fails: the browser refuses the write, or has no clipboard for a page
// that is not served securely.
const NO_CLIPBOARD = [
  ['refused', () => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
  }],
  ['missing', () => Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => undefined })],
];

for (const [how, breakClipboard] of NO_CLIPBOARD) {
  test(`with the clipboard ${how} the link is offered to copy by hand, and the line under the picture stays`,
    { skip: lacks('dialog') }, async () => {
    const context = await lab.browser.newContext({ initScripts: [initSource(breakClipboard)] });
    const page = await context.newPage();
    await page.goto(pageAddress(lab.site.origin, { keys: '<Enter><Up>x' }));
    await waitUntilIdle(page);
    // The run has ended, and the line under the picture says how to play again.
    const said = await page.textContent('#status');
    assert.notEqual(said, '');
    // The dialog holds up the page (and so the click) until it is answered. What comes first
    // is the page's answer: the dialog or another line under the picture.
    const answer = Promise.race([
      page.nextDialog(),
      page.waitForFunction((said) => document.getElementById('status').textContent !== said, said)
        .then(async () => assert.fail(`the line became ${await page.textContent('#status')}`)),
    ]);
    await page.click('#copy-link');
    const offered = await answer;
    assert.deepEqual(await page.pageErrors(), []);
    assert.equal(offered, (await linkedRun(page)).link.href);
    assert.equal(new URL(offered).searchParams.get('keys'), '<Enter><Up>x');
    assert.equal(await page.textContent('#status'), said);
    await context.close();
  });
}

// Keys typed into the address bar as they are, not as a link encodes them: a `+` is a space
// there, as links write spaces, and a space after a modifier inside <…> reads as its `+`, so
// that <Ctrl+Break> typed as it is written in the notation works.
test('a + typed into the address is a space, as links write it', async () => {
  const game = await openGame(lab.browser, `${lab.site.origin}/?clock=${CLOCK}&keys=Ab+1`);
  await assertShows(game.page, 'Ab 1');
  await game.close();
});

for (const key of ['<Ctrl+Break>', '<Alt+6>', '<Shift+Tab>']) {
  test(`${key} typed into the address plays as the link's encoded ${key} does`, async () => {
    const outcomes = [];
    for (const keys of [`Ab${key}`, encodeURIComponent(`Ab${key}`)]) {
      const game = await openGame(lab.browser, `${lab.site.origin}/?clock=${CLOCK}&keys=${keys}`);
      const { endStatus } = await game.page.evaluate(() => window.vornham.state());
      outcomes.push({ endStatus, status: await game.page.textContent('#status'), frame: await canvasFrame(game.page) });
      await game.close();
    }
    const [typed, encoded] = outcomes;
    assert.doesNotMatch(typed.status, /Cannot start/);
    assert.equal(typed.status, encoded.status);
    assert.equal(typed.endStatus, encoded.endStatus);
    assert.equal(difference(typed.frame, encoded.frame), null);
  });
}

// Viewers ignore a PNG's aspect chunk: the picture saved is 4:3 in its pixels. Each raster row
// is three of its rows, and the middle of every raster pixel is that pixel's colour.
test('Save picture downloads the headless shot of the same keys at 4:3, 1400 x 1050', async () => {
  const keys = '<Enter><Right><Up>b<Right>';
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys }));
  const download = await game.page.download(() => game.page.click('#save-shot'));
  assert.match(download.name, /^vornham-\d{8}-\d{6}\.png$/);
  assert.equal(await game.page.textContent('#status'), `Saved ${download.name}`);
  const saved = decodePng(download.bytes);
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
  assert.deepEqual(await game.errors(), []);
  await game.close();
});

test('each button gives its own message: the link copied, then the picture saved with its name', async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), CLIPBOARD);
  await copiedLink(game.page);
  const download = await game.page.download(() => game.page.click('#save-shot'));
  assert.equal(await game.page.textContent('#status'), `Saved ${download.name}`);
  await copiedLink(game.page);
  await game.close();
});
