// Playing on a touch screen: the on-screen controls beside or below the picture, taps on them
// playing as the keys do, a held arrow repeating until the finger lifts, slides off or is
// cancelled, x ending the run only when held, the sound started by the first tap, the
// device's own keyboard typing at the prompt through code page 437, a page that stays put;
// and no controls without a touch screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  assertShows, lacks, linkedRun, openGame, pageAddress, servedToBrowser, waitUntilIdle,
} from './harness.mjs';

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_SIDEWAYS = { ...PHONE, viewport: { width: 844, height: 390 } };

const CONTROL = {
  up: '#arrows [aria-label="Up"]', down: '#arrows [aria-label="Down"]',
  left: '#arrows [aria-label="Left"]', right: '#arrows [aria-label="Right"]',
  b: '#keys [data-key="b"]', x: '#keys [data-key="x"]', space: '#keys [data-code="Space"]',
  enter: '#keys [data-key="Enter"]',
};

const lab = servedToBrowser();

// Every case here but the last plays by touch.
const TOUCH = { skip: lacks('touch') };

async function tapAll(page, names) {
  for (const name of names) {
    await page.tap(CONTROL[name]);
    await waitUntilIdle(page);
  }
}

const boxOf = (page, selector) => page.boundingBox(selector);

const keysTaken = async (page) => (await linkedRun(page)).keys;

async function holdToEnd(game) {
  const finger = await game.page.fingerOn(CONTROL.x);
  await game.page.waitForFunction(() => window.vornham.state().endStatus !== null);
  await finger.lift();
}

function overlap(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

test('on a phone held upright, taps on the controls below the picture play intro, corridor and briefcase', TOUCH, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin), PHONE);
  const view = await boxOf(game.page, '#view');
  for (const selector of Object.values(CONTROL)) {
    const control = await boxOf(game.page, selector);
    assert.ok(control, `${selector} is shown`);
    assert.ok(control.y >= view.y + view.height, `${selector} is below the picture`);
  }
  await tapAll(game.page, ['enter']);
  await assertShows(game.page, '<Enter>');
  await tapAll(game.page, ['up', 'up', 'left', 'down']);
  await assertShows(game.page, '<Enter><Up><Up><Left><Down>');
  await tapAll(game.page, ['b', 'right', 'right']);
  await assertShows(game.page, '<Enter><Up><Up><Left><Down>b<Right><Right>');
  // Round to Exit, which Space takes, back to the corridor.
  await tapAll(game.page, ['left', 'left', 'left', 'space']);
  await assertShows(game.page, '<Enter><Up><Up><Left><Down>b<Right><Right><Left><Left><Left> ');
  // The page stayed where it was: no scrolling, no zoom, nothing selected.
  const still = await game.page.evaluate(() => ({
    scroll: [scrollX, scrollY], scale: visualViewport.scale, selected: String(getSelection()),
    touchAction: getComputedStyle(document.body).touchAction, userSelect: getComputedStyle(document.body).userSelect,
  }));
  assert.deepEqual(still, { scroll: [0, 0], scale: 1, selected: '', touchAction: 'none', userSelect: 'none' });
  await holdToEnd(game);
  assert.equal(await game.page.textContent('#status'), 'Tap the picture to play again');
  // A tap on the picture starts the next run at the intro, without bringing up the keyboard.
  await game.page.tap('#view', { position: { x: 20, y: 20 } });
  await waitUntilIdle(game.page);
  await assertShows(game.page, '');
  assert.notEqual(await game.page.evaluate(() => document.activeElement.id), 'typing');
  assert.deepEqual(await game.errors(), []);
  await game.close();
});

test('on a phone turned sideways the arrows are left of the picture and the keys right of it', TOUCH, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), PHONE_SIDEWAYS);
  const view = await boxOf(game.page, '#view');
  for (const name of ['up', 'down', 'left', 'right']) {
    const arrow = await boxOf(game.page, CONTROL[name]);
    assert.ok(arrow.x + arrow.width <= view.x, `${name} is left of the picture`);
  }
  for (const name of ['b', 'x', 'space', 'enter']) {
    const key = await boxOf(game.page, CONTROL[name]);
    assert.ok(key.x >= view.x + view.width, `${name} is right of the picture`);
  }
  const viewport = PHONE_SIDEWAYS.viewport;
  for (const selector of [...Object.values(CONTROL), '#copy-link', '#save-shot']) {
    const box = await boxOf(game.page, selector);
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width && box.y + box.height <= viewport.height,
      `${selector} is inside the screen`);
    if (!selector.startsWith('#copy') && !selector.startsWith('#save')) assert.ok(!overlap(box, view), selector);
  }
  await tapAll(game.page, ['right', 'up', 'b']);
  await assertShows(game.page, '<Enter><Right><Up>b');
  await game.close();
});

test('a held on-screen arrow repeats as a held key does, and plays as those keys', TOUCH, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), PHONE);
  const started = Date.now();
  const finger = await game.page.fingerOn(CONTROL.left);
  await game.page.waitForTimeout(1200);
  await finger.lift();
  const held = Date.now() - started;
  await waitUntilIdle(game.page);
  const { keys } = await linkedRun(game.page);
  const lefts = keys.split('<Left>').length - 1;
  assert.equal(keys, '<Enter>' + '<Left>'.repeat(lefts));
  // The first at once, then after half a second about eleven a second.
  assert.ok(lefts >= 3, `${lefts} keys in ${held} ms`);
  assert.ok(lefts <= 2 + (held - 500) / 90, `${lefts} keys in ${held} ms`);
  await assertShows(game.page, keys);
  await game.close();
});

// Each way a finger leaves a held arrow, and what the engine needs for it.
const LETTING_GO = [
  ['slides onto the picture', (finger) => finger.moveTo('#view'), 'touch'],
  ['slides onto another key', (finger) => finger.moveTo(CONTROL.b), 'touch'],
  ['is cancelled', (finger) => finger.cancel(), 'touch cancel'],
];

for (const [way, letGo, needs] of LETTING_GO) {
  test(`a held arrow stops as soon as the finger ${way}`, { skip: lacks(needs) }, async () => {
    const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), PHONE);
    const finger = await game.page.fingerOn(CONTROL.left);
    await game.page.waitForFunction(() => window.vornham.link().includes('Left'));
    await letGo(finger);
    await waitUntilIdle(game.page);
    const keys = await keysTaken(game.page);
    // Past the first repeat and a few more, had it kept repeating.
    await game.page.waitForTimeout(1200);
    assert.equal(await keysTaken(game.page), keys);
    assert.match(keys, /^<Enter>(<Left>)+$/);
    await finger.lift();
    await game.close();
  });
}

test('a tap on x does not end the run; held, its ring fills and the run ends', TOUCH, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), PHONE);
  const ring = () => game.page.evaluate(() => {
    const style = getComputedStyle(document.querySelector('#end-key svg'));
    return { visible: style.visibility === 'visible', offset: parseFloat(style.strokeDashoffset) };
  });
  assert.equal((await ring()).visible, false, 'no ring before the hold');
  await game.page.tap(CONTROL.x);
  // Longer than the hold takes.
  await game.page.waitForTimeout(1200);
  assert.equal((await game.page.evaluate(() => window.vornham.state())).endStatus, null);
  assert.equal(await keysTaken(game.page), '<Enter>');
  const finger = await game.page.fingerOn(CONTROL.x);
  await game.page.waitForFunction(() => parseFloat(getComputedStyle(document.querySelector('#end-key svg')).strokeDashoffset) < 100);
  assert.equal((await ring()).visible, true, 'the ring shows while x is held');
  await game.page.waitForFunction(() => window.vornham.state().endStatus !== null);
  await finger.lift();
  assert.equal(await keysTaken(game.page), '<Enter>x');
  assert.equal((await ring()).visible, false, 'the ring goes with the finger');
  await game.close();
});

test('the sound is started by the first tap, before any bell', { skip: lacks('touch') || lacks('sound') }, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin, { keys: '<Enter>' }), PHONE);
  assert.equal(await game.page.evaluate(() => window.vornham.sound()), null);
  await tapAll(game.page, ['up']);
  assert.equal(await game.page.evaluate(() => window.vornham.sound()), 'running');
  await game.close();
});

test("a tap on the picture brings up the device's keyboard, whose typing reaches the prompt through code page 437", TOUCH, async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin), PHONE);
  await game.page.tap('#view');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'typing');
  // As an on-screen keyboard types: text into the field, with no key events.
  await game.page.keyboard.insertText('Ab\u00e91');
  await waitUntilIdle(game.page);
  await assertShows(game.page, 'Ab<code:130>1');
  assert.equal(await game.page.inputValue('#typing'), '');
  // The Type control puts the keyboard away and brings it back.
  await game.page.tap('#type');
  assert.notEqual(await game.page.evaluate(() => document.activeElement.id), 'typing');
  await game.page.tap('#type');
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'typing');
  await game.close();
});

test('without a touch screen there are no on-screen controls', async () => {
  const game = await openGame(lab.browser, pageAddress(lab.site.origin), { viewport: { width: 1280, height: 800 } });
  for (const selector of Object.values(CONTROL)) assert.equal(await game.page.isVisible(selector), false, selector);
  assert.equal(await game.page.isVisible('#copy-link'), true);
  await game.close();
});
