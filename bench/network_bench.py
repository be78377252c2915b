#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""A paced snapshot through Debian's ser2net on loopback, as a ratio to the wire time.

Each run starts a fresh `ravik-display-sim --pace --log L --exit-after 1` on a pseudo-terminal
and a fresh ser2net in front of it (packaging/ser2net.yaml pointed at that terminal and a free
loopback port), then times one client from exec to exit:

ours     ravik-display snapshot --device rfc2217://127.0.0.1:PORT
script   ravik_snapshot_rfc2217.py, the plain pyserial client (Debian's python3-serial, run by
         Debian's /usr/bin/python3), with ?ign_set_control: ser2net in front of a
         pseudo-terminal cannot acknowledge DTR/RTS, and pyserial waits for that otherwise

and, as the control, ravik-display on the emulator's pseudo-terminal itself (no ser2net), so
what the network path adds can be told from what the machine's load does to the emulator;
alternating A B C A B C. The wire time comes from the bytes the emulator logged (10 bits a byte at
the baud they crossed at). Both clients must write the same bitmap.

    network_bench.py BUILD_DIR [--runs N] [--json FILE]
"""

import argparse
import filecmp
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from emulator_bench import Emulator, timed, wire_seconds

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "packaging", "ser2net.yaml")
SCRIPT = os.path.join(HERE, "ravik_snapshot_rfc2217.py")
# pyserial is Debian's package, installed for Debian's interpreter.
SCRIPT_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    wanted = f"0100007F:{port:04X}"
    with open("/proc/net/tcp") as table:
        next(table)
        return any(f[1] == wanted and f[3] == "0A" for f in (line.split() for line in table))


class Ser2net:
    def __init__(self, device, workdir):
        program = shutil.which("ser2net") or "/usr/sbin/ser2net"
        self.port = free_port()
        config = os.path.join(workdir, "ser2net.yaml")
        with open(EXAMPLE) as f:
            text = f.read()
        with open(config, "w") as f:
            f.write(text.replace("/dev/ttyUSB0", device)
                    .replace("127.0.0.1,7000", f"127.0.0.1,{self.port}"))
        self.process = subprocess.Popen([program, "-n", "-u", "-c", config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 5
        while not listening(self.port):
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.stop()
                raise RuntimeError("ser2net did not start listening")
            time.sleep(0.01)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)


def run(build, workdir, name, client, network=True):
    log = os.path.join(workdir, f"{name}.json")
    emulator = Emulator(os.path.join(build, "ravik-display-sim"),
                        ["--pace", "--log", log, "--exit-after", "1"])
    try:
        if network:
            ser2net = Ser2net(emulator.pty, workdir)
            try:
                wall = timed(client(f"rfc2217://127.0.0.1:{ser2net.port}"))
                emulator.wait()
            finally:
                ser2net.stop()
        else:
            wall = timed(client(emulator.pty))
            emulator.wait()
    finally:
        emulator.stop()
    wire, moved = wire_seconds(log)
    return {"wall_s": wall, "wire_s": wire, "bytes": moved, "ratio": wall / wire}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory(prefix="ravik-net-bench-") as workdir:
        ours_file = os.path.join(workdir, "ours.bmp")
        script_file = os.path.join(workdir, "script.bmp")
        ours = lambda url: [os.path.join(build, "ravik-display"), "snapshot", "--device", url,
                            ours_file]
        script = lambda url: [SCRIPT_PYTHON, SCRIPT, url + "?ign_set_control", script_file]
        pairs = []
        for i in range(args.runs):
            pairs.append({"ours": run(build, workdir, f"ours-{i}", ours),
                          "script": run(build, workdir, f"script-{i}", script),
                          "pty": run(build, workdir, f"pty-{i}", ours, network=False)})
        if not filecmp.cmp(ours_file, script_file, shallow=False):
            raise RuntimeError("the two clients wrote different bitmaps")
    result = {"pairs": pairs,
              "median_ours_ratio": statistics.median(p["ours"]["ratio"] for p in pairs),
              "median_script_ratio": statistics.median(p["script"]["ratio"] for p in pairs),
              "median_pty_ratio": statistics.median(p["pty"]["ratio"] for p in pairs),
              "median_ours_s": statistics.median(p["ours"]["wall_s"] for p in pairs),
              "median_script_s": statistics.median(p["script"]["wall_s"] for p in pairs),
              "wire_s": pairs[0]["ours"]["wire_s"], "bytes": pairs[0]["ours"]["bytes"],
              "same_bitmap": True}
    print(f"network, paced, through ser2net on loopback: {result['bytes']} bytes, wire "
          f"{result['wire_s'] * 1000:.1f} ms; same bitmap: yes")
    for p in pairs:
        print(f"  ravik-display {p['ours']['wall_s'] * 1000:7.1f} ms ({p['ours']['ratio']:.3f})"
              f"   pyserial script {p['script']['wall_s'] * 1000:7.1f} ms"
              f" ({p['script']['ratio']:.3f})   control, pty {p['pty']['wall_s'] * 1000:7.1f} ms"
              f" ({p['pty']['ratio']:.3f})")
    print(f"  median ratio to the wire: ravik-display {result['median_ours_ratio']:.3f} "
          f"(target <= 1.05), pyserial script {result['median_script_ratio']:.3f}; control "
          f"(no network) {result['median_pty_ratio']:.3f}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=2)


if __name__ == "__main__":
    main()
