// The intro's sound output: plays the chunks of interleaved stereo frames that the page posts,
// in order, and silence when none is there. Every few blocks it tells the page which of the
// program's frames it plays at which frame of the context's clock.
'use strict';

const kReportEveryBlocks = 4;

class IntroFeed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;    // samples of queue[0] already played
    this.played = 0;    // the program's frames played so far
    this.untilReport = 0;
    this.port.onmessage = (event) => this.queue.push(event.data);
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1];
    if (this.queue.length > 0 && --this.untilReport <= 0) {
      this.port.postMessage({ frame: this.played, contextFrame: currentFrame });
      this.untilReport = kReportEveryBlocks;
    }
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
    return true;
  }
}

registerProcessor('intro-feed', IntroFeed);
