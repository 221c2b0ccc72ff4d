// The browser build played in a real Chromium: what the canvas shows after the keys of the
// page address and after real key presses is, pixel for pixel, what the headless build shows
// for the same keys and clock; and the page's own duties (keys kept from the browser, the
// end of the run, bad options, the browser's clock, drawing only changes).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  CLOCK, assertShows, canvasFrame, openGame as openGameIn, pageAddress, servedToChromium, waitUntilIdle,
} from './harness.mjs';

const lab = servedToChromium();

const openGame = (address, contextOptions) => openGameIn(lab.browser, address, contextOptions);

// The page's answer to a key press: false when the game took it from the browser.
function browserMayHandle(page, code, key) {
  return page.evaluate(([code, key]) =>
    window.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true })), [code, key]);
}

test('the corridor after the intro matches the headless build', async () => {
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>' }));
  await assertShows(game.page, '<Enter>');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('walking with the arrow keys and opening the briefcase match the headless build', async () => {
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>' }));
  await game.page.keyboard.press('ArrowUp');
  await game.page.keyboard.press('ArrowLeft');
  await waitUntilIdle(game.page);
  await assertShows(game.page, '<Enter><Up><Left>');
  await game.page.keyboard.press('b');
  await waitUntilIdle(game.page);
  await assertShows(game.page, '<Enter><Up><Left>b');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('typing at the intro, Alt codes on the keypad included, matches the headless build', async () => {
  const game = await openGame(pageAddress(lab.site.origin));
  await game.page.keyboard.type('Ab1');
  await game.page.keyboard.down('Alt');
  for (const digit of '130') await game.page.keyboard.press(`Numpad${digit}`);
  await game.page.keyboard.up('Alt');
  await waitUntilIdle(game.page);
  await assertShows(game.page, 'Ab1<code:130>');
  await game.close();
});

test('every key of the address script is taken, in order', async () => {
  const keys = '<Enter><Right><Up><Up>b<Right><Right>';
  const game = await openGame(pageAddress(lab.site.origin, { keys }));
  await assertShows(game.page, keys);
  await game.close();
});

test('without a clock in the address the browser clock seeds the pictures', async () => {
  // The briefcase's first picture is drawn with clock-seeded random numbers.
  const context = await lab.browser.newContext({ timezoneId: 'UTC' });
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date('2024-03-01T09:41:27.350Z'));
  await page.goto(pageAddress(lab.site.origin, { keys: '<Enter>b', clock: null }));
  await waitUntilIdle(page);
  await assertShows(page, '<Enter>b', '09:41:27.35');
  await context.close();
});

test("the game's keys stay with the game until it ends, then go back to the browser", async () => {
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>' }));
  for (const [code, key] of [['F5', 'F5'], ['Tab', 'Tab'], ['Backspace', 'Backspace'], ['PageDown', 'PageDown']])
    assert.equal(await browserMayHandle(game.page, code, key), false, `${code} while the game runs`);
  assert.equal(await browserMayHandle(game.page, 'CapsLock', 'CapsLock'), true, 'Caps Lock is no key of the game');
  await waitUntilIdle(game.page);
  await game.page.keyboard.press('x');
  await game.page.waitForFunction(() => window.vornham.state().endStatus !== null);
  assert.equal((await game.page.evaluate(() => window.vornham.state())).endStatus, 0);
  assert.equal(await game.page.textContent('#status'), 'Press F5 to play again');
  const frame = await canvasFrame(game.page);
  assert.ok(frame.every((byte, i) => byte === (i % 4 === 3 ? 255 : 0)), 'the canvas is blank');
  assert.equal(await browserMayHandle(game.page, 'F5', 'F5'), true, 'F5 after the end');
  assert.deepEqual(game.errors, []);
  await game.close();
});

// Addresses the command line would refuse, as queries, and the start of what the page says.
const REFUSED = [
  ['a clock out of range', `clock=25:00:00.00&keys=%3CEnter%3E`, /^Cannot start: --clock: '25:00:00\.00'/],
  ['an unknown key', `clock=${CLOCK}&keys=%3CNope%3E`, /^Cannot start: --keys: line 1, column 1: unknown key/],
  ['the clock twice', `clock=${CLOCK}&clock=12:00:01.00`, /^Cannot start: \?clock= is given more than once$/],
  ['the clock twice, once empty', `clock=&clock=${CLOCK}`, /^Cannot start: \?clock= is given more than once$/],
  ['the keys twice', `keys=%3CEnter%3E&clock=${CLOCK}&keys=b`, /^Cannot start: \?keys= is given more than once$/],
];

for (const [what, query, message] of REFUSED) {
  test(`an address with ${what} is reported, the game does not start and no link is offered`, async () => {
    const game = await openGame(`${lab.site.origin}/?${query}`);
    const state = await game.page.evaluate(() => window.vornham.state());
    assert.equal(state.presents, 0);
    assert.equal(state.endStatus, 2);
    assert.match(await game.page.textContent('#status'), message);
    assert.equal(await game.page.isDisabled('#copy-link'), true);
    assert.equal(await game.page.evaluate(() => window.vornham.link()), null);
    assert.deepEqual(game.errors, []);
    await game.close();
  });
}

test('while the game waits the canvas is not drawn again', async () => {
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>' }));
  const before = (await game.page.evaluate(() => window.vornham.state())).presents;
  // Long enough for the back end's short waits (half a second) to run out and be polled again.
  await game.page.waitForTimeout(1500);
  const state = await game.page.evaluate(() => window.vornham.state());
  assert.equal(state.presents, before);
  await game.close();
});
