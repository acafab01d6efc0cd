// The page around a program compiled to WebAssembly: the loading of its files, the canvas the
// machine is shown on, the keyboard and the on-screen keys, the speaker, the buttons, the
// user's own files, and the program's end. The program calls Module.page (see
// browser_page.cpp); the page calls the program's exported functions back.
//
// Page options: ?keyboard starts kestrel from the keyboard (no key script); ?fast runs on the
// virtual clock (pauses take no time); ?record keeps the picture of every wait in
// window.suitePage.frames, for the tests.
'use strict';

const kWaitNames = ['key', 'pause', 'keyboard', 'exit'];
// KeyAction kinds of web_keys.h.
const kKeyTaken = 1, kToggleFullScreen = 2, kSavePicture = 3;
const kPictureWidth = 640, kPictureHeight = 480;
// The user's files live in the page's memory, beside the program's own.
const kMostFileBytes = 256 * 1024 * 1024;
const kServeHint = 'Serve the folder over HTTP, for example `python3 -m http.server` in it, ' +
    'and open the page from there.';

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

function megabytes(bytes) {
  return (bytes / (1024 * 1024)).toFixed(bytes < 10 * 1024 * 1024 ? 1 : 0) + ' MB';
}

// A file of the site, with its progress reported; a failure names the file and why.
async function fetchFile(name, progress) {
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new Error('Could not load ' + name + ' (' + (error.message || 'network error') + ').');
  }
  if (!response.ok) {
    throw new Error('Could not load ' + name + ' (HTTP ' + response.status + ' ' + response.statusText + ').');
  }
  const total = Number(response.headers.get('Content-Length')) || 0;
  if (!response.body || !response.body.getReader) {
    const whole = await response.arrayBuffer();
    progress(whole.byteLength, whole.byteLength);
    return whole;
  }
  const reader = response.body.getReader();
  const chunks = [];
  let loaded = 0;
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      chunks.push(value);
      loaded += value.length;
      progress(loaded, total);
    }
  } catch (error) {
    throw new Error('Could not load ' + name + ' (' + (error.message || 'broken off') + ').');
  }
  const whole = new Uint8Array(loaded);
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.length;
  }
  return whole.buffer;
}

function loadScript(name) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = name;
    script.async = false;
    script.onload = resolve;
    script.onerror = () => reject(new Error('Could not load ' + name + '.'));
    document.body.appendChild(script);
  });
}

// A name the user's file may have in the working folder: a plain name, no folder in it.
function acceptableName(name) {
  return name !== '' && name !== '.' && name !== '..' && !/[/\\\0]/.test(name);
}

function startProgram(program, dataPackage) {
  const params = new URLSearchParams(location.search);
  const kestrel = program === 'kestrel';
  const demonstration = kestrel && !params.has('keyboard');
  const canvas = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const status = document.getElementById('status');
  const heading = document.getElementById('heading');
  const saveButton = document.getElementById('save');
  const againButton = document.getElementById('again');
  const fileList = document.getElementById('files');
  const context = canvas.getContext('2d');
  // The machine's picture at its own size; the canvas shows it scaled.
  const source = document.createElement('canvas');
  source.width = kPictureWidth;
  source.height = kPictureHeight;
  const sourceContext = source.getContext('2d');
  const speaker = makeSpeaker();
  const record = params.has('record');
  // What the tests read.
  const state = window.suitePage = {
    frames: [], waits: 0, ready: false, ended: null, saved: [], title: document.title, errors: [],
    failed: null, keyboard: !demonstration, filesGiven: 0, runs: 0, cursor: null,
  };
  let wake = null;  // resolves the program's current wait early, when a key arrives
  let running = false;

  // One status text at a time: each replaces the one before.
  const say = (text, kind = '') => {
    status.className = kind;
    status.textContent = text;
  };
  const readyText = () => (state.keyboard
    ? 'The keyboard is yours.'
    : 'The demonstration plays its key script. F9 takes the keyboard.');
  const setRunning = (on) => {
    running = on;
    saveButton.disabled = !on;
  };

  const setTitle = (title) => {
    document.title = title;
    heading.textContent = title;
    state.title = title;
    // The title stops saying "demonstration" when the keyboard takes over.
    if (running && !state.keyboard && !title.includes('demonstration')) {
      state.keyboard = true;
      say(readyText());
      showKeys();
    }
  };
  setTitle(program + (demonstration ? ' - demonstration - F9 takes the keyboard' : ''));

  // The text cursor over the picture (web_display.cpp), lit and dark in turn on the page's
  // own clock, as the PC's ran on its own.
  let cursor = null, cursorLit = false, blinking = null;
  const drawCanvas = () => {
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, canvas.width, canvas.height);
    if (cursor && cursorLit) {
      const scale = canvas.width / source.width;
      context.fillStyle = cursor.colour;
      context.fillRect(cursor.x * scale, cursor.y * scale, cursor.width * scale, cursor.height * scale);
    }
  };
  const litNow = () => cursor !== null && Math.floor(performance.now() / cursor.half) % 2 === 0;
  const blink = () => {
    if (litNow() !== cursorLit) {
      cursorLit = !cursorLit;
      drawCanvas();
    }
  };
  // The picture scaled into the frame by the rule the window keeps too (web_picture_layout):
  // a whole multiple with its pixels as they are, or the sharp method, the next whole multiple
  // up drawn here with nearest pixels and smoothed down to the size by the browser. Until the
  // program is loaded the style sheet fits the canvas to the frame.
  const relayout = () => {
    if (!state.ready) return;
    const ratio = window.devicePixelRatio || 1;
    const out = Module._malloc(16);
    Module._web_picture_layout(frame.clientWidth, frame.clientHeight, ratio, out);
    const [width, height, multiple, smooth] = Module.HEAP32.subarray(out >> 2, (out >> 2) + 4);
    Module._free(out);
    const w = kPictureWidth * Math.max(multiple, 1), h = kPictureHeight * Math.max(multiple, 1);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    canvas.classList.toggle('smooth', smooth !== 0);
    canvas.classList.add('laid-out');
    drawCanvas();
  };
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
      if (source.width !== width || source.height !== height) {
        source.width = width;
        source.height = height;
      }
      sourceContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      drawCanvas();
    },
    showCursor(x, y, width, height, rgb, half) {
      cursor = width > 0 ? {x, y, width, height, half,
                            colour: '#' + (rgb & 0xffffff).toString(16).padStart(6, '0')} : null;
      state.cursor = cursor;
      clearInterval(blinking);
      blinking = cursor ? setInterval(blink, Math.max(10, half / 4)) : null;
      cursorLit = litNow();
      drawCanvas();
    },
    waitBegins(kind) {
      state.waits++;
      if (record) {
        state.frames.push({wait: kWaitNames[kind], title: state.title, picture: source.toDataURL('image/png')});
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
      setRunning(false);
      speaker.off();
      state.ended = {status: code};
      setTitle(program + ' - ended');
      // The program's last word on standard error (a run-time stop's line) goes with its end.
      const last = state.errors.length ? state.errors[state.errors.length - 1] : '';
      say(program + ' has ended (exit status ' + code + ')' + (last ? ': ' + last : '.'), 'ended');
      againButton.hidden = false;
      showKeys();
    },
  };

  // A key for the program, as the window maps it (web_keys.cpp). Returns whether the program
  // took it; the browser keeps the rest.
  const sendKey = (key, ctrl = false, alt = false) => {
    if (!running) return false;
    const size = Module.lengthBytesUTF8(key) + 1;
    const text = Module._malloc(size);
    Module.stringToUTF8(key, text, size);
    const kind = Module._web_key_down(text, ctrl ? 1 : 0, alt ? 1 : 0);
    Module._free(text);
    if (kind === kToggleFullScreen) toggleFullScreen();
    if (kind === kKeyTaken && wake) wake();
    return kind !== 0;
  };
  const typing = document.createElement('input');
  const keyDown = (event) => {
    if (event.target === typing && event.key.length === 1) return;  // typed through the box
    if (event.target instanceof HTMLInputElement && event.target.type === 'file') return;
    // AltGr gives the character the layout puts there; some systems report it as Ctrl+Alt.
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const key = event.key || '';
    if (event.repeat && (key === 'Enter' && event.altKey || key === 'F11')) {
      event.preventDefault();
      return;
    }
    if (sendKey(key, event.ctrlKey && !altGraph, event.altKey && !altGraph)) event.preventDefault();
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
  // Buttons give the keyboard back to the program once pressed.
  const button = (element, action) => element.addEventListener('click', () => {
    element.blur();
    action();
  });
  button(saveButton, () => {
    if (running) Module._web_save_button();
  });
  button(document.getElementById('fullscreen'), toggleFullScreen);
  button(againButton, () => {
    againButton.hidden = true;
    run();
  });

  // On-screen keys for touch and small screens (shown by the style sheet), into the same key
  // path as the keyboard's.
  const keys = document.getElementById('keys');
  const onScreen = [['ArrowUp', '↑'], ['ArrowDown', '↓'], ['ArrowLeft', '←'], ['ArrowRight', '→'],
                    ['Enter', 'Enter'], ['Escape', 'Esc']];
  if (kestrel) onScreen.push(['F1', 'F1'], ['F9', 'F9']);
  for (const [key, label] of onScreen) {
    const element = document.createElement('button');
    element.type = 'button';
    element.dataset.key = key;
    element.textContent = label;
    element.addEventListener('pointerdown', (event) => {
      event.preventDefault();  // no focus, no click after it
      speaker.wake();
      sendKey(key);
    });
    // A key of the keyboard on a focused button stays the program's.
    element.addEventListener('click', (event) => event.preventDefault());
    keys.appendChild(element);
  }
  // Typing for kestrel's dialogs: what the box gets goes to the program a character at a
  // time, so phones' on-screen keyboards can type too.
  if (kestrel) {
    typing.type = 'text';
    typing.id = 'typing';
    typing.placeholder = 'Type…';
    typing.autocomplete = 'off';
    typing.setAttribute('autocapitalize', 'off');
    typing.spellcheck = false;
    typing.addEventListener('input', (event) => {
      if (event.inputType === 'deleteContentBackward') sendKey('Backspace');
      else for (const ch of typing.value) sendKey(ch);
      typing.value = '';
    });
    keys.appendChild(typing);
  }
  const showKeys = () => {
    const f9 = keys.querySelector('[data-key="F9"]');
    if (f9) f9.hidden = state.keyboard || !running;
  };
  showKeys();

  // The user's files: copied into the program's working folder (in memory; nothing leaves
  // the browser), so kestrel's chooser lists them when it is next shown.
  const fileLine = (text, kind) => {
    const item = document.createElement('li');
    item.className = kind;
    item.textContent = text;  // names are text, never markup
    fileList.appendChild(item);
  };
  let programLoaded = null;
  const folderReady = new Promise((resolve) => {
    programLoaded = resolve;
  });
  const giveFiles = async (given) => {
    const files = Array.from(given);  // the input's list is emptied after the change
    await folderReady;  // files given while the program loads wait for its folder
    for (const file of files) {
      const name = file.name;
      if (!acceptableName(name)) {
        fileLine('"' + name + '" is no plain file name; not copied.', 'refused');
      } else if (file.size > kMostFileBytes) {
        fileLine(name + ' is ' + megabytes(file.size) + ': the page holds files up to ' +
                 megabytes(kMostFileBytes) + '; not copied.', 'refused');
      } else {
        try {
          const bytes = new Uint8Array(await file.arrayBuffer());
          const FS = Module.FS;
          const path = FS.cwd() + '/' + name;
          if (FS.analyzePath(path).exists) {
            if (FS.isDir(FS.stat(path).mode)) throw new Error('a folder of that name is there');
            FS.unlink(path);
          }
          FS.writeFile(path, bytes);
          fileLine(name + ' (' + file.size + ' bytes) is in the working folder; the file chooser lists it.', 'copied');
        } catch (error) {
          fileLine('Could not copy ' + name + ': ' + (error.message || error) + '.', 'refused');
        }
      }
      state.filesGiven++;
    }
  };
  if (kestrel) {
    const open = document.getElementById('open');
    document.getElementById('open-files').hidden = false;
    open.addEventListener('change', () => {
      giveFiles(open.files).then(() => {
        open.value = '';
      });
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'copy';
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', (event) => {
      if (!event.relatedTarget) document.body.classList.remove('dropping');
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dropping');
      if (event.dataTransfer && event.dataTransfer.files.length) giveFiles(event.dataTransfer.files);
    });
  }

  const fail = (message) => {
    state.failed = message;
    say(message + ' ' + kServeHint, 'failed');
  };
  // The program with its arguments; again after its end.
  const run = () => {
    const args = [];
    if (params.has('fast')) args.push('--fast');
    if (!demonstration && kestrel) args.push('--keyboard');
    state.ended = null;
    state.errors = [];
    state.keyboard = !demonstration;
    state.runs++;
    setTitle(program + (demonstration ? ' - demonstration - F9 takes the keyboard' : ''));
    setRunning(true);
    say(readyText());
    showKeys();
    Module.FS.chdir('/demo');
    Module.callMain(args);
  };

  if (location.protocol === 'file:') {
    fail('This page was opened from a file (file://), and browsers do not let such a page load ' +
         dataPackage + '.data and ' + program + '.wasm.');
    return;
  }
  // The program's files: the package of its demonstration files and its code, fetched here
  // so that their progress shows and a failure names the file.
  const names = [dataPackage + '.data', program + '.wasm'];
  const loaded = names.map(() => [0, 0]);
  const progress = () => {
    if (state.failed) return;
    const done = loaded.reduce((sum, [bytes]) => sum + bytes, 0);
    const total = loaded.reduce((sum, [bytes, size]) => sum + Math.max(bytes, size), 0);
    say('Loading ' + program + ': ' + megabytes(done) + (total ? ' of ' + megabytes(total) : '') + '…');
  };
  Promise.all(names.map((name, i) => fetchFile(name, (bytes, size) => {
    loaded[i] = [bytes, size];
    progress();
  }))).then(([data, wasm]) => {
    window.Module = {
      arguments: [],
      noInitialRun: true,
      page,
      canvas,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (line) => console.log(line),
      printErr(line) {
        console.warn(line);
        state.errors.push(line);
        if (running) say(line, 'message');
      },
      onRuntimeInitialized() {
        // The demonstration's files read-only, as on a CD; the folder itself takes the user's.
        const FS = Module.FS;
        const readOnly = (path) => {
          for (const name of FS.readdir(path)) {
            if (name === '.' || name === '..') continue;
            const child = path + '/' + name;
            const folder = FS.isDir(FS.stat(child).mode);
            if (folder) readOnly(child);
            FS.chmod(child, folder ? 0o555 : 0o444);
          }
        };
        readOnly('/demo');
        state.ready = true;
        programLoaded();
        relayout();
        run();
      },
      onAbort(what) {
        state.errors.push('The program failed: ' + what);
        if (running) page.programEnded(1);
      },
    };
    return loadScript(dataPackage + '_data.js').then(() => loadScript(program + '.js'));
  }).catch((error) => fail(error.message || String(error)));
}
