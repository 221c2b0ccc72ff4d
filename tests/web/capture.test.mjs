// The native program's capture as a browser shows it: an animated GIF made headless from a
// short key script, put in an <img> given no size, is 4:3 (the game's screen) on the page, at
// its own 1400 x 1050 pixels.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { BINARY, CLOCK, launchBrowser, serveBuild } from './harness.mjs';

let browser;
let folder;

before(async () => {
  browser = await launchBrowser();
  folder = mkdtempSync(join(tmpdir(), 'vornham-capture-'));
});

after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

test('a capture made headless is shown at 4:3 by an <img> given no size', async () => {
  execFileSync(BINARY, ['--headless', '--clock', CLOCK, '--keys', '<Enter><Up><Left>b<Right>',
    '--capture', join(folder, 'capture.gif')], { stdio: 'ignore' });
  const site = await serveBuild(folder, {
    '/index.html': '<!doctype html><title>capture</title><body style="margin: 0"><img id="capture" src="capture.gif" alt="">',
  });
  const context = await browser.newContext({ viewport: { width: 1600, height: 1200 } });
  try {
    const page = await context.newPage();
    await page.goto(`${site.origin}/`);
    const shown = await page.waitForFunction(() => {
      const image = document.getElementById('capture');
      if (!image.complete || image.naturalWidth === 0) return null;
      const box = image.getBoundingClientRect();
      return { natural: [image.naturalWidth, image.naturalHeight], box: [box.width, box.height] };
    });
    assert.deepEqual(shown.natural, [1400, 1050]);
    assert.deepEqual(shown.box, shown.natural);
    assert.equal(shown.box[0] * 3, shown.box[1] * 4, 'the box is 4:3');
  } finally {
    await context.close();
    site.stop();
  }
});
