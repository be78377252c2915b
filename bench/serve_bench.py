#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The capture service's figures, against the emulator (unpaced) on a pseudo-terminal:

1. frames per second at each of 20 clients streaming /stream.mjpg, as a share of one client's;
2. from a frame's last byte (its X-Frame-Time, when the loop had it whole) to the first byte of
   its part at a client, the median over the frames of several runs;
3. the service's memory (VmRSS) over 1,000 frames while one client has stopped reading;
4. from SIGTERM to the service's end, with a client streaming and a transfer under way (the
   simulated display, paced to the wire), and one idle keep-alive connection.

Usage: bench/serve_bench.py BUILD_DIR [--runs N] [--seconds S] [--json FILE]
Everything listens on 127.0.0.1 and is stopped by its pid at the end.
"""
import argparse
import http.client
import json
import os
import signal
import socket
import statistics
import subprocess
import sys
import threading
import time


def start_emulator(build):
    emulator = subprocess.Popen([os.path.join(build, "ravik-display-sim")], stdout=subprocess.PIPE,
                                text=True)
    return emulator, emulator.stdout.readline().strip()


def start_serve(build, device):
    serve = subprocess.Popen([os.path.join(build, "ravik-display"), "serve", "--device", device,
                              "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
    url = serve.stdout.readline().strip()
    port = int(url.rstrip("/").rsplit(":", 1)[1])
    return serve, port


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def stream(port, seconds, parts):
    """Reads /stream.mjpg for `seconds`; appends (frame number, frame time µs, received µs)."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request("GET", "/stream.mjpg")
    response = connection.getresponse()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        line = response.readline()
        if not line:
            break
        if not line.startswith(b"--"):
            continue
        received = time.time_ns() // 1000
        headers = {}
        while True:
            header = response.readline().strip()
            if not header:
                break
            name, _, value = header.decode().partition(":")
            headers[name.strip().lower()] = value.strip()
        response.read(int(headers["content-length"]))
        parts.append((int(headers["x-frame-number"]), int(headers["x-frame-time"]), received))
    connection.close()


def fps(parts, seconds):
    return len(parts) / seconds


def clients_run(port, clients, seconds):
    results = [[] for _ in range(clients)]
    threads = [threading.Thread(target=stream, args=(port, seconds, results[i]))
               for i in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def frames_so_far(port):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    connection.request("GET", "/state")
    frames = json.loads(connection.getresponse().read())["frames"]
    connection.close()
    return frames


def memory_with_a_stalled_client(serve, port, frames):
    stalled = socket.create_connection(("127.0.0.1", port))
    stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    stalled.sendall(b"GET /stream.mjpg HTTP/1.1\r\nHost: bench\r\n\r\n")
    reader = threading.Thread(target=stream, args=(port, 3600, []), daemon=True)
    reader.start()
    samples = []
    start = frames_so_far(port)
    mark = start + 100
    while True:
        now = frames_so_far(port)
        if now >= mark:
            samples.append((now - start, rss_kib(serve.pid)))
            mark += 100
        if now - start >= frames:
            break
        time.sleep(0.05)
    stalled.close()
    return samples


def sigterm_ms(build):
    serve, port = start_serve(build, "sim")
    streaming = threading.Thread(target=stream, args=(port, 3600, []), daemon=True)
    streaming.start()
    idle = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    idle.request("GET", "/state")
    idle.getresponse().read()
    while frames_so_far(port) < 1:
        time.sleep(0.05)
    time.sleep(0.3)  # well inside the next frame's transfer
    started = time.monotonic()
    serve.send_signal(signal.SIGTERM)
    serve.wait(30)
    took = (time.monotonic() - started) * 1000
    idle.close()
    return took, serve.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--json")
    args = parser.parse_args()

    emulator, device = start_emulator(args.build)
    serve, port = start_serve(args.build, device)
    try:
        stream(port, 1, [])  # the link opened and the first frames encoded
        ratios, one_fps, many_fps, latencies = [], [], [], []
        for _ in range(args.runs):
            one = clients_run(port, 1, args.seconds)[0]
            many = clients_run(port, 20, args.seconds)
            one_fps.append(fps(one, args.seconds))
            slowest = min(fps(parts, args.seconds) for parts in many)
            many_fps.append(slowest)
            ratios.append(slowest / one_fps[-1])
            latencies += [(received - made) / 1000 for parts in [one] + many
                          for (_, made, received) in parts[1:]]
        samples = memory_with_a_stalled_client(serve, port, 1000)
    finally:
        stop(serve)
        stop(emulator)
    stops = [sigterm_ms(args.build) for _ in range(args.runs)]

    growth = samples[-1][1] - samples[0][1]
    result = {
        "one_client_fps_median": statistics.median(one_fps),
        "twenty_clients_slowest_fps_median": statistics.median(many_fps),
        "ratio_median": statistics.median(ratios),
        "ratios": ratios,
        "latency_ms_median": statistics.median(latencies),
        "latency_ms_p90": statistics.quantiles(latencies, n=10)[-1],
        "latency_samples": len(latencies),
        "rss_kib_by_frames": samples,
        "rss_growth_kib_100_to_1000": growth,
        "sigterm_ms": [took for took, _ in stops],
        "sigterm_ms_median": statistics.median(took for took, _ in stops),
        "sigterm_exit_codes": sorted({code for _, code in stops}),
    }
    print(f"1 client: {result['one_client_fps_median']:.1f} fps; 20 clients, the slowest: "
          f"{result['twenty_clients_slowest_fps_median']:.1f} fps; ratio (median of "
          f"{args.runs}): {result['ratio_median']:.3f}")
    print(f"frame to client: median {result['latency_ms_median']:.2f} ms, 90th percentile "
          f"{result['latency_ms_p90']:.2f} ms over {len(latencies)} frames")
    print(f"memory with a stalled client: {samples[0][1]} KiB after {samples[0][0]} frames, "
          f"{samples[-1][1]} KiB after {samples[-1][0]} ({growth:+d} KiB)")
    print(f"SIGTERM to the end: median {result['sigterm_ms_median']:.0f} ms (runs: " +
          ", ".join(f"{took:.0f}" for took, _ in stops) + f"), exit {result['sigterm_exit_codes']}")
    if args.json:
        with open(args.json, "w") as out:
            json.dump(result, out, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
