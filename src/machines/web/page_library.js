// The functions the web machine calls (page_calls.h), linked into the program's JavaScript.
// They hand everything to the page (page.js, window.introPage); the two waits suspend the
// program through ASYNCIFY until the page wakes it.
mergeInto(LibraryManager.library, {
  web_now: function () {
    return performance.now();
  },

  web_sleep_until__sig: 'vd',
  web_sleep_until: function (time) {
    return Asyncify.handleSleep(function (wakeUp) {
      introPage.wakeAt(time, wakeUp);
    });
  },

  web_read_key__sig: 'i',
  web_read_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      introPage.nextKey(wakeUp);
    });
  },

  web_quit_requested: function () {
    return introPage.quitRequested ? 1 : 0;
  },

  web_time_of_day: function () {
    const now = new Date();
    const hundredths = Math.floor(now.getMilliseconds() / 10);
    return ((now.getHours() << 24) | (now.getMinutes() << 16) | (now.getSeconds() << 8) | hundredths) >>> 0;
  },

  web_param: function (name, out, capacity) {
    const value = introPage.param(UTF8ToString(name));
    if (value === null) return -1;
    HEAPU8.set(value.subarray(0, Math.min(capacity, value.length)), out);
    return value.length;
  },

  web_console_show: function (text, length) {
    introPage.showConsole(HEAPU8.subarray(text, text + length));
  },

  web_graphics_mode: function (on) {
    return introPage.graphicsMode(on !== 0) ? 1 : 0;
  },

  web_picture_waiting: function () {
    introPage.pictureWaiting();
  },

  web_scanout_taken: function (retrace, hash) {
    introPage.scanoutTaken(retrace, UTF8ToString(hash));
  },

  web_log: function (warning, line) {
    (warning ? console.warn : console.info)(UTF8ToString(line));
  },

  web_ended: function (code) {
    introPage.ended(code);
  },

  web_audio_open: function () {
    return introPage.audio.open() ? 1 : 0;
  },

  web_audio_feed: function (samples, frames, first) {
    introPage.audio.feed(HEAPF32.slice(samples >> 2, (samples >> 2) + 2 * frames), first);
  },

  web_audio_heard: function () {
    return introPage.audio.heardFrame();
  },

  web_audio_close: function () {
    introPage.audio.close(false);
  },

  web_audio_stalled: function (stalled) {
    introPage.audio.stalled(stalled !== 0);
  },

  web_sound_check: function (samples, count) {
    introPage.soundCheck(HEAPF32.slice(samples >> 2, (samples >> 2) + count));
  },
});
