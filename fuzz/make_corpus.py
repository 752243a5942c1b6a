#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets into fuzz/corpus/<target>/seedNN from the example
frames of the protocol. The other files there are the inputs the long runs found, minimized
(docs/reliability.md): they are kept. After changing a target's input layout, delete its
folder, run this again and let the fuzzer grow the corpus anew."""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return ~crc & 0xFFFF


def frame(body):
    """body: the bytes from position 3 on, without CRC."""
    out = bytes([0x7E, 0x55, (len(body) + 2) if len(body) < 254 else 0]) + bytes(body)
    crc = crc16(out[2:])
    return out + bytes([crc & 0xFF, crc >> 8])


def request(code, params=b"", address=1, option=0):
    return frame(bytes([0, 0, address & 0xFF, address >> 8, code, option]) + bytes(params))


def answer(code, data=b"\x00\x00", source=1):
    return frame(bytes([source & 0xFF, source >> 8, 0, 0, 0x1F, code, 0]) + bytes(data))


def hexbytes(text):
    return bytes.fromhex(text)


REPORT = hexbytes("7E 55 27 01 00 00 00 1F 05 00 01 19 2D 00 36 01 D9 04 10 00 64 00 00 00"
                  " 5F 00 00 00 62 00 00 00 02 00 00 00 01 00 00 00 24 84")


def report(inventory, request_form=False):
    body = bytearray(REPORT[3:-2])
    body[17:21] = inventory.to_bytes(4, "little")
    if request_form:
        body[4] = 0x05
    return frame(bytes(body))


def corrupt(f, at=12):
    b = bytearray(f)
    b[at] ^= 0x40
    return bytes(b)


FRAMES = [
    hexbytes("7E 55 09 00 00 01 00 05 00 01 00 0C"),
    hexbytes("7E 55 09 00 00 01 00 05 00 00 89 1D"),
    hexbytes("7E 55 0E 00 00 01 00 F4 00 02 01 00 17 01 01 DC 84"),
    REPORT,
    b"\x00\x13\x7e\x7e" + REPORT,
    corrupt(REPORT) + REPORT,
    hexbytes("7E 55 FD 00 00") + REPORT,
    REPORT[:-1],
]


def command_input(selector, answer_bytes, args=b"", delay=2, split=0, second=0):
    args = bytes(args).ljust(24, b"\x00")
    return bytes([selector]) + args + bytes([delay, split, second]) + answer_bytes


def write(target, seeds):
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("seed*"):
        old.unlink()
    for i, seed in enumerate(seeds):
        (folder / f"seed{i:02d}").write_bytes(seed)


def main():
    # A 10-byte frame found in a 12-byte span: frames may be shorter than 11 bytes.
    write("find_frame", FRAMES + [hexbytes("7E 55 07 00 3D 60 01 21 3D 00 2E 19")])
    write("feed_byte", [b"\x00\x00\x00" + f for f in FRAMES] +
          [b"\x00\x00\x00" + hexbytes("7E 7E 55 09 00 00 01 00 05 00 01 00 0C"),
           b"\x00\x00\x00" + hexbytes("7E 55 03 7E 55 7E"),
           b"\x84\xfe\x05" + REPORT])
    stream = b"".join(report(i) for i in range(1, 13))
    write("report_stream", [
        bytes([0, 0, 0, 0, 0, 5, 20, 0]) + stream,
        bytes([0, 42, 25, 0, 0, 5, 20, 0]) + stream,
        bytes([0, 7, 1, 30, 0, 5, 20, 0]) + stream,
        bytes([0, 0, 0, 0, 0, 5, 20, 0]) + corrupt(report(1)) + report(2) + report(3, True),
        bytes([1, 0, 0, 0, 0, 5, 20, 0]) + b"\x55\x7e" + report(4) + answer(0xF0),
        bytes([1, 3, 2, 0, 0, 0xF0, 100, 0]) + answer(0xF0) + report(5),
        # A 7-byte frame, asked for code 0: the positions beyond it read as 0.
        bytes([1, 0, 0, 0, 0, 0, 20, 0]) + hexbytes("7E 55 04 10 02 2E 13"),
    ])

    control = [
        command_input(0, answer(0x05)),
        command_input(0, corrupt(answer(0x05)) + answer(0x05), args=b"\x00\x01"),
        command_input(1, answer(0x06), args=b"\x00\x01\x00\x00\x00\x50\x00\x00\x00\x2c\x01"),
        command_input(2, answer(0x07, b"\x02\x50\xB4\x00\x00")),
        command_input(3, answer(0x03), delay=60),
        command_input(4, answer(0x02), args=b"\x00\x02\xf4\x01\x00\x00"),
        command_input(5, answer(0xF2), args=b"\x00\x01\x00\x00\x00\x01\x00\x01\x00\x01\x00"),
        command_input(6, answer(0xF2, b"\x01\x00") + answer(0xF2), args=b"\x00\x08\x00\x00\x00"),
        command_input(7, answer(0x07) + answer(0xF4), split=5, second=30),
        command_input(8, REPORT + answer(0xF0), args=b"\x00\x02"),
    ]
    # RunTest answered by a 10-byte frame whose marker is its last byte before the CRC and whose
    # code is its CRC's low byte: frames may be shorter than 11 bytes.
    control.append(command_input(0, hexbytes("7E 55 07 3F 00 00 00 1F 05 BD 00")))
    write("control_commands", control)

    uid = hexbytes("78 56 34 12 00 01 04 E0")
    entry_a = hexbytes("78 56 34 12 00 01 04 E0 00")
    entry_b = hexbytes("11 22 33 44 55 66 77 88 00")
    tag_args = b"\x01\x00" + uid
    write("tag_commands", [
        command_input(0, answer(0x11, entry_a + entry_b + b"\x00\x00"), args=tag_args + b"\xff\x10"),
        command_input(0, answer(0x11, entry_a + entry_a + b"\x00\x00"), args=tag_args + b"\x00\x10"),
        command_input(1, answer(0x22, b"\x01\x02\x03\x04\x05\x06\x07\x08\x00\x00"),
                      args=tag_args + b"\x00\x00\x02\x08\x00"),
        command_input(2, answer(0x23), args=tag_args + b"\x00\x05\x01"),
        command_input(3, answer(0x24), args=tag_args + b"\x07"),
        command_input(4, answer(0x25)),
        command_input(5, answer(0x26, b"\x01\x00")),
        command_input(6, answer(0x11) + answer(0x27)),
        command_input(7, answer(0x2C), delay=120),
    ])
    write("device_commands", [
        command_input(0, answer(0xF5, b"\x00\x00")),
        command_input(1, answer(0xF5, b"\x3C\x01\x00")),
        command_input(2, answer(0xF4)),
        command_input(3, answer(0xF4, b"\x01\x00")),
        command_input(4, answer(0x66), args=b"\x01\x00\x01\x02\x03\x04\x05", delay=150),
    ])
    card_args = b"\x01\x00" + hexbytes("11 22 33 44") + b"\x60" + b"\xff" * 6
    rec = lambda cid: b"\x00\x00\x00" + cid + b"\x00" * 6
    write("card_commands", [
        command_input(0, answer(0x16, b"\x02" + rec(b"\xa1\xa2\xa3\xa4") + rec(b"\xb1\xb2\xb3\xb4")
                                + b"\x00\x00"), args=card_args + b"\x08"),
        command_input(0, answer(0x16, b"\x00\x00\x00"), args=card_args + b"\x00"),
        command_input(1, answer(0x70, b"\x01" + bytes(range(16)) + b"\x00\x00"),
                      args=card_args + b"\x04\x02\x20\x00"),
        command_input(2, answer(0x71, b"\x01\x00\x00"), args=card_args + b"\x04\x01"),
        command_input(3, answer(0x72, hexbytes("E8 03 00 00 07 00 00")), args=card_args + b"\x02"),
        command_input(4, answer(0x73), args=card_args + b"\x02\x05\xe8\x03\x00\x00"),
        command_input(5, answer(0x74), args=card_args + b"\x01\x08\x09\x01\x00\x00\x00"),
    ])
    listen_request = request(0x55, address=2)
    write("listen_cmd55", [
        command_input(4, listen_request + answer(0x55, bytes(range(11)), source=2)),
        command_input(3, request(0x55, address=3)),
        command_input(4, answer(0x55, source=1) + answer(0x55, source=4) + answer(0x11, source=2)),
        command_input(1, answer(0x55, source=0) + answer(0x55, source=9) +
                      frame(bytes([2, 0, 0, 0, 0x1F, 0x55]))),
    ])

    write("field_parsing", [t.encode() for t in [
        "0", "100", "  42  ", "\t-7\t", "+5", "-", "", " ", "1 2", "4a", "4294967295",
        "4294967296", "2147483647", "-2147483648", "-2147483649", "0" * 30 + "12",
        " " * 29 + "12", "\uff11\uff12", "\u0661", "12\u00a0"]])

    import struct
    def snr_batch(n):
        out = bytes([0, n])
        for i in range(n):
            out += struct.pack("<iiiiiIII", 100 + i, 98, 95, 1, 2, 310 + 40 * i, 16 * i, 1241)
        return out
    def temps(op, n, values):
        return bytes([op, n]) + b"".join(struct.pack("<h", v) for v in values[:n])
    render = lambda view, w=1036, h=230: bytes([5 + view]) + struct.pack("<HH", w, h)
    cursor = lambda view, on, x, y: bytes([4, on]) + struct.pack("<hh", x, y) + bytes([view])
    write("views", [
        snr_batch(10) + render(1),
        snr_batch(10) + cursor(0, 1, 500, 100) + render(1),
        temps(1, 10, [0, 1, 2, 3, 0, 1, 2, 3, 0, 1]) + temps(1, 10, [25, 30, -10, 200, 80] * 2)[2:]
        + cursor(1, 1, 40, 50) + render(2, 1036, 130),
        temps(2, 10, [45, -10, 32767, -32768, 180] * 2) + render(0, 1036, 130),
        bytes([0x82]) + struct.pack("<H", 1200) + render(0) + bytes([3, 2]) + render(0, 5, 5),
        snr_batch(5) + cursor(0, 1, 1035, 205) + render(1, 2000, 900),
        snr_batch(10) + cursor(0, 1, 500, 100) + bytes([13]) + struct.pack("<HH", 1040, 240),
    ])

    def feed(b):
        out = b""
        while b:
            out += bytes([0, min(len(b), 255)]) + b[:255]
            b = b[255:]
        return out
    head = bytes([1, 0, 0, 240])
    write("sim_requests", [
        head + feed(FRAMES[0]) + bytes([2, 10, 2, 10]) + feed(FRAMES[1]),
        head + feed(request(0xF0, b"\x01\x00") + request(0x11, b"\x00")) + bytes([3]),
        head + feed(b"\x7e\x55\x7e" + request(0x07)),
        head + feed(request(0x66, bytes(685))) + bytes([1]) + feed(request(0x03, b"\x01")),
        head + feed(request(0x22, uid + b"\x00\x02") + request(0x23, uid + b"\x05\x01abcd")),
        head + feed(request(0x70, bytes(21) + b"\x04\x01")) + feed(request(0x16, b"\x00")),
    ])

    write("cli_arguments", [t.encode() for t in [
        "0", "255", "256", "-1", "0x1F", "-0x10", "0X7fffffff", "2147483648", "-2147483648",
        "00ff11", "E0040100", "abc", "", " 1", "0x", "--1", "+5"]])
    report_hex = REPORT.hex(" ").upper()
    write("render_input", [
        (report_hex + "\n" + report(2).hex() + "\n# note\n\n" + report(3, True).hex(" ")).encode(),
        ("timestamp,channel,b20Temp,paTemp,inventoryCount,sofOkCount,uidOkCount,collisionCount,"
         "sofErrorCount,noise,sl,signal\n"
         "2026-01-01T00:00:00.000Z,1,25,45,1,1,1,0,0,310,16,1241\n"
         "2026-01-01T00:00:00.000Z,2,25,-10,2,2,2,0,0,310,16,1241\n"
         "2026-01-01T00:00:00.050Z,1,200,45,3,3,2,1,0,65535,16,0\n").encode(),
        (corrupt(REPORT).hex() + "\n").encode(),
        ('{"timestamp":"t0","channel":1,"b20Temp":25,"paTemp":45,"inventoryCount":1,'
         '"sofOkCount":1,"uidOkCount":1,"collisionCount":0,"sofErrorCount":0,"noise":310,'
         '"sl":16,"signal":1241}\n'
         '{ "signal":0, "sl":16, "noise":65535, "sofErrorCount":0, "collisionCount":1,'
         ' "uidOkCount":2, "sofOkCount":3, "inventoryCount":3, "paTemp":-10, "b20Temp":200,'
         ' "channel":2, "timestamp":"t1" }\n').encode(),
        ("\ufeff# logged on the bench\n\ntimestamp,channel,b20Temp,paTemp,inventoryCount,"
         "sofOkCount,uidOkCount,collisionCount,sofErrorCount,noise,sl,signal\n"
         "t,1,25,45,1,1,1,0,0,310,16,1241\n").encode(),
    ])


if __name__ == "__main__":
    main()
