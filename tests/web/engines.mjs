// A browser page at a viewport in each of three engines, behind one small interface, so that
// every test file is written once and run in each: Chromium through Playwright, Firefox ESR
// through puppeteer-core over WebDriver BiDi, and WebKitGTK through its classic WebDriver
// (webkit.mjs). VORNHAM_ENGINE names the engine (chromium unless told). What an engine cannot
// do is named by lacks(), so that a test skips only there, saying why.
import { accessSync, constants, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
export const ENGINE = process.env.VORNHAM_ENGINE ?? 'chromium';
if (!ENGINES.includes(ENGINE)) throw new Error(`VORNHAM_ENGINE is ${ENGINE}, not one of ${ENGINES.join(', ')}`);

// What each engine's driver cannot do, with the reason a test gives for skipping.
const LACKS = {
  chromium: {},
  firefox: {
    sound: "Firefox starts a page's sound only once an audio device opens, and the test machine has none",
    'touch cancel': "Firefox's WebDriver BiDi lifts a finger but cannot cancel a touch",
  },
  webkit: {
    touch: "WebKitGTK's WebDriver plays a touch pointer as the mouse: no touch reaches the page",
    'touch cancel': "WebKitGTK's WebDriver plays a touch pointer as the mouse: no touch reaches the page",
    zoom: "WebKitGTK's WebDriver sets no device pixel ratio on a page already shown",
    dialog: "classic WebDriver reads a prompt's message but not the text it offers",
    offline: "WebKitGTK's WebDriver cannot turn a page's network off",
    'accessibility tree': "WebKitGTK's WebDriver gives an element's role even where the accessibility tree leaves it out",
  },
};

// The reason `engine` (this run's unless named) cannot do `feature`, or false where it can:
// the form node:test's `skip` takes.
export function lacks(feature, engine = ENGINE) {
  return LACKS[engine][feature] ?? false;
}

export const DEFAULT_VIEWPORT = { width: 1280, height: 720 };

export function findOnPath(names) {
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of names) {
      try {
        accessSync(join(folder, name), constants.X_OK);
        return join(folder, name);
      } catch {}
    }
  }
  throw new Error(`none of ${names.join(', ')} is on PATH`);
}

// Scripts that a WebKit page runs before its own, by the origin of the page: classic WebDriver
// adds none, so the tests' server writes them into the page's HTML it sends (serveBuild).
export const servedPreludes = new Map();

// A script run in every document of a context before the page's own, as source: `script` is
// a function, called with `arg`.
export const initSource = (script, arg) => `(${script})(${JSON.stringify(arg)});`;

// The browser's clock stopped at `time` (its Date; the timers go on), as a page sees it.
export function fixedTime(time) {
  const stopped = Date.parse(time);
  const Real = Date;
  class Stopped extends Real {
    constructor(...given) {
      super(...(given.length ? given : [stopped]));
    }
    static now() {
      return stopped;
    }
  }
  window.Date = Stopped;
}

// A touch screen as the page tells one: where the driver emulates no touch device, the
// device says it takes touches (the touches themselves are the driver's real touch input).
export function touchScreen() {
  Object.defineProperty(Navigator.prototype, 'maxTouchPoints', { get: () => 5 });
}

// The file that `action` makes a browser save into `folder` by itself: its name and bytes,
// once whole (until then a browser writes it under another name: Firefox's .part beside it).
// The folder's other entries (a browser's own dot folders) are not looked at.
export async function downloadInto(folder, action) {
  const files = () => readdirSync(folder, { withFileTypes: true })
    .filter((entry) => entry.isFile() && !entry.name.startsWith('.')).map((entry) => entry.name);
  const before = new Set(files());
  await action();
  for (let tries = 0; tries < 500; tries++) {
    const names = files().filter((name) => !before.has(name));
    if (names.length === 1 && !/\.(part|download)$/.test(names[0])) {
      const path = join(folder, names[0]);
      const bytes = readFileSync(path);
      rmSync(path);
      return { name: names[0], bytes };
    }
    await sleep(20);
  }
  throw new Error(`no download came into ${folder}`);
}

// What every engine's page does alike, in terms of evaluate() and the engine's input: the
// document's title, waits, the elements' text, state and boxes, and clicks and taps on them.
export class Page {
  title() {
    return this.evaluate(() => document.title);
  }

  // Waits until `fn(arg)`, run in the page, is truthy (a promise is waited for), and gives it.
  async waitForFunction(fn, arg, { timeout = 30000 } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      let value;
      try {
        value = await this.evaluate(fn, arg);
      } catch (error) {
        // A navigation meanwhile ends the document the call ran in; the next one is asked.
        if (!/execution context was destroyed|navigat/i.test(error.message)) throw error;
      }
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${fn}`);
      await sleep(20);
    }
  }

  waitForTimeout(ms) {
    return sleep(ms);
  }

  textContent(selector) {
    return this.evaluate((selector) => document.querySelector(selector)?.textContent ?? null, selector);
  }

  // Shown: with a box on the page and not hidden.
  isVisible(selector) {
    return this.evaluate((selector) => {
      const element = document.querySelector(selector);
      if (!element) return false;
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    }, selector);
  }

  isDisabled(selector) {
    return this.evaluate((selector) => document.querySelector(selector).disabled, selector);
  }

  inputValue(selector) {
    return this.evaluate((selector) => document.querySelector(selector).value, selector);
  }

  // The element's box in CSS px of the viewport, or null where it is not shown.
  boundingBox(selector) {
    return this.evaluate((selector) => {
      const element = document.querySelector(selector);
      const box = element?.getBoundingClientRect();
      if (!box || box.width === 0 || box.height === 0) return null;
      return { x: box.x, y: box.y, width: box.width, height: box.height };
    }, selector);
  }

  // The point of the element at `position` from its corner, else its middle.
  async pointOn(selector, position) {
    const box = await this.boundingBox(selector);
    if (!box) throw new Error(`${selector} is not shown`);
    return position ? { x: box.x + position.x, y: box.y + position.y }
      : { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }

  // A script of the tests' own (its source) run in the page as one of its <script> elements.
  addScript(source) {
    return this.evaluate((source) => {
      const script = document.createElement('script');
      script.textContent = source;
      document.head.append(script);
    }, source);
  }

  async click(selector, { position } = {}) {
    const { x, y } = await this.pointOn(selector, position);
    await this.clickAt(x, y);
  }

  async tap(selector, { position } = {}) {
    const { x, y } = await this.pointOn(selector, position);
    await this.tapAt(x, y);
  }

  // A finger put down at the element's middle, then moved onto another, lifted or cancelled.
  async fingerOn(selector) {
    const finger = await this.touchAt(await this.pointOn(selector));
    let down = true;
    const end = async (how) => {
      if (down) await how();
      down = false;
    };
    return {
      moveTo: async (other) => finger.move(await this.pointOn(other)),
      lift: () => end(() => finger.lift()),
      cancel: () => end(() => finger.cancel()),
    };
  }
}

// A page driven through a library whose page speaks as Playwright's and Puppeteer's both do
// (evaluate, goto, reload, the mouse and the touch screen), with the page's uncaught errors and
// console errors collected from its start.
class LibraryPage extends Page {
  constructor(context, page) {
    super();
    this.context = context;
    this.page = page;
    this.errors = [];
    page.on('pageerror', (error) => this.errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && this.errors.push(message.text()));
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  async goto(address) {
    await this.page.goto(address);
  }

  async reload() {
    await this.page.reload();
  }

  mouseMove(x, y) {
    return this.page.mouse.move(x, y);
  }

  clickAt(x, y) {
    return this.page.mouse.click(x, y);
  }

  tapAt(x, y) {
    return this.page.touchscreen.tap(x, y);
  }

  pageErrors() {
    return this.errors;
  }
}

// Chromium through Playwright, whose page already does most of it.
class ChromiumPage extends LibraryPage {
  constructor(context, page) {
    super(context, page);
    this.keyboard = page.keyboard;
  }

  async touchAt(point) {
    const devtools = await this.context.newCDPSession(this.page);
    const touch = (type, at) => devtools.send('Input.dispatchTouchEvent', { type, touchPoints: at ? [at] : [] });
    await touch('touchStart', point);
    return {
      move: (to) => touch('touchMove', to),
      lift: () => touch('touchEnd'),
      cancel: () => touch('touchCancel'),
    };
  }

  setViewportSize(viewport) {
    return this.page.setViewportSize(viewport);
  }

  // A new size and device pixel ratio at once, as a zoom gives a page.
  async zoom({ width, height }, deviceScaleFactor) {
    const devtools = await this.context.newCDPSession(this.page);
    await devtools.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: false });
  }

  // The next dialog's offered text; the dialog is dismissed.
  nextDialog() {
    return new Promise((offered) => this.page.once('dialog', (dialog) => {
      offered(dialog.defaultValue());
      dialog.dismiss();
    }));
  }

  // The file `action` makes the page download: its name and bytes.
  async download(action) {
    const [download] = await Promise.all([this.page.waitForEvent('download'), action()]);
    return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
  }

  // How many of the element and those in it the browser's accessibility tree holds, in `role`
  // (one that it leaves out, hidden from a screen reader, is not counted).
  async accessibleCount(selector, role) {
    const devtools = await this.context.newCDPSession(this.page);
    try {
      const { result } = await devtools.send('Runtime.evaluate', { expression: `document.querySelector(${JSON.stringify(selector)})` });
      if (!result.objectId) throw new Error(`no ${selector} on the page`);
      return (await devtools.send('Accessibility.queryAXTree', { objectId: result.objectId, role })).nodes.length;
    } finally {
      await devtools.detach();
    }
  }

}

class ChromiumContext {
  constructor(context) {
    this.context = context;
  }

  async newPage() {
    return new ChromiumPage(this.context, await this.context.newPage());
  }

  setOffline(offline) {
    return this.context.setOffline(offline);
  }

  close() {
    return this.context.close();
  }
}

async function launchChromium() {
  const { chromium } = await import('playwright-core');
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to start as root; anywhere else it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // Playwright gives every launch a new, empty profile folder of its own.
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? findOnPath(['chromium', 'chromium-browser']), headless: true, args,
  });
  return {
    async newContext({ viewport = DEFAULT_VIEWPORT, deviceScaleFactor, isMobile, hasTouch, timezoneId, clipboard,
      initScripts = [] } = {}) {
      const context = await browser.newContext({
        viewport, deviceScaleFactor, isMobile, hasTouch, timezoneId, acceptDownloads: true,
        permissions: clipboard ? ['clipboard-read', 'clipboard-write'] : [],
      });
      for (const source of initScripts) await context.addInitScript(source);
      return new ChromiumContext(context);
    },
    close: () => browser.close(),
  };
}

// Firefox through puppeteer-core: a context is a user context of WebDriver BiDi, and what a
// context sets (the viewport, the time zone, scripts before the page's) is set on each of its
// pages.
class FirefoxPage extends LibraryPage {
  constructor(context, page) {
    super(context, page);
    const keyboard = page.keyboard;
    this.keyboard = {
      press: (key) => keyboard.press(key),
      down: (key) => keyboard.down(key),
      up: (key) => keyboard.up(key),
      type: (text) => keyboard.type(text),
      insertText: async (text) => {
        for (const char of text) await keyboard.sendCharacter(char);
      },
    };
  }

  // WebDriver BiDi's own navigation, answered once the page has loaded or failed to. (Puppeteer's
  // goto waits for the navigation's events besides, and after a page that failed to load it
  // now and then misses them and waits out its time-out.)
  async goto(address) {
    await this.page.mainFrame().browsingContext.navigate(address, 'complete');
  }

  async touchAt({ x, y }) {
    const touch = await this.page.touchscreen.touchStart(x, y);
    return {
      move: (to) => touch.move(to.x, to.y),
      lift: () => touch.end(),
      cancel: () => {
        throw new Error(lacks('touch cancel', 'firefox'));
      },
    };
  }

  setViewportSize(viewport) {
    return this.page.setViewport({ ...this.context.viewport, ...viewport });
  }

  zoom(viewport, deviceScaleFactor) {
    return this.page.setViewport({ ...this.context.viewport, ...viewport, deviceScaleFactor });
  }

  nextDialog() {
    return new Promise((offered) => this.page.once('dialog', (dialog) => {
      offered(dialog.defaultValue());
      dialog.dismiss();
    }));
  }

  download(action) {
    return downloadInto(this.context.downloads, action);
  }

  // WebDriver BiDi finds them by their role in the accessibility tree, from the element down.
  async accessibleCount(selector, role) {
    const element = await this.page.$(selector);
    if (!element) throw new Error(`no ${selector} on the page`);
    const found = await element.$$(`::-p-aria([role="${role}"])`);
    await Promise.all([element, ...found].map((handle) => handle.dispose()));
    return found.length;
  }

}

class FirefoxContext {
  constructor(context, options, downloads) {
    this.context = context;
    this.options = options;
    this.viewport = {
      ...(options.viewport ?? DEFAULT_VIEWPORT), deviceScaleFactor: options.deviceScaleFactor ?? 1,
      hasTouch: Boolean(options.hasTouch),
    };
    this.downloads = downloads;
    this.pages = [];
  }

  async newPage() {
    const page = await this.context.newPage();
    await page.setViewport(this.viewport);
    if (this.options.timezoneId) await page.emulateTimezone(this.options.timezoneId);
    const scripts = [...(this.options.hasTouch ? [initSource(touchScreen)] : []), ...(this.options.initScripts ?? [])];
    for (const source of scripts) await page.evaluateOnNewDocument(source);
    if (this.offline) await page.setOfflineMode(true);
    this.pages.push(page);
    return new FirefoxPage(this, page);
  }

  async setOffline(offline) {
    this.offline = offline;
    for (const page of this.pages) await page.setOfflineMode(offline);
  }

  close() {
    return this.context.close();
  }
}

async function launchFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const downloads = mkdtempSync(join(tmpdir(), 'vornham-firefox-downloads-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? findOnPath(['firefox-esr', 'firefox']),
    headless: true,
    extraPrefsFirefox: {
      // Touch events, for the driver's touch input (a page still sees no touch screen unless
      // a context says it has one).
      'dom.w3c_touch_events.enabled': 1,
      // The clipboard read back without the paste menu a person would answer.
      'dom.events.testing.asyncClipboard': true,
      // Downloads saved at once into the folder above.
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.start_downloads_in_tmp_dir': false,
    },
  });
  return {
    async newContext(options = {}) {
      return new FirefoxContext(await browser.createBrowserContext(), options, downloads);
    },
    async close() {
      await browser.close();
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// A browser of this run's engine. Its newContext(options) gives a context of its own profile
// (storage, service workers), whose newPage() is a Page at its viewport: options viewport
// {width, height} (1280 x 720 unless told), deviceScaleFactor, isMobile, hasTouch,
// timezoneId, clipboard (the page may read it back), initScripts (sources, see initSource).
export async function launchBrowser(engine = ENGINE) {
  if (engine === 'chromium') return launchChromium();
  if (engine === 'firefox') return launchFirefox();
  const { launchWebKit } = await import('./webkit.mjs');
  return launchWebKit();
}
