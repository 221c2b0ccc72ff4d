// The page's side of the web back end: the options of the page address, the canvas, the key
// wait, the clock, the bell, the end of a run and the start of the next; the picture
// (picture.js) and the other controls (controls.js) are started from here. Placed, after
// those two, before the compiled program's own start-up code, so it sets Module's arguments
// before main reads them.
//
// Browser glue state (the one mutable state outside the program's Machine, kept here because
// the browser calls back into it): the pending key wait, the audio context, the picture's
// fit, the controls' held buttons and the run's keys, the wait for a new run, and a few facts
// about the run that window.vornham reports to tests and to the curious.

// The options of the page address, as the command line's arguments. (A `+` in them is a
// space, as in every query: links already shared write spaces that way.) A parameter given
// twice is refused, as the command line refuses an option given twice: which one was meant
// cannot be told. Then the program is not run at all, and the page says why.
const vornhamAddress = (() => {
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const name of ['clock', 'keys', 'check'])
    if (params.getAll(name).length > 1) return {args, problem: `?${name}= is given more than once`};
  for (const name of ['clock', 'keys'])
    if (params.has(name)) args.push('--' + name, params.get(name));
  // A link's check is held against the picture shown once its keys are used up.
  if (params.has('check')) {
    if (!params.has('keys')) args.push('--keys', '');
    args[args.length - 1] += `<check:${params.get('check')}>`;
  }
  return {args, problem: null};
})();
Module['arguments'] = vornhamAddress.args;
Module['noInitialRun'] = vornhamAddress.problem !== null;

const vornhamPage = {
  canvas: document.getElementById('screen'),
  status: document.getElementById('status'),
  again: document.getElementById('again'),
  wakeUp: null,
  playAgain: null,  // after the end of a run, what starts the next
  audio: null,
  facts: {waiting: false, scriptEnded: false, presents: 0, firstFrameMs: null, endStatus: null, mismatch: null},
  recorder: 0,      // the run's recorder, 0 once the run is over
  narration: 0,     // the run's narration, 0 once the run is over
  checkTaken: '',   // the check of the picture shown, as the recorder last gave it

  showFrame(heap, address) {
    const pixels = new Uint8ClampedArray(heap.buffer, address, this.canvas.width * this.canvas.height * 4);
    this.canvas.getContext('2d').putImageData(new ImageData(pixels, this.canvas.width), 0, 0);
    vornhamPicture.draw();
    if (this.facts.presents++ === 0) this.facts.firstFrameMs = performance.now();
  },

  // Resolves when a key comes (wake) or, with milliseconds >= 0, when that time has passed.
  waitForPageKey(milliseconds) {
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        this.wakeUp = null;
        this.facts.waiting = false;
        resolve();
      };
      const timer = milliseconds >= 0 ? setTimeout(done, milliseconds) : undefined;
      this.wakeUp = done;
      this.facts.waiting = true;
    });
  },

  wake() {
    if (this.wakeUp) this.wakeUp();
  },

  hundredthsSinceMidnight() {
    const now = new Date();
    const seconds = (now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds();
    return seconds * 100 + Math.floor(now.getMilliseconds() / 10);
  },

  // Some browsers keep sound off until the player does something, and some let it start only
  // while a tap or key is being handled: so it is started at the first of those, before any
  // bell.
  startSound() {
    this.audio = this.audio || new AudioContext();
    if (this.audio.state === 'suspended') this.audio.resume();
  },

  // A square wave of 800 Hz for a fifth of a second, quietly.
  bell() {
    this.startSound();
    const tone = new OscillatorNode(this.audio, {type: 'square', frequency: 800});
    tone.connect(new GainNode(this.audio, {gain: 0.1})).connect(this.audio.destination);
    tone.start();
    tone.stop(this.audio.currentTime + 0.2);
  },

  // A description of the screen: an interrupting one in place of all before it, in the
  // assertive region; one that follows after them, in the polite one.
  said(text, interrupts) {
    const now = document.getElementById('said-now');
    const after = document.getElementById('said');
    if (interrupts) {
      after.replaceChildren();
      now.textContent = text;
      return;
    }
    const line = document.createElement('p');
    line.textContent = text;
    after.append(line);
  },

  // The whole screen said again (the Say key).
  describe() {
    if (this.narration) Module._vornham_describe(this.narration);
  },

  ended(status, problem) {
    this.facts.endStatus = status;
    const context = this.canvas.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    vornhamPicture.draw();
    if (problem) {
      this.say('Cannot start: ' + problem);
      return;
    }
    this.say(vornhamControls.touchScreen ? 'Tap the picture to play again' : 'Press Enter to play again');
    this.again.hidden = false;
  },

  // Resolves when the player asks for a new run.
  playAgainWanted() {
    return new Promise((resolve) => {
      this.playAgain = resolve;
    });
  },

  // Play again, Enter or a tap on the picture after the end of a run: the page as at the start
  // of one, and the program told. False while a run plays.
  startAgain() {
    const resume = this.playAgain;
    if (!resume) return false;
    this.playAgain = null;
    this.again.hidden = true;
    this.say('');
    this.facts.endStatus = null;
    this.facts.scriptEnded = false;
    vornhamControls.keys = '';
    resume();
    return true;
  },

  listen() {
    // The Play again button is on the picture's stage.
    document.getElementById('stage').addEventListener('click', () => this.startAgain());
    addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && this.startAgain()) event.preventDefault();
    });
    for (const type of ['keydown', 'pointerdown', 'pointerup'])
      addEventListener(type, () => this.startSound(), {capture: true});
  },

  say(text) {
    this.status.textContent = text;
  },

  // The run's start: the clock reading it began with; then each key it takes, in the key
  // notation, as --record writes them.
  started(clock) {
    vornhamControls.started(clock);
  },
  keysTaken(notation) {
    vornhamControls.keys += notation;
  },
  // The check of the picture shown now (16 hexadecimal digits), for the link.
  check() {
    if (this.recorder) Module._vornham_check(this.recorder);
    return this.checkTaken.slice('<check:'.length, -1);
  },
  // A link's check failed: said under the picture and kept for the tests.
  mismatch(line) {
    this.facts.mismatch = line;
    this.say(line.replace(/^vornham: /, ''));
  },

  // The run's PageControls (0 once the run is over), the line for a pad's first use, a
  // screenshot to download, and where the picture goes.
  attach(controls) {
    vornhamControls.program = controls;
    if (controls) vornhamControls.samplePadsSoon();
  },
  padHint(text) {
    this.say(text);
  },
  download(name, bytes) {
    vornhamControls.download(name, bytes);
  },
  placePicture(fit) {
    vornhamPicture.place(fit);
  },
};

Module['onRuntimeInitialized'] = () => {
  vornhamPicture.started();
  // The statuses are those of the command line: 2 for a fault of its options.
  if (vornhamAddress.problem) vornhamPage.ended(2, vornhamAddress.problem);
};

window.vornham = {
  // The canvas as 640 x 350 RGBA bytes, before any scaling.
  frame: () => {
    const {width, height} = vornhamPage.canvas;
    return vornhamPage.canvas.getContext('2d').getImageData(0, 0, width, height).data;
  },
  state: () => Object.assign({}, vornhamPage.facts),
  // The picture's place ({x, y, width, height, across, down}, device pixels) and its
  // whole-number enlargement, before the smooth step.
  fit: () => vornhamPicture.fit,
  enlarged: () => vornhamPicture.enlarged,
  // The run so far as the page's link gives it; null when no run started.
  link: () => vornhamControls.link(),
  // The sound's state ("running" once it may play), null before it is started.
  sound: () => (vornhamPage.audio ? vornhamPage.audio.state : null),
};

vornhamPicture.watch();
vornhamPage.listen();
vornhamControls.listen();
document.getElementById('view').focus();
// After one visit the page plays with the network off (sw.js).
if ('serviceWorker' in navigator) addEventListener('load', () => navigator.serviceWorker.register('sw.js'));
