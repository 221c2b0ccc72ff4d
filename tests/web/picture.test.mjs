// The picture at any size: the 4:3 box in device pixels, the whole-number enlargement before
// the smooth step (every game pixel a block of whole device pixels), flat areas keeping their
// exact colours after it, and a new fit when the window or the device pixel ratio changes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  HEIGHT, WIDTH, lacks, openGame, pageAddress, servedToBrowser,
} from './harness.mjs';

const lab = servedToBrowser();

// The briefcase: fine lines and text beside flat areas.
const KEYS = '<Enter>b';

// What the page shows, measured in the page: the stage's size in device pixels, the view's
// backing store and its size on the page, the fit, and the faults found in the enlargement
// and in the flat areas of the view.
function measure(page) {
  return page.evaluate(([width, height]) => {
    const ratio = devicePixelRatio;
    const stage = document.getElementById('stage').getBoundingClientRect();
    const view = document.getElementById('view');
    const shown = view.getBoundingClientRect();
    const fit = window.vornham.fit();
    const source = document.getElementById('screen').getContext('2d').getImageData(0, 0, width, height).data;
    const enlarged = window.vornham.enlarged();
    const big = enlarged.getContext('2d').getImageData(0, 0, enlarged.width, enlarged.height).data;
    const sourceAt = (x, y) => source.subarray((y * width + x) * 4, (y * width + x) * 4 + 4).join();
    // Every pixel of the enlargement is the game pixel whose block it lies in.
    let enlargementFaults = 0;
    let firstEnlargementFault = null;
    for (let y = 0; y < enlarged.height; y++) {
      for (let x = 0; x < enlarged.width; x++) {
        const at = (y * enlarged.width + x) * 4;
        const expected = sourceAt(Math.floor(x / fit.across), Math.floor(y / fit.down));
        if (big.subarray(at, at + 4).join() === expected) continue;
        if (enlargementFaults++ === 0) firstEnlargementFault = { x, y, got: big.subarray(at, at + 4).join(), expected };
      }
    }
    // A view pixel whose game pixel has the same colour all around shows that colour exactly.
    const shownPixels = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
    let flatChecked = 0;
    let flatFaults = [];
    for (let vy = 0; vy < view.height; vy += 7) {
      for (let vx = 0; vx < view.width; vx += 7) {
        const sx = Math.floor(((vx + 0.5) * width) / view.width);
        const sy = Math.floor(((vy + 0.5) * height) / view.height);
        if (sx < 1 || sy < 1 || sx >= width - 1 || sy >= height - 1) continue;
        const colour = sourceAt(sx, sy);
        let flat = true;
        for (let dy = -1; dy <= 1 && flat; dy++)
          for (let dx = -1; dx <= 1 && flat; dx++) flat = sourceAt(sx + dx, sy + dy) === colour;
        if (!flat) continue;
        flatChecked++;
        const at = (vy * view.width + vx) * 4;
        const got = shownPixels.subarray(at, at + 4).join();
        if (got !== colour && flatFaults.length < 3) flatFaults.push({ vx, vy, got, expected: colour });
      }
    }
    return {
      ratio,
      area: { width: Math.round(stage.width * ratio), height: Math.round(stage.height * ratio) },
      stageAt: { x: stage.x, y: stage.y },
      backing: { width: view.width, height: view.height },
      shown: { x: shown.x, y: shown.y, width: shown.width, height: shown.height },
      fit,
      enlargedSize: { width: enlarged.width, height: enlarged.height },
      enlargementFaults,
      firstEnlargementFault,
      flatChecked,
      flatFaults,
    };
  }, [WIDTH, HEIGHT]);
}

// The checks, each from what a crisp 4:3 picture must be rather than from the page's rule.
function assertCrisp(m, label) {
  const { area, fit } = m;
  // The box: 4:3 to within a pixel, filling the area one way, centred the other, inside it.
  assert.ok(Math.abs(fit.width * 3 - fit.height * 4) <= 4, `${label}: ${fit.width} x ${fit.height} is not 4:3`);
  assert.ok(fit.width === area.width || fit.height === area.height, `${label}: the box fills neither side`);
  assert.ok(fit.width <= area.width && fit.height <= area.height, `${label}: the box leaves the area`);
  assert.equal(fit.x, Math.floor((area.width - fit.width) / 2), `${label}: not centred across`);
  assert.equal(fit.y, Math.floor((area.height - fit.height) / 2), `${label}: not centred down`);
  // One canvas pixel per device pixel.
  assert.deepEqual(m.backing, { width: fit.width, height: fit.height }, label);
  assert.ok(Math.abs(m.shown.width * m.ratio - fit.width) < 0.5, `${label}: shown ${m.shown.width} CSS px wide`);
  assert.ok(Math.abs(m.shown.height * m.ratio - fit.height) < 0.5, `${label}: shown ${m.shown.height} CSS px high`);
  assert.ok(Math.abs((m.shown.x - m.stageAt.x) * m.ratio - fit.x) < 0.5, `${label}: shown at ${m.shown.x}`);
  // The largest whole factors that fit, and the enlargement made of whole blocks.
  for (const [factor, box, size] of [[fit.across, fit.width, WIDTH], [fit.down, fit.height, HEIGHT]]) {
    assert.ok(factor >= 1 && factor * size <= Math.max(box, size) && (factor + 1) * size > box,
      `${label}: factor ${factor} for ${size} into ${box}`);
  }
  assert.deepEqual(m.enlargedSize, { width: WIDTH * fit.across, height: HEIGHT * fit.down }, label);
  assert.equal(m.enlargementFaults, 0, `${label}: ${JSON.stringify(m.firstEnlargementFault)}`);
  assert.ok(m.flatChecked > 1000, `${label}: only ${m.flatChecked} flat pixels checked`);
  assert.deepEqual(m.flatFaults, [], label);
}

async function fitChange(page, previous) {
  await page.waitForFunction((width) => window.vornham.fit()?.width !== width, previous.fit.width);
}

test('the picture is crisp in a laptop window and again after the window is made smaller', async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: KEYS }), { viewport: { width: 1280, height: 800 } });
  const large = await measure(game.page);
  assertCrisp(large, '1280 x 800');
  // The two axes get different factors here: the rows are doubled, the columns are not.
  assert.deepEqual([large.fit.across, large.fit.down], [1, 2]);
  await game.page.setViewportSize({ width: 800, height: 600 });
  await fitChange(game.page, large);
  assertCrisp(await measure(game.page), '800 x 600');
  assert.deepEqual(await game.errors(), []);
  await game.close();
});

test('at two device pixels a pixel the box is measured in device pixels and the factors grow', async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: KEYS }),
    { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 2 });
  const sharp = await measure(game.page);
  assertCrisp(sharp, '1280 x 800 at ratio 2');
  assert.equal(sharp.ratio, 2);
  assert.ok(sharp.fit.across >= 3 && sharp.fit.down >= 4, JSON.stringify(sharp.fit));
  assert.deepEqual(await game.errors(), []);
  await game.close();
});

// A zoom gives the page a new device pixel ratio and a new size in CSS pixels at once.
// (Chromium's emulation of a ratio alone, as on a move to another screen, tells the page
// nothing, so that case is not played here.)
test('a zoom, a new device pixel ratio, on a page already shown fits the picture again', { skip: lacks('zoom') }, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: KEYS }), { viewport: { width: 1280, height: 800 } });
  const before = await measure(game.page);
  await game.page.zoom({ width: 640, height: 400 }, 2);
  await fitChange(game.page, before);
  const after = await measure(game.page);
  assert.equal(after.ratio, 2);
  assertCrisp(after, 'zoomed to ratio 2');
  await game.close();
});
