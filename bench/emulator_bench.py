#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""End-to-end snapshot figures against ravik-display-sim on a pseudo-terminal.

paced    ravik-display snapshot and the floor (bench-floor-client: a plain C client that reads
         the exchange and writes nothing) against `ravik-display-sim --pace`, one fresh
         emulator a run, alternating A F A F: wall time of each whole process (exec to exit)
         divided by the wire time of the bytes the emulator logged (10 bits a byte at the
         baud they crossed at), and ours / floor of each pair.
unpaced  against one unpaced emulator, in turn: ravik-display snapshot into a .bmp and into
         a .rgb555, the floor client, the plain Python client (ravik_snapshot.py): median of
         each, ratios of medians. Our bitmap and the script's must be the same file.

startup  `ravik-display --version` (the launcher answers it itself), `ravik-display-cli
         --version` (the command line's own executable), `ravik-display compare` of two equal
         1 x 1 PNG files (launcher and command line, the shortest real command) and
         `ravik-display-full --version` (the whole program, window and network included: what
         every command paid before the two were split), alternating with /bin/true (what
         starting any process costs from here): median wall time of each; with --against, the
         other build's command line and compare in the same turns.
silent   ravik-display snapshot against a device that never answers: how long the command
         takes to give up, against the snapshot's read time-out of 300 ms.

    emulator_bench.py BUILD_DIR [--runs N] [--json FILE] [--only paced|unpaced|startup|silent] [--probe]
                      [--against OTHER_BUILD_DIR] [--fresh-names]

--probe also runs bench-core-snapshot in each turn: the same link path and bitmap in a
program that loads no Qt library, to show what start-up costs.
--against runs another build's ravik-display in each turn as well (paced, unpaced, startup: "before"),
so a change is measured against the old program on the same machine in the same minutes.
--fresh-names gives each turn's pictures new names, as a test farm names its captures; by
default each client replaces its picture of the turn before (an old file's content is synced
before it is replaced, so that costs one sync a snapshot more).
"""

import argparse
import filecmp
import json
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BITS_PER_BYTE = 10


class Emulator:
    def __init__(self, sim, args):
        self.process = subprocess.Popen([sim, *args], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.pty = self.process.stdout.readline().strip()
        if not self.pty:
            raise RuntimeError("the emulator printed no path")

    def wait(self, timeout=10):
        return self.process.wait(timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise RuntimeError(f"{command[0]} exited {result.returncode}: {result.stderr!r}")
    return elapsed


def wire_seconds(log_path):
    with open(log_path) as f:
        log = json.load(f)
    seconds = 0.0
    moved = 0
    for chunk in log["wire"]:
        count = len(chunk["bytes"]) // 2
        moved += count
        seconds += count * BITS_PER_BYTE / chunk["baud"]
    return seconds, moved


def paced_run(sim, command, workdir, name):
    log = os.path.join(workdir, f"{name}.json")
    emulator = Emulator(sim, ["--pace", "--log", log, "--exit-after", "1"])
    try:
        wall = timed(command(emulator.pty))
        emulator.wait()
    finally:
        emulator.stop()
    wire, moved = wire_seconds(log)
    return {"wall_s": wall, "wire_s": wire, "bytes": moved, "ratio": wall / wire}


def clients(build, workdir, against=None):
    """Each client as a function of the device path, by name."""
    bench = os.path.join(build, "bench")
    display = os.path.join(build, "ravik-display")
    before = os.path.join(against or build, "ravik-display")
    return {
        "before": lambda pty: [before, "snapshot", "--device", pty,
                               os.path.join(workdir, "before.bmp")],
        "before_rgb555": lambda pty: [before, "snapshot", "--device", pty,
                                      os.path.join(workdir, "before.rgb555")],
        "ours": lambda pty: [display, "snapshot", "--device", pty,
                             os.path.join(workdir, "ours.bmp")],
        "ours_rgb555": lambda pty: [display, "snapshot", "--device", pty,
                                    os.path.join(workdir, "ours.rgb555")],
        "floor": lambda pty: [os.path.join(bench, "bench-floor-client"), pty],
        "probe": lambda pty: [os.path.join(bench, "bench-core-snapshot"), "--device", pty,
                              os.path.join(workdir, "probe.bmp")],
        "script": lambda pty: [sys.executable, os.path.join(HERE, "ravik_snapshot.py"), pty,
                               os.path.join(workdir, "script.bmp")],
    }


def turn_folder(workdir, turn, fresh):
    """Where a turn's pictures go: one folder for all turns, or a new one each."""
    if not fresh:
        return workdir
    folder = os.path.join(workdir, f"turn-{turn}")
    os.makedirs(folder, exist_ok=True)
    return folder


def paced(build, runs, workdir, probe=False, against=None, fresh=False):
    sim = os.path.join(build, "ravik-display-sim")
    names = ["ours", "floor"] + (["probe"] if probe else []) + (["before"] if against else [])
    rows = {name: [] for name in names}
    for run in range(runs):
        command = clients(build, turn_folder(workdir, run, fresh), against)
        for name in names:
            rows[name].append(paced_run(sim, command[name], workdir, f"{name}-{run}"))
    pairs = [o["wall_s"] / f["wall_s"] for o, f in zip(rows["ours"], rows["floor"])]
    result = {"runs": rows["ours"], "floor_runs": rows["floor"],
              "median_ratio": statistics.median(r["ratio"] for r in rows["ours"]),
              "median_floor_ratio": statistics.median(r["ratio"] for r in rows["floor"]),
              "median_wall_s": statistics.median(r["wall_s"] for r in rows["ours"]),
              "median_floor_wall_s": statistics.median(r["wall_s"] for r in rows["floor"]),
              "ours_over_floor": pairs,
              "median_ours_over_floor": statistics.median(pairs),
              "wire_s": rows["ours"][0]["wire_s"], "bytes": rows["ours"][0]["bytes"]}
    if probe:
        result["probe_runs"] = rows["probe"]
        result["probe_median_ratio"] = statistics.median(r["ratio"] for r in rows["probe"])
    if against:
        before = [b["wall_s"] / f["wall_s"] for b, f in zip(rows["before"], rows["floor"])]
        result["before_runs"] = rows["before"]
        result["before_median_ratio"] = statistics.median(r["ratio"] for r in rows["before"])
        result["median_before_over_floor"] = statistics.median(before)
    return result


def unpaced(build, runs, workdir, probe=False, against=None, fresh=False):
    sim = os.path.join(build, "ravik-display-sim")
    names = (["ours", "ours_rgb555", "floor", "script"] + (["probe"] if probe else []) +
             (["before", "before_rgb555"] if against else []))
    times = {name: [] for name in names}
    emulator = Emulator(sim, [])
    folder = workdir
    try:
        command = clients(build, workdir, against)
        for name in names:              # one warm-up each: page cache, emulator
            timed(command[name](emulator.pty))
        for run in range(runs):
            folder = turn_folder(workdir, run, fresh)
            command = clients(build, folder, against)
            for name in names:
                times[name].append(timed(command[name](emulator.pty)))
    finally:
        emulator.stop()
    if not filecmp.cmp(os.path.join(folder, "ours.bmp"), os.path.join(folder, "script.bmp"),
                       shallow=False):
        raise RuntimeError("the two clients wrote different bitmaps")
    median = {name: statistics.median(values) for name, values in times.items()}
    pairs = [{"ours_s": a, "script_s": b, "ratio": b / a}
             for a, b in zip(times["ours"], times["script"])]
    result = {"pairs": pairs, "times_s": times, "medians_s": median,
              "median_ours_s": median["ours"], "median_script_s": median["script"],
              "ratio_of_medians": median["script"] / median["ours"],
              "rgb555_over_floor": median["ours_rgb555"] / median["floor"],
              "same_bitmap": True}
    if probe:
        result["median_probe_s"] = median["probe"]
        result["probe_ratio_of_medians"] = median["script"] / median["probe"]
    if against:
        result["before_ratio_of_medians"] = median["script"] / median["before"]
        result["before_rgb555_over_floor"] = median["before_rgb555"] / median["floor"]
    return result


READ_TIMEOUT_S = 0.300


def write_tiny_png(path):
    """A 1 x 1 RGB PNG, written here so the figure needs no picture of the program's."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(b"\x00\x10\x20\x30")) + chunk(b"IEND", b""))


def startup(build, runs, workdir, against=None):
    pictures = [os.path.join(workdir, name) for name in ("tiny-a.png", "tiny-b.png")]
    for picture in pictures:
        write_tiny_png(picture)
    commands = {"ours": [os.path.join(build, "ravik-display"), "--version"],
                "cli": [os.path.join(build, "ravik-display-cli"), "--version"],
                "compare": [os.path.join(build, "ravik-display"), "compare", *pictures],
                "whole": [os.path.join(build, "ravik-display-full"), "--version"],
                "true": ["/bin/true"]}
    if against:
        commands["cli_before"] = [os.path.join(against, "ravik-display-cli"), "--version"]
        commands["compare_before"] = [os.path.join(against, "ravik-display"), "compare",
                                      *pictures]
    times = {name: [] for name in commands}
    for name, command in commands.items():  # warm-up: page cache
        timed(command)
    for _ in range(max(runs, 5) * 3):
        for name, command in commands.items():
            times[name].append(timed(command))
    median = {name: statistics.median(values) for name, values in times.items()}
    return {"times_s": times, "medians_s": median}


def print_startup(q):
    m = q["medians_s"]
    print(f"start-up, --version, {len(q['times_s']['ours'])} runs each alternating: "
          f"ravik-display {m['ours'] * 1000:.1f} ms (target <= 5 ms), ravik-display-cli "
          f"{m['cli'] * 1000:.1f} ms, compare of two 1 x 1 PNGs {m['compare'] * 1000:.1f} ms, "
          f"ravik-display-full {m['whole'] * 1000:.1f} ms, /bin/true {m['true'] * 1000:.1f} ms")
    if "cli_before" in m:
        print(f"  the other build: ravik-display-cli {m['cli_before'] * 1000:.1f} ms "
              f"(ours / its {m['cli'] / m['cli_before']:.2f}), compare "
              f"{m['compare_before'] * 1000:.1f} ms (ours / its "
              f"{m['compare'] / m['compare_before']:.2f})")


def silent(build, runs, workdir):
    sim = os.path.join(build, "ravik-display-sim")
    display = os.path.join(build, "ravik-display")
    emulator = Emulator(sim, ["--fault", "silent"])
    walls = []
    try:
        for _ in range(runs):
            start = time.perf_counter()
            result = subprocess.run([display, "snapshot", "--device", emulator.pty,
                                     os.path.join(workdir, "silent.bmp")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            walls.append(time.perf_counter() - start)
            if result.returncode != 2:
                raise RuntimeError(f"a silent device: exit {result.returncode}, not 2")
    finally:
        emulator.stop()
    median = statistics.median(walls)
    return {"walls_s": walls, "median_s": median, "over_timeout": median / READ_TIMEOUT_S}


def print_silent(q):
    print("silent device: snapshot gives up after " +
          ", ".join(f"{w * 1000:.0f}" for w in q["walls_s"]) +
          f" ms; median {q['median_s'] * 1000:.0f} ms = {q['over_timeout']:.2f} x the 300 ms "
          "read time-out (the upload's would be 6.7 x)")


def print_paced(p):
    print(f"paced: {p['bytes']} bytes, wire {p['wire_s'] * 1000:.1f} ms; A = ravik-display, "
          "F = the floor client, A F A F, a fresh emulator each")
    for r, f, q in zip(p["runs"], p["floor_runs"], p["ours_over_floor"]):
        print(f"  A {r['wall_s'] * 1000:7.1f} ms  A/wire {r['ratio']:.4f}   "
              f"F {f['wall_s'] * 1000:7.1f} ms  F/wire {f['ratio']:.4f}   A/F {q:.4f}")
    print(f"  medians: A/wire {p['median_ratio']:.4f}, F/wire {p['median_floor_ratio']:.4f}, "
          f"A/F {p['median_ours_over_floor']:.4f} (target A/F <= 1.010)")
    if "probe_runs" in p:
        print("  the same path loading no Qt (bench-core-snapshot): ratios to the wire " +
              ", ".join(f"{r['ratio']:.4f}" for r in p["probe_runs"]) +
              f"; median {p['probe_median_ratio']:.4f}")
    if "before_runs" in p:
        print("  the other build (--against), in the same turns: ratios to the wire " +
              ", ".join(f"{r['ratio']:.4f}" for r in p["before_runs"]) +
              f"; median {p['before_median_ratio']:.4f}, over the floor "
              f"{p['median_before_over_floor']:.4f}")


def print_unpaced(u):
    m = u["medians_s"]
    print("unpaced, one emulator, in turn: A = ravik-display into .bmp, R = into .rgb555, "
          "F = the floor client, B = ravik_snapshot.py; same bitmap A and B: yes")
    for name, label in (("ours", "A"), ("ours_rgb555", "R"), ("floor", "F"), ("script", "B"),
                        ("probe", "P"), ("before", "A'"), ("before_rgb555", "R'")):
        if name in u["times_s"]:
            print(f"  {label} ms: " + ", ".join(f"{t * 1000:.1f}" for t in u["times_s"][name]) +
                  f"; median {m[name] * 1000:.1f}")
    print(f"  B/A {u['ratio_of_medians']:.1f}x (target >= 10x); R/F "
          f"{u['rgb555_over_floor']:.2f} (target <= 1.5)")
    if "before_ratio_of_medians" in u:
        print(f"  the other build (A', R'): B/A' {u['before_ratio_of_medians']:.1f}x; R'/F "
              f"{u['before_rgb555_over_floor']:.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json")
    parser.add_argument("--only", choices=["paced", "unpaced", "startup", "silent"])
    parser.add_argument("--probe", action="store_true",
                        help="paced: also run bench-core-snapshot (no Qt loaded), alternating")
    parser.add_argument("--against", metavar="OTHER_BUILD",
                        help="also run this build's ravik-display in each turn (before/after)")
    parser.add_argument("--fresh-names", action="store_true",
                        help="new picture names each turn instead of replacing the last ones")
    args = parser.parse_args()
    results = {}
    with tempfile.TemporaryDirectory(prefix="ravik-bench-") as workdir:
        if args.only in (None, "paced"):
            results["paced"] = paced(args.build, args.runs, workdir, args.probe, args.against,
                                     args.fresh_names)
            print_paced(results["paced"])
        if args.only in (None, "unpaced"):
            results["unpaced"] = unpaced(args.build, args.runs, workdir, args.probe, args.against,
                                         args.fresh_names)
            print_unpaced(results["unpaced"])
        if args.only in (None, "startup"):
            results["startup"] = startup(args.build, args.runs, workdir, args.against)
            print_startup(results["startup"])
        if args.only in (None, "silent"):
            results["silent"] = silent(args.build, args.runs, workdir)
            print_silent(results["silent"])
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=2)


if __name__ == "__main__":
    main()
