// The browser build played in a real browser: what the canvas shows after the keys of the
// page address and after real key presses is, pixel for pixel, what the headless build shows
// for the same keys and clock; and the page's own duties (keys kept from the browser, the
// end of the run and the next one, bad options, the browser's clock, drawing only changes,
// the sound started by the first key, the mouse pointer out of the way of typing).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  CLOCK, assertShows, canvasFrame, fixedTime, initSource, lacks, linkedRun, openGame as openGameIn, pageAddress,
  servedToBrowser, waitUntilIdle,
} from './harness.mjs';

const lab = servedToBrowser();

const openGame = (address, contextOptions) => openGameIn(lab.browser, address, contextOptions);

// The page's answer to a key press: false when the game took it from the browser.
function browserMayHandle(page, code, key) {
  return page.evaluate(([code, key]) =>
    window.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true })), [code, key]);
}

test('the corridor after the intro matches the headless build', async () => {
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>' }));
  await assertShows(game.page, '<Enter>');
  assert.deepEqual(await game.errors(), []);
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
  assert.deepEqual(await game.errors(), []);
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
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>b', clock: null }),
    { timezoneId: 'UTC', initScripts: [initSource(fixedTime, '2024-03-01T09:41:27.350Z')] });
  await assertShows(game.page, '<Enter>b', '09:41:27.35');
  await game.close();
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
  assert.equal(await game.page.textContent('#status'), 'Press Enter to play again');
  const frame = await canvasFrame(game.page);
  assert.ok(frame.every((byte, i) => byte === (i % 4 === 3 ? 255 : 0)), 'the canvas is blank');
  assert.equal(await browserMayHandle(game.page, 'F5', 'F5'), true, 'F5 after the end');
  assert.deepEqual(await game.errors(), []);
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
    assert.deepEqual(await game.errors(), []);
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

async function endRun(page) {
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.vornham.state().endStatus !== null);
}

// Each way of asking for the next run, as the player does it.
const PLAY_AGAIN = [
  ['Enter', (page) => page.keyboard.press('Enter')],
  ['the Play again button', (page) => page.click('#again')],
  ['a click on the picture', (page) => page.click('#view', { position: { x: 20, y: 20 } })],
];

for (const [way, ask] of PLAY_AGAIN) {
  test(`after the end of a run, ${way} starts a new one from the intro in the same page`, async () => {
    const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter><Up>' }));
    await endRun(game.page);
    assert.equal(await game.page.isVisible('#again'), true);
    await ask(game.page);
    await waitUntilIdle(game.page);
    assert.equal(await game.page.isVisible('#again'), false);
    assert.equal(await game.page.textContent('#status'), '');
    // The intro at the address's clock; the address's keys replayed only the first run.
    await assertShows(game.page, '');
    await game.page.keyboard.press('Enter');
    await game.page.keyboard.press('ArrowLeft');
    await waitUntilIdle(game.page);
    await assertShows(game.page, '<Enter><Left>');
    assert.deepEqual(await linkedRun(game.page).then(({ keys, clock }) => ({ keys, clock })),
      { keys: '<Enter><Left>', clock: CLOCK });
    // And the one after that.
    await endRun(game.page);
    await game.page.keyboard.press('Enter');
    await waitUntilIdle(game.page);
    await assertShows(game.page, '');
    assert.deepEqual(await game.errors(), []);
    await game.close();
  });
}

test('while a run plays, Enter and a click on the picture are the game\'s, not a new run', async () => {
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>' }));
  await game.page.click('#view');
  await game.page.keyboard.press('ArrowUp');
  await game.page.keyboard.press('b');
  await game.page.keyboard.press('Enter');
  await waitUntilIdle(game.page);
  assert.equal((await linkedRun(game.page)).keys, '<Enter><Up>b<Enter>');
  await assertShows(game.page, '<Enter><Up>b<Enter>');
  await game.close();
});

test('the sound is started by the first key, before any bell', { skip: lacks('sound') }, async () => {
  const game = await openGame(pageAddress(lab.site.origin));
  assert.equal(await game.page.evaluate(() => window.vornham.sound()), null);
  await game.page.keyboard.press('Enter');
  await waitUntilIdle(game.page);
  assert.equal(await game.page.evaluate(() => window.vornham.sound()), 'running');
  await game.close();
});

test('the mouse pointer hides while keys are typed and in full screen, and comes back when the mouse moves', async () => {
  const game = await openGame(pageAddress(lab.site.origin, { keys: '<Enter>' }), { viewport: { width: 800, height: 600 } });
  const pointer = () => game.page.evaluate(() => getComputedStyle(document.elementFromPoint(400, 200)).cursor);
  await game.page.mouseMove(400, 200);
  assert.notEqual(await pointer(), 'none');
  await game.page.keyboard.press('ArrowUp');
  assert.equal(await pointer(), 'none');
  await game.page.mouseMove(410, 210);
  assert.notEqual(await pointer(), 'none');
  await game.page.click('#full-screen');
  await game.page.waitForFunction(() => document.getElementById('full-screen').getAttribute('aria-pressed') === 'true');
  assert.equal(await pointer(), 'none');
  await game.page.mouseMove(400, 200);
  assert.notEqual(await pointer(), 'none');
  await game.close();
});
