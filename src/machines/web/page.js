// The page around the intro: its console, its canvas, the keyboard, the sound and the test
// interface (window.introTest). The program itself (intro.js and intro.wasm) is loaded once the
// browser is known to have what it needs, its progress on the console.
'use strict';

(function () {
  const kSampleRate = 48000;
  const kWidth = 320;
  const kHeight = 200;

  const consoleElement = document.getElementById('console');
  const canvas = document.getElementById('picture');
  const keysElement = document.getElementById('keys');
  const aboutElement = document.getElementById('about');
  const coarsePointer = window.matchMedia('(pointer: coarse)');

  let screenText = '';
  const test = {
    phase: 'loading',
    consoleText: () => screenText,
    exitCode: null,
    scanouts: [],
    draws: 0,            // pictures drawn on the canvas
    canvasMismatches: 0, // draws after which the canvas did not hold the picture (?checkcanvas)
    audio: { state: 'none', sampleRate: 0 },
    sound: null,
    paths: { clock: null },  // how this browser times the sound it plays
    fullscreenPending: () => fullscreenPending(),  // a change under way or waiting for its gap
  };
  window.introTest = test;

  // ---- The address: each parameter's value as bytes, percent-decoded ----------------------
  function decodeBytes(text) {
    const bytes = [];
    const encoder = new TextEncoder();
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (c === '+') {
        bytes.push(32);
      } else if (c === '%' && /^[0-9a-fA-F]{2}$/.test(text.substr(i + 1, 2))) {
        bytes.push(parseInt(text.substr(i + 1, 2), 16));
        i += 2;
      } else {
        bytes.push(...encoder.encode(c));
      }
    }
    return new Uint8Array(bytes);
  }

  const params = new Map();
  for (const part of location.search.replace(/^\?/, '').split('&')) {
    if (part === '') continue;
    const equals = part.indexOf('=');
    const name = new TextDecoder('latin1').decode(decodeBytes(equals < 0 ? part : part.slice(0, equals)));
    if (!params.has(name)) params.set(name, decodeBytes(equals < 0 ? '' : part.slice(equals + 1)));
  }

  // ---- The console -----------------------------------------------------------------------------
  function showConsole(bytes) {
    showText(String.fromCharCode.apply(null, bytes));
  }

  function showText(text) {
    screenText = text;
    consoleElement.textContent = screenText;
    fitConsole();
  }

  // The console's 80 columns by 25 rows take the space the page leaves them (below the line
  // about the intro, above the tap targets) where that leaves a readable size; on a narrow screen
  // (a phone held upright) the text grows until its longest line fills the width, up to that
  // readable size, and the columns past it are cut off. Whatever the size, every written line
  // is seen whole: on a low screen (a phone held sideways) the text shrinks until its written
  // rows fit the height, and the blank rows below them are cut off. The fit keeps a margin of
  // a few pixels, as the engines round the text's width to fractions of a pixel.
  const kReadablePx = 16;
  const kNarrowestColumns = 40;
  const kLineHeightEm = 1.25;
  const kMarginPx = 4;
  const measure = document.createElement('canvas').getContext('2d');

  function characterWidthEm() {
    measure.font = '100px ' + getComputedStyle(consoleElement).fontFamily;
    return measure.measureText('0'.repeat(80)).width / 8000 || 0.6;
  }

  function fitConsole() {
    const lines = screenText.split('\n').map((line) => line.trimEnd());
    while (lines.length > 1 && lines.at(-1) === '') lines.pop();
    const longest = Math.max(kNarrowestColumns, ...lines.map((line) => line.length));
    const width = window.innerWidth - kMarginPx;
    const height = window.innerHeight - aboutElement.offsetHeight - keysElement.offsetHeight - kMarginPx;
    const em = characterWidthEm();
    const wholeScreenPx = Math.min(width / (80 * em), height / (25 * kLineHeightEm));
    const longestPx = width / (longest * em);
    const writtenPx = height / (lines.length * kLineHeightEm);
    const fontPx = Math.max(1, Math.min(Math.max(wholeScreenPx, Math.min(longestPx, kReadablePx)), writtenPx));
    const rows = Math.max(lines.length, Math.min(25, Math.floor(height / (fontPx * kLineHeightEm))));
    consoleElement.style.fontSize = fontPx + 'px';
    consoleElement.style.height = rows * fontPx * kLineHeightEm + 'px';
  }
  window.addEventListener('resize', fitConsole);
  document.fonts.addEventListener('loadingdone', fitConsole);

  // A message of the page's own, in whole words on lines of at most 80 columns.
  function showMessage(text) {
    const lines = [];
    for (const paragraph of text.split('\n')) {
      let line = '';
      for (const word of paragraph.split(' ').flatMap((w) => w.match(/.{1,80}/g) || [''])) {
        if (line !== '' && line.length + 1 + word.length > 80) {
          lines.push(line);
          line = '';
        }
        line += (line === '' ? '' : ' ') + word;
      }
      lines.push(line);
    }
    showText('\n' + lines.join('\n'));
    test.phase = 'error';
  }

  // ---- The clock and the program's waits ------------------------------------------------------
  // One wake-up is pending at a time: the program is suspended in exactly one wait. Timers take
  // whole milliseconds, so the delay is rounded up: a timer that fired early would leave a rest
  // shorter than the few milliseconds to which the browser stretches chained timers. A hidden
  // page's timers are held back by the browser (to one a second, or fewer), which spares only a
  // page that plays sound: there the wake-up comes from a worker's timer, which is not held
  // back, so the show keeps time, heard or silent, seen or hidden.
  const waker = (() => {
    try {
      const worker = new Worker(URL.createObjectURL(new Blob(
        ['onmessage = (message) => setTimeout(() => postMessage(0), message.data);'])));
      worker.onmessage = () => wakeWaiting();
      return worker;
    } catch (failure) {
      return null;  // a browser that refuses the worker has the page's own timers only
    }
  })();
  let waiting = null;

  function wakeWaiting() {
    const wakeUp = waiting;
    waiting = null;
    if (wakeUp !== null) wakeUp();
  }

  function wakeAt(time, wakeUp) {
    const delay_ms = Math.max(0, Math.ceil(time - performance.now()));
    if (waker === null || !document.hidden) {
      setTimeout(wakeUp, delay_ms);
      return;
    }
    waiting = wakeUp;
    waker.postMessage(delay_ms);
  }

  // ---- Keys ----------------------------------------------------------------------------------------
  const kBreak = -1;
  const keys = Array.from(params.get('answers') || []);
  let keyWaiter = null;
  let quitRequested = false;

  // The PC's keys: a key that produces no character is a zero byte and its scan code. Tab is
  // left to the browser, which moves the focus with it (to the tap targets, say).
  const kScanCodes = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
  };
  const kControlKeys = { Enter: 13, Backspace: 8, Escape: 27 };

  // The character a key types: the layout's own where it is one the PC's keyboard has (Latin-1:
  // a German keyboard's Y is "y", wherever it lies); on a layout of another script (Russian,
  // Greek) the Latin letter or digit of the key in that place, so that the answers can be typed
  // on every keyboard. Empty for a key that types no character.
  function typedCharacter(event) {
    if (event.key.length === 1 && event.key.charCodeAt(0) < 256) return event.key;
    if ([...event.key].length !== 1) return '';
    const place = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code || '');
    if (place === null) return '';
    return place[2] || (event.shiftKey ? place[1] : place[1].toLowerCase());
  }

  function keyBytes(event) {
    const character = typedCharacter(event);
    if (event.ctrlKey && !event.altKey && !event.metaKey && character.toLowerCase() === 'c') return [kBreak];
    if (event.ctrlKey || event.altKey || event.metaKey) return [];
    if (character !== '') return [character.charCodeAt(0)];
    if (event.key in kControlKeys) return [kControlKeys[event.key]];
    if (event.key in kScanCodes) return [0, kScanCodes[event.key]];
    return [];
  }

  function nextKey(wakeUp) {
    keyWaiter = wakeUp;
    deliverKey();
    showTapTargets();
  }

  function deliverKey() {
    if (keyWaiter === null || keys.length === 0) return;
    const wakeUp = keyWaiter;
    keyWaiter = null;
    showTapTargets();
    audio.prepare();  // the key that answers lets the page start its sound
    wakeUp(keys.shift());
  }

  // Keys typed on the keyboard or tapped, in the dialog: the same bytes either way.
  function typeKeys(bytes) {
    audio.prepare();
    keys.push(...bytes);
    deliverKey();
  }

  // ---- Tap targets: the answers the dialog can take now, for screens without a keyboard -------
  // Shown while the dialog awaits a key (the keyboard's Tab reaches them too). Which answers it
  // takes follows from the question on the console's last line. A target that had the focus
  // hands it on to the first of the next question's.
  const kAnswers = [
    { question: /\(Y\/N\)$/, keys: [['Y', 'y'], ['N', 'n']] },
    { question: /X must be between 1-6\.$/, keys: ['1', '2', '3', '4', '5', '6'].map((d) => [d, d]) },
  ];

  function showTapTargets() {
    const focused = keysElement.contains(document.activeElement);
    keysElement.replaceChildren();
    if (keyWaiter !== null && test.phase === 'dialog') {
      const question = screenText.trimEnd().split('\n').at(-1);
      const answers = kAnswers.find((a) => a.question.test(question));
      for (const [label, key] of [...(answers ? answers.keys : []), ['Ctrl-C', kBreak]]) {
        const button = document.createElement('button');
        button.textContent = label;
        button.setAttribute('aria-label', label === 'Ctrl-C' ? 'Ctrl-C: end the intro' : 'Answer ' + label);
        button.addEventListener('click', () => typeKeys([key === kBreak ? kBreak : key.charCodeAt(0)]));
        keysElement.appendChild(button);
      }
      if (focused) keysElement.firstChild.focus();
    }
    fitConsole();
  }

  // Fullscreen follows the taps, keys and double clicks: each one asks for the opposite of what
  // the one before it asked for. A change takes a while (the browser resizes the page), and one
  // asked for meanwhile is made once it is done, so no tap is lost and the page ends in the state
  // the last one asked for. A storm of them makes at most four changes a second, as the native
  // window does: a change comes at least kToggleGap_ms after the one before it began, and a
  // key held down toggles once, not at each of its repeats. A change the browser refuses, or
  // one the viewer makes with the browser's own controls, leaves the page as it is. On a phone,
  // fullscreen asks for landscape too, where the browser lets a page lock it.
  const kToggleGap_ms = 250;
  let fullscreenWanted = false;
  let fullscreenChanging = false;
  let fullscreenTimer = null;  // the next change, waiting for its gap
  let lastChangeAt = -Infinity;
  const inFullscreen = () => Boolean(document.fullscreenElement);
  const fullscreenPending = () => fullscreenChanging || fullscreenTimer !== null;

  function toggleFullscreen() {
    fullscreenWanted = !(fullscreenPending() ? fullscreenWanted : inFullscreen());
    changeFullscreen();
  }

  function changeFullscreen() {
    if (fullscreenPending() || fullscreenWanted === inFullscreen()) return;
    const wait_ms = lastChangeAt + kToggleGap_ms - performance.now();
    if (wait_ms > 0) {
      fullscreenTimer = setTimeout(() => {
        fullscreenTimer = null;
        changeFullscreen();
      }, wait_ms);
      return;
    }
    lastChangeAt = performance.now();
    if (!fullscreenWanted) {
      settleFullscreen(document.exitFullscreen());
    } else if (document.documentElement.requestFullscreen) {
      settleFullscreen(document.documentElement.requestFullscreen().then(() => {
        if (coarsePointer.matches && screen.orientation && screen.orientation.lock) {
          screen.orientation.lock('landscape').catch(() => {});
        }
      }));
    } else {
      fullscreenWanted = false;
    }
  }

  function settleFullscreen(change) {
    fullscreenChanging = true;
    change.catch(() => { fullscreenWanted = inFullscreen(); }).finally(() => {
      fullscreenChanging = false;
      changeFullscreen();
    });
  }

  // Enter and Space on a focused tap target are the target's own (they press it).
  window.addEventListener('keydown', (event) => {
    if (keysElement.contains(event.target) && (event.key === 'Enter' || event.key === ' ')) return;
    const bytes = keyBytes(event);
    if (bytes.length === 0) return;
    event.preventDefault();
    if (test.phase === 'dialog') {
      typeKeys(bytes);
    } else if (test.phase === 'show') {
      if (bytes[0] === kBreak) quitRequested = true;
      else if (event.key !== 'Escape' && !event.repeat) toggleFullscreen();
    }
  });
  // A tap on the picture or the black around it toggles (a finger or a pen). A mouse
  // double-clicks the picture; two taps in a row make a double click too, but each tap has
  // already toggled on its own.
  let pointerType = 'mouse';
  document.addEventListener('pointerdown', (event) => { pointerType = event.pointerType; });
  document.addEventListener('pointerup', (event) => {
    if (test.phase === 'show' && event.pointerType !== 'mouse') toggleFullscreen();
  });
  canvas.addEventListener('dblclick', () => {
    if (pointerType === 'mouse') toggleFullscreen();
  });

  // ---- Sound ---------------------------------------------------------------------------------------
  // The chunks the program renders are played back to back on the context's clock (ChunkQueue,
  // chunk_queue.js), through one gain node that is cut off when nothing more may play. The
  // frame heard is the one the queue plays at the moment of the context's clock that reaches the
  // speaker now, from the context's output timestamp.
  const kStartAheadFrames = 2048;  // a run of chunks starts this far after the context's frame
  const audio = {
    context: null,
    output: null,        // the gain node the chunks play into
    queue: null,         // the ChunkQueue
    warned: false,
    resuming: false,
    blocked: false,      // the output never played: the show runs in silence
    settled: false,      // the output was heard, closed or found stalled

    prepare() {
      if (this.context !== null) {
        this.resume();
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        // The program keeps its sound far enough ahead for the longest output latency, so the
        // output may take large blocks, which wake its threads least often.
        this.context = new Context({ sampleRate: kSampleRate, latencyHint: 'playback' });
      } catch (failure) {
        this.warn('intro: audio: no audio context at 48 kHz (' + failure + ')');
        return;
      }
      this.context.onstatechange = () => this.report();
      this.output = this.context.createGain();
      this.output.connect(this.context.destination);
      this.queue = new ChunkQueue(this.context, this.output, kStartAheadFrames);
      this.resume();
      this.report();
    },

    resume() {
      if (this.context.state !== 'suspended' || this.resuming) return;
      this.resuming = true;
      this.context.resume().finally(() => { this.resuming = false; this.report(); });
    },

    // From the key that lets the sound start until the output is heard (or closed, or found not
    // to play) the canvas keeps what it shows: the show's first picture appears with its music,
    // not while the output starts, which behind a sound server can take a second or two.
    holdsPicture() {
      return this.context !== null && !this.settled;
    },

    // True when the output can be fed: a context that runs, or is being resumed.
    open() {
      const usable = this.queue !== null && this.context.sampleRate === kSampleRate &&
        (this.context.state === 'running' || this.resuming);
      if (!usable) this.close(true);
      this.report();
      return usable;
    },

    feed(chunk, first) {
      if (this.queue !== null) this.queue.push(chunk, first);
    },

    // The program's sound goes on without the output while it does not play (slow to start,
    // or stalled); it is fed again once it plays.
    stalled(on) {
      this.blocked = on;
      this.settled = true;
      if (on) this.warn('intro: audio: the output does not play; the show goes on in silence until it does');
      this.report();
    },

    // Until the context's clock reaches the first chunk nothing can be heard, and the output is
    // not asked for its latency: in Firefox that query, made while the output starts, can wait
    // for good on the audio thread (the tab stops answering).
    heardFrame() {
      const context = this.context;
      if (this.queue === null || context.state !== 'running') return -1;
      const playing = context.currentTime * kSampleRate;
      if (this.queue.frameAt(playing) < 0) return -1;
      // A timestamp is taken only where it can be true: presented no later than now, and no
      // later on the context's clock than its current time (a timestamp that stops while the
      // output stalls would otherwise run on with the page's clock), within half a second of
      // it. WebKitGTK's performanceTime runs ahead of now by the context's time, for one.
      const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
      const now = performance.now();
      const stamped = stamp ? stamp.contextTime + (now - stamp.performanceTime) / 1000 : NaN;
      let heardTime;
      if (stamp && stamp.performanceTime > 0 && stamp.performanceTime <= now + 1 &&
          Math.abs(stamped - context.currentTime + 0.25) <= 0.25) {
        heardTime = Math.min(context.currentTime, stamped);
        test.paths.clock = 'output timestamp';
      } else {
        heardTime = context.currentTime - (context.outputLatency || context.baseLatency || 0);
        test.paths.clock = 'current time less latency';
      }
      const heard = this.queue.frameAt(heardTime * kSampleRate);
      if (heard >= 0) this.settled = true;
      return heard;
    },

    close(blocked) {
      this.settled = true;
      if (this.output !== null) {
        this.output.disconnect();  // what is still scheduled is never heard
        this.output = null;
      }
      this.queue = null;
      if (this.context !== null) this.context.suspend().catch(() => {});  // nothing more plays
      if (blocked) {
        this.blocked = true;
        this.warn('intro: audio is blocked or suspended by the browser; the show runs in silence');
      }
      this.report();
    },

    warn(line) {
      if (this.warned) return;
      this.warned = true;
      console.warn(line);
    },

    // Only the state and the rate: reading the latencies asks the output itself (see heardFrame).
    report() {
      const context = this.context;
      test.audio = {
        state: this.blocked ? 'blocked' : context === null ? 'none' : context.state,
        sampleRate: context ? context.sampleRate : 0,
      };
    },
  };

  // ---- The picture -----------------------------------------------------------------------------
  const drawing = canvas.getContext('2d', { alpha: false });

  // An animation frame is asked for only when a new picture waits, so a held picture costs
  // nothing; the program says so as it takes a scanout that differs from the one before.
  let drawAsked = false;

  function pictureWaiting() {
    if (drawAsked || test.phase !== 'show') return;
    drawAsked = true;
    requestAnimationFrame(drawLatest);
  }

  function drawLatest() {
    drawAsked = false;
    if (test.phase !== 'show') return;
    if (audio.holdsPicture()) {
      pictureWaiting();  // the show's first picture waits for its music
      return;
    }
    const rgba = Module._web_take_picture();
    if (rgba === 0) return;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, kWidth * kHeight * 4);
    const at = Module._web_picture_changed_area() >> 2;
    const [left, top, width, height] = HEAP32.subarray(at, at + 4);
    drawing.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0, left, top, width, height);
    ++test.draws;
    if (checkCanvas && !canvasHolds(pixels)) ++test.canvasMismatches;
  }

  // With ?checkcanvas, every draw is read back: the canvas must hold the whole picture, though
  // only the part that changed was drawn.
  const checkCanvas = params.has('checkcanvas');

  function canvasHolds(picture) {
    const shown = new Uint32Array(drawing.getImageData(0, 0, kWidth, kHeight).data.buffer);
    const expected = new Uint32Array(picture.buffer, picture.byteOffset, kWidth * kHeight);
    for (let i = 0; i < shown.length; ++i) {
      if (shown[i] !== expected[i]) return false;
    }
    return true;
  }

  function graphicsMode(on) {
    if (on && drawing === null) return false;
    document.body.classList.toggle('graphics', on);
    if (on) test.phase = 'show';
    return true;
  }

  // ---- What the program calls (page_library.js) --------------------------------------------------
  window.introPage = {
    audio,
    get quitRequested() { return quitRequested; },
    param: (name) => (params.has(name) ? params.get(name) : null),
    wakeAt,
    nextKey,
    showConsole,
    graphicsMode,
    pictureWaiting,
    scanoutTaken: (retrace, hash) => test.scanouts.push([retrace, hash]),
    soundCheck: (samples) => { test.sound = samples; },
    ended: (code) => {
      test.exitCode = code;
      test.phase = 'ended';
      document.body.classList.remove('graphics');
      if (audio.context !== null) audio.context.suspend().catch(() => {});  // the output rests
    },
  };

  // ---- Loading the program ---------------------------------------------------------------------
  // The program's WebAssembly is fetched while the console shows how much of it has come. A page
  // opened from a file on disk (file:) cannot fetch in every engine: there the same bytes come
  // in intro-wasm.js, a script, which every engine loads from disk as it loads the page's own.
  // What goes wrong is said in plain words on the console.
  const kProgramFile = 'intro.wasm';
  const kKeepTheFolder = "The site's folder must hold every file the build wrote into it.";
  const plainFailure = (text) => Object.assign(new Error(text), { plain: true });

  function showProgress(received, total) {
    const kilobytes = (bytes) => Math.round(bytes / 1024).toLocaleString('en');
    showText(total > 0
      ? `Loading... ${Math.min(100, Math.floor((100 * received) / total))} % (${kilobytes(received)} of ${kilobytes(total)} KB)`
      : `Loading... ${kilobytes(received)} KB`);
  }

  async function fetchProgram() {
    let response;
    try {
      response = await fetch(kProgramFile);
    } catch (failure) {
      throw plainFailure(`The intro could not be loaded: the server did not answer (${failure.message}).`);
    }
    if (!response.ok) {
      const answer = [response.status, response.statusText].filter(Boolean).join(' ');
      throw plainFailure(`The intro could not be loaded: the server has no ${kProgramFile} (it answered ` +
        `${answer}). ${kKeepTheFolder}`);
    }
    if (!response.body) return new Uint8Array(await response.arrayBuffer());
    // A compressed answer's length counts the compressed bytes: then only what came is shown.
    const encoding = response.headers.get('Content-Encoding');
    const total = encoding && encoding !== 'identity' ? 0 : Number(response.headers.get('Content-Length'));
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (failure) {
        throw plainFailure(`The intro could not be loaded: the connection broke off (${failure.message}).`);
      }
      if (part.done) break;
      chunks.push(part.value);
      received += part.value.length;
      showProgress(received, total);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  function programFromDisk() {
    return new Promise((resolve, reject) => {
      window.introProgram = (base64) => resolve(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
      const script = document.createElement('script');
      script.src = 'intro-wasm.js';
      script.onerror = () => reject(plainFailure('The intro could not be loaded from this folder: ' +
        `intro-wasm.js is missing. ${kKeepTheFolder} Or serve the folder from a web server ` +
        '(python3 -m http.server in it, say) and open the address it gives.'));
      document.body.appendChild(script);
    });
  }

  async function startProgram(imports, receiveInstance) {
    const bytes = await (location.protocol === 'file:' ? programFromDisk() : fetchProgram());
    let instance;
    try {
      ({ instance } = await WebAssembly.instantiate(bytes, imports));
    } catch (failure) {
      throw plainFailure(`The intro could not be started: its ${kProgramFile} is damaged, or is not ` +
        `the one built with this page. The browser said: ${failure.message.replace(/\.?$/, '.')}`);
    }
    receiveInstance(instance);
  }

  // ---- Start ---------------------------------------------------------------------------------------
  if (typeof WebAssembly !== 'object') {
    showMessage('This browser cannot run WebAssembly, which the intro needs.');
    return;
  }
  if (!(window.AudioContext || window.webkitAudioContext)) {
    showMessage('This browser has no Web Audio, which the intro needs for its music.');
    return;
  }
  // Whatever stops the program unexpectedly is said on the page, never left as a blank screen;
  // the first word of it stays.
  function stopped(what) {
    if (test.phase !== 'ended' && test.phase !== 'error') showMessage(`The intro stopped: ${what}`);
  }
  window.addEventListener('error', (event) => stopped(event.message));
  window.addEventListener('unhandledrejection', (event) => stopped(String(event.reason)));
  window.Module = {
    print: (line) => console.info(line),
    printErr: (line) => console.warn(line),
    instantiateWasm: (imports, receiveInstance) => {
      startProgram(imports, receiveInstance).catch((failure) => {
        if (failure.plain) showMessage(failure.message);
        else stopped(failure);
      });
      return {};
    },
    onRuntimeInitialized: () => {
      test.phase = 'dialog';
      showTapTargets();
    },
    onAbort: (what) => stopped(what),
  };
  const program = document.createElement('script');
  program.src = 'intro.js';
  program.onerror = () => showMessage(`The intro could not be loaded: intro.js is missing. ${kKeepTheFolder}`);
  document.body.appendChild(program);
})();
