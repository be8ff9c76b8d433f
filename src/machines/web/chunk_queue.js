// Plays the chunks of interleaved stereo frames that the program renders, back to back: each
// becomes an audio buffer started at the frame of the context's clock where the one before it
// ends, so the context itself places every sample and no script runs on its audio thread. A
// chunk that comes too late to follow on (the clock has passed where it would start, or is
// about to) starts a little after now instead, with silence before it: a new run of chunks.
// The frame heard at a moment of the context's clock is counted from the run playing then.
'use strict';

class ChunkQueue {
  // Plays into `destination`; a run starts `startAheadFrames` after the context's current frame.
  constructor(context, destination, startAheadFrames) {
    this.context = context;
    this.destination = destination;
    this.startAheadFrames = startAheadFrames;
    this.queued = 0;                 // the program's frames handed to the context so far
    this.nextStart = -Infinity;      // the context's frame where the next chunk starts
    this.runs = [];                  // { frame, contextFrame }: where each run begins
  }

  push(chunk) {
    const context = this.context;
    const rate = context.sampleRate;
    const now = Math.ceil(context.currentTime * rate);
    if (this.nextStart < now + this.startAheadFrames) {
      this.nextStart = now + this.startAheadFrames;
      this.runs.push({ frame: this.queued, contextFrame: this.nextStart });
    }
    // Runs whose successor began over a second ago are no longer heard: no output is that late.
    while (this.runs.length > 1 && this.runs[1].contextFrame < now - rate) this.runs.shift();

    const frames = chunk.length / 2;
    const buffer = context.createBuffer(2, frames, rate);
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    for (let i = 0; i < frames; ++i) {
      left[i] = chunk[2 * i];
      right[i] = chunk[2 * i + 1];
    }
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.destination);
    source.start(this.nextStart / rate);  // a whole frame: no sample is interpolated
    this.nextStart += frames;
    this.queued += frames;
  }

  // The program's frame played at `contextFrame` (fractional) of the context's clock: negative
  // before the first run, and the run's last frame in the silence after it.
  frameAt(contextFrame) {
    let k = this.runs.length - 1;
    while (k > 0 && this.runs[k].contextFrame > contextFrame) --k;
    const run = this.runs[k];
    if (run === undefined) return -1;
    const end = k + 1 < this.runs.length ? this.runs[k + 1].frame : this.queued;
    return Math.min(run.frame + contextFrame - run.contextFrame, end);
  }
}
