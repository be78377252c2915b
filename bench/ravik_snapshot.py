#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Takes a snapshot of the Ravik display's screen into a 24-bit BMP, the plain way.

The script a user would write without our program: open the serial device raw at
8,000,000 baud (termios2, since the termios module knows no such rate), send 'w', read
the 60 groups of 8 rows with their sums, convert the 16-bit pixels, write the bitmap.
Only the standard library. It is the reference the benchmarks compare our program with.

    ravik_snapshot.py DEVICE FILE.bmp
"""

import fcntl
import os
import select
import struct
import sys
import termios
import time

BAUD = 8_000_000
TIMEOUT = 0.3  # seconds a read may wait
WIDTH, HEIGHT, ROWS_PER_GROUP = 640, 480, 8
GROUPS = HEIGHT // ROWS_PER_GROUP
GROUP_BYTES = WIDTH * ROWS_PER_GROUP * 2

# From <asm/termbits.h> / <asm/ioctls.h> (x86-64): struct termios2 and its ioctls.
TCGETS2 = 0x802C542A
TCSETS2 = 0x402C542B
BOTHER = 0o010000
CBAUD = 0o010017
TERMIOS2 = "IIII B 19s II"  # iflag oflag cflag lflag line cc[19] ispeed ospeed


def open_port(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    attrs = termios.tcgetattr(fd)
    attrs[0] = 0                                  # iflag: nothing
    attrs[1] = 0                                  # oflag: raw output
    attrs[2] = termios.CS8 | termios.CREAD | termios.CLOCAL
    attrs[3] = 0                                  # lflag: no echo, not canonical
    attrs[6][termios.VMIN] = 0
    attrs[6][termios.VTIME] = 0
    termios.tcsetattr(fd, termios.TCSANOW, attrs)

    buf = bytearray(struct.calcsize(TERMIOS2))
    fcntl.ioctl(fd, TCGETS2, buf)
    iflag, oflag, cflag, lflag, line, cc, _, _ = struct.unpack(TERMIOS2, buf)
    cflag = (cflag & ~CBAUD) | BOTHER
    fcntl.ioctl(fd, TCSETS2, struct.pack(TERMIOS2, iflag, oflag, cflag, lflag, line, cc,
                                         BAUD, BAUD))
    termios.tcflush(fd, termios.TCIOFLUSH)
    return fd


def read_exactly(fd, count):
    data = bytearray()
    deadline = time.monotonic() + TIMEOUT
    while len(data) < count:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise TimeoutError(f"got {len(data)} of {count} bytes")
        data += os.read(fd, count - len(data))
    return bytes(data)


def to_bgr(word):
    r, g, b = word & 31, (word >> 5) & 31, (word >> 10) & 31
    return bytes(((b << 3) | (b >> 2), (g << 3) | (g >> 2), (r << 3) | (r >> 2)))


def snapshot(fd):
    """The screen as 480 rows of BGR bytes, top row first."""
    os.write(fd, b"w")
    if read_exactly(fd, 1) != b"4":
        raise RuntimeError("no first answer")
    rows = []
    for g in range(GROUPS):
        os.write(fd, b"A")
        block = read_exactly(fd, GROUP_BYTES + 2)
        words = struct.unpack(f"<{GROUP_BYTES // 2}H", block[:GROUP_BYTES])
        (expected,) = struct.unpack("<H", block[GROUP_BYTES:])
        if sum(words) & 0xFFFF != expected:
            raise RuntimeError(f"checksum error in group {g}")
        for r in range(ROWS_PER_GROUP):
            rows.append(b"".join(to_bgr(w) for w in words[r * WIDTH:(r + 1) * WIDTH]))
    if read_exactly(fd, 1) != b"4":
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
    fd = open_port(sys.argv[1])
    try:
        rows = snapshot(fd)
    except (RuntimeError, TimeoutError) as error:
        sys.exit(f"snapshot failed: {error}")
    finally:
        os.close(fd)
    write_bmp(sys.argv[2], rows)


if __name__ == "__main__":
    main()
