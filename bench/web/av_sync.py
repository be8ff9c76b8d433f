#!/usr/bin/env python3
"""Measures how the page's picture and sound keep time with each other and with the virtual
machine, over whole shows in headless Chromium (fake audio output), and prints medians:

  python3 bench/web/av_sync.py [--site build-web/site] [--reference build-test/tests/machines/web/web-reference]
                               [--runs 3]

Both are recorded on the page's one clock (performance.now()):
- the picture: the moment each new picture is put on the canvas (its animation frame; the
  compositor shows it at the following refresh), and which scanout it is;
- the sound: every 20 ms, the program frame the audio output plays, from where the page
  scheduled each chunk on the context's clock and the context's output timestamp (which frame
  of its clock reaches the speaker when).

A picture belongs to a moment of the show (its first retrace on the virtual machine) and so
does a sound frame (its place after the sound's start there). The A/V offset of a new picture
is how much later its sound is heard than the picture is drawn, in ms (positive: the sound is
late); it is reported as the median per step of the show (steps of at least a second) and over
the whole show. Also reported, silent and with sound: the show's length on the page against the
virtual machine's (from its first picture to its last), and how long the first picture stays.
"""

import argparse
import bisect
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True  # no compiled copies left in the source tree
sys.path.insert(0, str(ROOT / "tests" / "machines" / "web"))

import intro_page  # noqa: E402
import show_frames  # noqa: E402
from browser import Browser  # noqa: E402
from site_server import SiteServer  # noqa: E402

TIME = "12:34:56.78"
SHOW_SECONDS = 70
RETRACE_MS = 1000 / 70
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
        out = subprocess.run(
            [program, "--answers", answers, "--time", TIME],
            cwd=folder, check=True, capture_output=True, timeout=300,
        ).stdout
    return json.loads(out)


def run_page(site, answers, sound):
    with SiteServer(site) as server, Browser(sound) as browser:
        browser.add_script_on_load(PROBE)
        browser.navigate(intro_page.address(server, f"answers={answers}&time={TIME}"))
        intro_page.wait_for_phase(browser, ["show", "ended", "error"], 30)
        if intro_page.wait_for_phase(browser, ["ended", "error"], 2 * SHOW_SECONDS) != "ended":
            raise RuntimeError("the show did not end")
        return browser.evaluate("({probe: avProbe, scanouts: introTest.scanouts})", timeout=60)


def first_retraces(native):
    """Each picture of the virtual machine's show, collapsed, with the retrace it begins."""
    return show_frames.runs(native["scanouts"])


def new_pictures(draws, native_runs):
    """(draw time, virtual machine retrace) of each draw of a new picture, matched in order."""
    hashes = [h for h, _ in native_runs]
    matched, at, last = [], 0, None
    for time, h in draws:
        if h == last:
            continue
        last = h
        try:
            k = hashes.index(h, at)
        except ValueError:
            continue
        matched.append((time, native_runs[k][1]))
        at = k + 1
    return matched


def heard_at(heard, time):
    """The frame heard at `time`, interpolated between the samples around it (None outside)."""
    times = [t for t, _ in heard]
    k = bisect.bisect_left(times, time)
    if k == 0 or k == len(times):
        return None
    (t0, f0), (t1, f1) = heard[k - 1], heard[k]
    return f0 + (f1 - f0) * (time - t0) / (t1 - t0)


def offsets(page, native):
    """The A/V offset (ms, positive: sound late) of every new picture, with its retrace."""
    start = native["audioStartRetrace"]
    found = []
    for time, retrace in new_pictures(page["probe"]["draws"], first_retraces(native)):
        frame = heard_at(page["probe"]["heard"], time)
        if frame is None:
            continue
        due_frame = (retrace - start) * 48000 / 70
        found.append((retrace, (due_frame - frame) / 48))
    return found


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
    args = parser.parse_args()
    print(f"load average before: {os.getloadavg()}")
    for what, answers, sound in (("silent", "n2", False), ("with sound", "y", True)):
        native = reference(args.reference, answers)
        lengths, holds, medians, steps = [], [], [], {}
        for _ in range(args.runs):
            page = run_page(args.site, answers, sound)
            length, hold = timeline(page, native)
            lengths.append(length)
            holds.append(hold)
            if sound:
                found = offsets(page, native)
                medians.append(statistics.median(ms for _, ms in found))
                for step, ms in per_step(native, found).items():
                    steps.setdefault(step, []).append(ms)
        print(f"{what}: show length on the page - virtual machine, ms (median of {args.runs} runs):"
              f" {statistics.median(lengths):+.1f} (runs {', '.join(f'{v:+.1f}' for v in lengths)})")
        print(f"{what}: first picture held longer than on the virtual machine, ms:"
              f" {statistics.median(holds):+.1f} (runs {', '.join(f'{v:+.1f}' for v in holds)})")
        if sound:
            print(f"{what}: A/V offset, sound after picture, ms, median by run:"
                  f" {', '.join(f'{v:+.1f}' for v in medians)}")
            for step, values in steps.items():
                print(f"    {step:28s} {statistics.median(values):+6.1f}")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
