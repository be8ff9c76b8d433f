// Plays the chunks of interleaved stereo frames that the program renders, back to back: each
// becomes an audio buffer started at the frame of the context's clock where the one before it
// ends, so the context itself places every sample and no script runs on its audio thread. A
// chunk that comes too late to follow on (the clock has passed where it would start, or is
// about to) starts a little after now instead, with silence before it: a new run of chunks. So
// does a chunk that does not follow on in the program's frames (the program went on without the
// output while it stood still): what is still scheduled then would be heard late, and is
// stopped. The frame heard at a moment of the context's clock is counted from the run playing
// then.
'use strict';

class ChunkQueue {
  // Plays into `destination`; a run starts `startAheadFrames` after the context's current frame.
  constructor(context, destination, startAheadFrames) {
    this.context = context;
    this.destination = destination;
    this.startAheadFrames = startAheadFrames;
    this.queued = 0;                 // the program's frame that follows the last chunk
    this.nextStart = -Infinity;      // the context's frame where the next chunk starts
    this.runs = [];                  // { frame, contextFrame, end }: each run's frames
    this.scheduled = [];             // { source, end }: the sources that may still play
  }

  // `first`: the program's frame of the chunk's first frame.
  push(chunk, first) {
    const context = this.context;
    const rate = context.sampleRate;
    const now = Math.ceil(context.currentTime * rate);
    this.scheduled = this.scheduled.filter((s) => s.end > now);
    const last = this.runs.at(-1);
    if (first !== this.queued && last !== undefined) {
      for (const s of this.scheduled) s.source.stop(now / rate);
      this.scheduled = [];
      this.nextStart = -Infinity;
      last.end = Math.max(last.frame, Math.min(last.end, last.frame + now - last.contextFrame));
    }
    if (this.nextStart < now + this.startAheadFrames) {
      this.nextStart = now + this.startAheadFrames;
      this.runs.push({ frame: first, contextFrame: this.nextStart, end: first });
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
    this.scheduled.push({ source, end: this.nextStart });
    this.queued = first + frames;
    this.runs.at(-1).end = this.queued;
  }

  // The program's frame played at `contextFrame` (fractional) of the context's clock: negative
  // before the first run, and a run's end in the silence after it, up to the next run. Past the
  // last run the count runs on with the context's clock: an output whose clock moves shows it,
  // though it has played all it was given (a context that stood still and then jumped on).
  frameAt(contextFrame) {
    let k = this.runs.length - 1;
    while (k > 0 && this.runs[k].contextFrame > contextFrame) --k;
    const run = this.runs[k];
    if (run === undefined) return -1;
    const frame = run.frame + contextFrame - run.contextFrame;
    return k + 1 < this.runs.length ? Math.min(frame, run.end) : frame;
  }
}
