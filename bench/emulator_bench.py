#!/usr/bin/env python3
"""End-to-end snapshot figures against ravik-display-sim on a pseudo-terminal.

paced    ravik-display snapshot against `ravik-display-sim --pace`, one fresh emulator a
         run: wall time of the whole process (exec to exit) divided by the wire time of the
         bytes the emulator logged (10 bits a byte at the baud they crossed at).
unpaced  ravik-display snapshot and the plain Python client (ravik_snapshot.py) against
         one unpaced emulator, alternating A B A B: median of each, ratio of medians, and
         the ratio of each pair. Both files must be the same bitmap.

    emulator_bench.py BUILD_DIR [--runs N] [--json FILE] [--only paced|unpaced] [--probe]

--probe also runs bench-core-snapshot after each ravik-display run: the same link
path and bitmap in a program that loads no Qt library, to show what start-up costs.
"""

import argparse
import filecmp
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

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


def paced_run(sim, program, workdir, name):
    log = os.path.join(workdir, f"{name}.json")
    emulator = Emulator(sim, ["--pace", "--log", log, "--exit-after", "1"])
    try:
        wall = timed([program, "snapshot", "--device", emulator.pty,
                      os.path.join(workdir, "paced.bmp")] if program.endswith("ravik-display")
                     else [program, "--device", emulator.pty, os.path.join(workdir, "probe.bmp")])
        emulator.wait()
    finally:
        emulator.stop()
    wire, moved = wire_seconds(log)
    return {"wall_s": wall, "wire_s": wire, "bytes": moved, "ratio": wall / wire}


def paced(build, runs, workdir, probe=False):
    display = os.path.join(build, "ravik-display")
    sim = os.path.join(build, "ravik-display-sim")
    core = os.path.join(build, "bench", "bench-core-snapshot")
    rows = []
    probe_rows = []
    for run in range(runs):
        rows.append(paced_run(sim, display, workdir, f"paced-{run}"))
        if probe:
            probe_rows.append(paced_run(sim, core, workdir, f"probe-{run}"))
    ratios = [r["ratio"] for r in rows]
    extra = {}
    if probe:
        extra = {"probe_runs": probe_rows,
                 "probe_median_ratio": statistics.median(r["ratio"] for r in probe_rows)}
    return {"runs": rows, "median_ratio": statistics.median(ratios),
            "median_wall_s": statistics.median(r["wall_s"] for r in rows),
            "wire_s": rows[0]["wire_s"], "bytes": rows[0]["bytes"], **extra}


def unpaced(build, runs, workdir, probe=False):
    display = os.path.join(build, "ravik-display")
    sim = os.path.join(build, "ravik-display-sim")
    ours_file = os.path.join(workdir, "ours.bmp")
    script_file = os.path.join(workdir, "script.bmp")
    ours_cmd = lambda pty: [display, "snapshot", "--device", pty, ours_file]
    script_cmd = lambda pty: [sys.executable, os.path.join(HERE, "ravik_snapshot.py"), pty,
                              script_file]
    core_cmd = lambda pty: [os.path.join(build, "bench", "bench-core-snapshot"), "--device", pty,
                            os.path.join(workdir, "probe.bmp")]
    emulator = Emulator(sim, [])
    pairs = []
    try:
        timed(ours_cmd(emulator.pty))      # one warm-up each: page cache, emulator
        timed(script_cmd(emulator.pty))
        for _ in range(runs):
            a = timed(ours_cmd(emulator.pty))
            b = timed(script_cmd(emulator.pty))
            pairs.append({"ours_s": a, "script_s": b, "ratio": b / a})
            if probe:
                pairs[-1]["probe_s"] = timed(core_cmd(emulator.pty))
    finally:
        emulator.stop()
    if not filecmp.cmp(ours_file, script_file, shallow=False):
        raise RuntimeError("the two clients wrote different bitmaps")
    ours = statistics.median(p["ours_s"] for p in pairs)
    script = statistics.median(p["script_s"] for p in pairs)
    extra = {}
    if probe:
        extra["median_probe_s"] = statistics.median(p["probe_s"] for p in pairs)
        extra["probe_ratio_of_medians"] = script / extra["median_probe_s"]
    return {"pairs": pairs, "median_ours_s": ours, "median_script_s": script,
            "ratio_of_medians": script / ours, "same_bitmap": True, **extra}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json")
    parser.add_argument("--only", choices=["paced", "unpaced"])
    parser.add_argument("--probe", action="store_true",
                        help="paced: also run bench-core-snapshot (no Qt loaded), alternating")
    args = parser.parse_args()
    results = {}
    with tempfile.TemporaryDirectory(prefix="ravik-bench-") as workdir:
        if args.only in (None, "paced"):
            results["paced"] = paced(args.build, args.runs, workdir, args.probe)
            p = results["paced"]
            print(f"paced: {p['bytes']} bytes, wire {p['wire_s'] * 1000:.1f} ms")
            for r in p["runs"]:
                print(f"  wall {r['wall_s'] * 1000:7.1f} ms  ratio {r['ratio']:.4f}")
            print(f"  median ratio {p['median_ratio']:.4f} (target <= 1.03)")
            if args.probe:
                print("  the same path loading no Qt (bench-core-snapshot): ratios " +
                      ", ".join(f"{r['ratio']:.4f}" for r in p["probe_runs"]) +
                      f"; median {p['probe_median_ratio']:.4f}")
        if args.only in (None, "unpaced"):
            results["unpaced"] = unpaced(args.build, args.runs, workdir, args.probe)
            u = results["unpaced"]
            print("unpaced (A = ravik-display, B = ravik_snapshot.py), same bitmap: yes")
            for p in u["pairs"]:
                print(f"  A {p['ours_s'] * 1000:7.1f} ms  B {p['script_s'] * 1000:7.1f} ms"
                      f"  B/A {p['ratio']:.1f}")
            print(f"  medians A {u['median_ours_s'] * 1000:.1f} ms, B "
                  f"{u['median_script_s'] * 1000:.1f} ms: ratio {u['ratio_of_medians']:.1f}x"
                  " (target >= 5x)")
            if args.probe:
                print(f"  the same path loading no Qt (bench-core-snapshot), run after each pair:"
                      f" median {u['median_probe_s'] * 1000:.1f} ms, script / it "
                      f"{u['probe_ratio_of_medians']:.1f}x")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=2)


if __name__ == "__main__":
    main()
