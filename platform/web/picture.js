// The picture on the page, crisp at any size. The game draws into its own 640 x 350 canvas
// (#screen, hidden, never scaled). That is enlarged by whole numbers, nearest neighbour, so
// every pixel becomes a block of whole device pixels, and the enlargement is then scaled
// smoothly into #view, which covers the 4:3 box exactly in device pixels; only pixels on a
// boundary are blended. The box and the factors come from the program (platform/fit, the
// window's letterbox), asked again whenever the area or the device pixel ratio changes.

const vornhamPicture = {
  stage: document.getElementById('stage'),
  view: document.getElementById('view'),
  source: document.getElementById('screen'),
  enlarged: document.createElement('canvas'),
  area: null,             // the stage's size in device pixels
  measuresDevice: false,  // the browser reports device pixel sizes itself
  fit: null,              // {x, y, width, height, across, down} from the program
  programReady: false,

  watch() {
    const observer = new ResizeObserver(([entry]) => this.measured(entry));
    try {
      observer.observe(this.stage, {box: 'device-pixel-content-box'});
    } catch (notKnown) {
      observer.observe(this.stage);
    }
    this.watchRatio();
  },

  // The device pixel sizes are exact where CSS sizes times the ratio are not, but they are
  // trusted only when they agree with the ratio: an emulated ratio (developer tools, the
  // tests) leaves them in CSS pixels.
  measured(entry) {
    const device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    const scaled = this.deviceSize(entry.contentRect);
    this.measuresDevice = Boolean(device) && Math.abs(device.inlineSize - scaled.width) <= 1 &&
      Math.abs(device.blockSize - scaled.height) <= 1;
    this.area = this.measuresDevice ? {width: device.inlineSize, height: device.blockSize} : scaled;
    this.refit();
  },

  deviceSize({width, height}) {
    return {width: Math.round(width * devicePixelRatio), height: Math.round(height * devicePixelRatio)};
  },

  // A browser that measures only CSS pixels says nothing when the ratio changes (another
  // screen, a zoom), so the ratio is watched too.
  watchRatio() {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      if (!this.measuresDevice) {
        this.area = this.deviceSize(this.stage.getBoundingClientRect());
        this.refit();
      }
      this.watchRatio();
    }, {once: true});
  },

  // The program's functions can be called from here on.
  started() {
    this.programReady = true;
    this.refit();
  },

  refit() {
    if (this.programReady && this.area) Module._vornham_fit(this.area.width, this.area.height);
  },

  // The program's answer to refit.
  place(fit) {
    const ratio = devicePixelRatio;
    this.fit = fit;
    this.view.width = fit.width;
    this.view.height = fit.height;
    Object.assign(this.view.style, {
      left: `${fit.x / ratio}px`, top: `${fit.y / ratio}px`,
      width: `${fit.width / ratio}px`, height: `${fit.height / ratio}px`,
    });
    this.enlarged.width = this.source.width * fit.across;
    this.enlarged.height = this.source.height * fit.down;
    this.draw();
  },

  // Draws the game's canvas as it is now (resizing a canvas clears it and its settings).
  draw() {
    if (!this.fit || this.fit.width === 0 || this.fit.height === 0) return;
    const enlarged = this.enlarged.getContext('2d');
    enlarged.imageSmoothingEnabled = false;
    enlarged.drawImage(this.source, 0, 0, this.enlarged.width, this.enlarged.height);
    const view = this.view.getContext('2d');
    view.imageSmoothingEnabled = true;
    // Medium: bilinear when enlarging, averaging when a small box shrinks the picture.
    view.imageSmoothingQuality = 'medium';
    view.drawImage(this.enlarged, 0, 0, this.view.width, this.view.height);
  },
};
