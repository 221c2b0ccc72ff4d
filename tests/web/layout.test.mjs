// The page on every screen from 320 x 480 up, phones upright and sideways, a tablet and
// desktop windows, with touch and without: no horizontal scroll, every control wholly on the
// screen, at least 44 CSS px and clear of the others and of the picture, the picture at 4:3
// and as large as the controls leave room for, and every message on one line, while playing
// and at the end of the run, with the line under the bar naming the version of project(). And
// full screen, the browser's or, where it has none, the page
// on what the browser shows of it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { initSource, lacks, openGame, pageAddress, servedToBrowser, VERSION } from './harness.mjs';

const TOUCH = { deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const PHONES = [[320, 480], [320, 568], [360, 740], [375, 667], [390, 844], [412, 915]];

const SCREENS = [
  ...PHONES.map(([width, height]) => ({ name: `a phone upright, ${width} x ${height}`, width, height, ...TOUCH })),
  ...PHONES.map(([width, height]) => ({ name: `a phone sideways, ${height} x ${width}`, width: height, height: width, ...TOUCH })),
  { name: 'a tablet upright, 768 x 1024', width: 768, height: 1024, ...TOUCH },
  { name: 'a tablet sideways, 1024 x 768', width: 1024, height: 768, ...TOUCH },
  { name: 'a laptop window without touch, 1280 x 800', width: 1280, height: 800 },
  { name: 'a small window without touch, 800 x 600', width: 800, height: 600 },
  { name: 'a narrow window without touch, 360 x 740', width: 360, height: 740 },
  { name: 'the smallest window without touch, 320 x 480', width: 320, height: 480 },
  { name: 'a low window without touch, 740 x 360', width: 740, height: 360 },
];

// The largest gap the picture may leave, on its constrained side, to the controls or the
// edge: the paddings round the keys and the bar.
const SLACK = 20;

const lab = servedToBrowser();

// What is on the page, in CSS px: the viewport, how far it scrolls, every control shown, the
// status, the version's line and the picture with its fit. Taken as the next frame is drawn,
// by when the page has fitted itself to a change of its size (a full screen, a bar come or
// gone).
function survey(page) {
  return page.evaluate(async () => {
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    const boxOf = (element) => {
      const { x, y, width, height } = element.getBoundingClientRect();
      return { x, y, width, height };
    };
    const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const controls = [...document.querySelectorAll('button')].filter(shown).map((button) => ({
      name: button.id || button.getAttribute('aria-label') || button.textContent,
      box: boxOf(button),
      cut: button.scrollWidth > button.clientWidth || button.scrollHeight > button.clientHeight,
    }));
    const status = document.getElementById('status');
    const version = document.getElementById('version');
    return {
      viewport: { width: innerWidth, height: innerHeight },
      scrolls: document.documentElement.scrollWidth > innerWidth || document.body.scrollWidth > document.body.clientWidth,
      controls,
      status: { text: status.textContent, box: boxOf(status), cut: status.scrollWidth > status.clientWidth },
      version: { text: version.textContent, box: boxOf(version), cut: version.scrollWidth > version.clientWidth },
      picture: boxOf(document.getElementById('view')),
      stage: boxOf(document.getElementById('stage')),
      fit: window.vornham.fit(),
    };
  });
}

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const inside = (box, { width, height }) =>
  box.x >= 0 && box.y >= 0 && box.x + box.width <= width + 0.01 && box.y + box.height <= height + 0.01;

// The room the picture leaves on its constrained side: from it to the nearest control (or the
// status) beside it, or to the screen's edge.
function slack(s) {
  const { picture, viewport } = s;
  const obstacles = [...s.controls.filter((c) => c.name !== 'again').map((c) => c.box), s.status.box];
  const across = Math.abs(picture.width - s.stage.width) < 1;
  if (across) {
    const band = obstacles.filter((b) => b.y < picture.y + picture.height && picture.y < b.y + b.height);
    const left = Math.max(0, ...band.filter((b) => b.x + b.width <= picture.x + 0.5).map((b) => b.x + b.width));
    const right = Math.min(viewport.width, ...band.filter((b) => b.x >= picture.x + picture.width - 0.5).map((b) => b.x));
    return picture.x - left + right - (picture.x + picture.width);
  }
  const band = obstacles.filter((b) => b.x < picture.x + picture.width && picture.x < b.x + b.width);
  const top = Math.max(0, ...band.filter((b) => b.y + b.height <= picture.y + 0.5).map((b) => b.y + b.height));
  const bottom = Math.min(viewport.height, ...band.filter((b) => b.y >= picture.y + picture.height - 0.5).map((b) => b.y));
  return picture.y - top + bottom - (picture.y + picture.height);
}

// Where the page fills what the browser shows (`pageFull`), the bar keeps only its full-screen
// button and the version's line is put away with the rest.
function assertFits(s, label, { pageFull = false } = {}) {
  assert.equal(s.scrolls, false, `${label}: the page scrolls sideways`);
  for (const control of s.controls) {
    const what = `${label}: ${control.name} at ${JSON.stringify(control.box)}`;
    assert.ok(inside(control.box, s.viewport), `${what} is not wholly on the screen`);
    assert.ok(control.box.width >= 44 - 0.01 && control.box.height >= 44 - 0.01, `${what} is under 44 px`);
    assert.equal(control.cut, false, `${what}: its label does not fit`);
    if (control.name !== 'again') assert.ok(!overlap(control.box, s.picture), `${what} covers the picture`);
    for (const other of s.controls) {
      if (other !== control) assert.ok(!overlap(control.box, other.box), `${what} overlaps ${other.name}`);
    }
  }
  const { fit, picture } = s;
  assert.ok(fit.width > 0 && Math.abs(fit.width * 3 - fit.height * 4) <= 4, `${label}: ${fit.width} x ${fit.height} is not 4:3`);
  assert.ok(inside(picture, s.viewport), `${label}: the picture at ${JSON.stringify(picture)} leaves the screen`);
  const room = slack(s);
  assert.ok(room <= SLACK, `${label}: the picture ${picture.width} x ${picture.height} leaves ${room} px beside it`);
  assert.ok(inside(s.status.box, s.viewport), `${label}: the status leaves the screen`);
  assert.equal(s.status.cut, false, `${label}: "${s.status.text}" does not fit its line`);
  assert.ok(s.status.box.height <= 30, `${label}: "${s.status.text}" takes ${s.status.box.height} px`);
  if (pageFull) return;
  const { version } = s;
  assert.equal(version.text, `vornham ${VERSION}`, `${label}: the version's line`);
  assert.ok(version.box.height > 0 && inside(version.box, s.viewport), `${label}: the version's line at ${JSON.stringify(version.box)} is not on the screen`);
  assert.equal(version.cut, false, `${label}: the version's line does not fit`);
  for (const box of [s.picture, s.status.box, ...s.controls.map((c) => c.box)])
    assert.ok(!overlap(version.box, box), `${label}: the version's line covers something at ${JSON.stringify(box)}`);
}

for (const screen of SCREENS) {
  test(`on ${screen.name} everything fits, while playing and at the end of the run`, async () => {
    const { name, width, height, ...device } = screen;
    const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }),
      { viewport: { width, height }, ...device });
    const playing = await survey(game.page);
    assert.ok(playing.controls.length >= (device.hasTouch ? 12 : 3), `${name}: ${playing.controls.length} controls`);
    assertFits(playing, `${name}, playing`);
    // The longest message: the saved picture's name.
    await game.page.download(() => game.page.click('#save-shot'));
    await game.page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Saved'));
    assertFits(await survey(game.page), `${name}, picture saved`);
    await game.page.keyboard.press('x');
    await game.page.waitForFunction(() => window.vornham.state().endStatus !== null);
    const ended = await survey(game.page);
    assert.ok(ended.controls.some((control) => control.name === 'again'), `${name}: no Play again`);
    assertFits(ended, `${name}, ended`);
    assert.deepEqual(await game.errors(), []);
    await game.close();
  });
}

const PHONE = { viewport: { width: 390, height: 844 }, ...TOUCH };

for (const [name, device] of [['a laptop window', { viewport: { width: 1280, height: 800 } }], ['a phone', PHONE]]) {
  test(`in ${name} the full-screen button puts the page in the browser's full screen and takes it out`, async () => {
    const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), device);
    const state = () => game.page.evaluate(() => ({
      full: document.fullscreenElement === document.documentElement,
      pressed: document.getElementById('full-screen').getAttribute('aria-pressed'),
    }));
    assert.deepEqual(await state(), { full: false, pressed: 'false' });
    // The button shows the change once the browser has told of it.
    const pressed = (value) => game.page.waitForFunction((value) =>
      document.getElementById('full-screen').getAttribute('aria-pressed') === value, value);
    await game.page.click('#full-screen');
    await pressed('true');
    assert.deepEqual(await state(), { full: true, pressed: 'true' });
    assertFits(await survey(game.page), `${name} in full screen`);
    await game.page.click('#full-screen');
    await pressed('false');
    assert.deepEqual(await state(), { full: false, pressed: 'false' });
    await game.close();
  });
}

// As on a phone whose browser has no full screen for a page.
function withoutFullScreen() {
  for (const name of ['requestFullscreen', 'webkitRequestFullscreen']) delete Element.prototype[name];
  for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled']) Object.defineProperty(Document.prototype, name, { get: () => false });
}

for (const [name, viewport] of [['upright', { width: 390, height: 844 }], ['sideways', { width: 844, height: 390 }]]) {
  test(`on a phone ${name} without the browser's full screen, the page fills the visual viewport and puts its bar away`, async () => {
    const context = await lab.browser.newContext({ ...PHONE, viewport, initScripts: [initSource(withoutFullScreen)] });
    const page = await context.newPage();
    await page.goto(pageAddress(lab.site.origin, { keys: '<Enter>' }));
    await page.waitForFunction(() => window.vornham?.state().scriptEnded);
    const before = await survey(page);
    // The finger's tap, where the engine's driver can touch; else the mouse's click.
    const press = (selector) => (lacks('touch') ? page.click(selector) : page.tap(selector));
    await press('#full-screen');
    await page.waitForFunction(() => document.getElementById('full-screen').getAttribute('aria-pressed') === 'true');
    const full = await page.evaluate(() => {
      const { width, height, x, y } = document.body.getBoundingClientRect();
      return { body: { x, y, width, height }, visual: { x: visualViewport.offsetLeft, y: visualViewport.offsetTop, width: visualViewport.width, height: visualViewport.height } };
    });
    assert.deepEqual(full.body, full.visual);
    for (const selector of ['#copy-link', '#save-shot', '#status', '#version']) assert.equal(await page.isVisible(selector), false, selector);
    const shown = await survey(page);
    assertFits(shown, `${name}, the page full`, { pageFull: true });
    assert.ok(shown.picture.width >= before.picture.width, 'the picture did not grow');
    // The button brings the bar back.
    await press('#full-screen');
    assert.equal(await page.isVisible('#copy-link'), true);
    assert.equal(await page.evaluate(() => document.getElementById('full-screen').getAttribute('aria-pressed')), 'false');
    await context.close();
  });
}
