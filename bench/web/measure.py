#!/usr/bin/env python3
"""Measures the web version in headless Chromium (no GPU), each run a cold load in a fresh
profile, and prints medians:

  python3 bench/web/measure.py [--site build-web/site] [--runs 5] [--cpu-runs 3]
                               [--cpu-seconds 15] [--cpu-from 5] [--native build-test/intro]
                               [--window 1280,960]

- bytes to download: every file the page fetched, gzip-compressed (levels 6 and 9) as a static
  server would send it;
- time from navigation to the dialog (its phase set, and painted), and from the last key typed
  (N, 2 through the protocol) to the first canvas draw and to the first non-black picture;
- presented frames: intervals between canvas draws, and how many retraces each draw advanced;
- CPU share of the Chromium process tree over --cpu-seconds of the show (from /proc: utime +
  stime of every thread in the tree), silent and with sound (fake audio output), by process
  and its busiest threads, next to the native live machine under Xvfb (--native, silent; a
  path that is no file leaves it out);
- the audio latency the page reports; and the machine's load average while measuring.

--window sets the browser's window size: the GPU process's share (software compositing of the
scaled canvas) grows with it.
"""

import argparse
import gzip
import os
import pathlib
import statistics
import subprocess
import sys
import time
import urllib.parse

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True  # no compiled copies left in the source tree
sys.path.insert(0, str(ROOT / "tests" / "machines" / "web"))

from browser import Browser  # noqa: E402
from site_server import SiteServer  # noqa: E402

PROBE = (pathlib.Path(__file__).resolve().parent / "probe.js").read_text()
TICKS = os.sysconf("SC_CLK_TCK")
CPU_FROM_SECONDS = [5]  # CPU is sampled from this far into the show (--cpu-from)
WINDOW_FLAGS = []  # --window-size for every browser, from the command line


def load_average():
    return pathlib.Path("/proc/loadavg").read_text().split()[:3]


def median(values):
    return statistics.median(values) if values else float("nan")


# ---- bytes ------------------------------------------------------------------------------------
def download_sizes(site, server, urls):
    """Every file of the site: whether this load fetched it, its size raw and gzip-compressed."""
    own = server.origin + "/"
    fetched = {
        urllib.parse.urlparse(url).path.lstrip("/") or "index.html"
        for url in urls
        if url.startswith(own)
    }
    sizes = {}
    for file in sorted(site.rglob("*")):
        if file.is_file():
            data = file.read_bytes()
            path = file.relative_to(site).as_posix()
            sizes[path] = (path in fetched, len(data), len(gzip.compress(data, 6)),
                           len(gzip.compress(data, 9)))
    return sizes


# ---- one timed cold load ---------------------------------------------------------------------
def timed_load(site, seconds_of_show):
    """Opens the page, types N 2, watches the show for a while; returns what the probe saw."""
    with SiteServer(site) as server, Browser(extra_flags=WINDOW_FLAGS) as browser:
        browser.add_script_on_load(PROBE)
        browser.navigate(server.url("/index.html"))
        browser.wait_for("window.introTest && introTest.phase === 'dialog'", 20)
        time.sleep(0.3)
        browser.type_keys("n2")
        browser.wait_for("__probe.firstPicture !== undefined", 20)
        time.sleep(seconds_of_show)
        probe = browser.evaluate("__probe")
        sizes = download_sizes(site, server, browser.requested_urls())
        errors = browser.console_errors()
    return probe, sizes, errors


def longest_stall_after(frames, moment):
    later = [t for t in frames if t >= moment]
    return max((b - a for a, b in zip(later, later[1:])), default=0.0)


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else float("nan")


def draw_statistics(probe):
    """Intervals between canvas draws and the retraces each advanced, from the first picture
    on; the intervals between animation frames."""
    draws = [d for d in probe["draws"] if d[0] >= probe["firstPicture"]]
    intervals = [b[0] - a[0] for a, b in zip(draws, draws[1:])]
    steps = [b[1] - a[1] for a, b in zip(draws, draws[1:]) if a[1] is not None and b[1] is not None]
    frames = probe["frames"]
    frame_intervals = [b - a for a, b in zip(frames, frames[1:])]
    return intervals, steps, frame_intervals


# ---- CPU ----------------------------------------------------------------------------------------
def tree_cpu_ticks(pids):
    """CPU ticks of processes (their ids) or of single threads (PID/task/TID, their place under
    /proc)."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total


def sample_cpu(groups, seconds):
    """CPU share of one core of each group of processes over the same `seconds`; a group is a
    function naming its processes now."""
    before = {name: {pid: tree_cpu_ticks([pid]) for pid in pids()} for name, pids in groups.items()}
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    shares = {}
    for name, pids in groups.items():
        after = {pid: tree_cpu_ticks([pid]) for pid in pids()}
        used = sum(ticks - before[name].get(pid, 0) for pid, ticks in after.items())
        shares[name] = 100.0 * used / TICKS / elapsed
    return shares


def web_cpu(site, sound, seconds):
    query = "answers=y" if sound else "answers=n2"
    with SiteServer(site) as server, Browser(sound, WINDOW_FLAGS) as browser:
        browser.navigate(server.url("/index.html?" + query))
        browser.wait_for("window.introTest && introTest.phase === 'show'", 30)
        shares = thread_shares(browser, seconds)
        audio = browser.evaluate("introTest.audio")
    return sum(shares.values()), shares, audio


def thread_shares(browser, seconds):
    """The CPU share of each thread of the browser's tree ('kind/name') over `seconds`, from
    CPU_FROM_SECONDS after the show started."""
    time.sleep(CPU_FROM_SECONDS[0])
    threads = threads_by_name(browser.process_ids())
    return sample_cpu({name: (lambda t=tids: t) for name, tids in threads.items()}, seconds)


def threads_by_name(pids):
    """The threads of the processes, each as PID/task/TID, grouped as 'kind/name' (Chromium's role
    of the process, the thread's name)."""
    threads = {}
    for pid in pids:
        kind = process_kind(pid)
        for task in pathlib.Path(f"/proc/{pid}/task").glob("*"):
            try:
                name = (task / "comm").read_text().strip()
            except OSError:
                continue
            threads.setdefault(f"{kind}/{name}", []).append(f"{pid}/task/{task.name}")
    return threads


def process_kind(pid):
    """Chromium's name for the process's role: browser, renderer, gpu-process, a utility's
    service, zygote."""
    try:
        # Chromium rewrites its children's command lines with spaces between the arguments.
        args = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").split()
    except OSError:
        return "gone"
    flags = dict(
        a.decode(errors="replace").split("=", 1) for a in args if a.startswith(b"--") and b"=" in a
    )
    kind = flags.get("--type", "browser")
    return flags.get("--utility-sub-type", kind).split(".")[0] if kind == "utility" else kind


def native_cpu(program, seconds):
    """The native live machine in a private Xvfb, answered N 2 on its input, silent sound;
    None when it did not run through the window (no display to be had)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end],
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    display = os.read(read_end, 64).decode().strip()
    os.close(read_end)
    try:
        env = {**os.environ, "DISPLAY": ":" + display, "SDL_AUDIODRIVER": "dummy"}
        env.pop("WAYLAND_DISPLAY", None)
        intro = subprocess.Popen(
            [program], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env
        )
        intro.stdin.write(b"n2")
        intro.stdin.close()
        time.sleep(CPU_FROM_SECONDS[0] + 1)
        shares = sample_cpu({"intro": lambda: [intro.pid], "xvfb": lambda: [xvfb.pid]}, seconds)
        ran = intro.poll() is None
        intro.terminate()
        intro.wait(timeout=10)
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)
    return (shares["intro"], shares["intro"] + shares["xvfb"]) if ran else None


def native_cpu_runs(program, seconds, runs):
    results = []
    for _ in range(3 * runs):
        result = native_cpu(program, seconds)
        if result:
            results.append(result)
        if len(results) == runs:
            break
    return results


# ---- the report -------------------------------------------------------------------------------
def report_loads(site, runs):
    loads = [timed_load(site, 6) for _ in range(runs)]
    probes = [p for p, _, _ in loads]
    sizes = loads[-1][1]
    print(f"Cold loads: {runs} ({' '.join(WINDOW_FLAGS)});"
          f" load average {' '.join(load_average())}")
    print("The site's files (bytes: raw, gzip -6, gzip -9; * = fetched by a silent run):")
    for path, (fetched, raw, six, nine) in sizes.items():
        print(f"  {path:30}{'*' if fetched else ' '} {raw:9} {six:9} {nine:9}")
    totals = [sum(s[k] for s in sizes.values()) for k in range(1, 4)]
    print(f"  {'all':31} {totals[0]:9} {totals[1]:9} {totals[2]:9}  (target < 744 KB)")
    dialog = [p["phases"].get("dialog") for p in probes]
    painted = [p["phases"].get("dialog painted") for p in probes]
    print(f"Navigation to dialog: median {median(dialog):.1f} ms (painted {median(painted):.1f} ms)"
          f"  runs {[round(v, 1) for v in dialog]}")
    show = [p["phases"]["show"] - p["keys"][-1] for p in probes if "show" in p["phases"]]
    print(f"Last key to the show's phase: median {median(show):.1f} ms")
    first_draw = [p["draws"][0][0] - p["keys"][-1] for p in probes if p["draws"]]
    first_picture = [p["firstPicture"] - p["keys"][-1] for p in probes]
    print(f"Last key to first canvas draw: median {median(first_draw):.1f} ms;"
          f" to first non-black picture: median {median(first_picture):.1f} ms")
    stalls = [longest_stall_after(p["frames"], p["keys"][-1]) for p in probes]
    print(f"Longest gap between animation frames after the last key (the page busy):"
          f" median {median(stalls):.1f} ms  runs {[round(v) for v in stalls]}")
    for k, probe in enumerate(probes):
        intervals, steps, frame_intervals = draw_statistics(probe)
        histogram = {s: steps.count(s) for s in sorted(set(steps))}
        print(f"  run {k + 1}: draws {len(intervals) + 1}, interval median"
              f" {median(intervals):.2f} ms, 95 % {percentile(intervals, 0.95):.2f} ms,"
              f" max {max(intervals, default=0):.1f} ms;"
              f" animation frames median {median(frame_intervals):.2f} ms, 95 %"
              f" {percentile(frame_intervals, 0.95):.2f} ms, max {max(frame_intervals):.1f} ms;"
              f" retraces per draw {histogram}")
    errors = sorted({e for _, _, errs in loads for e in errs})
    print(f"Console errors: {errors or 'none'}")


def by_process(thread_shares):
    kinds = {}
    for name, share in thread_shares.items():
        kind = name.split("/", 1)[0]
        kinds[kind] = kinds.get(kind, 0) + share
    return kinds


def busiest_threads(runs, count):
    """The `count` threads with the highest median share over runs (each a map of thread to
    share), as 'name share' text."""
    names = {name for threads in runs for name in threads}
    busiest = sorted(((median([t.get(n, 0) for t in runs]), n) for n in names), reverse=True)
    return ", ".join(f"{n} {share:.1f}" for share, n in busiest[:count])


def report_cpu(site, runs, seconds, native):
    print(f"CPU over {seconds} s of the show, from {CPU_FROM_SECONDS[0]} s in"
          f" (load average before: {' '.join(load_average())})")
    for sound in (False, True):
        results = [web_cpu(site, sound, seconds) for _ in range(runs)]
        shares = [share for share, _, _ in results]
        label = "with sound (fake output)" if sound else "silent (N 2)"
        print(f"  Chromium tree, {label}: median {median(shares):.1f} % of one core"
              f"  runs {[round(s, 1) for s in shares]}")
        if results:
            by_kind = [by_process(threads) for _, threads, _ in results]
            kinds = sorted({kind for shares_by_kind in by_kind for kind in shares_by_kind})
            split = {k: round(median([b.get(k, 0) for b in by_kind]), 1) for k in kinds}
            print(f"    by process (medians, %): {split}")
            print("    busiest threads (medians, %): "
                  + busiest_threads([threads for _, threads, _ in results], 7))
        if sound and results:
            print(f"  audio the page reports: {results[-1][2]}")
    if native:
        results = native_cpu_runs(native, seconds, runs)
        print(f"  native live machine (Xvfb, silent): median"
              f" {median([a for a, _ in results]):.1f} % (with Xvfb"
              f" {median([b for _, b in results]):.1f} %)"
              f"  runs {[(round(a, 1), round(b, 1)) for a, b in results]}")
    print(f"Load average after: {' '.join(load_average())}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=str(ROOT / "build-web" / "site"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cpu-runs", type=int, default=3)
    parser.add_argument("--cpu-seconds", type=float, default=15)
    parser.add_argument("--cpu-from", type=float, default=5, help="seconds into the show")
    parser.add_argument("--native", default=str(ROOT / "build-test" / "intro"))
    parser.add_argument("--window", default="1280,960", help="the browser's window, W,H")
    args = parser.parse_args()
    WINDOW_FLAGS.append("--window-size=" + args.window)
    CPU_FROM_SECONDS[0] = args.cpu_from
    site = pathlib.Path(args.site)
    if not (site / "index.html").is_file():
        sys.exit(f"no site at {site}: build it with ./web.sh --build-only")
    native = args.native if pathlib.Path(args.native).is_file() else None
    report_loads(site, args.runs)
    report_cpu(site, args.cpu_runs, args.cpu_seconds, native)


if __name__ == "__main__":
    main()
