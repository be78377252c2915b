#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""ravik-display compare against odiff (npm package odiff-bin, its native binary), side by side
in one run, each figure the median of several whole processes (exec to exit), run in turn so
both see the same load.

    odiff_bench.py BUILD_DIR [--runs N] [--pairs N] [--json FILE] [--odiff DIR]
                             [--only single,diff,dir,startup]

Pictures: 640 x 480 PNG pairs, flat (blocks of solid colour, as a menu screen) and noisy
(every pixel a random device colour), equal, 0.2 % and 10 % of the pixels differing; every
colour is one the device shows (5 bits a channel, widened), so both tools compare the same
values.
  single   compare REF ACT           against  odiff REF ACT
  diff     compare REF ACT --diff D  against  odiff REF ACT D
  dir      compare REFDIR ACTDIR (N pairs, --jobs default)  against  odiff once per pair, in
           turn, and also N odiff processes run as many at once as there are cores
  startup  ravik-display --version, and compare of two 1 x 1 pictures with and without Qt's
           plugin folder, and the dynamic loader's own figures (LD_DEBUG=statistics)

--only runs the figures named (default: all four). odiff is installed into DIR (default
BUILD_DIR/odiff) with npm the first time; make check never runs this.
"""

import argparse
import concurrent.futures
import glob
import json
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ODIFF_VERSION = "4.5.0"
WIDTH, HEIGHT = 640, 480
FIGURES = {"single", "diff", "dir", "startup"}
NOT_RUN = (float("nan"), float("nan"))


def widen(level):
    return (level << 3) | (level >> 2)


def png_bytes(width, height, pixels):
    """An 8-bit RGB PNG; `pixels` is a bytearray of width*height*3."""
    raw = bytearray()
    stride = width * 3
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def device_colour(rng):
    return bytes(widen(rng.randrange(32)) for _ in range(3))


def flat_picture(rng):
    pixels = bytearray(WIDTH * HEIGHT * 3)
    for _ in range(24):
        w, h = rng.randrange(40, 320), rng.randrange(20, 160)
        x0, y0 = rng.randrange(WIDTH - w), rng.randrange(HEIGHT - h)
        colour = device_colour(rng)
        row = colour * w
        for y in range(y0, y0 + h):
            start = (y * WIDTH + x0) * 3
            pixels[start:start + w * 3] = row
    return pixels


def noisy_picture(rng):
    levels = bytes(widen(v) for v in range(32))
    return bytearray(levels[b & 31] for b in rng.randbytes(WIDTH * HEIGHT * 3))


def changed(pixels, share, rng):
    """A copy with `share` of the pixels given another colour, in one box as a real change is."""
    copy = bytearray(pixels)
    count = int(WIDTH * HEIGHT * share)
    side = max(1, int(count ** 0.5))
    w, h = min(WIDTH, side), max(1, min(HEIGHT, count // side))
    x0, y0 = rng.randrange(WIDTH - w + 1), rng.randrange(HEIGHT - h + 1)
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            i = (y * WIDTH + x) * 3
            copy[i] = widen((copy[i] >> 3) ^ 16)  # red half the range away
    return copy


def write(path, pixels, width=WIDTH, height=HEIGHT):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, pixels))


def install_odiff(folder):
    pattern = os.path.join(folder, "node_modules", "@odiff", "linux-*", "odiff")
    found = glob.glob(pattern)
    if not found:
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["npm", "install", "--prefix", folder, "--no-audit", "--no-fund",
                        "--no-save", f"odiff-bin@{ODIFF_VERSION}"], check=True,
                       stdout=subprocess.DEVNULL)
        found = glob.glob(pattern)
    if not found:
        sys.exit(f"odiff_bench: npm brought no native odiff for this machine under {folder}")
    return found[0]


def run_once(command, ok=(0,)):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode not in ok:
        raise RuntimeError(f"{' '.join(command)} exited {result.returncode}: "
                           f"{result.stderr.decode(errors='replace')[:300]}")
    return elapsed


def side_by_side(runs, ours, theirs, ours_ok=(0, 4), theirs_ok=(0, 22)):
    """Medians (s) of the two commands, run in turn."""
    a, b = [], []
    for _ in range(runs):
        a.append(ours())
        b.append(theirs())
    return statistics.median(a), statistics.median(b)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--pairs", type=int, default=200)
    parser.add_argument("--json")
    parser.add_argument("--odiff")
    parser.add_argument("--only", default="single,diff,dir,startup")
    args = parser.parse_args()
    only = set(args.only.split(","))
    if not only <= FIGURES:
        parser.error(f"--only takes {','.join(sorted(FIGURES))}")
    ours = os.path.join(args.build, "ravik-display")
    odiff = install_odiff(args.odiff or os.path.join(args.build, "odiff"))
    rng = random.Random(19)
    results = {"odiff": ODIFF_VERSION, "runs": args.runs, "cores": len(os.sched_getaffinity(0))}
    with tempfile.TemporaryDirectory(prefix="odiff-bench-") as scratch:
        cases = []
        for content, make in (("flat", flat_picture), ("noisy", noisy_picture)):
            base = make(rng)
            ref = os.path.join(scratch, f"{content}-ref.png")
            write(ref, base)
            for share in (0.0, 0.002, 0.10):
                act = os.path.join(scratch, f"{content}-{share}.png")
                write(act, changed(base, share, rng) if share else base)
                cases.append((content, share, ref, act))

        print(f"odiff {ODIFF_VERSION} ({odiff}); medians of {args.runs} runs each, in turn; "
              f"{results['cores']} cores")
        print(f"{'case':<16}{'compare':>10}{'odiff':>10}{'ratio':>8}"
              f"{'--diff':>10}{'odiff D':>10}{'ratio':>8}")
        results["single"] = []
        for content, share, ref, act in cases if only & {"single", "diff"} else ():
            diff = os.path.join(scratch, "d.png")
            theirs_diff = os.path.join(scratch, "od.png")
            a, b = NOT_RUN
            if "single" in only:
                a, b = side_by_side(args.runs,
                                    lambda: run_once([ours, "compare", ref, act], (0, 4)),
                                    lambda: run_once([odiff, ref, act], (0, 22)))
            c, d = NOT_RUN
            if "diff" in only:
                c, d = side_by_side(
                    args.runs,
                    lambda: run_once([ours, "compare", ref, act, "--diff", diff], (0, 4)),
                    lambda: run_once([odiff, ref, act, theirs_diff], (0, 22)))
            name = f"{content} {share * 100:g} %"
            print(f"{name:<16}{a * 1e3:>8.1f}ms{b * 1e3:>8.1f}ms{a / b:>8.2f}"
                  f"{c * 1e3:>8.1f}ms{d * 1e3:>8.1f}ms{c / d:>8.2f}")
            results["single"].append({"case": name, "compare_s": a, "odiff_s": b,
                                      "compare_diff_s": c, "odiff_diff_s": d})

        # A directory of pairs: most equal, some differing, as a suite of screens is.
        if "dir" in only:
            refdir, actdir = os.path.join(scratch, "refs"), os.path.join(scratch, "shots")
            os.makedirs(refdir)
            os.makedirs(actdir)
            pairs = []
            for i in range(args.pairs):
                content, share, ref, act = cases[i % len(cases)]
                r = os.path.join(refdir, f"screen-{i:03d}.png")
                s = os.path.join(actdir, f"screen-{i:03d}.png")
                shutil.copyfile(ref, r)
                shutil.copyfile(act, s)
                pairs.append((r, s))

            def odiff_each():
                start = time.perf_counter()
                for r, s in pairs:
                    subprocess.run([odiff, r, s], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
                return time.perf_counter() - start

            def odiff_parallel():
                start = time.perf_counter()
                with concurrent.futures.ThreadPoolExecutor(results["cores"]) as pool:
                    list(pool.map(lambda p: subprocess.run([odiff, *p], stdout=subprocess.DEVNULL,
                                                           stderr=subprocess.DEVNULL), pairs))
                return time.perf_counter() - start

            dir_runs = max(3, args.runs // 3)
            a, b = side_by_side(dir_runs,
                                lambda: run_once([ours, "compare", refdir, actdir], (0, 4)),
                                odiff_each)
            _, p = side_by_side(dir_runs, lambda: 0.0, odiff_parallel)
            print(f"\n{args.pairs} pairs: compare REFDIR ACTDIR {a * 1e3:.0f} ms; odiff once per "
                  f"pair in turn {b * 1e3:.0f} ms ({b / a:.1f} x ours), "
                  f"{results['cores']} at once "
                  f"{p * 1e3:.0f} ms ({p / a:.1f} x ours); medians of {dir_runs}")
            results["dir"] = {"pairs": args.pairs, "compare_s": a, "odiff_each_s": b,
                              "odiff_parallel_s": p}

        # Start-up: where the time goes before any picture is read.
        if "startup" in only:
            tiny = os.path.join(scratch, "tiny.png")
            write(tiny, bytearray(3), 1, 1)
            empty_plugins = os.path.join(scratch, "no-plugins")
            os.makedirs(empty_plugins)
            version = statistics.median(run_once([ours, "--version"]) for _ in range(args.runs))
            tiny_compare = statistics.median(
                run_once([ours, "compare", tiny, tiny]) for _ in range(args.runs))
            env = dict(os.environ, QT_PLUGIN_PATH=empty_plugins)

            def without_plugins():
                start = time.perf_counter()
                subprocess.run([ours, "compare", tiny, tiny], env=env, check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                return time.perf_counter() - start

            bare = statistics.median(without_plugins() for _ in range(args.runs))
            odiff_tiny = statistics.median(run_once([odiff, tiny, tiny]) for _ in range(args.runs))
            stats = subprocess.run([ours, "compare", tiny, tiny], env=dict(os.environ,
                                   LD_DEBUG="statistics"), stderr=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, text=True).stderr
            loader = [line.split(":", 1)[1].strip() for line in stats.splitlines()
                      if "total startup time in dynamic loader" in line
                      or "number of relocations:" in line or "objects loaded" in line]
            # The launcher carries its C library; compare runs in the command line it becomes.
            command_line = os.path.join(args.build, "ravik-display-cli")
            libraries = subprocess.run(["ldd", command_line], capture_output=True,
                                       text=True).stdout
            count = sum(1 for line in libraries.splitlines() if "=>" in line)
            print(f"\nstart-up: --version {version * 1e3:.1f} ms; compare of 1 x 1 pictures "
                  f"{tiny_compare * 1e3:.1f} ms, {bare * 1e3:.1f} ms with no Qt plugin folder; "
                  f"odiff of 1 x 1 pictures {odiff_tiny * 1e3:.1f} ms; {count} shared libraries; "
                  f"dynamic loader: {'; '.join(loader)}")
            results["startup"] = {"version_s": version, "tiny_compare_s": tiny_compare,
                                  "tiny_compare_no_plugins_s": bare, "odiff_tiny_s": odiff_tiny,
                                  "libraries": count, "loader": loader}
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
