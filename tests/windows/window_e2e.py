#!/usr/bin/python3
"""The real window through a whole test on a virtual X display, against a simulated reader.

  window_e2e.py --work DIR --sim SIM --render RENDER [--wine WINE_RUN --com N] -- WINDOW...

WINDOW... starts the window (the program and any options before --port); with --wine it is a
Windows program, run by WINE_RUN (scripts/windows-wine.sh) on COM port N, a dosdevices link to
the simulated reader, else it gets the reader's device path. The run: Open, Start, the graphs
filling, Stop, a setting (the modulation depth's Set), Close, Esc. Checked:
  - the window's requests, in order, against the expected ones (--requests FILE, if given),
  - the recording (--log) against the reports the reader sent, row for row, less those that
    came after the last poll,
  - each of the three graphs on screen against talvex-render's picture of that recording,
    pixel for pixel (--mask-text: outside the read-out cells, for a build whose read-out text
    is not drawn as on Linux),
  - with --wine, the About entry's menu from the system menu: Alt+Space opens it and its About
    entry opens the About box.
Writes DIR/requests.hex (for --requests of another run) and DIR/screen-*.png on a failure.
--start-only: the window (no reader, no options) is shown and Esc ends it with status 0.
"""
import argparse
import os
import pathlib
import signal
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, display as xdisplay

# The virtual X server and xdotool of the end-to-end figures.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "bench" / "e2e"))
from e2e import Xvfb, xdotool  # noqa: E402

CAPTION = "Brisca TalvexSnr"
ABOUT_CAPTION = "关于 TalvexSnr"
MESSAGE_CAPTION = "TalvexSnr"
FILL_S = 3.0  # graphs filling between Start and Stop
UNREAD_AT_STOP_MAX = 4  # reports sent after the last poll: 50 ms gap, a poll, Stop's answer


class Failure(Exception):
    pass


def log(text):
    print(f"window-e2e: {text}", file=sys.stderr, flush=True)


def find_window(env, name, seconds):
    out = xdotool(env, "search", "--sync", "--onlyvisible", "--name", f"^{name}$",
                  timeout=seconds)
    if not out:
        raise Failure(f'no window "{name}" appeared')
    return out.splitlines()[0]


def keys(env, *names):
    xdotool(env, "key", "--delay", "150", *names)


# ---- Pictures: the screen through Xlib, talvex-render's PNG files by a small decoder ----

def screen_rgb(display_name):
    """The whole screen as (width, height, rows of RGB bytes)."""
    d = xdisplay.Display(display_name)
    try:
        root = d.screen().root
        geometry = root.get_geometry()
        w, h = geometry.width, geometry.height
        raw = root.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF).data  # BGRX, 32 bits a pixel
    finally:
        d.close()
    rows = []
    for y in range(h):
        line = raw[y * w * 4:(y + 1) * w * 4]
        rgb = bytearray(w * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    return w, h, rows


def read_png(path):
    """An 8-bit RGB or RGBA PNG as (width, height, rows of RGB bytes)."""
    data = pathlib.Path(path).read_bytes()
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise Failure(f"{path}: not an 8-bit RGB(A) PNG")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if bpp == 3 else bytes(x for i, x in enumerate(line) if i % 4 != 3))
    return w, h, rows


def find_picture(screen, picture):
    """Where picture lies on screen, pixel for pixel, or None."""
    sw, sh, srows = screen
    pw, ph, prows = picture
    for y in range(sh - ph + 1):
        start = 0
        while (x := srows[y].find(prows[0], start)) >= 0:
            start = x + 1
            if x % 3 == 0 and all(srows[y + i][x:x + pw * 3] == prows[i] for i in range(ph)):
                return x // 3, y
    return None


def differing_pixels(screen, picture, at):
    sw, sh, srows = screen
    pw, ph, prows = picture
    x0, y0 = at
    count = 0
    for i in range(ph):
        s = srows[y0 + i][x0 * 3:(x0 + pw) * 3]
        count += sum(1 for j in range(pw) if s[j * 3:j * 3 + 3] != prows[i][j * 3:j * 3 + 3])
    return count


# ---- The run ----

def start_sim(args, work):
    link = work / "reader"
    sim = subprocess.Popen([args.sim, "--link", str(link), "--out", str(work)],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if not sim.stdout.readline():
        raise Failure("the simulated reader did not start: " + sim.stderr.read())
    return sim, link


def stop_sim(sim):
    sim.send_signal(signal.SIGTERM)
    _, err = sim.communicate(timeout=20)
    if sim.returncode != 0:
        raise Failure(f"the simulated reader failed: {err}")


def window_command(args, link, recording):
    if args.wine:
        prefix = pathlib.Path(os.environ["WINEPREFIX"])
        com = prefix / "dosdevices" / f"com{args.com}"
        if com.is_symlink() or com.exists():
            com.unlink()
        com.symlink_to(link)
        return [args.wine, *args.window, "--port", f"COM{args.com}", "--log",
                "Z:" + str(recording).replace("/", "\\")]
    return [*args.window, "--port", str(link), "--log", str(recording)]


def drive_cycle(env, wid):
    """Open, Start, the graphs filling, Stop, a setting (the modulation depth's Set: the settings
    are disabled while a test runs), Close, all by keyboard."""
    # Focus starts on the port list: Tab to the baud list, Down to 115200, two Tabs to Open.
    keys(env, "Tab", "Down", "Tab", "Tab", "space")
    time.sleep(1.0)
    # Start is three steps back from Open once enabled; Stop is the same button.
    keys(env, "shift+Tab", "shift+Tab", "shift+Tab", "space")
    time.sleep(FILL_S)
    keys(env, "space")
    time.sleep(1.0)
    # From Start: the alarm field and its Set, Open, Clear, the depth list, the depth's Set.
    keys(env, *["Tab"] * 6, "space")
    box = find_window(env, MESSAGE_CAPTION, 20)
    xdotool(env, "windowfocus", "--sync", box)
    keys(env, "Return")
    time.sleep(0.5)
    xdotool(env, "windowfocus", "--sync", wid)
    keys(env, *["shift+Tab"] * 3, "space")  # Close
    time.sleep(0.5)


def check_about_menu(env, wid):
    """Alt+Space opens the window's menu; its About entry (the first addition's neighbour above
    the separator) opens the About box, which Esc closes."""
    xdotool(env, "windowfocus", "--sync", wid)
    keys(env, "alt+space")
    time.sleep(1.0)
    keys(env, "Up", "Up", "Up", "Up", "Return")
    about = find_window(env, ABOUT_CAPTION, 15)
    xdotool(env, "windowfocus", "--sync", about)
    keys(env, "Escape")
    time.sleep(0.5)
    xdotool(env, "windowfocus", "--sync", wid)


def rows_without_time(path):
    lines = pathlib.Path(path).read_text().replace("\r\n", "\n").splitlines()
    return [line.split(",", 1)[1] for line in lines]


def check_recording(work, recording):
    """The recording holds the reports sent, in order, up to those that came after the last
    poll: Stop's sequence discards them (a poll period's worth at most)."""
    rec = rows_without_time(recording)
    sent = rows_without_time(work / "sent.csv")
    if len(sent) < int(FILL_S * 10):
        raise Failure(f"the reader sent only {len(sent) - 1} reports")
    unread = len(sent) - len(rec)
    if rec != sent[:len(rec)] or not 0 <= unread <= UNREAD_AT_STOP_MAX:
        first = next((i for i, (a, b) in enumerate(zip(rec, sent)) if a != b), len(rec))
        raise Failure(f"recording ({len(rec) - 1} rows) differs from the reports sent "
                      f"({len(sent) - 1}) from row {first}")
    log(f"recording: the first {len(rec) - 1} of the {len(sent) - 1} reports sent, row for row")


def check_requests(work, expected_path):
    got = (work / "requests.hex").read_text().splitlines()
    if expected_path:
        expected = pathlib.Path(expected_path).read_text().splitlines()
        if got != expected:
            raise Failure("requests differ:\n  got      " + "\n           ".join(got) +
                          "\n  expected " + "\n           ".join(expected))
        log(f"requests: the {len(got)} expected, in order")
    else:
        log(f"requests: {len(got)} (no expectation given)")


def check_graphs(args, env, work, recording, xvfb):
    pictures = work / "pictures"
    subprocess.run([args.render, "--out", str(pictures), str(recording)], check=True,
                   env=dict(env, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL)
    screen = screen_rgb(xvfb.display)
    for name in ("snr", "channel", "pa"):
        picture = read_png(pictures / f"{name}.png")
        at = find_picture(screen, picture)
        if at is None:
            save_screen(work, screen)
            raise Failure(f"{name}: the graph on screen is not talvex-render's {name}.png")
        log(f"graph {name}: on screen at {at}, pixel for pixel")


def save_screen(work, screen):
    w, h, rows = screen
    raw = b"".join(b"\0" + r for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    path = work / f"screen-{time.monotonic_ns()}.png"
    path.write_bytes(png)
    log(f"screen saved to {path}")


def run_start_only(args):
    """The window starts and shows itself, and Esc ends it with status 0."""
    with Xvfb() as xvfb:
        env = xvfb.env()
        command = [args.wine, *args.window] if args.wine else args.window
        window = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        try:
            wid = find_window(env, CAPTION, 60)
            xdotool(env, "windowfocus", "--sync", wid)
            keys(env, "Escape")
            window.wait(timeout=30)
        finally:
            if window.poll() is None:
                window.kill()
                window.wait()
        if window.returncode != 0:
            raise Failure(f"the window ended with status {window.returncode}")
    log(f"{args.window[0]}: started, shown and ended by Esc")


def run(args):
    if args.start_only:
        return run_start_only(args)
    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    recording = work / "recording.csv"
    with Xvfb() as xvfb:
        env = xvfb.env()
        sim, link = start_sim(args, work)
        window = None
        try:
            window = subprocess.Popen(window_command(args, link, recording), env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                      text=True)
            wid = find_window(env, CAPTION, 60)
            xdotool(env, "windowmove", "--sync", wid, "0", "0")
            xdotool(env, "mousemove", "1279", "799")  # off the graphs: no cursor in them
            xdotool(env, "windowfocus", "--sync", wid)
            time.sleep(1.0)
            if args.wine:
                check_about_menu(env, wid)
            drive_cycle(env, wid)
            check_graphs(args, env, work, recording, xvfb)
            keys(env, "Escape")
            window.wait(timeout=30)
            if window.returncode != 0:
                raise Failure(f"the window ended with status {window.returncode}")
        finally:
            if window and window.poll() is None:
                window.kill()
                window.wait()
            stop_sim(sim)
    check_requests(work, args.requests)
    check_recording(work, recording)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--wine", help="the program that runs Windows programs")
    parser.add_argument("--com", type=int, default=5)
    parser.add_argument("--requests", help="the expected requests, as DIR/requests.hex")
    parser.add_argument("--start-only", action="store_true",
                        help="only start the window, see it shown and end it by Esc")
    parser.add_argument("window", nargs="+")
    args = parser.parse_args()
    try:
        run(args)
    except (Failure, subprocess.SubprocessError) as e:
        log(f"FAILED: {e}")
        return 1
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
