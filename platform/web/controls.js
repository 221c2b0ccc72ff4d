// The page's controls besides the keyboard. On a touch screen: the arrows, a D-pad drawn on
// the page (the program repeats a held one as it does a pad's, until the finger lifts or
// slides off), the keys b, x (held a moment, as it ends the run), Space and Enter, and a
// hidden text field that brings up the device's own keyboard. Game pads, sampled while one is
// connected. And under the picture, the link to the run so far, the screenshot and full
// screen; the mouse pointer hidden while keys are typed. Keys pressed here go the keyboard's
// way (the same reading, the same code page 437 for typed characters); pad states go to the
// program's pad reading.

const PAD_SOURCE_PADS = 0;    // PadSource in page_controls.h
const PAD_SOURCE_SCREEN = 1;
const END_KEY_HOLD_MS = 600;  // how long the on-screen x is held to end the run

const vornhamControls = {
  program: 0,       // the address of the run's PageControls while it runs, else 0
  clock: null,      // the clock reading at the start of the run
  keys: '',         // the notation of every key taken since the start
  touchScreen: navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches,
  typing: document.getElementById('typing'),
  arrowsHeld: new Map(),   // pointer id -> the standard pad button of the arrow it holds
  arrowsTimer: null,
  padsSampling: false,
  padsLast: {buttons: 0, x: 0, y: 0, deadline: -1},
  fullScreen: document.getElementById('full-screen'),
  pointerAt: null,  // where the mouse was last seen, as "x,y"

  listen() {
    if (this.touchScreen) {
      document.documentElement.classList.add('touch-screen');
      this.listenToTouch();
    }
    addEventListener('gamepadconnected', () => this.samplePadsSoon());
    document.getElementById('copy-link').addEventListener('click', () => this.copyLink());
    document.getElementById('save-shot').addEventListener('click', () => this.saveShot());
    this.listenToFullScreen();
    this.listenToPointer();
    // A long press would open a menu instead of holding a key.
    addEventListener('contextmenu', (event) => event.preventDefault());
  },

  listenToTouch() {
    for (const arrow of document.querySelectorAll('#arrows button')) {
      const button = Number(arrow.dataset.button);
      this.listenToHold(arrow, (pointer) => {
        this.arrowsHeld.set(pointer, button);
        this.sendArrows();
      }, (pointer) => {
        this.arrowsHeld.delete(pointer);
        this.sendArrows();
      });
    }
    for (const key of document.querySelectorAll('#keys button[data-key]')) {
      if (key.id === 'end-key') continue;
      key.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        this.press(key.dataset.code, key.dataset.key);
      });
    }
    this.listenToEndKey(document.getElementById('end-key'));
    const describe = document.getElementById('describe');
    describe.addEventListener('pointerdown', (event) => event.preventDefault());
    describe.addEventListener('click', () => vornhamPage.describe());
    const type = document.getElementById('type');
    type.addEventListener('pointerdown', (event) => event.preventDefault());
    type.addEventListener('click', () => {
      if (document.activeElement === this.typing) this.typing.blur();
      else this.typing.focus();
    });
    // A tap on the picture, where the prompt is, brings up the device's keyboard (after the
    // end of a run it plays again instead).
    document.getElementById('view').addEventListener('click', () => {
      if (!vornhamPage.playAgain) this.typing.focus();
    });
    // Whatever the device's keyboard types, once it has settled on it (not in the middle of
    // composing a word). Keys it reports as keys (Enter, Backspace, a real keyboard's) have
    // already been taken by the keyboard's way and type nothing here.
    this.typing.addEventListener('input', (event) => {
      if (!event.isComposing) this.typeField();
    });
    this.typing.addEventListener('compositionend', () => this.typeField());
  },

  // A control held by a finger or the mouse: down(pointer) as it comes down, up(pointer) once
  // it lifts, is cancelled or slides off. The pointer stays with the control it came down on,
  // so that this one sees it move off.
  listenToHold(control, down, up) {
    const held = new Set();
    const letGo = (event) => {
      if (held.delete(event.pointerId)) up(event.pointerId);
    };
    control.addEventListener('pointerdown', (event) => {
      event.preventDefault();  // keeps the focus (and the device's keyboard) where it is
      control.setPointerCapture(event.pointerId);
      held.add(event.pointerId);
      down(event.pointerId);
    });
    control.addEventListener('pointermove', (event) => {
      if (!held.has(event.pointerId)) return;
      const box = control.getBoundingClientRect();
      if (event.clientX < box.left || event.clientX >= box.right || event.clientY < box.top ||
          event.clientY >= box.bottom) letGo(event);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) control.addEventListener(type, letGo);
  },

  // The on-screen x ends the run only once held a moment, while the ring round it fills.
  listenToEndKey(key) {
    key.style.setProperty('--hold', `${END_KEY_HOLD_MS}ms`);
    let timer = null;
    this.listenToHold(key, () => {
      clearTimeout(timer);
      key.classList.add('holding');
      timer = setTimeout(() => this.press(key.dataset.code, key.dataset.key), END_KEY_HOLD_MS);
    }, () => {
      clearTimeout(timer);
      key.classList.remove('holding');
    });
  },

  // Full screen: the browser's own where it has one; else the page on what the browser shows
  // of it (the visual viewport), its bar put away but for this button.
  listenToFullScreen() {
    this.fullScreen.addEventListener('click', () => this.switchFullScreen());
    for (const type of ['fullscreenchange', 'webkitfullscreenchange'])
      document.addEventListener(type, () => this.showFullScreen());
    if (window.visualViewport) {
      for (const type of ['resize', 'scroll']) visualViewport.addEventListener(type, () => this.fillVisualViewport());
    }
  },

  switchFullScreen() {
    const root = document.documentElement;
    if (root.classList.contains('page-full')) {
      this.pageFull(false);
      return;
    }
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request && (document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
      const asked = request.call(root);
      if (asked) asked.catch(() => this.pageFull(true));
    } else {
      this.pageFull(true);
    }
  },

  pageFull(on) {
    document.documentElement.classList.toggle('page-full', on);
    this.fillVisualViewport();
    this.showFullScreen();
  },

  fillVisualViewport() {
    const shown = window.visualViewport;
    const full = shown && document.documentElement.classList.contains('page-full');
    Object.assign(document.body.style, full ?
      {left: `${shown.offsetLeft}px`, top: `${shown.offsetTop}px`, width: `${shown.width}px`, height: `${shown.height}px`} :
      {left: '', top: '', width: '', height: ''});
  },

  showFullScreen() {
    const full = Boolean(document.fullscreenElement || document.webkitFullscreenElement) ||
      document.documentElement.classList.contains('page-full');
    this.fullScreen.setAttribute('aria-pressed', String(full));
    this.fullScreen.setAttribute('aria-label', full ? 'Leave full screen' : 'Full screen');
    if (full) this.hidePointer();
  },

  // The mouse pointer goes while keys are typed and on going full screen, and comes back when
  // the mouse moves (not when the browser reports a move to where it already was).
  listenToPointer() {
    addEventListener('keydown', () => this.hidePointer(), {capture: true});
    addEventListener('pointermove', (event) => {
      const at = `${event.screenX},${event.screenY}`;
      if (event.pointerType !== 'mouse' || at === this.pointerAt) return;
      this.pointerAt = at;
      document.documentElement.classList.remove('pointer-hidden');
    });
  },

  hidePointer() {
    document.documentElement.classList.add('pointer-hidden');
  },

  typeField() {
    for (const character of this.typing.value) this.press('', character);
    this.typing.value = '';
  },

  // A key press and release, read as the keyboard's are.
  press(code, key) {
    for (const type of ['keydown', 'keyup'])
      dispatchEvent(new KeyboardEvent(type, {code, key, bubbles: true, cancelable: true}));
  },

  // The on-screen arrows as a pad state, sent again when a held one is due to repeat.
  sendArrows() {
    clearTimeout(this.arrowsTimer);
    if (!this.program) return;
    let buttons = 0;
    for (const button of this.arrowsHeld.values()) buttons |= 1 << button;
    const deadline = Module._vornham_pad(this.program, PAD_SOURCE_SCREEN, buttons, 0, 0, performance.now());
    if (deadline >= 0)
      this.arrowsTimer = setTimeout(() => this.sendArrows(), Math.max(0, deadline - performance.now()));
  },

  // The Gamepad API tells of no button changes, so the pads are sampled once a frame while
  // any is connected (and not at all while the page is hidden).
  samplePadsSoon() {
    if (this.padsSampling) return;
    this.padsSampling = true;
    requestAnimationFrame(() => this.samplePads());
  },

  samplePads() {
    const pads = [...navigator.getGamepads()].filter((pad) => pad && pad.connected && pad.mapping === 'standard');
    if (!this.program || pads.length === 0) {
      this.padsSampling = false;
      this.sendPads(0, 0, 0);
      return;
    }
    // All pads as one: any button held on any, the stick pushed furthest.
    let buttons = 0;
    let x = 0;
    let y = 0;
    for (const pad of pads) {
      pad.buttons.forEach((button, i) => {
        if (button.pressed && i < 31) buttons |= 1 << i;
      });
      const [padX = 0, padY = 0] = pad.axes;
      if (Math.hypot(padX, padY) > Math.hypot(x, y)) [x, y] = [padX, padY];
    }
    this.sendPads(buttons, x, y);
    requestAnimationFrame(() => this.samplePads());
  },

  sendPads(buttons, x, y) {
    const last = this.padsLast;
    const now = performance.now();
    const due = last.deadline >= 0 && now >= last.deadline;
    if (!this.program || (buttons === last.buttons && x === last.x && y === last.y && !due)) return;
    const deadline = Module._vornham_pad(this.program, PAD_SOURCE_PADS, buttons, x, y, now);
    this.padsLast = {buttons, x, y, deadline};
  },

  // The link is offered once a run has started: an address whose options were refused has
  // no run to link to.
  started(clock) {
    this.clock = clock;
    document.getElementById('copy-link').disabled = false;
  },

  // The run so far as a link: its keys from the start at the clock reading it started with,
  // and the check of the picture they lead to; null before the start. (The line breaks of the
  // recording are for reading; the notation ignores them.)
  link() {
    if (this.clock === null) return null;
    const params = new URLSearchParams({clock: this.clock, keys: this.keys.replace(/\n/g, ''), check: vornhamPage.check()});
    return `${location.origin}${location.pathname}?${params}`;
  },

  // Where the clipboard is refused (or missing, as on a page not served securely) the link
  // is offered in a dialog to copy by hand, so that the line under the picture keeps what it
  // says.
  copyLink() {
    const link = this.link();
    if (link === null) return;
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject();
    copied.then(() => vornhamPage.say('Link copied'),
                () => prompt('The clipboard was refused. The link to this run:', link));
  },

  saveShot() {
    if (this.program) Module._vornham_screenshot(this.program);
  },

  download(name, bytes) {
    const address = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    const anchor = Object.assign(document.createElement('a'), {href: address, download: name});
    anchor.click();
    setTimeout(() => URL.revokeObjectURL(address), 60000);
    vornhamPage.say(`Saved ${name}`);
  },
};
