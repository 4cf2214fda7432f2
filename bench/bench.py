#!/usr/bin/env python3
"""Helpers for bench/run: make inputs, compare outputs, print the table.

  bench.py make-input PATH BITS DATA_BYTES
      A canonical stereo PCM WAV file of random samples: every sample then
      differs from silence, so a comparison of two tools' outputs shows any
      frame that one of them got wrong.
  bench.py same-samples A.wav B.wav
      Exit 0 when the two files' "data" payloads are equal byte for byte
      (headers differ between tools: ffmpeg adds a LIST chunk).
  bench.py build-flags BUILD_DIR
      The compiler and flags the build used for the frame loops, from its
      compile_commands.json: the table then says what binary it timed.
  bench.py table RESULTS_DIR TITLE [--targets]
      Reads the hyperfine JSON exports (RESULTS_DIR/<input>.<round>.json) and
      the GNU time figures (RESULTS_DIR/<input>.<tool>.rss, KiB) and prints two
      Markdown tables of medians, CPU time (user + system) then wall time,
      with ratios and maximum resident memory; with --targets, then whether
      sidehush met its targets, in CPU time, at every size.
"""
import glob
import json
import os
import statistics
import struct
import sys

CHUNK = 1 << 20
SAMPLE_RATE = 44100
TOOLS = ["sidehush", "versus", "sox", "ffmpeg", "dd", "cat"]
TARGETS = [  # (label, numerator, denominator, bound, the ratio must be below the bound)
    ("sidehush/dd <= 1.05", "sidehush", "dd", 1.05, True),
    ("versus/dd <= 1.05", "versus", "dd", 1.05, True),
    ("sox/sidehush >= 5", "sox", "sidehush", 5.0, False),
    ("ffmpeg/sidehush >= 3", "ffmpeg", "sidehush", 3.0, False),
]
RSS_LIMIT_KIB = 4 * 1024


def wav_header(bits, data_bytes):
    block_align = 2 * bits // 8
    fmt = struct.pack("<HHIIHH", 1, 2, SAMPLE_RATE, SAMPLE_RATE * block_align, block_align, bits)
    return (b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"data" + struct.pack("<I", data_bytes))


def make_input(path, bits, data_bytes):
    with open(path, "wb") as f:
        f.write(wav_header(bits, data_bytes))
        left = data_bytes
        while left > 0:
            n = min(CHUNK, left)
            f.write(os.urandom(n))
            left -= n


def data_chunk(f):
    """Positions f at the first sample byte and returns the payload size."""
    f.seek(12)
    while True:
        head = f.read(8)
        if len(head) < 8:
            raise ValueError(f"{f.name}: no data chunk")
        size = struct.unpack("<I", head[4:])[0]
        if head[:4] == b"data":
            return size
        f.seek(size + (size & 1), 1)


def same_samples(path_a, path_b):
    with open(path_a, "rb") as a, open(path_b, "rb") as b:
        size_a, size_b = data_chunk(a), data_chunk(b)
        if size_a != size_b:
            print(f"data sizes differ: {path_a} {size_a}, {path_b} {size_b}")
            return 1
        done = 0
        while done < size_a:
            n = min(CHUNK, size_a - done)
            block_a, block_b = a.read(n), b.read(n)
            if block_a != block_b:
                at = next(i for i in range(len(block_a)) if block_a[i:i + 1] != block_b[i:i + 1])
                print(f"samples differ at payload byte {done + at}: {path_a} {path_b}")
                return 1
            done += n
    return 0


def build_flags(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        for entry in json.load(f):
            if entry["file"].endswith(os.path.join("convert", "frame_copy.cpp")):
                words = entry["command"].split()
                kept = [w for w in words[1:] if w.startswith(("-O", "-D", "-f", "-m", "-g"))]
                return os.path.basename(words[0]) + " " + " ".join(kept)
    return "unknown"


def input_order(name):
    """Inputs are named <bits>bit-<MiB>MiB: 16-bit first, then by size."""
    bits, mib = name.split("-")
    return (-int(bits.rstrip("bit")), int(mib.rstrip("MiB")))


def medians(results_dir, clock):
    """Per input and tool, the median and the count of one clock's times:
    "wall", or "cpu" (user + system; each export holds one run)."""
    times = {}
    for path in glob.glob(os.path.join(results_dir, "*.json")):
        name = os.path.basename(path).split(".")[0]
        with open(path) as f:
            for result in json.load(f)["results"]:
                got = (result["times"] if clock == "wall"
                       else [result["user"] + result["system"]])
                times.setdefault(name, {}).setdefault(result["command"], []).extend(got)
    return {name: {tool: (statistics.median(t), len(t)) for tool, t in per_tool.items()}
            for name, per_tool in times.items()}


def rss_kib(results_dir, name, tool):
    try:
        with open(os.path.join(results_dir, f"{name}.{tool}.rss")) as f:
            return int(f.read().split()[-1])
    except (OSError, ValueError, IndexError):
        return None


def ratio_cell(t, num, den, digits):
    if num not in t or den not in t:
        return "-"
    return f"{t[num] / t[den]:.{digits}f}"


def table(results_dir, title, check_targets):
    failures = clock_table(results_dir, f"{title}, CPU time, user + system", "cpu")
    clock_table(results_dir, f"{title}, wall time", "wall")
    if not check_targets:
        return
    targets = ", ".join(label for label, *_ in TARGETS) + ", sidehush max RSS < 4 MiB"
    if failures:
        print(f"Targets in CPU time ({targets}):")
        for line in failures:
            print(f"  {line}")
    else:
        print(f"Targets met in CPU time at every size: {targets}.")


def clock_table(results_dir, title, clock):
    """Prints one table; the targets it does not meet, for the CPU clock."""
    med = medians(results_dir, clock)
    names = sorted(med, key=input_order)
    tools = [tool for tool in TOOLS if any(tool in per_tool for per_tool in med.values())]
    runs = min(n for per_tool in med.values() for _, n in per_tool.values())
    ratios = [("sidehush", "dd", 3), ("versus", "dd", 3), ("versus", "sidehush", 3),
              ("sidehush", "cat", 2), ("sox", "sidehush", 1), ("ffmpeg", "sidehush", 1)]
    ratios = [r for r in ratios if r[0] in tools and r[1] in tools]
    print(f"{title} (median of {runs} interleaved runs; time in s; max RSS in MiB)\n")
    print("| input | " + " | ".join(tools) + " | "
          + " | ".join(f"{num}/{den}" for num, den, _ in ratios)
          + " | sidehush GiB/s | max RSS " + " / ".join(tools) + " |")
    print("|---" * (len(tools) + len(ratios) + 3) + "|")
    failures = []
    for name in names:
        t = {tool: med[name][tool][0] for tool in tools}
        rss = [rss_kib(results_dir, name, tool) for tool in tools]
        gib = int(name.split("-")[1].rstrip("MiB")) / 1024
        cells = [name] + [f"{t[tool]:.3f}" for tool in tools]
        cells += [ratio_cell(t, num, den, digits) for num, den, digits in ratios]
        cells.append(f"{gib / t['sidehush']:.2f}")
        cells.append(" / ".join("?" if k is None else f"{k / 1024:.1f}" for k in rss))
        print("| " + " | ".join(cells) + " |")
        for label, num, den, bound, below in TARGETS:
            if num not in t or den not in t:
                continue
            ratio = t[num] / t[den]
            if (ratio > bound) if below else (ratio < bound):
                failures.append(f"{name}: {label} not met ({ratio:.3f})")
        if rss[0] is None or rss[0] >= RSS_LIMIT_KIB:
            failures.append(f"{name}: sidehush max RSS below 4 MiB not met ({rss[0]} KiB)")
    print()
    return failures


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "make-input":
        make_input(args[0], int(args[1]), int(args[2]))
        return 0
    if command == "same-samples":
        return same_samples(args[0], args[1])
    if command == "build-flags":
        print(build_flags(args[0]))
        return 0
    if command == "table":
        table(args[0], args[1], "--targets" in args[2:])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
