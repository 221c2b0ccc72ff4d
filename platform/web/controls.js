// The page's controls besides the keyboard. On a touch screen: the arrows, a D-pad drawn on
// the page (the program repeats a held one as it does a pad's), the keys b, x, Space and
// Enter, and a hidden text field that brings up the device's own keyboard. Game pads, sampled
// while one is connected. And under the picture, the link to the run so far and the
// screenshot. Keys pressed here go the keyboard's way (the same reading, the same code page
// 437 for typed characters); pad states go to the program's pad reading.

const PAD_SOURCE_PADS = 0;    // PadSource in page_controls.h
const PAD_SOURCE_SCREEN = 1;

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

  listen() {
    if (this.touchScreen) {
      document.documentElement.classList.add('touch-screen');
      this.listenToTouch();
    }
    addEventListener('gamepadconnected', () => this.samplePadsSoon());
    document.getElementById('copy-link').addEventListener('click', () => this.copyLink());
    document.getElementById('save-shot').addEventListener('click', () => this.saveShot());
    // A long press would open a menu instead of holding a key.
    addEventListener('contextmenu', (event) => event.preventDefault());
  },

  listenToTouch() {
    for (const arrow of document.querySelectorAll('#arrows button')) {
      const button = Number(arrow.dataset.button);
      arrow.addEventListener('pointerdown', (event) => {
        event.preventDefault();  // keeps the focus (and the device's keyboard) where it is
        arrow.setPointerCapture(event.pointerId);
        this.arrowsHeld.set(event.pointerId, button);
        this.sendArrows();
      });
      for (const type of ['pointerup', 'pointercancel']) {
        arrow.addEventListener(type, (event) => {
          this.arrowsHeld.delete(event.pointerId);
          this.sendArrows();
        });
      }
    }
    for (const key of document.querySelectorAll('#keys button[data-key]')) {
      key.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        this.press(key.dataset.code, key.dataset.key);
      });
    }
    const type = document.getElementById('type');
    type.addEventListener('pointerdown', (event) => event.preventDefault());
    type.addEventListener('click', () => {
      if (document.activeElement === this.typing) this.typing.blur();
      else this.typing.focus();
    });
    // A tap on the picture, where the prompt is, brings up the device's keyboard.
    document.getElementById('view').addEventListener('click', () => this.typing.focus());
    // Whatever the device's keyboard types, once it has settled on it (not in the middle of
    // composing a word). Keys it reports as keys (Enter, Backspace, a real keyboard's) have
    // already been taken by the keyboard's way and type nothing here.
    this.typing.addEventListener('input', (event) => {
      if (!event.isComposing) this.typeField();
    });
    this.typing.addEventListener('compositionend', () => this.typeField());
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

  // The run so far as a link: its keys from the start at the clock reading it started with,
  // and the check of the picture they lead to.
  // (The line breaks of the recording are for reading; the notation ignores them.)
  link() {
    const params = new URLSearchParams({clock: this.clock, keys: this.keys.replace(/\n/g, ''), check: vornhamPage.check()});
    return `${location.origin}${location.pathname}?${params}`;
  },

  copyLink() {
    const link = this.link();
    navigator.clipboard.writeText(link).then(() => vornhamPage.say('Link copied'), () => vornhamPage.say(link));
  },

  saveShot() {
    if (this.program) Module._vornham_screenshot(this.program);
  },

  download(name, bytes) {
    const address = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    const anchor = Object.assign(document.createElement('a'), {href: address, download: name});
    anchor.click();
    setTimeout(() => URL.revokeObjectURL(address), 60000);
  },
};
