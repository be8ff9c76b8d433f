// The page around the intro: its console, its canvas, the keyboard, the sound and the test
// interface (window.introTest). The program itself (intro.js and intro.wasm) is loaded once the
// browser is known to have what it needs.
'use strict';

(function () {
  const kSampleRate = 48000;
  const kWidth = 320;
  const kHeight = 200;

  const consoleElement = document.getElementById('console');
  const canvas = document.getElementById('picture');
  const keysElement = document.getElementById('keys');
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
    screenText = String.fromCharCode.apply(null, bytes);
    consoleElement.textContent = screenText;
    fitConsole();
  }

  // The console's 80 columns take the page's width where that leaves a readable size; on a
  // narrow screen (a phone held upright) the text grows until its longest line fills the width,
  // up to that readable size, and the columns past it are cut off.
  const kReadablePx = 16;
  const kNarrowestColumns = 40;
  let characterWidthEm = 0;

  function fitConsole() {
    if (characterWidthEm === 0) {
      const measure = document.createElement('canvas').getContext('2d');
      measure.font = '100px ' + getComputedStyle(consoleElement).fontFamily;
      characterWidthEm = measure.measureText('0').width / 100 || 0.6;
    }
    const longest = Math.max(kNarrowestColumns, ...screenText.split('\n').map((line) => line.trimEnd().length));
    const columnsPx = Math.min(0.02 * window.innerWidth, 0.032 * window.innerHeight);
    const fitPx = window.innerWidth / (longest * characterWidthEm);
    consoleElement.style.fontSize = Math.max(columnsPx, Math.min(fitPx, kReadablePx)) + 'px';
  }
  window.addEventListener('resize', fitConsole);

  function showMessage(text) {
    showConsole(new TextEncoder().encode(text));
    test.phase = 'error';
  }

  // ---- The clock and the program's waits ------------------------------------------------------
  // One wake-up is pending at a time: the program is suspended in exactly one wait. Timers take
  // whole milliseconds, so the delay is rounded up: a timer that fired early would leave a rest
  // shorter than the few milliseconds to which the browser stretches chained timers.
  function wakeAt(time, wakeUp) {
    setTimeout(wakeUp, Math.max(0, Math.ceil(time - performance.now())));
  }

  // ---- Keys ----------------------------------------------------------------------------------------
  const kBreak = -1;
  const keys = Array.from(params.get('answers') || []);
  let keyWaiter = null;
  let quitRequested = false;

  // The PC's keys: a key that produces no character is a zero byte and its scan code.
  const kScanCodes = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
  };
  const kControlKeys = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

  function keyBytes(event) {
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'c') return [kBreak];
    if (event.ctrlKey || event.altKey || event.metaKey) return [];
    if (event.key.length === 1 && event.key.charCodeAt(0) < 256) return [event.key.charCodeAt(0)];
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
  // Shown on a touch screen, or wherever no key has been typed yet, while the dialog awaits a
  // key. Which answers it takes follows from the question on the console's last line.
  const kAnswers = [
    { question: /\(Y\/N\)$/, keys: [['Y', 'y'], ['N', 'n']] },
    { question: /X must be between 1-6\.$/, keys: ['1', '2', '3', '4', '5', '6'].map((d) => [d, d]) },
  ];
  let keyboardUsed = false;

  function showTapTargets() {
    keysElement.replaceChildren();
    if (keyWaiter === null || test.phase !== 'dialog' || (keyboardUsed && !coarsePointer.matches)) return;
    const question = screenText.trimEnd().split('\n').at(-1);
    const answers = kAnswers.find((a) => a.question.test(question));
    for (const [label, key] of [...(answers ? answers.keys : []), ['Ctrl-C', kBreak]]) {
      const button = document.createElement('button');
      button.textContent = label;
      button.addEventListener('click', () => typeKeys([key === kBreak ? kBreak : key.charCodeAt(0)]));
      keysElement.appendChild(button);
    }
  }

  // Fullscreen follows the taps, keys and double clicks: each one asks for the opposite of what
  // the one before it asked for. A change takes a while (the browser resizes the page), and one
  // asked for meanwhile is made once it is done, so no tap is lost and the page ends in the state
  // the last one asked for. A change the browser refuses, or one the viewer makes with the
  // browser's own controls, leaves the page as it is. On a phone, fullscreen asks for landscape
  // too, where the browser lets a page lock it.
  let fullscreenWanted = false;
  let fullscreenChanging = false;
  const inFullscreen = () => Boolean(document.fullscreenElement);

  function toggleFullscreen() {
    fullscreenWanted = !(fullscreenChanging ? fullscreenWanted : inFullscreen());
    changeFullscreen();
  }

  function changeFullscreen() {
    if (fullscreenChanging || fullscreenWanted === inFullscreen()) return;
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

  window.addEventListener('keydown', (event) => {
    const bytes = keyBytes(event);
    if (bytes.length === 0) return;
    event.preventDefault();
    keyboardUsed = true;
    if (test.phase === 'dialog') {
      typeKeys(bytes);
    } else if (test.phase === 'show') {
      if (bytes[0] === kBreak) quitRequested = true;
      else if (event.key !== 'Escape') toggleFullscreen();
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

  // ---- Start ---------------------------------------------------------------------------------------
  if (typeof WebAssembly !== 'object') {
    showMessage('This browser cannot run WebAssembly, which the intro needs.');
    return;
  }
  if (!(window.AudioContext || window.webkitAudioContext)) {
    showMessage('This browser has no Web Audio, which the intro needs for its music.');
    return;
  }
  // Whatever stops the program unexpectedly is said on the page, never left as a blank screen.
  window.addEventListener('error', (event) => {
    if (test.phase !== 'ended') showMessage('The intro stopped: ' + event.message);
  });
  window.Module = {
    print: (line) => console.info(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => {
      test.phase = 'dialog';
      showTapTargets();
    },
    onAbort: (what) => showMessage('The intro stopped: ' + what),
  };
  const program = document.createElement('script');
  program.src = 'intro.js';
  program.onerror = () => showMessage('The intro could not be loaded from this server.');
  document.body.appendChild(program);
})();
