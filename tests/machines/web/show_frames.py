"""Holding the page's scanouts against the virtual machine's.

The page runs on a real clock, so a retrace there may show a picture for one retrace more or
less than the virtual machine did where the script waits on the music; the pictures themselves,
and their order, are the same. So the checks work on hashes with consecutive repeats collapsed,
and on pictures that stay for several retraces."""

import itertools

HOLD_RETRACES = 8  # a picture that stays this long is a moment worth finding on the page
STRETCH_RETRACES = 70  # steps of at least a second are compared picture by picture
EDGE_PICTURES = 3  # pictures at the ends of a step, where its timing meets the music's


def runs(scanouts):
    """(hash, first retrace) of each picture with consecutive repeats collapsed."""
    return [(h, next(group)[0]) for h, group in itertools.groupby(scanouts, key=lambda s: s[1])]


def step_spans(steps):
    """(step, first retrace, end retrace) for each step of the script but the last marker."""
    return [(s, begin, end) for (s, begin), (_, end) in zip(steps, steps[1:]) if end > begin]


def moments(steps, scanouts):
    """For every step with a picture that stays HOLD_RETRACES or more: (step, hash, retrace) of
    its longest such picture (the first of equals)."""
    chosen = []
    for step, begin, end in step_spans(steps):
        best = None
        run_start, run_hash, run_length = None, None, 0
        for retrace, h in scanouts:
            if not begin <= retrace < end:
                continue
            if h != run_hash:
                run_start, run_hash, run_length = retrace, h, 0
            run_length += 1
            if run_length >= HOLD_RETRACES and (best is None or run_length > best[0]):
                best = (run_length, h, run_start)
        if best:
            chosen.append((step, best[1], best[2]))
    return chosen


def stretches(steps, scanouts):
    """For every step of at least STRETCH_RETRACES with more than one picture: (step, its
    collapsed pictures without EDGE_PICTURES at either end, the retrace each of them begins)."""
    chosen = []
    for step, begin, end in step_spans(steps):
        if end - begin < STRETCH_RETRACES:
            continue
        pictures = runs([(r, h) for r, h in scanouts if begin <= r < end])
        pictures = pictures[EDGE_PICTURES:-EDGE_PICTURES]
        if len(pictures) > 1:
            chosen.append((step, [h for h, _ in pictures], [r for _, r in pictures]))
    return chosen


def foreign_pictures(scanouts, native_scanouts):
    """(retrace, hash) of each picture in `scanouts` that the virtual machine never shows."""
    known = {h for _, h in native_scanouts}
    return [(r, h) for h, r in runs(scanouts) if h not in known]


def in_native_order(scanouts, native_scanouts):
    """True when the pictures of `scanouts` that the virtual machine shows come in its order
    (some of its pictures may be skipped)."""
    native = [h for h, _ in runs(native_scanouts)]
    known = set(native)
    return find_in_order(native, [h for h, _ in runs(scanouts) if h in known]) is not None


def missing_retraces(retraces):
    """The ranges (first, last) of retraces absent between the first and the last given."""
    return [(a + 1, b - 1) for a, b in zip(retraces, retraces[1:]) if b > a + 1]


def first_difference(haystack, run, start=0):
    """Where `run` stops matching `haystack` from the first place it begins after `start`:
    (index in run, what the haystack has there or None), or None when run[0] never appears."""
    try:
        at = haystack.index(run[0], start)
    except ValueError:
        return None
    k = 0
    while k < len(run) and at + k < len(haystack) and haystack[at + k] == run[k]:
        k += 1
    return k, haystack[at + k] if at + k < len(haystack) else None


def find_in_order(haystack, needles):
    """Index in `haystack` of each needle, each found after the one before; None once one is
    missing."""
    found, at = [], 0
    for needle in needles:
        try:
            at = haystack.index(needle, at)
        except ValueError:
            return None
        found.append(at)
        at += 1
    return found


def find_run(haystack, run, start=0):
    """The first index from `start` where `run` appears contiguously in `haystack`, or None."""
    at = start
    while True:
        try:
            at = haystack.index(run[0], at)
        except ValueError:
            return None
        if haystack[at : at + len(run)] == run:
            return at
        at += 1
