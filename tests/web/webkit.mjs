// WebKitGTK for the browser tests: its MiniBrowser driven by Debian's WebKitWebDriver over
// classic WebDriver (HTTP and JSON, as the W3C standard has it) on a private Xvfb display.
// A context is a session of its own (a new browser with an ephemeral profile), whose one
// window is the page.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import {
  DEFAULT_VIEWPORT, Page, downloadInto, findOnPath, initSource, lacks, servedPreludes, touchScreen,
} from './engines.mjs';
import { freePort } from './ports.mjs';

// The keys of WebDriver's key actions that are not one character, by the names the tests use.
const KEYS = {
  Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Escape: '\uE00C', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012',
  ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017', F5: '\uE035', Space: ' ',
  ...Object.fromEntries([...'0123456789'].map((digit) => [`Numpad${digit}`, String.fromCharCode(0xe01a + Number(digit))])),
};

function keyValue(name) {
  if ([...name].length === 1) return name;
  if (!KEYS[name]) throw new Error(`no WebDriver key for ${name}`);
  return KEYS[name];
}

// Every document's errors, kept where the test reads them: uncaught errors, rejections no one
// handled, and the console's errors.
function collectPageErrors() {
  const errors = [];
  window.vornhamPageErrors = errors;
  addEventListener('error', (event) => errors.push(event.message));
  addEventListener('unhandledrejection', (event) => errors.push(String(event.reason)));
  const error = console.error;
  console.error = (...parts) => {
    errors.push(parts.join(' '));
    error.apply(console, parts);
  };
}

// WebKitGTK's MiniBrowser, in the library folder of this machine's architecture.
function miniBrowser() {
  const found = readdirSync('/usr/lib').map((folder) => join('/usr/lib', folder, 'webkit2gtk-4.1/MiniBrowser'))
    .find((path) => existsSync(path));
  if (!found) throw new Error('no MiniBrowser of WebKitGTK in /usr/lib');
  return found;
}

// Every widget of the browser's own as small as it goes (the page is not GTK's to style).
const SMALL_BAR = '* { min-width: 0; min-height: 0; padding: 0; margin: 0; border-width: 0; font-size: 1px; }\n';

class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }

  send(method, path, body) {
    return this.driver.send(method, `/session/${this.id}${path}`, body);
  }

  actions(sources) {
    return this.send('POST', '/actions', { actions: sources });
  }
}

class WebKitPage extends Page {
  constructor(context, session) {
    super();
    this.context = context;
    this.session = session;
    const keys = (actions) => session.actions([{ type: 'key', id: 'keyboard', actions }]);
    const press = (value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }];
    this.keyboard = {
      press: (name) => keys(press(keyValue(name))),
      down: (name) => keys([{ type: 'keyDown', value: keyValue(name) }]),
      up: (name) => keys([{ type: 'keyUp', value: keyValue(name) }]),
      type: (text) => keys([...text].flatMap(press)),
      // As an on-screen keyboard types: text into the focused field, with no key events.
      insertText: (text) => this.evaluate((text) => document.execCommand('insertText', false, text), text),
    };
  }

  // `fn(arg)` run in the page, a promise waited for; what it gives comes back as JSON.
  async evaluate(fn, arg) {
    const script = `const [arg, done] = arguments;
      Promise.resolve().then(() => (${fn})(arg)).then((value) => done({ value, none: value === undefined }),
        (error) => done({ error: String(error) + (error && error.stack ? ' at ' + error.stack : '') }));`;
    const { value, none, error } = await this.session.send('POST', '/execute/async', { script, args: [arg ?? null] });
    if (error) throw new Error(`in the page: ${error}`);
    return none ? undefined : value;
  }

  // Where an address cannot be loaded WebKit shows its error in a blank document, or leaves
  // the one that was there (marked beforehand to tell).
  async goto(address) {
    this.context.prelude(new URL(address).origin);
    await this.evaluate(() => {
      window.vornhamLeft = true;
    });
    await this.session.send('POST', '/url', { url: address });
    const landed = await this.evaluate(() => (window.vornhamLeft ? null : location.href));
    if (landed === null || landed === 'about:blank') throw new Error(`WebKit could not load ${address}`);
  }

  async reload() {
    await this.session.send('POST', '/refresh', {});
  }

  pointer(actions) {
    return this.session.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);
  }

  mouseMove(x, y) {
    return this.pointer([{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }]);
  }

  clickAt(x, y) {
    return this.pointer([{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]);
  }

  tapAt() {
    throw new Error(lacks('touch', 'webkit'));
  }

  touchAt() {
    throw new Error(lacks('touch', 'webkit'));
  }

  // The window made as large as the viewport asked for and the browser's own bars. The page
  // learns its new size a moment after the window has it, and fits itself to it by the next
  // frame drawn (its resize observers run before that): both are waited for.
  async setViewportSize({ width, height }) {
    this.viewport = { width, height };
    for (let tries = 0; tries < 3; tries++) {
      const inner = await this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      if (inner.width === width && inner.height === height) {
        await this.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
        return;
      }
      const outer = await this.session.send('GET', '/window/rect');
      await this.session.send('POST', '/window/rect', {
        width: outer.width + width - inner.width, height: outer.height + height - inner.height,
      });
      await this.waitForFunction((inner) => innerWidth !== inner.width || innerHeight !== inner.height, inner,
        { timeout: 5000 }).catch(() => {});
    }
    throw new Error(`the window does not take a viewport of ${width} x ${height}`);
  }

  zoom() {
    throw new Error(lacks('zoom', 'webkit'));
  }

  nextDialog() {
    throw new Error(lacks('dialog', 'webkit'));
  }

  // MiniBrowser saves a download into its home folder, and shows its downloads below the page
  // in the same window, a row more for each as it starts: once the page has become smaller by
  // as much, the window is made larger again.
  async download(action) {
    const file = await downloadInto(this.context.home, action);
    await this.waitForFunction(({ width, height }) => innerWidth !== width || innerHeight !== height, this.viewport);
    await this.setViewportSize(this.viewport);
    return file;
  }

  accessibleCount() {
    throw new Error(lacks('accessibility tree', 'webkit'));
  }

  async pageErrors() {
    return (await this.evaluate(() => window.vornhamPageErrors)) ?? [];
  }
}

class WebKitContext {
  constructor(driver, options) {
    this.driver = driver;
    this.options = options;
    this.origins = new Set();
    const scripts = [initSource(collectPageErrors), ...(options.hasTouch ? [initSource(touchScreen)] : []),
      ...(options.initScripts ?? [])];
    this.source = scripts.join('\n');
  }

  // The scripts before the page's, for pages of `origin` served from now on.
  prelude(origin) {
    this.origins.add(origin);
    servedPreludes.set(origin, this.source);
  }

  // The browser's time zone and device pixel ratio are its process's: GTK's scale (a whole
  // number) and TZ.
  async start() {
    const { deviceScaleFactor = 1, timezoneId } = this.options;
    if (!Number.isInteger(deviceScaleFactor)) throw new Error(`GTK scales by whole numbers, not ${deviceScaleFactor}`);
    // A home folder of its own, where its downloads go, and whose GTK style makes the
    // browser's bar above the page as small as GTK lets it be: at its own size the bar keeps
    // the window at least 447 px wide, wider than a phone.
    this.home = mkdtempSync(join(tmpdir(), 'vornham-webkit-home-'));
    mkdirSync(join(this.home, '.config/gtk-3.0'), { recursive: true });
    writeFileSync(join(this.home, '.config/gtk-3.0/gtk.css'), SMALL_BAR);
    const environment = [`HOME=${this.home}`, `GDK_SCALE=${deviceScaleFactor}`, ...(timezoneId ? [`TZ=${timezoneId}`] : [])];
    const { sessionId } = await this.driver.send('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          unhandledPromptBehavior: 'ignore',
          'webkitgtk:browserOptions': {
            binary: findOnPath(['env']),
            args: [...environment, this.driver.browser, '--automation',
              // The clipboard read back without the paste menu a person would answer.
              ...(this.options.clipboard ? ['--javascript-can-access-clipboard=true'] : [])],
          },
        },
      },
    });
    this.session = new Session(this.driver, sessionId);
    await this.session.send('POST', '/timeouts', { script: 60000 });
  }

  async newPage() {
    if (this.page) throw new Error('a WebKit context here has one page');
    this.page = new WebKitPage(this, this.session);
    await this.page.setViewportSize(this.options.viewport ?? DEFAULT_VIEWPORT);
    return this.page;
  }

  setOffline() {
    throw new Error(lacks('offline', 'webkit'));
  }

  async close() {
    if (!this.session) return;
    const { session } = this;
    this.session = null;
    for (const origin of this.origins) if (servedPreludes.get(origin) === this.source) servedPreludes.delete(origin);
    await session.send('DELETE', '');
    rmSync(this.home, { recursive: true, force: true });
  }
}

// A private X server and the driver on it; each context starts a browser through the driver.
export async function launchWebKit() {
  const work = mkdtempSync(join(tmpdir(), 'vornham-webkit-'));
  const displayFile = join(work, 'display');
  // Large enough for a phone's window at three device pixels a CSS pixel.
  const xvfb = spawn('sh', ['-c', `exec Xvfb -displayfd 3 -screen 0 3840x3000x24 -nolisten tcp 3>"${displayFile}"`],
    { stdio: 'ignore' });
  let display = '';
  for (let tries = 0; tries < 250 && !display; tries++) {
    await sleep(20);
    try {
      display = readFileSync(displayFile, 'utf8').trim();
    } catch {}
  }
  if (!display) throw new Error('Xvfb did not start');
  const port = await freePort();
  const driverProcess = spawn(process.env.WEBKIT_WEBDRIVER ?? findOnPath(['WebKitWebDriver']), [`--port=${port}`],
    { stdio: 'ignore', env: { ...process.env, DISPLAY: `:${display}` } });
  const base = `http://127.0.0.1:${port}`;
  const driver = {
    browser: process.env.WEBKIT_BROWSER ?? miniBrowser(),
    async send(method, path, body) {
      const response = await fetch(base + path, {
        method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body),
      });
      const { value } = await response.json();
      if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
      return value;
    },
  };
  for (let tries = 0; ; tries++) {
    try {
      await driver.send('GET', '/status');
      break;
    } catch (error) {
      if (tries > 250) throw error;
      await sleep(20);
    }
  }
  // The driver holds one session at a time: a context that a failed test left open is closed
  // when the next is made.
  let open = null;
  return {
    async newContext(options = {}) {
      if (open?.session) await open.close().catch(() => {});
      open = new WebKitContext(driver, options);
      await open.start();
      return open;
    },
    async close() {
      driverProcess.kill();
      xvfb.kill();
      rmSync(work, { recursive: true, force: true });
    },
  };
}
