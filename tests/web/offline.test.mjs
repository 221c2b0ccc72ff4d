// Installable and offline: the manifest and its icons, the page reaching its first frame with
// the network off after one visit, its icons kept too, a new build replacing the cached one,
// and the service worker keeping to the game's own addresses.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  VERSION, WEB_DIR, canvasFrame, difference, headlessFrame, lacks, launchBrowser, pageAddress, serveBuild,
  waitUntilIdle,
} from './harness.mjs';

let browser;
let folder;

before(async () => {
  browser = await launchBrowser();
  // A copy of the build of its own, so that a test can make a "new build" of it.
  folder = mkdtempSync(join(tmpdir(), 'vornham-offline-'));
  cpSync(WEB_DIR, folder, { recursive: true });
});

after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

// The network off: the server gone, and the context offline where the engine can do that
// (elsewhere the page meets an address that refuses it, as with the network down).
async function networkOff(site, context) {
  site.stop();
  if (!lacks('offline')) await context.setOffline(true);
}

// The names of the page's caches once its service worker has filled one and taken the page.
async function cachesWhenReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page.evaluate(() => caches.keys());
}

// Waits until the page's caches are just `names` (waitForFunction does not wait for promises).
async function cachesBecome(page, names) {
  for (let tries = 0; tries < 300; tries++) {
    const now = await page.evaluate(() => caches.keys());
    if (now.join() === names.join()) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`the caches never became ${names}`);
}

// Each icon that the page's manifest names: its address, the size the manifest gives and the
// size of the picture loaded from there (or why it did not load).
function manifestIcons(page) {
  return page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
    return Promise.all(manifest.icons.map(async ({ src, sizes }) => {
      try {
        const picture = await createImageBitmap(await (await fetch(src)).blob());
        return { src, sizes, size: `${picture.width}x${picture.height}` };
      } catch (error) {
        return { src, sizes, size: String(error) };
      }
    }));
  });
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.vornham?.state().firstFrameMs !== null);
  await waitUntilIdle(page);
}

test('the manifest names the game and the version of project(), shows it full screen and gives icons that load', async () => {
  const site = await serveBuild(folder);
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pageAddress(site.origin));
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return (await fetch(link.href)).json();
  });
  assert.equal(manifest.name, 'vornham');
  assert.equal(manifest.version, VERSION);
  assert.equal(manifest.display, 'fullscreen');
  assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['64x64', '128x128', '256x256']);
  for (const { src, sizes, size } of await manifestIcons(page)) assert.equal(size, sizes, src);
  await context.close();
  site.stop();
});

test('after one visit the page starts with the network off, and its icons load', async () => {
  const site = await serveBuild(folder);
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pageAddress(site.origin, { keys: '<Enter>' }));
  await waitUntilIdle(page);
  assert.equal((await cachesWhenReady(page)).length, 1);
  await networkOff(site, context);
  await page.goto(pageAddress(site.origin, { keys: '<Enter><Up>b' }));
  await firstFrame(page);
  assert.equal(difference(await canvasFrame(page), headlessFrame('<Enter><Up>b')), null);
  for (const { src, sizes, size } of await manifestIcons(page)) assert.equal(size, sizes, src);
  assert.deepEqual(await page.pageErrors(), []);
  await context.close();
});

test('a new build replaces the cached one on the next visit and plays from the one after', async () => {
  const site = await serveBuild(folder);
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pageAddress(site.origin));
  await waitUntilIdle(page);
  const [oldCache] = await cachesWhenReady(page);
  // The new build: another page and, as the build writes it, a worker with another name.
  const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
  writeFileSync(join(folder, 'sw.js'), worker.replace(oldCache, 'vornham-newbuild'));
  const html = readFileSync(join(folder, 'index.html'), 'utf8');
  writeFileSync(join(folder, 'index.html'), html.replace('<title>vornham</title>', '<title>vornham, new</title>'));
  try {
    await page.reload();
    await firstFrame(page);
    assert.equal(await page.title(), 'vornham', 'the visit that finds the new build plays the old');
    await cachesBecome(page, ['vornham-newbuild']);
    await networkOff(site, context);
    await page.reload();
    await firstFrame(page);
    assert.equal(await page.title(), 'vornham, new');
  } finally {
    writeFileSync(join(folder, 'sw.js'), worker);
    writeFileSync(join(folder, 'index.html'), html);
  }
  await context.close();
});

// Pages of another site in the same folder as the game (or under it, the game being at a
// site's root), and the addresses of the game itself.
const OTHER_PAGES = {
  '/other.html': '<title>other page</title>',
  '/some/other/page.html': '<title>some other page</title>',
  '/blog/index.html': '<title>blog</title>',
};
const ELSEWHERE = [
  ['/other.html', 'other page'], ['/some/other/page.html', 'some other page'], ['/blog/', 'blog'],
  ['/blog/index.html', 'blog'],
];
const MISSING = ['/missing.html', '/index.htm', '/vornham.js/index.html'];
const GAME = ['/', '/index.html', '/?clock=12:00:00.00&keys=%3CEnter%3E', '/index.html?keys=%3CEnter%3E'];

test("the service worker answers only the game's own addresses, and leaves the rest to the network", async () => {
  const site = await serveBuild(folder, OTHER_PAGES);
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pageAddress(site.origin));
  await waitUntilIdle(page);
  await cachesWhenReady(page);
  for (const [path, title] of ELSEWHERE) {
    await page.goto(site.origin + path);
    assert.equal(await page.title(), title, path);
  }
  // The server's own page for a file it does not have.
  for (const path of MISSING) {
    await page.goto(site.origin + path);
    assert.equal(await page.title(), 'not found', path);
  }
  // With the network off the game's addresses still play; the others fail as without a worker.
  await networkOff(site, context);
  for (const path of GAME) {
    await page.goto(site.origin + path);
    await firstFrame(page);
    assert.equal(await page.title(), 'vornham', path);
  }
  // (The browser's own failure to load, not a wait that ran out.)
  for (const [path] of ELSEWHERE) await assert.rejects(page.goto(site.origin + path), (error) => !/time-?out/i.test(error.message), path);
  await context.close();
});
