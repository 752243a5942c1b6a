#!/usr/bin/env python3
"""Soak with faults: the window and talvexctl monitor, both reconnecting, each against its own
simulated reader that vanishes every PERIOD seconds and comes back GONE seconds later.

  fault_soak.py [--seconds 3600] [--rate 100] [--period 300] [--gone 10]

The device vanishes as an unplugged adapter does: the simulator ends (its pseudo-terminal hangs
up) and a new one starts on the same link, so each appearance is a segment whose reports count
from 1. The window records with --log, monitor writes CSV; both rows carry the host time.
Per program: reports received against sent in each segment, gaps inside segments (reports lost
while the device was there), time from the device's return to the first new row, CPU while
waiting and over the run, RSS at start and end and its peak.
"""
import argparse
import datetime
import json
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import e2e  # noqa: E402  (the builds, simulator, Xvfb and /proc readers of the e2e runs)


class CyclingDevice:
    """A simulated reader on one link that vanishes every period seconds, for gone seconds."""

    def __init__(self, build, folder, name, rate, period, gone):
        self.build, self.rate, self.period, self.gone = build, rate, period, gone
        self.link = str(pathlib.Path(folder) / name)
        self.appearances = []  # {"start": utc seconds, "sent": reports} per appearance
        self.stop_event = threading.Event()
        self.sim = self._appear()
        self.thread = threading.Thread(target=self._cycle, daemon=True)

    def present(self):
        return "sent" not in self.appearances[-1]

    def _appear(self):
        sim = e2e.Sim.__new__(e2e.Sim)
        sim.link = self.link
        sim.proc = subprocess.Popen([self.build.exe("talvex-e2e-sim"), "--link", self.link,
                                     "--rate", str(self.rate), "--baud", e2e.BAUD],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        sim.proc.stdout.readline()
        self.appearances.append({"start": time.time()})
        return sim

    def vanish(self):
        if self.present():
            self.appearances[-1]["sent"] = self.sim.stop()["reports_sent"]

    def _cycle(self):
        while not self.stop_event.wait(self.period):
            self.vanish()
            if self.stop_event.wait(self.gone):
                return
            self.sim = self._appear()

    def begin(self):
        self.thread.start()

    def end(self):
        self.stop_event.set()
        self.thread.join()
        self.vanish()


def read_rows(path):
    """(utc seconds, inventoryCount) of every row of a report log."""
    rows = []
    for line in pathlib.Path(path).read_text().splitlines()[1:]:
        fields = line.split(",")
        if len(fields) != 12:
            continue
        stamp = datetime.datetime.strptime(fields[0], "%Y-%m-%dT%H:%M:%S.%fZ")
        rows.append((stamp.replace(tzinfo=datetime.timezone.utc).timestamp(), int(fields[4])))
    return rows


def segments(rows):
    """Rows split where the count starts again (a new appearance of the device)."""
    parts = []
    for stamp, count in rows:
        if not parts or count <= parts[-1][-1][1]:
            parts.append([])
        parts[-1].append((stamp, count))
    return parts


def summarize(name, device, rows, cpu, rss):
    parts = segments(rows)
    sent = [a["sent"] for a in device.appearances]
    inner_gaps = sum(1 for p in parts for a, b in zip(p, p[1:]) if b[1] != a[1] + 1)
    missing_inside = sum(p[-1][1] - p[0][1] + 1 - len(p) for p in parts)
    resumes = []
    for appearance in device.appearances[1:]:
        later = [p[0][0] for p in parts if p[0][0] >= appearance["start"] - 0.5]
        if later:
            resumes.append(round(min(later) - appearance["start"], 2))
    return {
        "program": name,
        "appearances": len(device.appearances),
        "segments": len(parts),
        "sent": sum(sent),
        "received": len(rows),
        "lost": sum(sent) - len(rows),
        "lost_per_vanish": [s - len(p) for s, p in zip(sent, parts)],
        "gaps_inside": inner_gaps,
        "missing_inside": missing_inside,
        "resume_s": resumes,
        **cpu,
        **rss,
    }


def cpu_figures(pid, t_start, cpu_start, samples):
    total = e2e.task_cpu_seconds(pid) - cpu_start
    wall = time.monotonic() - t_start
    waiting = [(c1 - c0) / (t1 - t0) for (t0, c0, t1, c1) in samples if t1 > t0]
    return {"cpu_per_s": round(total / wall, 5),
            "cpu_per_s_waiting": round(max(waiting), 5) if waiting else None}


def watch_waits(pid, device, samples, stop):
    """Samples CPU across each absence, skipping its first 3 s (the failing polls)."""
    known = 0
    while not stop.is_set():
        appearances = len(device.appearances)
        if not device.present() and appearances > known:
            known = appearances
            time.sleep(3.0)
            t0, c0 = time.monotonic(), e2e.task_cpu_seconds(pid)
            while not device.present() and not stop.is_set():
                time.sleep(0.05)
            t1, c1 = time.monotonic(), e2e.task_cpu_seconds(pid)
            samples.append((t0, c0, t1, c1))
        time.sleep(0.05)


def rss_figures(pid, rss_start):
    return {"rss_start_kib": rss_start, "rss_end_kib": e2e.status_kib(pid, "VmRSS"),
            "peak_rss_kib": e2e.status_kib(pid, "VmHWM")}


def start_window(build, xvfb, link, log_path):
    env = xvfb.env()
    proc = subprocess.Popen([build.exe("TalvexSnr"), "--port", link, "--reconnect", "--log",
                             log_path], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    wid = e2e.xdotool(env, "search", "--sync", "--onlyvisible", "--pid", str(proc.pid))
    wid = wid.splitlines()[0] if wid else ""
    if not wid:
        raise RuntimeError("the window did not appear")
    e2e.xdotool(env, "windowfocus", "--sync", wid)
    time.sleep(0.5)
    e2e.xdotool(env, "key", "--window", wid, "--delay", "150", "Tab", "Down", "Tab", "Tab",
                "space")
    time.sleep(1.0)
    e2e.xdotool(env, "key", "--window", wid, "--delay", "150", "shift+Tab", "shift+Tab",
                "shift+Tab", "space")
    return proc, wid, env


def run(args):
    build = e2e.Build(args.build)
    build.make()
    results = []
    with tempfile.TemporaryDirectory() as folder, e2e.Xvfb() as xvfb:
        window_dev = CyclingDevice(build, folder, "window-reader", args.rate, args.period,
                                   args.gone)
        monitor_dev = CyclingDevice(build, folder, "monitor-reader", args.rate, args.period,
                                    args.gone)
        window_log = str(pathlib.Path(folder) / "window.csv")
        monitor_log = str(pathlib.Path(folder) / "monitor.csv")
        window, wid, env = start_window(build, xvfb, window_dev.link, window_log)
        with open(monitor_log, "w") as out:
            monitor = subprocess.Popen([build.exe("talvexctl"), "--port", monitor_dev.link,
                                        "--baud", e2e.BAUD, "monitor", "--reconnect",
                                        "--quiet"], stdout=out, stderr=subprocess.PIPE,
                                       text=True)
            time.sleep(e2e.SETTLE_S)
            stop = threading.Event()
            measured = []
            for proc, device in ((window, window_dev), (monitor, monitor_dev)):
                samples = []
                threading.Thread(target=watch_waits, args=(proc.pid, device, samples, stop),
                                 daemon=True).start()
                measured.append((proc, device, samples, time.monotonic(),
                                 e2e.task_cpu_seconds(proc.pid),
                                 e2e.status_kib(proc.pid, "VmRSS")))
            window_dev.begin()
            monitor_dev.begin()
            e2e.log(f"fault soak: {args.seconds:g} s at {args.rate:g}/s, vanishing every "
                    f"{args.period:g} s for {args.gone:g} s")
            time.sleep(args.seconds)
            figures = []
            for proc, device, samples, t0, c0, r0 in measured:
                figures.append((cpu_figures(proc.pid, t0, c0, samples),
                                rss_figures(proc.pid, r0)))
            stop.set()
            # The programs end first (Esc, SIGINT): their stop sequence still finds the device.
            e2e.xdotool(env, "key", "--window", wid, "Escape")
            monitor.send_signal(signal.SIGINT)
            for proc in (window, monitor):
                try:
                    proc.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    proc.kill()
            window_dev.end()
            monitor_dev.end()
        results.append(summarize("window", window_dev, read_rows(window_log), *figures[0]))
        results.append(summarize("talvexctl monitor", monitor_dev, read_rows(monitor_log),
                                 *figures[1]))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=3600)
    parser.add_argument("--rate", type=float, default=100)
    parser.add_argument("--period", type=float, default=300)
    parser.add_argument("--gone", type=float, default=10)
    parser.add_argument("--build", default=str(e2e.ROOT / "build" / "e2e"))
    args = parser.parse_args()
    for row in run(args):
        print(json.dumps(row))


if __name__ == "__main__":
    main()
