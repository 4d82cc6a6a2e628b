#!/usr/bin/env python3
"""Writes a few small pictures as a seed corpus for fuzz_picture: simple pictures at 24,
8 and 4 bits and a vector box with a fill, a frame and text. With --crafted it writes
instead the pictures built to cost as much as possible for their size (a wide dashed pen
on a long zig-zag, many distinct bitmaps, a run of SAVEDC records), each MAX-BYTES long:

    python3 fuzz/make_picture_seeds.py --crafted DIR [MAX-BYTES]

With --regression it writes the smallest pictures that still showed each of those faults,
as kept in tests/data/fuzz_picture.

    CC=clang CXX=clang++ CXXFLAGS=-fsanitize=fuzzer-no-link cmake -S . -B build-fuzz -G Ninja \
        -DVELQUORA_FUZZ=ON -DVELQUORA_TESTS=OFF -DVELQUORA_SANITIZE=ON
    ninja -C build-fuzz fuzz_picture
    python3 fuzz/make_picture_seeds.py build-fuzz/picture-seeds
    ASAN_OPTIONS=detect_leaks=0 build-fuzz/fuzz/fuzz_picture build-fuzz/picture-seeds -max_total_time=60

The CXXFLAGS give the reader and player coverage instrumentation; without them the
fuzzer sees only the entry point. Leak detection is off because fontconfig keeps caches
for the whole run.
"""
import os
import struct
import sys


def record(function, words=(), trailing=b""):
    if len(trailing) % 2:
        trailing += b"\0"
    size = 3 + len(words) + len(trailing) // 2
    return struct.pack("<IH", size, function) + struct.pack(f"<{len(words)}H", *[w & 0xFFFF for w in words]) + trailing


def finish(records, frame=(300, 200), objects=0):
    body = b"".join(records) + record(0)
    largest = max(struct.unpack_from("<I", body, at)[0] for at in record_starts(body))
    words = [0xCDD7, 0x9AC6, 0, 0, 0, frame[0], frame[1], 1440, 0, 0]
    checksum = 0
    for w in words:
        checksum ^= w
    placeable = struct.pack("<10HH", *words, checksum)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, 9 + len(body) // 2, objects, largest, 0)
    return placeable + header + body


def record_starts(body):
    at = 0
    while at < len(body):
        yield at
        at += struct.unpack_from("<I", body, at)[0] * 2


def dib(width, height, bits):
    stride = (width * bits + 31) // 32 * 4
    colours = {24: 0, 8: 256, 4: 16}[bits]
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, stride * height if bits == 24 else 0, 0, 0, 0, 0)
    table = b"".join(struct.pack("<BBBB", i * 7 & 0xFF, i * 13 & 0xFF, i * 29 & 0xFF, 0) for i in range(colours))
    rows = bytes((x * 31 + y * 17) & 0xFF for y in range(height) for x in range(stride))
    return header + table + rows


def simple(width, height, bits, dest):
    x, y, w, h = dest
    return finish([
        record(0x0103, [8]),
        record(0x020B, [y, x]),
        record(0x020C, [h + 1, w + 1]),
        record(0x001E),
        record(0x0B41, [0x0020, 0x00CC, height, width, 0, 0, h, w, y, x], dib(width, height, bits)),
        record(0x0127, [-1]),
    ])


def vector_box():
    face = b"Tahoma".ljust(32, b"\0")
    return finish([
        record(0x0103, [8]),
        record(0x020B, [50, 100]),
        record(0x020C, [60, 100]),
        record(0x001E),
        record(0x02FC, [0, 0xE0BB, 0x00E3, 0]),
        record(0x012D, [0]),
        record(0x02FA, [5, 0, 0, 0xFFFF, 0x00FF]),
        record(0x012D, [1]),
        record(0x0940, [0x0021, 0x00F0, 0, 0, 0, 20, 40, 70, 120]),
        record(0x02FA, [0, 1, 0, 0, 0]),
        record(0x012D, [2]),
        record(0x02FC, [1, 0, 0, 0]),
        record(0x012D, [3]),
        record(0x0324, [4, 120, 70, 120, 90, 160, 90, 160, 70]),
        record(0x0127, [-1]),
        record(0x02FB, [-13, 0, 0, 0, 400, 0, 0, 0x4000, 0x2200], face),
        record(0x012D, [4]),
        record(0x012E, [0x18]),
        record(0x0102, [1]),
        record(0x0209, [0, 0x0200]),
        record(0x0A32, [87, 132, 2, 0], b"OK" + struct.pack("<hh", 9, 7)),
        record(0x0A32, [60, 102, 3, 6, 100, 55, 140, 65], b"Hi!\0" + struct.pack("<hhh", 4, 4, 4)),
        record(0x01F0, [4]),
    ], objects=7)


def wide_dashed_zigzag(points):
    """A dash-dot-dot pen 90 units wide over zig-zags that span the whole coordinate
    range, in a window of 1 x 1 units: one polygon of up to 32767 points, then more."""
    polygons = []
    while points > 0:
        count = min(points, 32767)
        zigzag = []
        for i in range(count):
            zigzag += [-32768 + i * 65535 // max(1, count - 1), 32767 if i % 2 else -32768]
        polygons.append(record(0x0324, [count] + zigzag))
        points -= count
    return finish([
        record(0x0103, [8]),
        record(0x020C, [1, 1]),
        record(0x02FA, [4, 90, 0, 0, 0]),
        record(0x012D, [0]),
    ] + polygons, objects=1)


def long_texts(characters):
    """Text records of up to 32767 characters each, with advances, in a large font."""
    face = b"Tahoma".ljust(32, b"\0")
    texts = []
    while characters > 0:
        count = min(characters, 32767)
        trailing = b"W" * count + (b"\0" if count % 2 else b"") + struct.pack("<h", 3) * count
        texts.append(record(0x0A32, [10, 0, count, 0], trailing))
        characters -= count
    return finish([
        record(0x0103, [8]),
        record(0x020C, [100, 100]),
        record(0x02FB, [-40, 0, 0, 0, 700, 0, 0, 0x4000, 0x2200], face),
        record(0x012D, [0]),
    ] + texts, objects=1)


def distinct_bitmaps(count):
    """One stretch record per 1 x 1 24-bit bitmap, each of another colour."""
    records = []
    for i in range(count):
        pixel = struct.pack("<I", i & 0xFFFFFF)[:3] + b"\0"
        bitmap = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0) + pixel
        records.append(record(0x0B41, [0x0020, 0x00CC, 1, 1, 0, 0, 1, 1, 0, 0], bitmap))
    return finish(records)


def save_dcs(count):
    return finish([record(0x001E)] * count)


def crafted(out, max_bytes):
    """Each crafted picture at the largest size that stays within max_bytes."""
    overhead = len(finish([]))
    cases = {
        "wide-dashed-zigzag": (wide_dashed_zigzag, 4, 32767, 30 + 8),
        "wide-dashed-zigzags": (wide_dashed_zigzag, 4, None, 30 + 8 * 40),
        "long-texts": (long_texts, 3, None, 100 + 14 * 40),
        "distinct-bitmaps": (distinct_bitmaps, 70, None, 0),
        "savedc-run": (save_dcs, 6, None, 0),
    }
    os.makedirs(out, exist_ok=True)
    for name, (make, unit, most, extra) in cases.items():
        count = (max_bytes - overhead - extra) // unit
        if most is not None:
            count = min(count, most)
        with open(os.path.join(out, name), "wb") as f:
            f.write(make(count))


def regression(out):
    """Small enough to keep, large enough that the faults they were made for showed: 8192
    points of wide dashes took 660 MB, and 1024 distinct bitmaps were compared with each
    other half a million times. The SAVEDC run is one record past the limit, and the
    text past the characters a paint may draw (a megabyte of text took 5 s to draw)."""
    os.makedirs(out, exist_ok=True)
    cases = {
        "wide-dashed-zigzag": wide_dashed_zigzag(8192),
        "distinct-bitmaps": distinct_bitmaps(1024),
        "savedc-over-limit": save_dcs(32769),
        "long-texts": long_texts(20000),
    }
    for name, data in cases.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--regression":
        regression(sys.argv[2])
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--crafted":
        crafted(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1 << 20)
        return
    out = sys.argv[1] if len(sys.argv) > 1 else "picture-seeds"
    os.makedirs(out, exist_ok=True)
    seeds = {
        "simple24": simple(5, 3, 24, (10, 20, 5, 3)),
        "simple8": simple(4, 4, 8, (0, 0, 8, 8)),
        "simple4": simple(7, 2, 4, (3, 4, 14, 4)),
        "vector": vector_box(),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
