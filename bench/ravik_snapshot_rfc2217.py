#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Takes a snapshot of a Ravik display behind ser2net into a 24-bit BMP, the plain way.

The script a user would write with pyserial (Debian: python3-serial) to reach the display over
RFC 2217: open rfc2217://HOST:PORT at 8,000,000 baud, send 'w', read the 60 groups of 8 rows
with their sums, convert the 16-bit pixels, write the bitmap. The benchmarks compare
ravik-display --device rfc2217://HOST:PORT with it.

    ravik_snapshot_rfc2217.py rfc2217://HOST:PORT FILE.bmp
"""

import struct
import sys

import serial

BAUD = 8_000_000
TIMEOUT = 0.3  # seconds a read may wait
WIDTH, HEIGHT, ROWS_PER_GROUP = 640, 480, 8
GROUPS = HEIGHT // ROWS_PER_GROUP
GROUP_BYTES = WIDTH * ROWS_PER_GROUP * 2


def read_exactly(port, count):
    data = port.read(count)
    if len(data) != count:
        raise TimeoutError(f"got {len(data)} of {count} bytes")
    return data


def to_bgr(word):
    r, g, b = word & 31, (word >> 5) & 31, (word >> 10) & 31
    return bytes(((b << 3) | (b >> 2), (g << 3) | (g >> 2), (r << 3) | (r >> 2)))


def snapshot(port):
    """The screen as 480 rows of BGR bytes, top row first."""
    port.write(b"w")
    if read_exactly(port, 1) != b"4":
        raise RuntimeError("no first answer")
    rows = []
    for g in range(GROUPS):
        port.write(b"A")
        block = read_exactly(port, GROUP_BYTES + 2)
        words = struct.unpack(f"<{GROUP_BYTES // 2}H", block[:GROUP_BYTES])
        (expected,) = struct.unpack("<H", block[GROUP_BYTES:])
        if sum(words) & 0xFFFF != expected:
            raise RuntimeError(f"checksum error in group {g}")
        for r in range(ROWS_PER_GROUP):
            rows.append(b"".join(to_bgr(w) for w in words[r * WIDTH:(r + 1) * WIDTH]))
    if read_exactly(port, 1) != b"4":
        raise RuntimeError("no second answer")
    return rows


def write_bmp(path, rows):
    row_bytes = (WIDTH * 3 + 3) & ~3
    image_size = row_bytes * HEIGHT
    header = struct.pack("<2sIHHI", b"BM", 54 + image_size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, image_size, 0, 0, 0, 0)
    padding = b"\0" * (row_bytes - WIDTH * 3)
    with open(path, "wb") as f:
        f.write(header + info)
        for row in reversed(rows):   # bitmaps start with the bottom row
            f.write(row + padding)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    with serial.serial_for_url(sys.argv[1], baudrate=BAUD, timeout=TIMEOUT) as port:
        port.reset_input_buffer()
        try:
            rows = snapshot(port)
        except (RuntimeError, TimeoutError) as error:
            sys.exit(f"snapshot failed: {error}")
    write_bmp(sys.argv[2], rows)


if __name__ == "__main__":
    main()
