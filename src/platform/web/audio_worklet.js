// The intro's sound output: plays the chunks the page posts (chunk_player.js, loaded into the
// worklet first). Every few blocks it tells the page which of the program's frames it plays at
// which frame of the context's clock.
'use strict';

const kReportEveryBlocks = 4;

class IntroFeed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.player = new globalThis.ChunkPlayer();
    this.untilReport = 0;
    this.port.onmessage = (event) => this.player.push(event.data);
  }

  process(inputs, outputs) {
    if (this.player.waiting && --this.untilReport <= 0) {
      this.port.postMessage({ frame: this.player.played, contextFrame: currentFrame });
      this.untilReport = kReportEveryBlocks;
    }
    this.player.fill(outputs[0][0], outputs[0][1]);
    return true;
  }
}

registerProcessor('intro-feed', IntroFeed);
