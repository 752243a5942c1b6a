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
    pixel for pixel (--mask-text: the plot exactly, the frame outside the rows that hold text,
    for a build whose read-out text is not drawn as on Linux),
  - with --about-menu, the window's menu: Alt+Space opens it (on Windows the system menu) and
    its About entry opens the About box,
  - with --system-menu READER (talvex-system-menu.exe, run by WINE_RUN), the Windows window's
    system menu as the program holds it: About, and below a separator the additions in order,
    none checked.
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

# The virtual X server and xdotool of the end-to-end figures (no bytecode left in the tree).
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "bench" / "e2e"))
from e2e import Xvfb, xdotool  # noqa: E402

# Captions as xdotool patterns: the main window's gains a mark while it records.
CAPTION = "^Brisca TalvexSnr"
ABOUT_CAPTION = "^关于 TalvexSnr$"
MESSAGE_CAPTION = "^TalvexSnr$"
# The system menu from About on ("-" a separator, " [x]" after a checked entry), with the
# recording entry's text in the middle: the window records from the start when given --log.
SYSTEM_MENU_TAIL = ["关于 TalvexSnr(&A)...", "-", "{record}", "保存图像...", "断线自动重连", "English"]
RECORD_ENTRY = "记录到文件..."
STOP_RECORDING_ENTRY = "停止记录"
FILL_S = 3.0  # graphs filling between Start and Stop
UNREAD_AT_STOP_MAX = 4  # reports sent after the last poll: 50 ms gap, a poll, Stop's answer


class Failure(Exception):
    pass


def log(text):
    print(f"window-e2e: {text}", file=sys.stderr, flush=True)


def find_window(env, pattern, seconds):
    out = xdotool(env, "search", "--sync", "--onlyvisible", "--name", pattern, timeout=seconds)
    if not out:
        raise Failure(f'no window "{pattern}" appeared')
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
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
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


NAVY = bytes.fromhex("000080")  # the graphs' frame
MIN_GRAPH_WIDTH = 500


def graph_boxes(screen):
    """The graphs on screen, top to bottom, as (x, y, width, height): the navy rectangles whose
    left edge is that of the first row with a long navy run."""
    sw, sh, srows = screen
    def navy(x, y):
        return srows[y][x * 3:x * 3 + 3] == NAVY
    left = next((srows[y].find(NAVY * MIN_GRAPH_WIDTH) // 3 for y in range(sh)
                 if srows[y].find(NAVY * MIN_GRAPH_WIDTH) % 3 == 0), None)
    if left is None:
        raise Failure("no graph on screen")
    boxes, y = [], 0
    while y < sh:
        if not navy(left + 1, y):
            y += 1
            continue
        bottom = y
        while bottom < sh and navy(left + 1, bottom):
            bottom += 1
        right = left
        while right < sw and navy(right, y):
            right += 1
        boxes.append((left, y, right - left, bottom - y))
        y = bottom
    return boxes


def plot_and_text_rows(rows, width, height):
    """The plot (the box of black pixels) and the rows whose margin outside it holds anything
    but the frame's navy (the read-out's and the titles' text)."""
    black = [(x, y) for y in range(height) for x in range(width)
             if rows[y][x * 3:x * 3 + 3] == bytes(3)]
    box = (min(x for x, _ in black), min(y for _, y in black),
           max(x for x, _ in black), max(y for _, y in black))
    def in_plot(x, y):
        return box[0] <= x <= box[2] and box[1] <= y <= box[3]
    text = {y for y in range(height)
            if any(rows[y][x * 3:x * 3 + 3] != NAVY for x in range(width) if not in_plot(x, y))}
    return in_plot, text


def differing_pixels(screen, picture, at, mask_text):
    """Pixels of picture that differ from the screen at at; with mask_text, those in text rows
    (of either) outside the plot are not counted."""
    pw, ph, prows = picture
    x0, y0 = at
    shown = [screen[2][y0 + i][x0 * 3:(x0 + pw) * 3] for i in range(ph)]
    skip = lambda x, y: False  # noqa: E731
    if mask_text:
        in_plot, text = plot_and_text_rows(prows, pw, ph)
        text |= plot_and_text_rows(shown, pw, ph)[1]
        skip = lambda x, y: y in text and not in_plot(x, y)  # noqa: E731
    return sum(1 for i in range(ph) if shown[i] != prows[i]
               for j in range(pw)
               if shown[i][j * 3:j * 3 + 3] != prows[i][j * 3:j * 3 + 3] and not skip(j, i))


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
    """Alt+Space opens the window's menu; its About entry (from the first entry, up past the
    last one and the four additions) opens the About box, which Esc closes."""
    xdotool(env, "windowfocus", "--sync", wid)
    keys(env, "alt+space")
    time.sleep(1.0)
    keys(env, "Up", "Up", "Up", "Up", "Up", "Return")
    about = find_window(env, ABOUT_CAPTION, 15)
    xdotool(env, "windowfocus", "--sync", about)
    keys(env, "Escape")
    time.sleep(0.5)
    xdotool(env, "windowfocus", "--sync", wid)


def check_system_menu(args, env, record_entry):
    """The system menu ends with About and the additions below it, in order, none checked."""
    tail = [entry.format(record=record_entry) for entry in SYSTEM_MENU_TAIL]
    out = subprocess.run([args.wine, args.system_menu, CAPTION.lstrip("^")], env=env,
                         capture_output=True, timeout=60)
    lines = out.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
    if out.returncode != 0 or lines[-len(tail):] != tail:
        raise Failure("system menu:\n  got      " + "\n           ".join(lines) +
                      "\n  expected ... " + " | ".join(tail) + "\n  " +
                      out.stderr.decode("utf-8", "replace").strip())
    log("system menu: About, then " + ", ".join(tail[2:]) + ", none checked")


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
    """Each graph on screen against talvex-render's picture of the recording at its size."""
    screen = screen_rgb(xvfb.display)
    boxes = graph_boxes(screen)
    if len(boxes) != 3:
        save_screen(work, screen)
        raise Failure(f"{len(boxes)} graphs on screen, not 3")
    for name, (x, y, w, h) in zip(("snr", "channel", "pa"), boxes):
        pictures = work / f"pictures-{w}x{h}"
        if not pictures.exists():
            subprocess.run([args.render, "--size", f"{w}x{h}", "--out", str(pictures),
                            str(recording)], check=True, stdout=subprocess.DEVNULL,
                           env=dict(env, QT_QPA_PLATFORM="offscreen"))
        picture = read_png(pictures / f"{name}.png")
        if picture[:2] != (w, h):
            raise Failure(f"{name}: talvex-render draws it at {picture[:2]}, the window {w}x{h}")
        differing = differing_pixels(screen, picture, (x, y), args.mask_text)
        if differing:
            save_screen(work, screen)
            raise Failure(f"{name}: {differing} pixels differ from talvex-render's {name}.png")
        how = "outside the rows of text" if args.mask_text else "pixel for pixel"
        log(f"graph {name}: {w}x{h} at ({x}, {y}), as talvex-render draws it, {how}")


def save_screen(work, screen):
    w, h, rows = screen
    raw = b"".join(b"\0" + r for r in rows)
    def chunk(kind, body):
        crc = struct.pack(">I", zlib.crc32(kind + body))
        return struct.pack(">I", len(body)) + kind + body + crc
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
            if args.system_menu:
                check_system_menu(args, env, RECORD_ENTRY)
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
            if args.system_menu:
                check_system_menu(args, env, STOP_RECORDING_ENTRY)
            if args.about_menu:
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
    parser.add_argument("--mask-text", action="store_true",
                        help="compare the graphs outside the rows of their read-out text")
    parser.add_argument("--about-menu", action="store_true",
                        help="also open the About box from the window's menu (Alt+Space)")
    parser.add_argument("--system-menu", metavar="READER",
                        help="with --wine: read the system menu with this program")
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
