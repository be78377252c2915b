#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Where a snapshot's time goes, phase by phase, against the floor client.

Each client runs against a fresh paced emulator (or one unpaced emulator) with
bench-syscall-clock preloaded, in turn, and each phase's median is printed side by side:

    start-up      exec until the device is opened (the loader, the program's own start;
                  for ravik-display also the launcher's exec of the command line)
    link set-up   device opened until the first request is written
    transfer      first request until the last byte arrived, of which
      first byte  the sum over the 60 groups of request written -> first byte read
      turnaround  the sum over the groups of last byte read -> next request written
    writing       last byte until the picture file is closed (encoding, writing, syncs; for
                  a picture written as the rows arrive, what is left of it)
    exit          file closed (or last byte) until the process calls exit
    teardown      exit until the parent has reaped the process
    syncs         time inside fsync/fdatasync (part of writing)

    phases.py BUILD_DIR [--runs N] [--unpaced] [--clients floor,ours,ours_rgb555,probe]
                        [--fresh-names] [--against OTHER_BUILD]

--fresh-names gives each run's picture a new name (as a farm names its captures), so no old
file is replaced; by default each client replaces its own picture of the run before.
--against adds the other build's ravik-display as the clients "before" and "before_rgb555",
each run in turn with the others.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emulator_bench  # noqa: E402

PHASES = ["start-up", "link set-up", "transfer", "  first byte", "  turnaround", "writing",
          "exit", "teardown", "whole process", "syncs"]


def read_notes(path):
    notes = []
    with open(path) as f:
        for line in f:
            start, end, call, fd, argument, result = line.split()
            notes.append((float(start), float(end), call, int(fd), int(argument), int(result)))
    return notes


def open_at(notes, moment):
    """The descriptors our own opens gave that are still open at `moment`."""
    fds = set()
    for n in notes:
        if n[0] > moment:
            break
        if n[2] in ("open", "open-tty") and n[5] >= 0:
            fds.add(n[5])
        elif n[2] == "close":
            fds.discard(n[3])
    return fds


def phases_of(notes, exec_at, reaped_at):
    """The phases, in seconds, of one client's notes."""
    tty_open = next(n for n in notes if n[2] == "open-tty" and n[5] >= 0)
    tty = tty_open[5]
    tty_closed = next((n for n in notes if n[2] == "close" and n[3] == tty
                       and n[0] > tty_open[0]), None)
    on_tty = [n for n in notes if n[3] == tty and n[0] > tty_open[0]
              and (tty_closed is None or n[0] < tty_closed[0])]
    requests = [i for i, n in enumerate(on_tty) if n[2] == "write"]
    reads = [n for n in on_tty if n[2] == "read" and n[5] > 0]
    first_byte = turnaround = 0.0
    for k in range(1, len(requests)):
        block = [n for n in on_tty[requests[k - 1]:requests[k]] if n[2] == "read" and n[5] > 0]
        if block:
            first_byte += block[0][1] - on_tty[requests[k - 1]][1]
            turnaround += on_tty[requests[k]][0] - block[-1][1]
    last_byte = reads[-1][1]
    after = [n for n in notes if n[0] > last_byte]
    picture_closed = last_byte
    picture = next((n for n in after if n[2] == "open" and n[5] >= 0), None)
    if picture:
        closed = next((n for n in after if n[2] == "close" and n[3] == picture[5]
                       and n[0] > picture[0]), None)
        picture_closed = closed[1] if closed else picture_closed
    elif streamed := open_at(notes, last_byte) - {tty}:
        # A picture written while the rows arrive was opened before them; of what else is open
        # then (the old picture, read), it is the one synced.
        synced = [n[3] for n in after if n[2] == "fsync" and n[3] in streamed]
        streamed = {synced[-1]} if synced else streamed
        closed = next((n for n in after if n[2] == "close" and n[3] in streamed), None)
        picture_closed = closed[1] if closed else picture_closed
    exit_at = next(n for n in notes if n[2] == "exit")[0]
    return {
        "start-up": tty_open[0] - exec_at,
        "link set-up": on_tty[requests[0]][0] - tty_open[0],
        "transfer": last_byte - on_tty[requests[0]][0],
        "  first byte": first_byte,
        "  turnaround": turnaround,
        "writing": picture_closed - last_byte,
        "exit": exit_at - picture_closed,
        "teardown": reaped_at - exit_at,
        "whole process": reaped_at - exec_at,
        "syncs": sum(n[1] - n[0] for n in notes if n[2] == "fsync"),
    }


def run_once(command, clock, notes_path):
    env = dict(os.environ, LD_PRELOAD=clock, RAVIK_SYSCALL_CLOCK=notes_path)
    exec_at = time.monotonic()
    result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    reaped_at = time.monotonic()
    if result.returncode != 0:
        raise RuntimeError(f"{command[0]} exited {result.returncode}: {result.stderr!r}")
    return phases_of(read_notes(notes_path), exec_at, reaped_at)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--unpaced", action="store_true")
    parser.add_argument("--clients", default="floor,ours,ours_rgb555,probe")
    parser.add_argument("--fresh-names", action="store_true")
    parser.add_argument("--against", metavar="OTHER_BUILD")
    args = parser.parse_args()
    names = args.clients.split(",")
    if args.against:
        names += [n for n in ("before", "before_rgb555") if n not in names]
    clock = os.path.join(os.path.abspath(args.build), "bench", "bench-syscall-clock.so")
    sim = os.path.join(args.build, "ravik-display-sim")
    rows = {name: [] for name in names}
    with tempfile.TemporaryDirectory(prefix="ravik-phases-") as workdir:
        emulator = None if not args.unpaced else emulator_bench.Emulator(sim, [])
        try:
            for run in range(args.runs):
                folder = os.path.join(workdir, str(run) if args.fresh_names else "same")
                os.makedirs(folder, exist_ok=True)
                command = emulator_bench.clients(args.build, folder, args.against)
                for name in names:
                    paced = None
                    if not args.unpaced:
                        paced = emulator_bench.Emulator(sim, ["--pace", "--exit-after", "1"])
                    device = (paced or emulator).pty
                    try:
                        rows[name].append(run_once(command[name](device), clock,
                                                   os.path.join(workdir, f"{name}.notes")))
                        if paced:
                            paced.wait()
                    finally:
                        if paced:
                            paced.stop()
        finally:
            if emulator:
                emulator.stop()
    print(f"{'paced' if not args.unpaced else 'unpaced'}, {args.runs} runs in turn, "
          f"{'fresh names' if args.fresh_names else 'each replacing its own picture'}; "
          "medians in ms")
    print(f"{'':16}" + "".join(f"{name:>14}" for name in names))
    for phase in PHASES:
        print(f"{phase:16}" + "".join(
            f"{statistics.median(r[phase] for r in rows[name]) * 1000:14.2f}" for name in names))


if __name__ == "__main__":
    main()
