// The page around a program compiled to WebAssembly: the canvas the machine is shown on, the
// keyboard, the speaker, the buttons, and the program's end. The program calls Module.page
// (see browser_page.cpp); the page calls the program's exported functions back.
//
// Page options: ?fast runs on the virtual clock (pauses take no time); ?record keeps the
// canvas of every wait in window.suitePage.frames, for the tests.
'use strict';

const kWaitNames = ['key', 'pause', 'keyboard', 'exit'];
// KeyAction kinds of web_keys.h.
const kKeyTaken = 1, kToggleFullScreen = 2, kSavePicture = 3;

// The largest size of the 640 x 480 picture in the frame: a whole multiple of it in device
// pixels where that fits (crisp), else the largest 4:3 rectangle.
function layoutCanvas(canvas, frame) {
  const ratio = window.devicePixelRatio || 1;
  const width = frame.clientWidth * ratio, height = frame.clientHeight * ratio;
  const scale = Math.floor(Math.min(width / 640, height / 480));
  let w, h;
  if (scale >= 1) {
    w = 640 * scale;
    h = 480 * scale;
  } else {
    w = Math.max(1, Math.min(width, height * 4 / 3));
    h = w * 3 / 4;
  }
  canvas.style.width = w / ratio + 'px';
  canvas.style.height = h / ratio + 'px';
}

// The PC speaker: a square wave through Web Audio. Browsers allow sound only after a gesture,
// so it stays silent until the first key or click.
function makeSpeaker() {
  let audio = null, sounding = null;
  const start = (hz) => {
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    gain.gain.value = 0.08;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    return oscillator;
  };
  const speaker = {
    wake() {
      if (audio) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (Context) audio = new Context();
    },
    on(hz) {
      speaker.off();
      if (audio) sounding = start(hz);
    },
    off() {
      if (sounding) sounding.stop();
      sounding = null;
    },
    beep(hz, ms) {
      if (audio) start(hz).stop(audio.currentTime + ms / 1000);
    },
  };
  return speaker;
}

function downloadPicture(rgba, width, height, name) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }, 'image/png');
}

function startProgram(program, demonstration) {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const status = document.getElementById('status');
  const heading = document.getElementById('heading');
  const context = canvas.getContext('2d');
  const speaker = makeSpeaker();
  const record = params.has('record');
  // What the tests read.
  const state = window.suitePage = {
    frames: [], waits: 0, ready: false, ended: null, saved: [], title: document.title, errors: [],
  };
  let wake = null;  // resolves the program's current wait early, when a key arrives
  let running = false;

  const setTitle = (title) => {
    document.title = title;
    heading.textContent = title;
    state.title = title;
  };
  setTitle(program + (demonstration ? ' - demonstration - F9 takes the keyboard' : ''));

  const relayout = () => layoutCanvas(canvas, frame);
  window.addEventListener('resize', relayout);
  document.addEventListener('fullscreenchange', relayout);
  relayout();
  const toggleFullScreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (frame.requestFullscreen) {
      frame.requestFullscreen().catch(() => {});
    }
  };

  const page = {
    show(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    },
    waitBegins(kind) {
      state.waits++;
      if (record) {
        state.frames.push({wait: kWaitNames[kind], title: state.title, picture: canvas.toDataURL('image/png')});
      }
    },
    setTitle,
    wait(ms) {
      return new Promise((resolve) => {
        const timer = setTimeout(() => {
          wake = null;
          resolve();
        }, ms);
        wake = () => {
          clearTimeout(timer);
          wake = null;
          resolve();
        };
      });
    },
    toneOn: (hz) => speaker.on(hz),
    toneOff: () => speaker.off(),
    beep: (hz, ms) => speaker.beep(hz, ms),
    savePicture(rgba, width, height, name) {
      state.saved.push(name);
      downloadPicture(rgba, width, height, name);
    },
    programEnded(code) {
      running = false;
      speaker.off();
      state.ended = {status: code};
      setTitle(program + ' - ended');
      showStatus();
    },
  };

  // What the program said on standard error (a run-time stop's line, a missing file), then its
  // end: both stay on the page.
  const showStatus = () => {
    const lines = state.errors.slice();
    if (state.ended) lines.push(program + ' has ended (exit status ' + state.ended.status + ').');
    status.className = state.ended || lines.length ? 'ended' : '';
    status.textContent = lines.join(' ');
  };

  // A key for the program, as the window maps it (web_keys.cpp); the browser keeps the rest.
  const keyDown = (event) => {
    if (!running) return;
    const key = event.key || '';
    const size = Module.lengthBytesUTF8(key) + 1;
    const text = Module._malloc(size);
    Module.stringToUTF8(key, text, size);
    const kind = Module._web_key_down(text, event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0);
    Module._free(text);
    if (kind === 0) return;
    event.preventDefault();
    if (kind === kToggleFullScreen && !event.repeat) toggleFullScreen();
    if (kind === kKeyTaken && wake) wake();
  };
  let printScreenSeen = false;
  document.addEventListener('keydown', (event) => {
    speaker.wake();
    if (event.key === 'PrintScreen') printScreenSeen = true;
    keyDown(event);
  });
  // Some systems keep PrtSc's key going down to themselves and let the page see it go up.
  document.addEventListener('keyup', (event) => {
    if (event.key === 'PrintScreen' && !printScreenSeen && running) Module._web_save_button();
    printScreenSeen = false;
  });
  document.addEventListener('pointerdown', () => speaker.wake());
  document.getElementById('save').addEventListener('click', () => {
    if (running) Module._web_save_button();
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

  const args = [];
  if (params.has('fast')) args.push('--fast');
  window.Module = {
    arguments: args,
    page,
    canvas,
    print: (line) => console.log(line),
    printErr(line) {
      console.warn(line);
      state.errors.push(line);
      showStatus();
    },
    onRuntimeInitialized() {
      // The demonstration folder, packed into the page, read-only as a CD.
      const FS = Module.FS;
      const readOnly = (path) => {
        for (const name of FS.readdir(path)) {
          if (name === '.' || name === '..') continue;
          const child = path + '/' + name;
          if (FS.isDir(FS.stat(child).mode)) readOnly(child);
          FS.chmod(child, FS.isDir(FS.stat(child).mode) ? 0o555 : 0o444);
        }
      };
      readOnly('/demo');
      FS.chdir('/demo');
      running = true;
      state.ready = true;
      status.textContent = demonstration
        ? 'The demonstration plays its key script; the keyboard takes over if the script ends first.'
        : 'Ready: the keyboard is yours.';
    },
    onAbort(what) {
      state.errors.push('The program failed: ' + what);
      page.programEnded(1);
    },
  };
  // The demonstration folder's package first, then the program, in this order.
  for (const name of ['demo_data.js', program + '.js']) {
    const script = document.createElement('script');
    script.src = name;
    script.async = false;
    script.onerror = () => {
      state.errors.push('Could not load ' + script.src);
      page.programEnded(1);
    };
    document.body.appendChild(script);
  }
}
