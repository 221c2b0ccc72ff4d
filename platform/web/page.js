// The page's side of the web back end: the options of the page address, the canvas, the key
// wait, the clock, the bell and the end of the run; the picture (picture.js) and the other
// controls (controls.js) are started from here. Placed, after those two, before the compiled
// program's own start-up code, so it sets Module's arguments before main reads them.
//
// Browser glue state (the one mutable state outside the program's Machine, kept here because
// the browser calls back into it): the pending key wait, the audio context, the picture's
// fit, the controls' held buttons and the run's keys, and a few facts about the run that
// window.vornham reports to tests and to the curious.

Module['arguments'] = (() => {
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const name of ['clock', 'keys']) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  }
  // A link's check is held against the picture shown once its keys are used up.
  if (params.has('check')) {
    if (!params.has('keys')) args.push('--keys', '');
    args[args.length - 1] += `<check:${params.get('check')}>`;
  }
  return args;
})();

const vornhamPage = {
  canvas: document.getElementById('screen'),
  status: document.getElementById('status'),
  wakeUp: null,
  audio: null,
  facts: {waiting: false, scriptEnded: false, presents: 0, firstFrameMs: null, endStatus: null, mismatch: null},
  recorder: 0,      // the run's recorder, 0 once the run is over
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

  // A square wave of 800 Hz for a fifth of a second, quietly.
  bell() {
    this.audio = this.audio || new AudioContext();
    if (this.audio.state === 'suspended') this.audio.resume();
    const tone = new OscillatorNode(this.audio, {type: 'square', frequency: 800});
    tone.connect(new GainNode(this.audio, {gain: 0.1})).connect(this.audio.destination);
    tone.start();
    tone.stop(this.audio.currentTime + 0.2);
  },

  ended(status, problem) {
    this.facts.endStatus = status;
    const context = this.canvas.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    vornhamPicture.draw();
    const again = vornhamControls.touchScreen ? 'Reload the page to play again' : 'Press F5 to play again';
    this.say(problem ? 'Cannot start: ' + problem : again);
  },

  say(text) {
    this.status.textContent = text;
  },

  // The run's start: the clock reading it began with; then each key it takes, in the key
  // notation, as --record writes them.
  started(clock) {
    vornhamControls.clock = clock;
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

Module['onRuntimeInitialized'] = () => vornhamPicture.started();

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
  // The run so far as the page's link gives it.
  link: () => vornhamControls.link(),
};

vornhamPicture.watch();
vornhamControls.listen();
document.getElementById('view').focus();
// After one visit the page plays with the network off (sw.js).
if ('serviceWorker' in navigator) addEventListener('load', () => navigator.serviceWorker.register('sw.js'));
