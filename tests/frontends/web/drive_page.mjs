// Plays a page of the web site in headless Chromium as a person would, and keeps what its
// canvas showed at every wait. Serves the site from 127.0.0.1 itself, and talks to the
// browser over the DevTools protocol on a pipe.
//
//   node drive_page.mjs [--block=URL-PATTERN] [--phone] [--from-disk] SITE PAGE OUT [KEY...]
//
// PAGE is a page with its options ("plover_a.html?fast&record"). Each KEY is typed once the
// program waits for the keyboard again: a character, or a KeyboardEvent key name (ArrowDown,
// Enter, Escape, F1, F9, F12, ...). "tap:KEY" taps the on-screen key KEY with a finger
// instead; "type:TEXT" types TEXT into the page's box for typing, as a phone's on-screen
// keyboard does; "now:KEY" types KEY at once, whatever the program waits for; "file:PATH" gives
// the file PATH to the page's "Open files…" input, "drop:PATH" drops it on the page; "again"
// presses "Play again" after the end. Then the page is left until it waits for
// the keyboard with nothing to do, or the program ends, or its loading failed. --block keeps
// the browser from loading the URLs that match; --from-disk opens the page as a file (file://)
// rather than from the site's server; --phone makes the page a phone's (390 x 844,
// three device pixels to the pixel, touch); --file-while-loading=PATH gives PATH to the
// "Open files…" input while the program's code is held back. OUT gets NNNNN.png (the picture
// at wait NNNNN), frames.jsonl (each wait's kind and title), page.json (the end, the status,
// the saved pictures, the user's files' lines, how long the page took to show its first wait
// and to take keys) and downloads/ (the pictures it saved).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const kBrowser = process.env.SUITE_CHROMIUM || '/usr/bin/chromium';
const kTimeoutMs = 120000;
const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};
// The Windows key codes that Chromium wants with a named key.
const kKeyCodes = {
  Enter: 13, Escape: 27, Backspace: 8, Tab: 9, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
  ArrowDown: 40, Home: 36, End: 35, PageUp: 33, PageDown: 34, Insert: 45, Delete: 46,
  F1: 112, F5: 116, F9: 120, F11: 122, F12: 123,
};

function fail(message) {
  console.error('drive_page: ' + message);
  process.exit(1);
}

// The site's own files and nothing else.
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Chromium with the DevTools protocol on file descriptors 3 (to it) and 4 (from it): messages
// are JSON, each ended by a NUL byte.
function startBrowser(profile) {
  const args = [
    '--headless=new', '--remote-debugging-pipe', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--disable-extensions', '--mute-audio', '--window-size=800,640',
    '--user-data-dir=' + profile,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  const browser = spawn(kBrowser, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  browser.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  let nextId = 1, buffered = '';
  const pending = new Map();
  const listeners = [];
  browser.stdio[4].on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of listeners) listener(message);
      }
    }
  });
  browser.on('exit', (code) => {
    for (const { reject } of pending.values()) reject(new Error('browser ended (' + code + '): ' + log));
    pending.clear();
  });
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
  return { browser, send, listeners };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function keyEvents(key) {
  const code = kKeyCodes[key];
  if (code !== undefined) {
    const down = { type: 'rawKeyDown', key, windowsVirtualKeyCode: code };
    if (key === 'Enter') Object.assign(down, { type: 'keyDown', text: '\r' });
    return [down, { type: 'keyUp', key, windowsVirtualKeyCode: code }];
  }
  return [{ type: 'keyDown', key, text: key }, { type: 'keyUp', key }];
}

async function main() {
  const args = process.argv.slice(2);
  const options = {};
  while (args.length && args[0].startsWith('--')) {
    const [name, value] = args.shift().slice(2).split(/=(.*)/s);
    options[name] = value === undefined ? true : value;
  }
  const [site, page, out, ...keys] = args;
  if (!site || !page || !out) fail('usage: drive_page.mjs [--block=URL] [--phone] [--file-while-loading=PATH] SITE PAGE OUT [KEY...]');
  const root = fs.realpathSync(site);
  fs.mkdirSync(path.join(out, 'downloads'), { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'suite-chromium-'));
  const server = await serve(root);
  const { browser, send, listeners } = startBrowser(profile);
  const deadline = Date.now() + kTimeoutMs;
  try {
    await send('Browser.setDownloadBehavior', {
      behavior: 'allow', downloadPath: path.resolve(out, 'downloads'),
    });
    const { targetInfos } = await send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page');
    if (!target) fail('the browser has no page');
    const { sessionId } = await send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    const call = (method, params) => send(method, params, sessionId);
    const evaluate = async (expression) => {
      const { result, exceptionDetails } = await call('Runtime.evaluate', { expression, returnByValue: true });
      if (exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(exceptionDetails));
      return result.value;
    };
    await call('Page.enable');
    await call('DOM.enable');
    if (options.block) {
      await call('Network.enable');
      await call('Network.setBlockedURLs', { urls: [options.block] });
    }
    if (options.phone) {
      await call('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
      await call('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    const url = options['from-disk'] ? 'file://' + path.join(root, page)
                                     : `http://127.0.0.1:${server.address().port}/${page}`;
    // A file given while the program's code is held back: it waits for the working folder.
    let held = null;
    if (options['file-while-loading']) {
      held = new Promise((resolve) => listeners.push((message) => {
        if (message.method === 'Fetch.requestPaused' && message.sessionId === sessionId) resolve(message.params);
      }));
      await call('Fetch.enable', { patterns: [{ urlPattern: '*.wasm' }] });
    }
    const started = Date.now();
    await call('Page.navigate', { url });
    if (held) {
      const { requestId } = await held;
      // The code may be asked for before the page's body is parsed (a busy machine): the
      // input is looked for until it is there, and again when the document changed under it.
      for (;;) {
        try {
          const { root: documentNode } = await call('DOM.getDocument', {});
          const { nodeId } = await call('DOM.querySelector', { nodeId: documentNode.nodeId, selector: '#open' });
          if (nodeId) {
            await call('DOM.setFileInputFiles', { nodeId, files: [path.resolve(options['file-while-loading'])] });
            break;
          }
        } catch (e) {
          if (!String(e.message).includes('Could not find node')) throw e;
        }
        if (Date.now() > deadline) fail('the page has no file input');
        await sleep(20);
      }
      await sleep(100);  // the page's change handler runs, its file waits
      await call('Fetch.continueRequest', { requestId });
      await call('Fetch.disable');
    }
    const status = () => evaluate(`window.suitePage ? JSON.stringify({waits: suitePage.waits,
        frames: suitePage.frames.length, ready: suitePage.ready, ended: suitePage.ended,
        failed: suitePage.failed, filesGiven: suitePage.filesGiven,
        last: suitePage.frames.length ? suitePage.frames[suitePage.frames.length - 1].wait : null})
        : 'null'`).then(JSON.parse);
    let interactiveMs = null, firstWaitMs = null;
    // Polls the page until done(s), or it has ended or failed.
    const waitFor = async (done) => {
      for (;;) {
        if (Date.now() > deadline) fail('timed out at ' + page);
        const s = await status();
        if (s && s.waits > 0 && firstWaitMs === null) firstWaitMs = Date.now() - started;
        if (s && (s.ended || s.failed || done(s))) return s;
        await sleep(20);
      }
    };
    // The page waits for the keyboard (after `seen` waits), or has ended.
    const waitForKeyboard = async (seen) => {
      const s = await waitFor((t) => t.waits > seen && t.last === 'keyboard');
      if (interactiveMs === null && !s.ended && !s.failed) interactiveMs = Date.now() - started;
      return s;
    };
    const tap = async (key) => {
      const where = await evaluate(`(() => {
          const r = document.querySelector('#keys [data-key="${key}"]').getBoundingClientRect();
          return r.width > 0 ? {x: r.x + r.width / 2, y: r.y + r.height / 2} : null; })()`);
      if (!where) fail('the on-screen key ' + key + ' is not shown');
      const point = [{ x: where.x, y: where.y }];
      await call('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
      await call('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const giveFile = async (file) => {
      const before = (await status()).filesGiven;
      const { root: documentNode } = await call('DOM.getDocument', {});
      const { nodeId } = await call('DOM.querySelector', { nodeId: documentNode.nodeId, selector: '#open' });
      await call('DOM.setFileInputFiles', { nodeId, files: [path.resolve(file)] });
      await waitFor((t) => t.filesGiven > before);
    };
    // Files dragged from the desktop and dropped on the middle of the page.
    const dropFile = async (file) => {
      const before = (await status()).filesGiven;
      const data = { items: [], files: [path.resolve(file)], dragOperationsMask: 1 };
      for (const type of ['dragEnter', 'dragOver', 'drop']) {
        await call('Input.dispatchDragEvent', { type, x: 400, y: 300, data });
      }
      await waitFor((t) => t.filesGiven > before);
    };
    let s = await waitFor((t) => t.waits > 0);
    let seen = 0;  // the waits that a key has already answered
    for (const key of keys) {
      if (s.failed) break;
      if (key === 'again') {
        s = await waitForKeyboard(seen);
        if (!s.ended) fail('"Play again" before the end');
        const waits = s.waits;
        await evaluate(`document.getElementById('again').click()`);
        s = await waitFor((t) => !t.ended && t.waits > waits);
        continue;
      }
      if (s.ended) fail('the program ended before the key ' + key);
      if (key.startsWith('file:')) {
        await giveFile(key.slice(5));
        continue;
      }
      if (key.startsWith('drop:')) {
        await dropFile(key.slice(5));
        continue;
      }
      if (key.startsWith('now:')) {
        for (const event of keyEvents(key.slice(4))) await call('Input.dispatchKeyEvent', event);
        seen = s.waits;
        continue;
      }
      s = await waitForKeyboard(seen);
      if (s.ended) fail('the program ended before the key ' + key);
      if (key.startsWith('tap:')) {
        await tap(key.slice(4));
      } else if (key.startsWith('type:')) {
        await evaluate(`document.getElementById('typing').focus()`);
        await call('Input.insertText', { text: key.slice(5) });
      } else {
        for (const event of keyEvents(key)) await call('Input.dispatchKeyEvent', event);
      }
      if (key === 'F12') {
        // Saving the picture is no wait: let the download finish.
        await sleep(300);
        continue;
      }
      seen = s.waits;
    }
    if (!s.failed) s = await waitForKeyboard(seen);
    const frames = await evaluate('suitePage.frames.length');
    const lines = [];
    for (let i = 0; i < frames; ++i) {
      const frame = await evaluate(`suitePage.frames[${i}]`);
      const png = Buffer.from(frame.picture.replace(/^data:image\/png;base64,/, ''), 'base64');
      fs.writeFileSync(path.join(out, String(i + 1).padStart(5, '0') + '.png'), png);
      lines.push(JSON.stringify({ wait: frame.wait, title: frame.title }));
    }
    fs.writeFileSync(path.join(out, 'frames.jsonl'), lines.join('\n') + (lines.length ? '\n' : ''));
    // The cursor's cell on the canvas for half a second: the colours its middle pixel showed.
    const cursorColours = await call('Runtime.evaluate', { awaitPromise: true, returnByValue: true,
      expression: `(async () => {
        const c = suitePage.cursor, canvas = document.getElementById('screen');
        if (!c) return [];
        const scale = canvas.width / 640, seen = new Set();
        for (let i = 0; i < 25; ++i) {
          const p = canvas.getContext('2d').getImageData(Math.floor((c.x + 4) * scale),
                                                          Math.floor((c.y + 1) * scale), 1, 1).data;
          seen.add('#' + [p[0], p[1], p[2]].map((v) => v.toString(16).padStart(2, '0')).join(''));
          await new Promise((r) => setTimeout(r, 20));
        }
        return [...seen].sort();
      })()` }).then((r) => r.result.value);
    const result = await evaluate(`JSON.stringify({title: suitePage.title, ended: suitePage.ended,
        failed: suitePage.failed, saved: suitePage.saved,
        status: document.getElementById('status').textContent,
        files: Array.from(document.querySelectorAll('#files li'), (li) => li.textContent),
        markupInFiles: document.querySelectorAll('#files li *').length,
        saveDisabled: document.getElementById('save').disabled,
        againShown: !document.getElementById('again').hidden,
        keysShown: document.getElementById('keys').getBoundingClientRect().height > 0,
        canvasWidth: document.getElementById('screen').getBoundingClientRect().width,
        canvasPixels: document.getElementById('screen').width,
        smoothed: document.getElementById('screen').classList.contains('smooth'),
        cursor: suitePage.cursor && [suitePage.cursor.x / 8 + 1, Math.floor(suitePage.cursor.y / 19.2) + 1],
        documentTitle: document.title})`);
    fs.writeFileSync(path.join(out, 'page.json'),
                     JSON.stringify({ ...JSON.parse(result), cursorColours, firstWaitMs, interactiveMs }) + '\n');
  } finally {
    browser.kill();
    await once(browser, 'exit').catch(() => {});
    server.close();
    // The browser may still be leaving its profile.
    for (let i = 0; i < 20; ++i) {
      try {
        fs.rmSync(profile, { recursive: true, force: true });
        break;
      } catch {
        await sleep(100);
      }
    }
  }
}

main().catch((error) => fail(error.stack || String(error)));
