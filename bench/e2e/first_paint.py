#!/usr/bin/python3
"""Start of TalvexSnr to its first paint, timed from X events under Xvfb.

  first_paint.py [--runs 10] [--build build/e2e] [--floor] [-- ARGS...]

Watches the X server as a second client: SubstructureNotify on the root window gives each
top-level window's CreateNotify and MapNotify; a DAMAGE object created on every new window
reports the first drawing that reaches it (the window's first paint, copied from its backing
store). Each run starts the program afresh and reports, from just before the start, the time
to the window mapped and to its first damage; with --floor each run also starts the floor, a
bare Qt Widgets window of the window's size (talvex-qt-floor, e2e.py floor). Needs Debian's
python3-xlib (run with the system python3: /usr/bin/python3) and Xvfb.
"""
import argparse
import os
import pathlib
import select
import statistics
import subprocess
import sys
import time

import Xlib.X
import Xlib.display
import Xlib.ext.damage as xdamage

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from e2e import ROOT, Xvfb, end_process, task_cpu_seconds  # noqa: E402

TIMEOUT_S = 10.0


def watch_first_paint(display, start):
    """Calls start(), which starts the program and returns its Popen, and watches the X server
    until the program's first window is mapped and painted. Returns the process, still running,
    with the seconds from the start to its MapNotify and to the first DamageNotify of a mapped
    window, and the CPU seconds the program had used by then (all its threads; less sensitive to
    the load of a shared machine than the wall times). The program is ended when that fails."""
    root = display.screen().root
    root.change_attributes(event_mask=Xlib.X.SubstructureNotifyMask)
    display.sync()
    damage_event = display.extension_event.DamageNotify
    t0 = time.monotonic()
    proc = start()
    mapped_at = None
    mapped = set()
    result = None
    try:
        while time.monotonic() - t0 < TIMEOUT_S and result is None:
            if not display.pending_events():
                select.select([display.fileno()], [], [], 0.05)
                if not display.pending_events():
                    continue
            event = display.next_event()
            now = time.monotonic() - t0
            if event.type == Xlib.X.CreateNotify:
                event.window.damage_create(xdamage.DamageReportNonEmpty)
                display.flush()
            elif event.type == Xlib.X.MapNotify:
                mapped.add(event.window.id)
                if mapped_at is None:
                    mapped_at = now
            elif event.type == damage_event and event.drawable.id in mapped:
                result = (mapped_at, now, task_cpu_seconds(proc.pid))
    finally:
        root.change_attributes(event_mask=Xlib.X.NoEventMask)
        display.sync()
        while display.pending_events():
            display.next_event()
        if result is None:
            end_process(proc)
    if result is None:
        raise RuntimeError("no window was mapped and painted in time")
    return (proc, *result)


def open_display(xvfb):
    """An Xlib connection to the server of xvfb (an e2e.Xvfb) that can watch for damage."""
    display = Xlib.display.Display(xvfb.display)
    if not display.has_extension("DAMAGE"):
        sys.exit("first_paint: the X server has no DAMAGE extension")
    display.damage_query_version()
    return display


def one_run(display, env, command):
    """Seconds to the window mapped and to its first paint, and the CPU used by then, of a fresh
    start of command."""
    proc, *result = watch_first_paint(
        display, lambda: subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
    end_process(proc)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--build", default=str(ROOT / "build" / "e2e"))
    parser.add_argument("--floor", action="store_true",
                        help="each run also starts the floor, talvex-qt-floor (order alternating)")
    parser.add_argument("args", nargs="*", help="arguments for TalvexSnr")
    args = parser.parse_args()
    programs = {"window": [pathlib.Path(args.build) / "app" / "TalvexSnr", *args.args]}
    if args.floor:
        programs["floor"] = [pathlib.Path(args.build) / "bench" / "e2e" / "talvex-qt-floor"]
    for command in programs.values():
        if not command[0].exists():
            sys.exit(f"first_paint: {command[0]} is not built")
    with Xvfb() as xvfb:
        env = xvfb.env()
        display = open_display(xvfb)
        runs = {name: [] for name in programs}
        for n in range(args.runs):
            names = list(programs) if n % 2 == 0 else list(reversed(programs))
            for name in names:
                mapped_at, painted_at, cpu = one_run(display, env, [str(a) for a in programs[name]])
                runs[name].append((mapped_at, painted_at, cpu))
                print(f"run {n + 1}{', ' + name if args.floor else ''}: mapped "
                      f"{mapped_at * 1000:.1f} ms, first paint {painted_at * 1000:.1f} ms, CPU "
                      f"by then {cpu * 1000:.1f} ms", flush=True)
                time.sleep(0.3)
        for name, results in runs.items():
            maps, paints, cpus = zip(*results)
            print(f"{name + ', ' if args.floor else ''}median of {args.runs}: mapped "
                  f"{statistics.median(maps) * 1000:.1f} ms, first paint "
                  f"{statistics.median(paints) * 1000:.1f} ms (min {min(paints) * 1000:.1f}, "
                  f"max {max(paints) * 1000:.1f}), CPU by the first paint "
                  f"{statistics.median(cpus) * 1000:.1f} ms")


if __name__ == "__main__":
    os.environ.pop("QT_QPA_PLATFORM", None)
    main()
