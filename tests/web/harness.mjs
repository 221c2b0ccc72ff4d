// What the browser tests stand on: the page served from build-web/site/ on this machine, a
// browser of the engine the run names (engines.mjs), the canvas read back, and the headless
// build's shot of the same keys for comparison.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';

import { launchBrowser, servedPreludes } from './engines.mjs';
import { decodePng } from './png.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const WEB_DIR = resolve(process.env.VORNHAM_WEB_DIR ?? join(ROOT, 'build-web/site'));
export const BINARY = process.env.VORNHAM_BINARY ?? join(ROOT, 'build/vornham');
export const CLOCK = '12:00:00.00';
// The one version, as project() in CMakeLists.txt gives it.
export const VERSION = readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8').match(/^project\(vornham VERSION ([^ )]+)/m)[1];
export const WIDTH = 640;
export const HEIGHT = 350;

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.gif': 'image/gif', '.webmanifest': 'application/manifest+json',
};

// Serves the build's files (from `folder`, build-web/site/ unless told), and nothing else, on
// 127.0.0.1 at a port of the system's choice, as a web server does: each file with a tag of
// its content, to be checked again before every use ("no-cache"), and "not modified" to a
// request that has the file's present tag. `others` are pages of another site on the same
// origin, by their path ('/blog/index.html': its HTML text). A page of a WebKit context gets
// the scripts that context runs before the page's own, written in after <head>. stop() also
// ends the connections kept open; `served` lists the names of the files sent whole, in order.
export async function serveBuild(folder = WEB_DIR, others = {}) {
  const served = [];
  const server = createServer((request, response) => {
    // With a page of its own, as servers give, which the browser shows.
    const notFound = () => response.writeHead(404, { 'Content-Type': 'text/html' }).end('<title>not found</title>');
    const name = new URL(request.url, 'http://localhost').pathname.replace(/\/$/, '/index.html');
    const type = TYPES[extname(name)];
    const path = join(folder, name);
    let body;
    try {
      if (Object.hasOwn(others, name)) body = Buffer.from(others[name]);
      else if (type && dirname(path) === folder) body = readFileSync(path);
      else return notFound();
    } catch {
      return notFound();
    }
    const prelude = servedPreludes.get(origin);
    if (prelude && type === 'text/html') body = Buffer.from(body.toString().replace('<head>', `<head><script>${prelude}</script>`));
    const tag = `"${createHash('sha256').update(body).digest('hex').slice(0, 16)}"`;
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: tag };
    if (request.headers['if-none-match'] === tag) return response.writeHead(304, headers).end();
    response.writeHead(200, headers).end(body);
    served.push(name.slice(1));
  });
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const stop = () => {
    server.close();
    server.closeAllConnections();
  };
  return { server, stop, served, origin };
}

// For a file of tests: the build served and one browser, started before its tests and
// stopped after them; `site` and `browser` are set while the tests run.
export function servedToBrowser() {
  const lab = { site: null, browser: null };
  before(async () => {
    lab.site = await serveBuild();
    lab.browser = await launchBrowser();
  });
  after(async () => {
    await lab.browser?.close();
    lab.site?.stop();
  });
  return lab;
}

export function pageAddress(origin, { keys, clock = CLOCK, check } = {}) {
  const params = new URLSearchParams();
  if (clock !== null) params.set('clock', clock);
  if (keys !== undefined) params.set('keys', keys);
  if (check !== undefined) params.set('check', check);
  return `${origin}/?${params}`;
}

// A new context (its own profile: storage, service workers; its options as newContext takes
// them, engines.mjs) with a page at `address`, once the game waits there. errors() gives the
// page's uncaught errors and console errors, so that a test can insist there were none.
export async function openGame(browser, address, contextOptions = {}) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  await page.goto(address);
  await waitUntilIdle(page);
  return { context, page, errors: () => page.pageErrors(), close: () => context.close() };
}

// The game waits for a key with nothing queued and nothing left of the address's script.
export async function waitUntilIdle(page) {
  await page.waitForFunction(() => {
    const state = window.vornham?.state();
    return state && ((state.waiting && state.scriptEnded) || state.endStatus !== null);
  });
}

// The canvas as RGBA bytes, 640 x 350, as drawn (before the page scales it).
export async function canvasFrame(page) {
  const encoded = await page.evaluate(() => {
    const frame = window.vornham.frame();
    let text = '';
    for (let i = 0; i < frame.length; i += 0x8000) text += String.fromCharCode(...frame.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(encoded, 'base64'));
}

// The headless build's shot after `keys` at the given frozen clock: the PNG file's bytes.
export function headlessShot(keys, clock = CLOCK) {
  const folder = mkdtempSync(join(tmpdir(), 'vornham-web-'));
  try {
    const shot = join(folder, 'shot.png');
    execFileSync(BINARY, ['--headless', '--clock', clock, '--keys', `${keys}<shot:${shot}>`], { stdio: 'ignore' });
    return readFileSync(shot);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The same shot as RGBA bytes.
export function headlessFrame(keys, clock = CLOCK) {
  const { width, height, rgba } = decodePng(headlessShot(keys, clock));
  if (width !== WIDTH || height !== HEIGHT) throw new Error(`headless shot is ${width} x ${height}`);
  return rgba;
}

// The keys of the page's link to its run so far, and its clock.
export async function linkedRun(page) {
  const link = new URL(await page.evaluate(() => window.vornham.link()));
  return { link, keys: link.searchParams.get('keys'), clock: link.searchParams.get('clock') };
}

// The canvas is, pixel for pixel, the headless build's shot after `keys` at `clock`.
export async function assertShows(page, keys, clock = CLOCK) {
  assert.equal(difference(await canvasFrame(page), headlessFrame(keys, clock)), null, `after ${keys}`);
}

// Where two RGBA frames differ: how many pixels, and the first of them; null when they agree.
export function difference(actual, expected) {
  if (actual.length !== expected.length) return `sizes differ: ${actual.length} and ${expected.length} bytes`;
  let count = 0;
  let first = null;
  for (let i = 0; i < actual.length; i += 4) {
    if (actual[i] === expected[i] && actual[i + 1] === expected[i + 1] && actual[i + 2] === expected[i + 2] &&
        actual[i + 3] === expected[i + 3]) continue;
    if (count++ === 0) {
      const pixel = i / 4;
      first = `(${pixel % WIDTH}, ${Math.floor(pixel / WIDTH)}): page ${actual.subarray(i, i + 4)}, ` +
        `headless ${expected.subarray(i, i + 4)}`;
    }
  }
  return count === 0 ? null : `${count} pixels differ, the first at ${first}`;
}

export { ENGINE, fixedTime, initSource, lacks, launchBrowser } from './engines.mjs';
