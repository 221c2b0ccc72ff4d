// What `scripts/web --serve` puts on the network: the page's files, from a folder that holds
// just them, and nothing of the build tree around them (its cache, compile commands and logs
// name the builder's folders; the zlib source is not the page's).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { ROOT } from './harness.mjs';
import { freePort } from './ports.mjs';

const PAGE_FILES = ['index.html', 'manifest.webmanifest', 'sw.js', 'vornham-128.png', 'vornham-256.png',
  'vornham-64.png', 'vornham.js', 'vornham.wasm'];
const BUILD_FILES = ['CMakeCache.txt', 'compile_commands.json', '.ninja_log', 'build.ninja', 'zlib/src/deflate.c',
  'CMakeFiles/', 'site/index.html'];

let server;
let origin;

before(async () => {
  const port = await freePort();
  origin = `http://127.0.0.1:${port}`;
  // Its own process group, so that whatever it runs when it is stopped goes with it.
  server = spawn(join(ROOT, 'scripts/web'), ['--serve', String(port)], { stdio: 'ignore', detached: true });
  for (;;) {
    assert.equal(server.exitCode, null, 'scripts/web --serve ended');
    try {
      await fetch(origin);
      return;
    } catch {
      await sleep(200);
    }
  }
});

after(() => {
  if (server?.exitCode === null) process.kill(-server.pid);
});

test('the folder served holds just the files of the page', () => {
  assert.deepEqual(readdirSync(join(ROOT, 'build-web/site')).sort(), PAGE_FILES);
});

test('scripts/web --serve gives the files of the page and none of the build tree', async () => {
  for (const file of PAGE_FILES) assert.equal((await fetch(`${origin}/${file}`)).status, 200, file);
  assert.match(await (await fetch(`${origin}/`)).text(), /<title>vornham<\/title>/);
  for (const file of BUILD_FILES) assert.equal((await fetch(`${origin}/${file}`)).status, 404, file);
});
