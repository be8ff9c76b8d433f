#!/usr/bin/env python3
"""What headless Chromium (no GPU) itself costs to show the show's pictures, next to the page:

  python3 bench/web/floor.py [--site build-web/site] [--runs 3] [--cpu-seconds 60]
                             [--cpu-from 5] [--window 1280,960]

One silent show (N 2) is loaded first and every canvas draw it makes is recorded: its time from
the first draw and the rectangle drawn. replay.html then makes the same draws at the same times
on the same canvas and style, without the program or its timers; with sound, it plays noise on
an audio context made as the page's is (the fake output, as measure.py's). The CPU share of the
browser's process tree is sampled over the same stretch of the show in both, alternating runs,
silent and with sound, by busiest thread: the replay's share is the floor of presenting these
pictures at the browser's frame rate (and of an output that plays); what the page costs above
it is the program, the page's script and the feeding of the sound.
"""

import argparse
import json
import pathlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no compiled copies left in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import measure  # noqa: E402
from measure import Browser, SiteServer, median  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent

# Installed before the page's scripts: notes every draw's time and its dirty rectangle.
RECORDER = """
(() => {
  const draws = (window.__draws = []);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    draws.push([performance.now(), ...rest.slice(2)]);
    return put.call(this, image, ...rest);
  };
})();
"""


def record_draws(site):
    """Every draw of one whole silent show: [ms from the first draw, left, top, width, height]."""
    with SiteServer(site) as server, Browser(False, measure.WINDOW_FLAGS) as browser:
        browser.add_script_on_load(RECORDER)
        browser.navigate(server.url("/index.html?answers=n2"))
        browser.wait_for("window.introTest && introTest.phase === 'ended'", 120)
        draws = browser.evaluate("__draws")
    start = draws[0][0]
    return [[t - start, *rect] for t, *rect in draws]


def replay_cpu(folder, sound, seconds):
    with SiteServer(folder) as server, Browser(sound, measure.WINDOW_FLAGS) as browser:
        browser.navigate(server.url("/replay.html" + ("?sound" if sound else "")))
        browser.wait_for("window.replay && replay.started", 30)
        shares = measure.thread_shares(browser, seconds)
    return sum(shares.values()), shares


def summary(label, results):
    totals = [total for total, _ in results]
    print(f"  {label}: median {median(totals):.1f} % of one core  runs {[round(t, 1) for t in totals]}")
    print("    busiest threads (medians, %): "
          + measure.busiest_threads([threads for _, threads in results], 6))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=str(measure.ROOT / "build-web" / "site"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cpu-seconds", type=float, default=60)
    parser.add_argument("--cpu-from", type=float, default=5, help="seconds into the show")
    parser.add_argument("--window", default="1280,960", help="the browser's window, W,H")
    args = parser.parse_args()
    measure.WINDOW_FLAGS.append("--window-size=" + args.window)
    measure.CPU_FROM_SECONDS[0] = args.cpu_from
    site = pathlib.Path(args.site)
    if not (site / "index.html").is_file():
        sys.exit(f"no site at {site}: build it with ./web.sh --build-only")

    draws = record_draws(site)
    area = sum(w * h for _, _, _, w, h in draws) / (320 * 200)
    print(f"Recorded {len(draws)} draws over {draws[-1][0] / 1000:.2f} s, {area:.0f} whole"
          f" pictures' worth of pixels; load average {' '.join(measure.load_average())}")
    with tempfile.TemporaryDirectory(prefix="intro-replay-") as folder:
        folder = pathlib.Path(folder)
        shutil.copy(HERE / "replay.html", folder)
        shutil.copy(site / "page.css", folder)
        (folder / "draws.json").write_text(json.dumps(draws))
        results = {}
        for _ in range(args.runs):
            for sound in (False, True):
                total, threads, _ = measure.web_cpu(site, sound, args.cpu_seconds)
                results.setdefault(("page", sound), []).append((total, threads))
                results.setdefault(("replay", sound), []).append(
                    replay_cpu(folder, sound, args.cpu_seconds))
    print(f"CPU over {args.cpu_seconds} s from {args.cpu_from} s into the show ({args.window}):")
    for sound in (False, True):
        summary("the page, " + ("with sound (Y)" if sound else "silent (N 2)"), results["page", sound])
        summary("its draws replayed without the program" + (", noise playing" if sound else ""),
                results["replay", sound])
    print(f"Load average after: {' '.join(measure.load_average())}")


if __name__ == "__main__":
    main()
