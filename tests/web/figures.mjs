// Prints the browser build's figures: the size (gzip) of everything a first visit loads (to
// the page's address, and by a link with keys), its service worker's fetches included; the
// time from page load to the first frame in headless Chromium, from the network and from the
// service worker's cache; and the CPU the page uses while the game waits for a key. Asserts
// nothing; run by hand: node tests/web/figures.mjs
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchBrowser, pageAddress, serveBuild, waitUntilIdle, WEB_DIR } from './harness.mjs';

const IDLE_SECONDS = 5;
const SETTLE_MS = 2000;
const TICKS_PER_SECOND = 100;  // the kernel's USER_HZ, the unit of /proc/PID/stat times

function gzipKiB(file) {
  return gzipSync(readFileSync(join(WEB_DIR, file)), { level: 9 }).length / 1024;
}

// Every process started, directly or not, by this one (Chromium's browser, GPU, utility and
// renderer processes), each with its type.
function chromiumProcesses() {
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
  return [...found].map((pid) => {
    let type = 'other';
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      type = command.match(/--type=([a-z-]+)/)?.[1] ?? (command.includes('chromium') ? 'browser' : 'other');
    } catch {}
    return { pid, type };
  });
}

// A process's processor time so far in ticks, or NaN once it has gone.
function cpuTicks(pid) {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);  // utime, stime
  } catch {
    return NaN;
  }
}

// Shares of a core over IDLE_SECONDS: all of Chromium's processes, and its renderers (the
// page's and any spare one).
async function idleShares() {
  const processes = chromiumProcesses();
  const before = processes.map(({ pid }) => cpuTicks(pid));
  await new Promise((done) => setTimeout(done, IDLE_SECONDS * 1000));
  const used = processes.map(({ pid }, i) => (cpuTicks(pid) - before[i]) / TICKS_PER_SECOND / IDLE_SECONDS);
  // Processes that came or went meanwhile (NaN) are left out.
  const sum = (keep) => used.filter((share, i) => keep(processes[i]) && share >= 0).reduce((a, b) => a + b, 0);
  return { chromium: sum(() => true), renderers: sum((p) => p.type === 'renderer') };
}

const percent = (share) => `${(share * 100).toFixed(2)} %`;

// The idle figure comes first, from a browser that has shown nothing else: pages opened and
// closed before leave renderers that keep working for a while.
async function idleFigure(site) {
  const browser = await launchBrowser('chromium');
  try {
    const alone = await idleShares();
    const page = await (await browser.newContext()).newPage();
    await page.goto(pageAddress(site.origin, { keys: '<Enter>' }));
    await waitUntilIdle(page);
    await page.waitForTimeout(SETTLE_MS);
    const idle = await idleShares();
    return `waiting in the corridor, ${IDLE_SECONDS} s: renderers ${percent(idle.renderers)} of a core, ` +
      `all Chromium processes ${percent(idle.chromium)} (${percent(alone.chromium)} with no page open)`;
  } finally {
    await browser.close();
  }
}

async function firstFrames(page, address, times) {
  const firsts = [];
  for (let i = 0; i < times; i++) {
    await page.goto(address);
    await page.waitForFunction(() => window.vornham?.state().firstFrameMs !== null);
    firsts.push(await page.evaluate(() => window.vornham.state().firstFrameMs));
  }
  return firsts.map((ms) => ms.toFixed(0)).join(', ');
}

// Each first visit in a profile of its own; then visits that the service worker serves.
async function firstFrameFigure(site) {
  const browser = await launchBrowser('chromium');
  try {
    const fresh = [];
    for (let i = 0; i < 5; i++) {
      const context = await browser.newContext();
      fresh.push(await firstFrames(await context.newPage(), pageAddress(site.origin), 1));
      await context.close();
    }
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(pageAddress(site.origin));
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const cached = await firstFrames(page, pageAddress(site.origin), 5);
    return `first frame after navigation start: first visits ${fresh.join(', ')} ms; ` +
      `from the service worker's cache ${cached} ms`;
  } finally {
    await browser.close();
  }
}

// What one first visit loads, until its service worker has filled its cache: `what` is the
// visit's description, `address` the page's address it opens.
async function downloadFigure(site, what, address) {
  const browser = await launchBrowser('chromium');
  try {
    const page = await (await browser.newContext()).newPage();
    site.served.length = 0;
    await page.goto(address);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const sizes = site.served.map((file) => [file, gzipKiB(file)]);
    const total = sizes.reduce((sum, [, kib]) => sum + kib, 0);
    return `gzip of everything ${what} loads: ${total.toFixed(1)} KiB (` +
      sizes.map(([file, kib]) => `${file} ${kib.toFixed(1)}`).join(', ') + ')';
  } finally {
    await browser.close();
  }
}

const site = await serveBuild();
try {
  console.log(await downloadFigure(site, "a first visit to the page's address", `${site.origin}/`));
  console.log(await downloadFigure(site, 'a first visit by a link with keys', pageAddress(site.origin, { keys: '<Enter>' })));
  console.log(await idleFigure(site));
  console.log(await firstFrameFigure(site));
} finally {
  site.stop();
}
