// The page's side of the web back end: the options of the page address, the canvas, the key
// wait, the clock, the bell and the end of the run. Placed before the compiled program's own
// start-up code, so it sets Module's arguments before main reads them.
//
// Browser glue state (the one mutable state outside the program's Machine, kept here because
// the browser calls back into it): the pending key wait, the audio context, and a few facts
// about the run that window.vornham reports to tests and to the curious.

Module['arguments'] = (() => {
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const name of ['clock', 'keys']) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  }
  return args;
})();

const vornhamPage = {
  canvas: document.getElementById('screen'),
  status: document.getElementById('status'),
  wakeUp: null,
  audio: null,
  facts: {waiting: false, scriptEnded: false, presents: 0, firstFrameMs: null, endStatus: null},

  showFrame(heap, address) {
    const pixels = new Uint8ClampedArray(heap.buffer, address, this.canvas.width * this.canvas.height * 4);
    this.canvas.getContext('2d').putImageData(new ImageData(pixels, this.canvas.width), 0, 0);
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
    this.status.textContent = problem ? 'Cannot start: ' + problem : 'Press F5 to play again';
  },
};

window.vornham = {
  // The canvas as 640 x 350 RGBA bytes, before any scaling.
  frame: () => {
    const {width, height} = vornhamPage.canvas;
    return vornhamPage.canvas.getContext('2d').getImageData(0, 0, width, height).data;
  },
  state: () => Object.assign({}, vornhamPage.facts),
};

vornhamPage.canvas.focus();
