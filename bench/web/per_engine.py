#!/usr/bin/env python3
"""Measures the web version in each browser engine the tests drive (Chromium and Firefox
headless, WebKit under a private Xvfb), each run a cold load in a fresh profile, and prints
medians per engine:

  python3 bench/web/per_engine.py [--site build-web/site] [--engines chromium,firefox,webkit]
                                  [--runs 5] [--show-runs 3] [--cpu-seconds 15]
                                  [--reference PATH]  (build-test/tests/machines/web/web-reference)

- load to dialog: from navigation to the dialog's phase, and to the next animation frame
  (painted), from bench/web/probe.js, which the test server puts first into the page;
- CPU share of one core of the browser's process tree over --cpu-seconds of the show, from
  5 s in (from /proc: utime + stime): silent (typed N 2) and with sound (typed Y: Chromium's
  fake output, Firefox into a private PulseAudio null sink, which is counted apart, WebKit's
  own output without a sound server); WebKit's tree is its WebDriver, MiniBrowser and web
  processes, with the Xvfb apart;
- the pictures of each silent whole show against the virtual machine's (web-reference): how
  many the page showed, how many of them the virtual machine never shows, whether they come
  in its order, and how many of its pictures the page skipped;
- the machine's load average while measuring.
"""

import argparse
import os
import pathlib
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True  # no compiled copies left in the source tree
sys.path.insert(0, str(ROOT / "tests" / "machines" / "web"))

import engines  # noqa: E402
import intro_page  # noqa: E402
import show_frames  # noqa: E402
from measure import load_average, median, sample_cpu  # noqa: E402

PROBE = (pathlib.Path(__file__).resolve().parent / "probe.js").read_text()
SHOW_SETTLE_SECONDS = 5  # CPU is sampled from this far into the show
SHOW_SECONDS = 70
ANSWERS, TIME = "n2", "12:34:56.78"


def cold_load(site, engine):
    """Navigation to the dialog, and to the frame painted after it, in ms."""
    with engines.site_server(site, engine, PROBE) as server, engines.launch(name=engine) as browser:
        browser.navigate(server.url("/index.html"))
        browser.wait_for("window.__probe && __probe.phases['dialog painted'] !== undefined", 30)
        phases = browser.evaluate("__probe.phases")
    return phases["dialog"], phases["dialog painted"]


def process_name(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "gone"


def browser_cpu(browser, seconds, apart):
    """The CPU share of the browser's tree, of its processes by name (keys "by NAME"), and of
    each process named in `apart`, over the same seconds."""
    by_name = {}
    for pid in browser.process_ids():
        by_name.setdefault(process_name(pid), []).append(pid)
    groups = {"browser": browser.process_ids}
    groups.update({f"by {name}": (lambda pids=pids: pids) for name, pids in by_name.items()})
    groups.update({name: (lambda pid=pid: [pid]) for name, pid in apart.items()})
    return sample_cpu(groups, seconds)


def split_line(results):
    """The medians of the by-name shares, largest first."""
    names = {k for r in results for k in r if k.startswith("by ")}
    split = {k[3:]: round(median([r.get(k, 0) for r in results]), 1) for k in names}
    return dict(sorted(split.items(), key=lambda item: -item[1]))


def sound_cpu(site, engine, seconds):
    with engines.site_server(site, engine) as server, engines.launch(True, engine) as browser:
        browser.navigate(server.url("/index.html"))
        intro_page.wait_for_phase(browser, ["dialog"], 30)
        browser.type_keys("y")
        intro_page.wait_for_phase(browser, ["show"], 30)
        time.sleep(SHOW_SETTLE_SECONDS)
        shares = browser_cpu(browser, seconds, browser.helpers)
        shares["audio"] = browser.evaluate("introTest.audio.state")
    return shares


def silent_show(site, engine, seconds):
    """One whole silent show: the CPU shares over `seconds` of it, and its scanouts."""
    query = f"time={TIME}"
    with engines.site_server(site, engine) as server, engines.launch(name=engine) as browser:
        browser.navigate(intro_page.address(server, query))
        intro_page.wait_for_phase(browser, ["dialog"], 30)
        browser.type_keys(ANSWERS)
        intro_page.wait_for_phase(browser, ["show"], 30)
        time.sleep(SHOW_SETTLE_SECONDS)
        shares = browser_cpu(browser, seconds, browser.helpers)
        intro_page.wait_for_phase(browser, ["ended", "error"], 2 * SHOW_SECONDS)
        scanouts = browser.evaluate("introTest.scanouts", timeout=120)
    return shares, scanouts


def compare_pictures(web_scanouts, native_scanouts):
    """(pictures shown, the page's retraces of those the virtual machine never shows, whether
    the others come in its order, how many of its pictures the page skipped)."""
    shown = {h for h, _ in show_frames.runs(web_scanouts)}
    foreign = [r for r, _ in show_frames.foreign_pictures(web_scanouts, native_scanouts)]
    in_order = show_frames.in_native_order(web_scanouts, native_scanouts)
    skipped = len({h for _, h in native_scanouts} - shown)
    return len(show_frames.runs(web_scanouts)), foreign, in_order, skipped


def shares_line(results, key):
    values = [r[key] for r in results if key in r]
    return f"{median(values):.1f} %  runs {[round(v, 1) for v in values]}" if values else ""


def report_engine(site, engine, args, native):
    print(f"== {engine} (load average {' '.join(load_average())})")
    loads = [cold_load(site, engine) for _ in range(args.runs)]
    dialog = [d for d, _ in loads]
    painted = [p for _, p in loads]
    print(f"  navigation to dialog: median {median(dialog):.1f} ms (painted"
          f" {median(painted):.1f} ms)  runs {[round(v) for v in dialog]}")
    shows = [silent_show(site, engine, args.cpu_seconds) for _ in range(args.show_runs)]
    cpu = [shares for shares, _ in shows]
    print(f"  CPU, silent show, browser tree: {shares_line(cpu, 'browser')}")
    print(f"    by process (medians, %): {split_line(cpu)}")
    for helper in ("xvfb",):
        if any(helper in c for c in cpu):
            print(f"    {helper} apart: {shares_line(cpu, helper)}")
    for k, (_, scanouts) in enumerate(shows):
        shown, foreign, in_order, skipped = compare_pictures(scanouts, native)
        print(f"  show {k + 1}: {shown} pictures, {len(foreign)} not the virtual machine's"
              f" (at the page's retraces {foreign}),"
              f" {'in' if in_order else 'NOT in'} its order; {skipped} of its pictures skipped")
    sound = [sound_cpu(site, engine, args.cpu_seconds) for _ in range(args.show_runs)]
    print(f"  CPU, show with sound, browser tree: {shares_line(sound, 'browser')}"
          f"  audio {sorted({s['audio'] for s in sound})}")
    print(f"    by process (medians, %): {split_line(sound)}")
    for helper in ("xvfb", "null sink"):
        if any(helper in s for s in sound):
            print(f"    {helper} apart: {shares_line(sound, helper)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=str(ROOT / "build-web" / "site"))
    parser.add_argument("--engines", default=",".join(engines.ENGINES))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--show-runs", type=int, default=3)
    parser.add_argument("--cpu-seconds", type=float, default=15)
    reference = ROOT / "build-test" / "tests" / "machines" / "web" / "web-reference"
    parser.add_argument("--reference", default=str(reference))
    args = parser.parse_args()
    site = pathlib.Path(args.site)
    if not (site / "index.html").is_file():
        sys.exit(f"no site at {site}: build it with ./web.sh --build-only")
    os.environ["INTRO_WEB_REFERENCE"] = args.reference
    native = intro_page.reference("--answers", ANSWERS, "--time", TIME)["scanouts"]
    print(f"virtual machine: {len(show_frames.runs(native))} pictures;"
          f" cores {os.cpu_count()}")
    for engine in args.engines.split(","):
        report_engine(site, engine, args, native)
    print(f"load average after: {' '.join(load_average())}")


if __name__ == "__main__":
    main()
