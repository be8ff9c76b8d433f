// Plays the chunks of interleaved stereo frames that the program renders, in order, and
// silence when none is there: one loop for both of the page's outputs, the audio worklet
// (audio_worklet.js) and the script processor where worklets are missing (page.js). Loaded as
// a plain script by the page and as a module by the worklet, so it names itself on globalThis.
'use strict';

globalThis.ChunkPlayer = class ChunkPlayer {
  constructor() {
    this.queue = [];
    this.offset = 0;  // samples of queue[0] already played
    this.played = 0;  // the program's frames played so far
  }

  get waiting() {
    return this.queue.length > 0;
  }

  push(chunk) {
    this.queue.push(chunk);
  }

  // Fills one block of the output's two channels.
  fill(left, right) {
    for (let i = 0; i < left.length; ++i) {
      const chunk = this.queue[0];
      if (chunk === undefined) {
        left[i] = right[i] = 0;
        continue;
      }
      left[i] = chunk[this.offset];
      right[i] = chunk[this.offset + 1];
      this.offset += 2;
      ++this.played;
      if (this.offset >= chunk.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
  }
};
