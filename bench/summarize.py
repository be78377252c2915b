#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Prints the figures of bench/RESULTS.md from the JSON files run-benchmarks wrote.

    summarize.py RESULTS_DIR
"""

import json
import os
import sys

WIRE_MS = 768.0  # a frame's 614,522 bytes at 8,000,000 baud, 10 bits a byte


def medians(path):
    """name -> (real time, cpu time, counters) of each benchmark's median, in ms."""
    with open(path) as f:
        data = json.load(f)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    result = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        unit = scale[b.get("time_unit", "ns")]
        counters = {k: v for k, v in b.items()
                    if k in ("peakRssMB", "rssMB", "fileBytes", "transfer_ratio", "command_ratio",
                             "program_cpu_ms", "commandMs", "wholeMs", "ratio")}
        result[name] = (b["real_time"] * unit, b["cpu_time"] * unit, counters)
    return result


def repetitions(path, name, field="cpu_time"):
    """The value of each repetition of one benchmark, in ms."""
    with open(path) as f:
        data = json.load(f)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return [b[field] * scale[b.get("time_unit", "ns")] for b in data["benchmarks"]
            if b["run_name"] == name and b.get("run_type") == "iteration"]


def find(results, prefix):
    for name, value in results.items():
        if name == prefix or name.startswith(prefix + "/"):
            return value
    raise KeyError(prefix)


def frame_section(results, path):
    runs = repetitions(path, "BM_ReceiveImage_Picture")
    total_sim = find(results, "BM_ReceiveImage_Picture")[1]
    total = find(results, "BM_ReceiveImage_Picture_ReplayLink")[1]
    checksum = find(results, "BM_Part_Checksum")[1]
    conversion = find(results, "BM_Part_Conversion")[1]
    drawing = find(results, "BM_Part_DrawIntoPicture")[1]
    device = find(results, "BM_Part_DeviceSide")[1]
    rest = total - checksum - conversion - drawing
    print("Figure 1: one frame's software cost (CPU time, median, one core)")
    print(f"  ReceiveImage into the window's QImage, sim answering at once: {total_sim:.3f} ms"
          f"  ({total_sim / WIRE_MS * 100:.2f} % of the wire time; target < 2 ms)")
    print("    per run: " + ", ".join(f"{r:.3f} ms ({r / WIRE_MS * 100:.2f} %)" for r in runs))
    print(f"    of which the simulated display's own side (measured alone): ~{device:.3f} ms")
    print(f"  ReceiveImage, replay link (the program alone): {total:.3f} ms =")
    for label, value in (("checksum", checksum), ("conversion", conversion),
                         ("drawing into QImage", drawing), ("rest (port path, loop)", rest)):
        print(f"    {label:24s} {value:.3f} ms  {value / total * 100:5.1f} %")
    print(f"  ReceiveImage into a memory surface (sim): "
          f"{find(results, 'BM_ReceiveImage_Memory')[1]:.3f} ms")
    print(f"  snapshot command path (InitConnect + ReceiveImage + close, sim): "
          f"{find(results, 'BM_SnapshotCommandPath')[1]:.3f} ms")
    print(f"  SaveLogo from the window's QImage (sim): {find(results, 'BM_SaveLogo_Picture')[1]:.3f} ms"
          f"; encoding alone {find(results, 'BM_Part_EncodeFromPicture')[1]:.3f} ms")


def save_section(results, path):
    print("Figure 5: saving a 640 x 480 snapshot (median wall / CPU time)")
    for label, name in (("BMP (SaveBitmapFile)", "BM_SaveBitmapFile"),
                        ("BMP bytes only (EncodeBitmap24)", "BM_EncodeBitmap24"),
                        ("PNG (QSaveFile + png writer)", "BM_SavePngFile"),
                        ("PNG snapshot bytes (libpng)", "BM_EncodeCapturePng")):
        real, cpu, counters = find(results, name)
        size = f", {int(counters['fileBytes'])} bytes" if "fileBytes" in counters else ""
        print(f"  {label:32s} {real:7.3f} ms wall, {cpu:7.3f} ms CPU{size}")


def compare_section(results, path):
    print("Figure 6: compare of two 640 x 480 pictures (median wall / CPU time)")
    for label, name in (("two PNG files decoded and compared", "BM_ComparePngFiles"),
                        ("the comparison alone", "BM_ComparePictures")):
        real, cpu, _ = find(results, name)
        print(f"  {label:36s} {real:7.3f} ms wall, {cpu:7.3f} ms CPU (target: well under 10 ms)")


def translations_section(results, path):
    print("A command's language: the Russian file loaded, five texts looked up (median wall time)")
    for label, ours, qts in (("loaded and looked up", "BM_OursLoadAndLookUp", "BM_QtLoadAndLookUp"),
                             ("looked up alone", "BM_OursLookUp", "BM_QtLookUp")):
        mine, theirs = find(results, ours)[0], find(results, qts)[0]
        print(f"  {label:22s} ours {mine * 1000:8.2f} us, QTranslator {theirs * 1000:8.2f} us "
              f"(ours / Qt's {mine / theirs:.2f})")


def usb_section(results, path):
    print("usb backend buffer path (UsbReadBuffer, reader thread -> FT_Read), per frame")
    for name, (real, cpu, _) in results.items():
        if name.startswith("BM_UsbReadBuffer_Frame"):
            chunk = name.split("/")[1]
            print(f"  appends of {chunk:>5s} bytes: {real:.3f} ms wall "
                  f"({real / WIRE_MS * 100:.3f} % of the wire time), {cpu:.3f} ms CPU")
    real, _, _ = find(results, "BM_UsbReadBuffer_HandOver")
    print(f"  one reader -> FT_Read hand-over (half a round trip): {real * 1000 / 2:.1f} us")
    print(f"  copy floor (the frame memcpy'd once): {find(results, 'BM_UsbReadBuffer_CopyFloor')[1]:.3f} ms")


def usb_snapshot_section(results, path):
    print("usb backend against the chip model: a snapshot against the wire time (768.2 ms)")
    for name, (real, _, counters) in results.items():
        if name.startswith("UsbSnapshot/latency_ms:"):
            latency = name.split(":")[1].split("/")[0]
            print(f"  latency timer {latency} ms: w -> closing 4 {real:.1f} ms, ratio "
                  f"{counters['transfer_ratio']:.4f} (target <= 1.085 at the chosen 1 ms); "
                  f"open -> closed {counters['command_ratio']:.4f}; the program's CPU "
                  f"{counters['program_cpu_ms']:.2f} ms a frame")


def startup_section(results, path):
    name = next(n for n in results if n.startswith("BM_StartupToPicturePainted"))
    real, _, _ = results[name]
    runs = repetitions(path, name, "real_time")
    _, _, counters = find(results, "BM_WindowPeakRssAfterSnapshot")
    print("Figure 4: start-up and memory of the window (offscreen)")
    print(f"  exec -> window shown and picture area painted: {real:.1f} ms (target < 150 ms)")
    print("    per run (each the mean of 10 starts): " + ", ".join(f"{r:.1f}" for r in runs))
    print(f"  peak RSS after one snapshot: {counters.get('peakRssMB', float('nan')):.1f} MB"
          " (target < 60 MB)")
    versus = next((n for n in results
                   if n.startswith("BM_WindowFromTheCommandAgainstTheWholeProgram")), None)
    if versus:
        _, _, c = results[versus]
        print(f"  from a terminal (ravik-display) {c['commandMs']:.1f} ms, the whole program "
              f"started itself {c['wholeMs']:.1f} ms: ratio {c['ratio']:.3f} (target <= 1)")


def emulator_section(path):
    with open(path) as f:
        data = json.load(f)
    p = data["paced"]
    print(f"Figure 2: snapshot over a pty, paced emulator: wire {p['wire_s'] * 1000:.1f} ms "
          f"for {p['bytes']} bytes; ravik-display (A) and the floor client (F) alternating")
    print("  A / wire per run: " + ", ".join(f"{r['ratio']:.4f}" for r in p["runs"]))
    print("  F / wire per run: " + ", ".join(f"{r['ratio']:.4f}" for r in p["floor_runs"]))
    print("  A / F per pair:   " + ", ".join(f"{q:.4f}" for q in p["ours_over_floor"]))
    print(f"  medians: A {p['median_wall_s'] * 1000:.1f} ms, F {p['median_floor_wall_s'] * 1000:.1f}"
          f" ms; A / wire {p['median_ratio']:.4f}, F / wire {p['median_floor_ratio']:.4f}, "
          f"A / F {p['median_ours_over_floor']:.4f} (target A / F <= 1.010)")
    if "probe_runs" in p:
        print("  same path, no Qt loaded (bench-core-snapshot), / wire per run: " +
              ", ".join(f"{r['ratio']:.4f}" for r in p["probe_runs"]) +
              f"; median {p['probe_median_ratio']:.4f}")
    u = data["unpaced"]
    m = u["medians_s"]
    print("Figure 3: unpaced, one emulator, in turn: ravik-display into .bmp (A) and .rgb555 (R),"
          " the floor client (F), ravik_snapshot.py (B)")
    for name, label in (("ours", "A"), ("ours_rgb555", "R"), ("floor", "F"), ("script", "B"),
                        ("probe", "P, no Qt loaded")):
        if name in u["times_s"]:
            print(f"  {label} ms: " + ", ".join(f"{t * 1000:.1f}" for t in u["times_s"][name]) +
                  f"; median {m[name] * 1000:.1f}")
    print(f"  B / A {u['ratio_of_medians']:.1f}x (target >= 10x), R / F "
          f"{u['rgb555_over_floor']:.2f} (target <= 1.5)")
    if "startup" in data:
        m = data["startup"]["medians_s"]
        print(f"Start-up, --version: ravik-display {m['ours'] * 1000:.1f} ms (target <= 5 ms), "
              f"the command line's own executable {m['cli'] * 1000:.1f} ms, a compare of two "
              f"1 x 1 PNGs {m['compare'] * 1000:.1f} ms, the whole program "
              f"{m['whole'] * 1000:.1f} ms, /bin/true {m['true'] * 1000:.1f} ms")
    if "silent" in data:
        q = data["silent"]
        print(f"Silent device: snapshot gives up after a median {q['median_s'] * 1000:.0f} ms, "
              f"{q['over_timeout']:.2f} x its 300 ms read time-out (runs: " +
              ", ".join(f"{w * 1000:.0f}" for w in q["walls_s"]) + " ms)")


def network_section(path):
    with open(path) as f:
        n = json.load(f)
    print(f"Figure 7: paced snapshot through ser2net on loopback (RFC 2217): wire "
          f"{n['wire_s'] * 1000:.1f} ms for {n['bytes']} bytes, fresh emulator and ser2net a run")
    print("  ravik-display ratios: " + ", ".join(f"{p['ours']['ratio']:.3f}" for p in n["pairs"]))
    print("  pyserial script ratios: " +
          ", ".join(f"{p['script']['ratio']:.3f}" for p in n["pairs"]))
    print(f"  medians: ravik-display {n['median_ours_ratio']:.3f} "
          f"({n['median_ours_s'] * 1000:.1f} ms; target <= 1.05), pyserial script "
          f"{n['median_script_ratio']:.3f} ({n['median_script_s'] * 1000:.1f} ms); control, "
          f"ravik-display on the pty itself {n['median_pty_ratio']:.3f}")


def serve_section(path):
    with open(path) as f:
        v = json.load(f)
    print(f"Service: 20 clients streaming, the slowest at {v['ratio_median']:.3f} of one client's "
          f"frames per second (median; target >= 0.97; one client "
          f"{v['one_client_fps_median']:.1f} fps, unpaced emulator)")
    print(f"  frame's last byte to its first byte at a client: median "
          f"{v['latency_ms_median']:.2f} ms (target <= 20), 90th percentile "
          f"{v['latency_ms_p90']:.2f} ms, {v['latency_samples']} frames")
    first, last = v["rss_kib_by_frames"][0], v["rss_kib_by_frames"][-1]
    print(f"  memory with a stalled client: {first[1]} KiB after {first[0]} frames, {last[1]} KiB "
          f"after {last[0]} ({v['rss_growth_kib_100_to_1000']:+d} KiB)")
    print(f"  SIGTERM to the end, a transfer under way: median {v['sigterm_ms_median']:.0f} ms "
          f"(target < 1000)")


def main():
    directory = sys.argv[1]
    sections = (("frame.json", frame_section), ("save.json", save_section),
                ("compare.json", compare_section), ("translations.json", translations_section),
                ("usb-buffer.json", usb_section), ("usb-snapshot.json", usb_snapshot_section),
                ("startup.json", startup_section))
    for file, section in sections:
        path = os.path.join(directory, file)
        if os.path.exists(path):
            section(medians(path), path)
            print()
    path = os.path.join(directory, "emulator.json")
    if os.path.exists(path):
        emulator_section(path)
        print()
    path = os.path.join(directory, "network.json")
    if os.path.exists(path):
        network_section(path)
    path = os.path.join(directory, "serve.json")
    if os.path.exists(path):
        print()
        serve_section(path)


if __name__ == "__main__":
    main()
