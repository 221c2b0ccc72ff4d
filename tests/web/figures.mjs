// Prints the browser build's figures: download size (gzip), time from page load to the first
// frame in headless Chromium, and the CPU the page uses while the game waits for a key.
// Asserts nothing; run by hand: node tests/web/figures.mjs
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchBrowser, pageAddress, serveBuild, waitUntilIdle, WEB_DIR } from './harness.mjs';

const IDLE_SECONDS = 5;
const TICKS_PER_SECOND = 100;  // the kernel's USER_HZ, the unit of /proc/PID/stat times

function gzipKiB(file) {
  return gzipSync(readFileSync(join(WEB_DIR, file)), { level: 9 }).length / 1024;
}

// Every process started, directly or not, by this one: Chromium's browser, GPU, renderers.
function descendants() {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'latin1');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {}
  }
  const found = new Set([process.pid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, parent] of parents) if (found.has(parent) && !found.has(pid)) grew = found.add(pid);
  }
  found.delete(process.pid);
  return [...found];
}

function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch {}
  }
  return ticks;
}

async function idleShare(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const taskSeconds = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const pids = descendants();
  const [ticks, task] = [cpuTicks(pids), await taskSeconds()];
  await page.waitForTimeout(IDLE_SECONDS * 1000);
  return {
    chromium: (cpuTicks(pids) - ticks) / TICKS_PER_SECOND / IDLE_SECONDS,
    renderer: ((await taskSeconds()) - task) / IDLE_SECONDS,
  };
}

const percent = (share) => `${(share * 100).toFixed(2)} %`;

const site = await serveBuild();
const browser = await launchBrowser();
try {
  const [js, wasm] = [gzipKiB('vornham.js'), gzipKiB('vornham.wasm')];
  console.log(`gzip: vornham.js ${js.toFixed(1)} KiB, vornham.wasm ${wasm.toFixed(1)} KiB, ` +
    `index.html ${gzipKiB('index.html').toFixed(1)} KiB; all ${(js + wasm + gzipKiB('index.html')).toFixed(1)} KiB`);

  const firsts = [];
  for (let i = 0; i < 5; i++) {
    const page = await browser.newPage();
    await page.goto(pageAddress(site.origin));
    await page.waitForFunction(() => window.vornham?.state().firstFrameMs !== null);
    firsts.push(await page.evaluate(() => window.vornham.state().firstFrameMs));
    await page.close();
  }
  console.log(`first frame after navigation start: ${firsts.map((ms) => ms.toFixed(0)).join(', ')} ms`);

  const blank = await browser.newPage();
  await blank.goto('about:blank');
  const baseline = await idleShare(blank);
  await blank.close();
  const page = await browser.newPage();
  await page.goto(pageAddress(site.origin, { keys: '<Enter>' }));
  await waitUntilIdle(page);
  const idle = await idleShare(page);
  console.log(`waiting in the room view, ${IDLE_SECONDS} s: all Chromium processes ${percent(idle.chromium)} ` +
    `of a core, the page's renderer ${percent(idle.renderer)}; an empty page: ${percent(baseline.chromium)} and ` +
    `${percent(baseline.renderer)}`);
} finally {
  await browser.close();
  site.server.close();
}
