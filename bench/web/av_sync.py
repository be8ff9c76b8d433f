#!/usr/bin/env python3
"""Measures how the page's picture and sound keep time with each other and with the virtual
machine, over whole shows in one engine (headless Chromium by default; its sound into a private
PulseAudio null sink, as a viewer's browser plays into a sound server), and prints medians:

  python3 bench/web/av_sync.py [--site build-web/site] [--reference build-test/tests/machines/web/web-reference]
                               [--runs 3] [--engine chromium|firefox|webkit]

Both are recorded on one clock (the page's performance.now()):
- the picture: the moment each new picture is put on the canvas (its animation frame; the
  compositor shows it at the following refresh), and which scanout it is;
- the sound as the page believes it is heard: every 20 ms, the program frame the audio output
  plays, from where the page scheduled each chunk on the context's clock and the context's
  output timestamp (which frame of its clock reaches the speaker when);
- the sound as it reaches the sound server, from outside the browser: the sink's monitor,
  recorded with the arrival time of each read (taken to the page's clock through the wall
  clock both share), its program frames found from the first sound in it, which is the first
  sound of the virtual machine's render (the music plays on without a gap in a show without
  stalls).

A picture belongs to a moment of the show (its first retrace on the virtual machine) and so
does a sound frame (its place after the sound's start there). The A/V offset of a new picture
is how much later its sound is heard than the picture is drawn, in ms (positive: the sound is
late); it is reported as the median per step of the show (steps of at least a second) and over
the whole show, by the page's own clock and as the sound reached the server. Also reported,
silent and with sound: the show's length on the page against the virtual machine's (from its
first picture to its last), and how long the first picture stays; with sound, the time from the
key that answers Y to the first sound at the server, and how long before its music the first
picture is drawn. The picture's own way to the screen (the compositor's refresh after the draw,
the display's latency) is not seen here: the page's draws stand for it.
"""

import argparse
import array
import bisect
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True  # no compiled copies left in the source tree
sys.path.insert(0, str(ROOT / "tests" / "machines" / "web"))

import engines  # noqa: E402
import intro_page  # noqa: E402
import show_frames  # noqa: E402

TIME = "12:34:56.78"
SHOW_SECONDS = 70
RETRACE_MS = 1000 / 70
LEVEL = 64  # of 32767: a recorded sample beyond it is sound
STEP_RETRACES = 70  # steps of at least a second get a figure of their own

# Records each canvas draw (time, the latest scanout's hash) and the sound heard every 20 ms.
PROBE = """
window.avProbe = { draws: [], heard: [] };
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  const scanouts = window.introTest && introTest.scanouts;
  if (scanouts && scanouts.length) avProbe.draws.push([performance.now(), scanouts.at(-1)[1]]);
  return put.apply(this, args);
};
setInterval(() => {
  const audio = window.introPage && introPage.audio;
  if (!audio || audio.context === null || audio.context.state !== 'running') return;
  const frame = audio.heardFrame();
  if (frame >= 0) avProbe.heard.push([performance.now(), frame]);
}, 20);
"""


def reference(program, answers):
    with tempfile.TemporaryDirectory(prefix="intro-av-ref-") as folder:
        sound = pathlib.Path(folder) / "sound.f32"
        out = subprocess.run(
            [program, "--answers", answers, "--time", TIME, "--sound-seconds", "10",
             "--sound-file", str(sound)],
            cwd=folder, check=True, capture_output=True, timeout=300,
        ).stdout
        samples = array.array("f", sound.read_bytes())
    native = json.loads(out)
    loud = [i // 2 for i, v in enumerate(samples) if abs(v) * 32767 > LEVEL]
    native["firstSoundFrame"] = loud[0] if loud else None
    return native


def run_page(site, engine, sound):
    """The probe's records, the scanouts and, with sound, the key's time (page clock, ms) and
    the sink's recording with the offset from its monotonic times to the page's clock."""
    with engines.site_server(site, engine, head_script=PROBE) as server, \
            engines.launch(sound, engine) as browser:
        query = f"time={TIME}" + ("" if sound else "&answers=n2")
        browser.navigate(intro_page.address(server, query))
        recording, key_ms, to_page_ms = None, None, None
        if sound:
            intro_page.wait_for_phase(browser, ["dialog"], 30)
            recording = browser.null_sink.record()
            # The page's clock against this process's: the wall clock both read.
            origin = browser.evaluate("performance.timeOrigin")
            to_page_ms = (time.time() - time.monotonic()) * 1000 - origin
            key_ms = time.monotonic() * 1000 + to_page_ms
            browser.type_keys("y")
        intro_page.wait_for_phase(browser, ["show", "ended", "error"], 30)
        if intro_page.wait_for_phase(browser, ["ended", "error"], 2 * SHOW_SECONDS) != "ended":
            raise RuntimeError("the show did not end")
        page = browser.evaluate("({probe: avProbe, scanouts: introTest.scanouts})", timeout=60)
        if recording is not None:
            recording.stop()
        page.update(recording=recording, key_ms=key_ms, to_page_ms=to_page_ms)
        return page


def heard_outside(page, native):
    """(page time, program frame) of the sound as it reached the sink, one a read, from its
    first sound on; None when nothing was heard."""
    recording = page["recording"]
    first = recording.first_sound(LEVEL)
    if first is None or native["firstSoundFrame"] is None:
        return None
    shift = native["firstSoundFrame"] - first
    return [(at * 1000 + page["to_page_ms"], frames - 1 + shift)
            for at, frames in recording._reads if frames - 1 >= first]


def first_retraces(native):
    """Each picture of the virtual machine's show, collapsed, with the retrace it begins."""
    return show_frames.runs(native["scanouts"])


def new_pictures(draws, native_runs):
    """(draw time, virtual machine retrace) of each draw of a new picture, matched in order."""
    hashes = [h for h, _ in native_runs]
    matched, at, last = [], 0, None
    for drawn, h in draws:
        if h == last:
            continue
        last = h
        try:
            k = hashes.index(h, at)
        except ValueError:
            continue
        matched.append((drawn, native_runs[k][1]))
        at = k + 1
    return matched


def heard_at(heard, at):
    """The frame heard at `at`, interpolated between the samples around it (None outside)."""
    times = [t for t, _ in heard]
    k = bisect.bisect_left(times, at)
    if k == 0 or k == len(times):
        return None
    (t0, f0), (t1, f1) = heard[k - 1], heard[k]
    return f0 + (f1 - f0) * (at - t0) / (t1 - t0)


def offsets(page, native, heard):
    """The A/V offset (ms, positive: sound late) of every new picture, with its retrace, by the
    sound `heard` ((time, frame) pairs)."""
    start = native["audioStartRetrace"]
    found = []
    for drawn, retrace in new_pictures(page["probe"]["draws"], first_retraces(native)):
        frame = heard_at(heard, drawn)
        if frame is None:
            continue
        due_frame = (retrace - start) * 48000 / 70
        found.append((retrace, (due_frame - frame) / 48))
    return found


def start_figures(page, native, heard):
    """(ms from the key to the first sound at the sink, ms by which the first picture is drawn
    before its music is heard there)."""
    first_sound_ms = page["recording"].time_of(page["recording"].first_sound(LEVEL)) * 1000
    first_sound_ms += page["to_page_ms"]
    draws = new_pictures(page["probe"]["draws"], first_retraces(native))
    drawn, retrace = draws[0]
    due_frame = (retrace - native["audioStartRetrace"]) * 48000 / 70
    times = [t for t, _ in heard]
    frames = [f for _, f in heard]
    k = bisect.bisect_left(frames, due_frame)
    music_ms = times[min(k, len(times) - 1)] - (frames[min(k, len(frames) - 1)] - due_frame) / 48
    return first_sound_ms - page["key_ms"], music_ms - drawn


def per_step(native, found):
    figures = {}
    for step, begin, end in show_frames.step_spans(native["steps"]):
        if end - begin >= STEP_RETRACES:
            values = [ms for retrace, ms in found if begin <= retrace < end]
            if values:
                figures[step] = statistics.median(values)
    return figures


def timeline(page, native):
    """(the show's length on the page - on the virtual machine, ms; how much longer the first
    picture stays on the page, ms), from the first picture to the last distinct one."""
    page_runs = show_frames.runs(page["scanouts"])
    native_runs = first_retraces(native)
    native_hashes = [h for h, _ in native_runs]
    first_page = page_runs[0][1]
    last_page, last_native = None, None
    at = 0
    for h, retrace in page_runs:
        if h in native_hashes[at:]:
            at = native_hashes.index(h, at)
            last_page, last_native = retrace, native_runs[at][1]
    length = (last_page - first_page) - (last_native - native_runs[0][1])
    first_hold = (page_runs[1][1] - first_page) - (native_runs[1][1] - native_runs[0][1])
    return length * RETRACE_MS, first_hold * RETRACE_MS


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=str(ROOT / "build-web" / "site"))
    parser.add_argument("--reference", default=str(ROOT / "build-test" / "tests" / "machines" / "web" / "web-reference"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
    args = parser.parse_args()
    print(f"{args.engine}; load average before: {os.getloadavg()}")
    for what, answers, sound in (("silent", "n2", False), ("with sound", "y", True)):
        native = reference(args.reference, answers)
        lengths, holds, medians, outside, starts, steps = [], [], [], [], [], {}
        for _ in range(args.runs):
            page = run_page(args.site, args.engine, sound)
            length, hold = timeline(page, native)
            lengths.append(length)
            holds.append(hold)
            if sound:
                found = offsets(page, native, page["probe"]["heard"])
                medians.append(statistics.median(ms for _, ms in found))
                for step, ms in per_step(native, found).items():
                    steps.setdefault(step, []).append(ms)
                heard = heard_outside(page, native)
                if heard is None:
                    print("  nothing reached the sound server")
                    continue
                outside.append(statistics.median(ms for _, ms in offsets(page, native, heard)))
                starts.append(start_figures(page, native, heard))
        print(f"{what}: show length on the page - virtual machine, ms (median of {args.runs} runs):"
              f" {statistics.median(lengths):+.1f} (runs {', '.join(f'{v:+.1f}' for v in lengths)})")
        print(f"{what}: first picture held longer than on the virtual machine, ms:"
              f" {statistics.median(holds):+.1f} (runs {', '.join(f'{v:+.1f}' for v in holds)})")
        if sound:
            print(f"{what}: A/V offset, sound after picture, ms, median by run, by the page's clock:"
                  f" {', '.join(f'{v:+.1f}' for v in medians)}")
            print(f"{what}: the same as the sound reached the sound server:"
                  f" {', '.join(f'{v:+.1f}' for v in outside)}")
            print(f"{what}: key to the first sound at the server, ms:"
                  f" {', '.join(f'{k:.0f}' for k, _ in starts)}")
            print(f"{what}: first picture drawn before its music reached the server, ms:"
                  f" {', '.join(f'{m:+.0f}' for _, m in starts)}")
            for step, values in steps.items():
                print(f"    {step:28s} {statistics.median(values):+6.1f}")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
