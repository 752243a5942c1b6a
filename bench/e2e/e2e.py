#!/usr/bin/env python3
"""End-to-end runs of TalvexSnr (under Xvfb) and talvexctl monitor against the simulated reader.

  e2e.py bench [--seconds 30] [--rates 20,100,200]   the figures of docs/performance.md
  e2e.py soak --seconds S --rate R                    both programs side by side for S seconds
  e2e.py fill --seconds S --rate R [--slice 10]       the window's CPU slice by slice while the
                                                      graphs fill, restart and fill again
  e2e.py wine [--seconds 30] [--rate 20]             the window natively and TalvexSnr.exe
                                                      under Wine side by side (the windows
                                                      build's, scripts/windows-build.sh)
  e2e.py compare --against SRC [--trials 2] [--cpu N] this tree's window beside the window of
                                                      the tree at SRC (a clone or worktree),
                                                      trials alternating, in one run
  e2e.py mappings [--seconds 10] [--rate 20] [--floor]
                                                      the window's resident memory mapping by
                                                      mapping (/proc/PID/smaps) at the end of
                                                      a test; --floor: beside the floor's
  e2e.py floor [--trials 2] [--cpu N] [--floor-modes 3,3@75,off]
                                                      the window at each rate beside the floor,
                                                      a bare Qt Widgets window of its size
                                                      (talvex-qt-floor: 3 views ticking, idle),
                                                      trials alternating, each on a fresh X
                                                      server; CPU, peak RSS and first paint
                                                      (run with /usr/bin/python3: python3-xlib)
  e2e.py keepup [--seconds 20] [--rates 200,250,500] [--baud 230400] [--programs BUILD]
                                                      delay from the reader to the rows and the
                                                      reports lost, window (--log) and monitor,
                                                      on a line paced at --baud; --programs takes
                                                      TalvexSnr and talvexctl from another build

Each run gets its own simulated reader (talvex-e2e-sim, which reports how many reports it sent).
Measured per run: CPU seconds per second of monitoring (from /proc, all threads), RSS at start
and end and its peak, reports received and sent, gaps in inventoryCount (it counts one per
report), and for the window the time from start until it is shown. The bench also runs the
window's poll loop without a window (talvex-poll-loop) with the real, waiting receive path and
with the spinning reference, so that the saving is a measured ratio.
"""
import argparse
import json
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
BAUD = "115200"
SETTLE_S = 1.0  # after the test starts, before measuring
# The floor's wait from shown to measuring: about the window's (focus, Open, Start, settle).
FLOOR_SETTLE_S = 3.0
PROGRAMS = ("TalvexSnr", "talvexctl", "talvex-e2e-sim", "talvex-poll-loop")
FLOOR = "talvex-qt-floor"


def log(text):
    print(text, file=sys.stderr, flush=True)


class Build:
    def __init__(self, folder, source=ROOT):
        self.folder = pathlib.Path(folder)
        self.source = pathlib.Path(source)

    def make(self, *extra_targets):
        subprocess.run(["cmake", "-S", str(self.source), "-B", str(self.folder), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DTALVEX_TESTS=OFF",
                        "-DTALVEX_BENCH=ON", "-DTALVEX_GUI=ON"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(self.folder), "-j", "4", "--target", *PROGRAMS,
                        *extra_targets], check=True, stdout=subprocess.DEVNULL)

    def exe(self, name):
        sub = {"TalvexSnr": "app", "talvexctl": "cli"}.get(name, "bench/e2e")
        return str(self.folder / sub / name)


def task_cpu_seconds(pid):
    """CPU time of every thread of pid so far, from schedstat (nanoseconds)."""
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, IndexError, ValueError):
            pass
    return total / 1e9


def status_kib(pid, field):
    try:
        for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith(field + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


class Sim:
    def __init__(self, build, folder, rate, baud=BAUD, sent_log=None):
        self.link = str(pathlib.Path(folder) / f"reader-{rate}-{time.monotonic_ns()}")
        extra = ["--sent-log", sent_log] if sent_log else []
        self.proc = subprocess.Popen([build.exe("talvex-e2e-sim"), "--link", self.link,
                                      "--rate", str(rate), "--baud", str(baud), *extra],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.proc.stdout.readline()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        out, err = self.proc.communicate(timeout=20)
        lines = [l for l in out.splitlines() if l.startswith("{")]
        return json.loads(lines[-1]) if lines else {"reports_sent": -1}


class Xvfb:
    """A virtual X server on a display number that no other program holds.

    The number is chosen here, not by Xvfb's -displayfd search (the first free number, which on
    a shared machine another program may be about to take): a number whose lock file or socket
    exists is skipped, and one that Xvfb still cannot lock (taken meanwhile) is tried again with
    the next. Xvfb writes the number to the pipe once it accepts connections."""

    FIRST_DISPLAY = 200
    DISPLAYS = 700  # the numbers tried, from FIRST_DISPLAY plus a per-process offset
    ATTEMPTS = 30

    @staticmethod
    def taken(number):
        return (pathlib.Path(f"/tmp/.X{number}-lock").exists()
                or pathlib.Path(f"/tmp/.X11-unix/X{number}").exists())

    def candidates(self):
        start = os.getpid() % self.DISPLAYS  # parallel runs start apart
        for step in range(self.DISPLAYS):
            number = self.FIRST_DISPLAY + (start + step) % self.DISPLAYS
            if not self.taken(number):
                yield number

    def start(self, number):
        """The process serving :number once it is ready, or None when it could not start."""
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen",
                                 "0", "1280x800x24", "-nolisten", "tcp"],
                                pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            ready = f.readline().strip()  # empty when Xvfb ended without serving
        if ready == str(number):
            return proc
        proc.wait(timeout=10)
        return None

    def __enter__(self):
        for attempt, number in enumerate(self.candidates()):
            if attempt == self.ATTEMPTS:
                break
            self.proc = self.start(number)
            if self.proc is not None:
                self.display = f":{number}"
                self.runtime = tempfile.TemporaryDirectory()
                return self
        raise RuntimeError(f"Xvfb: no free display after {self.ATTEMPTS} attempts")

    def env(self):
        env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime.name)
        env.pop("QT_QPA_PLATFORM", None)
        return env

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        self.runtime.cleanup()


def xdotool(env, *args, timeout=30):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                          timeout=timeout).stdout.strip()


def end_process(proc, asked=False):
    """Ends proc: when it was asked to end already, 10 s for it to do so; then SIGTERM and 10 s
    more, then SIGKILL."""
    if asked:
        try:
            proc.wait(timeout=10)
            return
        except subprocess.TimeoutExpired:
            pass
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def start_shown(command, env, find=None, cpu=None, paint_display=None):
    """Starts command, pinned to core cpu (taskset) when given, and waits until its window is
    shown (xdotool search by find, else by the process id). Returns the process, the window and
    the start's figures: shown_s, the window's size, and with paint_display (an Xlib connection
    to the same server, first_paint.open_display) the times to the window mapped and to its
    first paint from X events, and the CPU used by the first paint."""
    pin = ["taskset", "-c", str(cpu)] if cpu is not None else []

    def start():
        return subprocess.Popen([*pin, *command], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    t0 = time.monotonic()
    figures = {}
    if paint_display is None:
        proc = start()
    else:
        from first_paint import watch_first_paint
        proc, mapped_s, painted_s, cpu_s = watch_first_paint(paint_display, start)
        figures.update(mapped_ms=round(mapped_s * 1000, 1),
                       first_paint_ms=round(painted_s * 1000, 1),
                       first_paint_cpu_ms=round(cpu_s * 1000, 1))
    try:
        wid = xdotool(env, "search", "--sync", "--onlyvisible",
                      *(find or ["--pid", str(proc.pid)]), timeout=60)
        if not wid:
            raise RuntimeError("the window did not appear")
    except BaseException:
        end_process(proc)
        raise
    figures["shown_s"] = round(time.monotonic() - t0, 3)
    wid = wid.splitlines()[0]
    geometry = dict(line.split("=") for line in
                    xdotool(env, "getwindowgeometry", "--shell", wid).splitlines())
    figures["size"] = f"{geometry['WIDTH']}x{geometry['HEIGHT']}"
    return proc, wid, figures


def inventory_counts(csv_text):
    counts = []
    for line in csv_text.splitlines()[1:]:
        fields = line.split(",")
        if len(fields) > 4 and fields[4].lstrip("-").isdigit():
            counts.append(int(fields[4]))
    return counts


def gaps(counts):
    return sum(1 for a, b in zip(counts, counts[1:]) if b != a + 1)


def resident_mappings(pid):
    """Resident kB per mapped file (or [heap], [anon], ...) of pid, with the anonymous part; the
    program's own file is named [program], so that two programs compare."""
    rows, name = {}, None
    program = os.readlink(f"/proc/{pid}/exe")
    for line in pathlib.Path(f"/proc/{pid}/smaps").read_text().splitlines():
        fields = line.split()
        if not fields[0].endswith(":"):  # a mapping's first line: range, perms, ..., path
            name = fields[5] if len(fields) > 5 else "[anon]"
            name = "[program]" if name == program else name
            rows.setdefault(name, {"rss_kib": 0, "anonymous_kib": 0})
        elif fields[0] in ("Rss:", "Anonymous:"):
            rows[name]["rss_kib" if fields[0] == "Rss:" else "anonymous_kib"] += int(fields[1])
    return rows


def run_window(build, xvfb, folder, rate, seconds, slice_s=None, sim=None, extra=(), cpu=None,
               wine=None, mappings=False, paint_display=None):
    """The window: start, wait until shown, select 115200, Open, Start, measure, Esc; pinned to
    core cpu (taskset) when given, its first paint timed with paint_display (start_shown). With
    wine (a WinePrefix), TalvexSnr.exe under Wine on a COM port linked to the reader."""
    sim = sim or Sim(build, folder, rate)
    env = xvfb.env()
    command = [build.exe("TalvexSnr"), "--port", sim.link, *extra]
    if wine:
        command = wine.command(sim.link, extra)
        env.update(wine.env())
    result = {"program": "window under Wine" if wine else "window", "rate": rate}
    # Wine's windows carry no process id: its window is the only one on its display.
    find = ["--name", "^Brisca TalvexSnr"] if wine else None
    try:
        proc, wid, shown = start_shown(command, env, find, cpu, paint_display)
    except BaseException:
        sim.stop()
        raise
    result.update(shown)
    try:
        xdotool(env, "windowfocus", "--sync", wid)
        time.sleep(0.5)
        # Focus starts on the port list: Tab to the baud list, Down to 115200, two Tabs to
        # Open; Start is three steps back from Open once enabled.
        xdotool(env, "key", "--window", wid, "--delay", "150", "Tab", "Down", "Tab", "Tab",
                "space")
        time.sleep(1.0)
        xdotool(env, "key", "--window", wid, "--delay", "150", "shift+Tab", "shift+Tab",
                "shift+Tab", "space")
        time.sleep(SETTLE_S)
        if slice_s:
            result["slices"] = [measure(proc.pid, slice_s)["cpu_per_s"]
                                for _ in range(max(1, int(seconds / slice_s)))]
        elif wine:
            server = wine.server_pid()
            cpu0 = task_cpu_seconds(server)
            result.update(measure(proc.pid, seconds))
            result["wineserver_cpu_per_s"] = round(
                (task_cpu_seconds(server) - cpu0) / result["measured_s"], 5)
        else:
            result.update(measure(proc.pid, seconds))
        if mappings:
            result["mappings"] = resident_mappings(proc.pid)
        xdotool(env, "key", "--window", wid, "Escape")
        end_process(proc, asked=True)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        result["sent"] = sim.stop()["reports_sent"]
    result["received"] = None  # the window keeps its reports to itself
    return result


def floor_arguments(mode):
    """talvex-qt-floor's arguments for a mode of --floor-modes: VIEWS[@MS], a number of views
    ticking (every MS ms; 50, the window's poll interval, without), or off: the idle floor."""
    if mode == "off":
        return ["--ticks", "off"]
    views, _, interval = mode.partition("@")
    return ["--views", views, *(["--interval", interval] if interval else [])]


def run_floor(build, xvfb, seconds, mode="3", cpu=None, paint_display=None, mappings=False):
    """The floor (talvex-qt-floor in mode): start, wait until shown, settle, measure, end."""
    proc, _, result = start_shown([build.exe(FLOOR), *floor_arguments(mode)], xvfb.env(),
                                  cpu=cpu, paint_display=paint_display)
    views, _, interval = mode.partition("@")
    result["program"] = ("floor idle" if mode == "off" else f"floor {views} views" +
                         (f" every {interval} ms" if interval else ""))
    try:
        time.sleep(FLOOR_SETTLE_S)
        result.update(measure(proc.pid, seconds))
        if mappings:
            result["mappings"] = resident_mappings(proc.pid)
    finally:
        end_process(proc)
    return result


class WinePrefix:
    """A Wine prefix of its own for TalvexSnr.exe (the windows build's, run by
    scripts/windows-wine.sh), booted without a display; the reader's link is its COM5."""

    def __init__(self, folder, exe):
        self.prefix = pathlib.Path(folder) / "wine-prefix"
        self.exe = str(pathlib.Path(exe).resolve())
        boot = dict(os.environ, **self.env())
        boot.pop("DISPLAY", None)
        subprocess.run([str(ROOT / "scripts" / "windows-wine.sh"), "wineboot", "-i"], env=boot,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Until the boot's session has ended: windows shown in it would go to no display.
        server = next(p for p in ("wineserver64", "wineserver", "/usr/lib/wine/wineserver64",
                                  "/usr/lib/wine/wineserver") if shutil.which(p))
        subprocess.run([server, "-w"], env=boot, check=True)

    def env(self):
        return {"WINEPREFIX": str(self.prefix), "WINEDLLOVERRIDES": "mscoree,mshtml="}

    def command(self, link, extra):
        com = self.prefix / "dosdevices" / "com5"
        if com.is_symlink():
            com.unlink()
        com.symlink_to(link)
        return [str(ROOT / "scripts" / "windows-wine.sh"), self.exe, "--port", "COM5", *extra]

    def server_pid(self):
        """The wineserver of this prefix (it serves all of the prefix's processes)."""
        for proc in pathlib.Path("/proc").iterdir():
            try:
                if (proc.name.isdigit() and (proc / "comm").read_text().startswith("wineserver")
                        and f"WINEPREFIX={self.prefix}".encode() in
                        (proc / "environ").read_bytes().split(b"\0")):
                    return int(proc.name)
            except OSError:
                pass
        raise RuntimeError("no wineserver for " + str(self.prefix))


def measure(pid, seconds):
    cpu0, rss0, t0 = task_cpu_seconds(pid), status_kib(pid, "VmRSS"), time.monotonic()
    time.sleep(seconds)
    cpu1, rss1, t1 = task_cpu_seconds(pid), status_kib(pid, "VmRSS"), time.monotonic()
    return {"cpu_per_s": round((cpu1 - cpu0) / (t1 - t0), 5), "rss_start_kib": rss0,
            "rss_end_kib": rss1, "peak_rss_kib": status_kib(pid, "VmHWM"),
            "measured_s": round(t1 - t0, 2)}


def run_monitor(build, folder, rate, seconds):
    sim = Sim(build, folder, rate)
    out = tempfile.TemporaryFile(mode="w+")
    proc = subprocess.Popen([build.exe("talvexctl"), "--port", sim.link, "--baud", BAUD,
                             "monitor", "--duration", str(seconds + SETTLE_S + 0.5)],
                            stdout=out, stderr=subprocess.DEVNULL)
    time.sleep(SETTLE_S)
    result = {"program": "monitor", "rate": rate}
    result.update(measure(proc.pid, seconds))
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = status
    result["sent"] = sim.stop()["reports_sent"]
    out.seek(0)
    counts = inventory_counts(out.read())
    result.update({"received": len(counts), "gaps": gaps(counts),
                   "missing": (counts[-1] - counts[0] + 1 - len(counts)) if counts else 0,
                   "exit": os.waitstatus_to_exitcode(status)})
    return result


def run_poll_loop(build, folder, rate, seconds, mode):
    sim = Sim(build, folder, rate)
    done = subprocess.run([build.exe("talvex-poll-loop"), "--port", sim.link, "--baud", BAUD,
                           "--seconds", str(seconds), "--mode", mode],
                          capture_output=True, text=True, timeout=seconds + 60)
    sent = sim.stop()["reports_sent"]
    r = json.loads(done.stdout.strip().splitlines()[-1])
    return {"program": f"poll-loop {mode}", "rate": rate,
            "cpu_per_s": round(r["cpu_s"] / r["wall_s"], 5), "received": r["received"],
            "sent": sent, "gaps": r["gaps"], "full_polls": r["full_polls"], "polls": r["polls"]}


def epoch_ms(stamp):
    """'2026-12-22T00:10:08.123Z' as ms since the epoch."""
    import datetime
    t = datetime.datetime.strptime(stamp, "%Y-%m-%dT%H:%M:%S.%fZ")
    return t.replace(tzinfo=datetime.timezone.utc).timestamp() * 1000.0


def keepup_figures(program, rate, rows_csv, sent_log):
    """Delay from each report's send to its row, and the reports lost between the first and
    the last row (the counts the sender used that no row holds)."""
    sent = {}
    for line in pathlib.Path(sent_log).read_text().splitlines():
        count, ms = line.split(",")
        sent[int(count)] = float(ms)
    rows = []
    for line in pathlib.Path(rows_csv).read_text().splitlines()[1:]:
        fields = line.split(",")
        if len(fields) == 12 and fields[4].isdigit():
            rows.append((int(fields[4]), epoch_ms(fields[0])))
    delays = sorted(ms - sent[c] for c, ms in rows if c in sent)
    counts = [c for c, _ in rows]
    seen = set(counts)
    expected = [c for c in sent if counts and counts[0] <= c <= counts[-1]]
    pick = lambda q: round(delays[min(len(delays) - 1, int(q * len(delays)))]) if delays else None
    return {"program": program, "rate": rate, "sent": len(expected), "received": len(rows),
            "lost": sum(1 for c in expected if c not in seen), "gaps": gaps(counts),
            "delay_median_ms": pick(0.5), "delay_p99_ms": pick(0.99),
            "delay_max_ms": round(delays[-1]) if delays else None,
            "rows_per_s": round(len(rows) / ((rows[-1][1] - rows[0][1]) / 1000.0), 1)
            if len(rows) > 1 else None}


def run_keepup(build, programs, xvfb, folder, rate, seconds, baud):
    results = []
    for program in ("window", "monitor"):
        sent_log = str(pathlib.Path(folder) / f"sent-{program}-{rate}.txt")
        rows_csv = str(pathlib.Path(folder) / f"rows-{program}-{rate}.csv")
        sim = Sim(build, folder, rate, baud, sent_log)
        if program == "window":
            run_window(programs, xvfb, folder, rate, seconds, sim=sim, extra=("--log", rows_csv))
        else:
            with open(rows_csv, "w") as out:
                subprocess.run([programs.exe("talvexctl"), "--port", sim.link, "--baud",
                                str(baud), "monitor", "--duration", str(seconds)],
                               stdout=out, stderr=subprocess.DEVNULL, timeout=seconds + 60)
            sim.stop()
        results.append(keepup_figures(program, rate, rows_csv, sent_log))
    return results


def table(rows, cols=("program", "rate", "cpu_per_s", "received", "sent", "gaps", "missing",
                      "rss_start_kib", "rss_end_kib", "peak_rss_kib", "shown_s")):
    print(" | ".join(cols))
    for r in rows:
        print(" | ".join("-" if r.get(c) is None else str(r.get(c)) for c in cols))


def compare(build, xvfb, folder, args):
    """This tree's window and the other tree's, trials alternating (ABBA) so that a drifting
    load falls on both alike; a fresh process for every trial, one X server."""
    if not args.against:
        sys.exit("e2e: compare needs --against SRC")
    builds = {"this": build, "other": Build(pathlib.Path(args.against) / "build" / "e2e",
                                            args.against)}
    builds["other"].make()
    rows = []
    for rate in [int(r) for r in args.rates.split(",")]:
        for trial in range(args.trials):
            for name in ("other", "this") if trial % 2 == 0 else ("this", "other"):
                log(f"e2e compare: {rate}/s, {name}, trial {trial + 1}, {args.seconds:g} s")
                r = run_window(builds[name], xvfb, folder, rate, args.seconds, cpu=args.cpu)
                r.update(program=f"window {name}", load=round(os.getloadavg()[0], 1))
                rows.append(r)
    table(rows, ("program", "rate", "cpu_per_s", "peak_rss_kib", "load"))
    for rate in sorted({r["rate"] for r in rows}):
        mean = {name: statistics.mean(r["cpu_per_s"] for r in rows if r["rate"] == rate and
                                      r["program"] == f"window {name}") for name in builds}
        print(f"{rate}/s: this {mean['this'] * 100:.3f} % of a core, other "
              f"{mean['other'] * 100:.3f} %, this / other {mean['this'] / mean['other']:.3f}")
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(rows, indent=1))


def floor(build, folder, args):
    """The window at each rate (against the simulated reader, as compare runs it) and the floor
    in each of --floor-modes, trials alternating (window first, then the reverse order), a fresh
    process on a fresh X server each, pinned to --cpu; first paint timed from X events."""
    from first_paint import open_display
    names = ["window", *args.floor_modes.split(",")]
    rows = []
    for rate in [int(r) for r in args.rates.split(",")]:
        for trial in range(args.trials):
            for name in names if trial % 2 == 0 else reversed(names):
                log(f"e2e floor: {rate}/s, {name}, trial {trial + 1}, {args.seconds:g} s")
                with Xvfb() as xvfb:
                    display = open_display(xvfb)
                    try:
                        if name == "window":
                            r = run_window(build, xvfb, folder, rate, args.seconds, cpu=args.cpu,
                                           paint_display=display)
                        else:
                            r = run_floor(build, xvfb, args.seconds, name, args.cpu, display)
                    finally:
                        display.close()
                r.update(rate=rate, load=round(os.getloadavg()[0], 1))
                rows.append(r)
    table(rows, ("program", "rate", "cpu_per_s", "peak_rss_kib", "mapped_ms", "first_paint_ms",
                 "first_paint_cpu_ms", "size", "load"))
    if len({r["size"] for r in rows}) > 1:
        log("e2e floor: the floor's window is not the window's size")
    for rate in sorted({r["rate"] for r in rows}):
        runs = {}
        for r in rows:
            if r["rate"] == rate:
                runs.setdefault(r["program"], []).append(r)
        window = statistics.mean(r["cpu_per_s"] for r in runs.pop("window"))
        for program, mine in runs.items():
            cpu = statistics.mean(r["cpu_per_s"] for r in mine)
            print(f"{rate}/s: window {window * 100:.3f} % of a core, {program} {cpu * 100:.3f} %, "
                  f"window - floor {(window - cpu) * 100:.3f} %" +
                  (f", window / floor {window / cpu:.2f}" if cpu else ""))
    by_program = {}
    for r in rows:
        by_program.setdefault(r["program"], []).append(r)
    for program, mine in by_program.items():
        print(f"{program}: peak RSS {min(r['peak_rss_kib'] for r in mine)} to "
              f"{max(r['peak_rss_kib'] for r in mine)} kB, first paint median "
              f"{statistics.median(r['first_paint_ms'] for r in mine):.1f} ms (CPU by then "
              f"{statistics.median(r['first_paint_cpu_ms'] for r in mine):.1f} ms), "
              f"{len(mine)} runs")
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(rows, indent=1))


def print_mappings(runs):
    """Resident kB per mapping of each run (a result with mappings), side by side, largest in the
    first run first; mappings under 64 kB in every run left out."""
    print(" ".join(f"{r['program'] + ' kB':>16} {'anonymous':>9}" for r in runs) + "  mapping")
    names = sorted({n for r in runs for n in r["mappings"]},
                   key=lambda n: -runs[0]["mappings"].get(n, {"rss_kib": 0})["rss_kib"])
    none = {"rss_kib": 0, "anonymous_kib": 0}
    for name in names:
        cells = [r["mappings"].get(name, none) for r in runs]
        if max(c["rss_kib"] for c in cells) >= 64:
            print(" ".join(f"{c['rss_kib']:16d} {c['anonymous_kib']:9d}" for c in cells) +
                  f"  {name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what",
                        choices=["bench", "soak", "fill", "keepup", "compare", "wine", "mappings",
                                 "floor"])
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--rates", default="20,100,200")
    parser.add_argument("--rate", type=float, default=20)
    parser.add_argument("--slice", type=float, default=10, help="seconds per slice (fill)")
    parser.add_argument("--build", default=str(ROOT / "build" / "e2e"))
    parser.add_argument("--json", help="also write the rows as JSON to this file")
    parser.add_argument("--baud", type=int, default=230400, help="line pace (keepup)")
    parser.add_argument("--programs", help="build folder of the programs measured (keepup)")
    parser.add_argument("--windows-exe", default=str(ROOT / "build" / "windows" / "TalvexSnr.exe"),
                        help="TalvexSnr.exe of the windows build (wine)")
    parser.add_argument("--against", help="source tree of the other window (compare)")
    parser.add_argument("--trials", type=int, default=2, help="trials per tree and rate (compare)")
    parser.add_argument("--cpu", type=int,
                        help="core the windows are pinned to (compare, floor)")
    parser.add_argument("--floor", action="store_true",
                        help="the floor's mappings beside the window's (mappings)")
    parser.add_argument("--floor-modes", default="3,off",
                        help="the floor's modes (floor): VIEWS[@MS], a number of views ticking "
                        "(every MS ms, else 50), or off: idle")
    args = parser.parse_args()

    build = Build(args.build)
    with_floor = args.what == "floor" or args.floor
    build.make(*([FLOOR] if with_floor else []))
    if args.what == "floor":
        with tempfile.TemporaryDirectory() as folder:
            floor(build, folder, args)
        return
    if args.what == "compare":
        with tempfile.TemporaryDirectory() as folder, Xvfb() as xvfb:
            compare(build, xvfb, folder, args)
        return
    if args.what == "keepup":
        programs = Build(args.programs) if args.programs else build
        rows = []
        with tempfile.TemporaryDirectory() as folder, Xvfb() as xvfb:
            for rate in [int(r) for r in args.rates.split(",")]:
                log(f"e2e keepup: {rate} reports/s at {args.baud} baud, {args.seconds:g} s")
                rows += run_keepup(build, programs, xvfb, folder, rate, args.seconds, args.baud)
        table(rows, ("program", "rate", "sent", "received", "lost", "gaps", "rows_per_s",
                     "delay_median_ms", "delay_p99_ms", "delay_max_ms"))
        if args.json:
            pathlib.Path(args.json).write_text(json.dumps(rows, indent=1))
        return
    rows = []
    with tempfile.TemporaryDirectory() as folder, Xvfb() as xvfb:
        if args.what == "bench":
            for rate in [int(r) for r in args.rates.split(",")]:
                log(f"e2e: {rate} reports/s, {args.seconds:g} s per run")
                rows.append(run_window(build, xvfb, folder, rate, args.seconds))
                rows.append(run_monitor(build, folder, rate, args.seconds))
                rows.append(run_poll_loop(build, folder, rate, args.seconds, "wait"))
                rows.append(run_poll_loop(build, folder, rate, args.seconds, "spin"))
        elif args.what == "fill":
            r = run_window(build, xvfb, folder, args.rate, args.seconds, args.slice)
            print(f"window at {args.rate:g}/s, CPU s per s in slices of {args.slice:g} s "
                  f"(the graphs restart every {999 / args.rate:.0f} s):")
            print(" ".join(f"{c:.5f}" for c in r["slices"]))
            return
        elif args.what == "mappings":
            runs = [run_window(build, xvfb, folder, args.rate, args.seconds, mappings=True)]
            if args.floor:
                runs.append(run_floor(build, xvfb, args.seconds, mappings=True))
            for r in runs:
                print(f"{r['program']} after {args.seconds:g} s (the window at {args.rate:g}/s): "
                      f"{r['rss_end_kib']} kB resident, peak {r['peak_rss_kib']} kB")
            print("per mapping (kB, of it anonymous):")
            print_mappings(runs)
            return
        elif args.what == "wine":
            # Natively and under Wine at the same time, each window on a display of its own.
            import concurrent.futures as cf
            wine = WinePrefix(folder, args.windows_exe)
            with Xvfb() as wine_xvfb, cf.ThreadPoolExecutor(2) as pool:
                n = pool.submit(run_window, build, xvfb, folder, args.rate, args.seconds)
                w = pool.submit(run_window, build, wine_xvfb, folder, args.rate, args.seconds,
                                wine=wine)
                rows = [n.result(), w.result()]
            table(rows, ("program", "rate", "cpu_per_s", "wineserver_cpu_per_s", "sent",
                         "rss_start_kib", "rss_end_kib", "peak_rss_kib", "shown_s"))
            return
        else:
            import concurrent.futures as cf
            with cf.ThreadPoolExecutor(2) as pool:
                w = pool.submit(run_window, build, xvfb, folder, args.rate, args.seconds)
                m = pool.submit(run_monitor, build, folder, args.rate, args.seconds)
                rows = [w.result(), m.result()]
    table(rows)
    if args.what == "bench":
        for rate in sorted({r["rate"] for r in rows}):
            spin = next(r for r in rows if r["rate"] == rate and r["program"] == "poll-loop spin")
            for r in rows:
                if r["rate"] == rate and r["program"] != "poll-loop spin" and r["cpu_per_s"]:
                    print(f"{rate}/s: {r['program']} uses 1/{spin['cpu_per_s'] / r['cpu_per_s']:.0f}"
                          f" of the spinning reference's CPU")
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(rows, indent=1))


if __name__ == "__main__":
    main()
