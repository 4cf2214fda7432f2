#!/usr/bin/env python3
"""Times a drop target's conversion under wine with its progress display
against the same conversion without it, in interleaved rounds.

  bench/drop_progress.py BUILD_WIN [--exe EXE] [--versus OLD_EXE] [--rounds N]
                         [--mib N]

BUILD_WIN is a Windows build whose wine prefix tests/win/wine-env made (its
tests ran once); its sidehush-silence-left.exe (or EXE, a Release build,
say) converts a WAV file of random samples (--mib MiB of them, default
2048: a conversion of a few seconds, long enough for the display to show)
in /dev/shm, dropped on it:

  console   standard output and error on a pseudo-terminal, as wine's
            console: the progress line, title and all, updated a few
            times a second;
  pipe      on pipes: no display at all, the copy's callback returning at
            once;
  versus    OLD_EXE (a drop target built without the display) on the
            console, when given.

Each round runs each once, each round starting one further on; the table
gives the medians of wall time and of CPU time (user + system of the wine
processes the run waited for), and how many times the console's runs
updated the line (its per cent signs, on the screen wine's console sends
to the terminal). The key the target waits for at the end is
pressed as soon as it asks, on the console as on the pipe; the output is
deleted after each run. Wine starts in about half a second either way:
compare the rows, not the times with a native build's.
"""
import argparse
import os
import resource
import statistics
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402

PROMPT = "何かキーを押すと終了します".encode("utf-8")
PIPE_PROMPT = "何かキーを押すと終了します".encode("cp932")


def wine_environment(build):
    listed = subprocess.run(["sh", os.path.join(HERE, "..", "tests", "win", "wine-env"), "env",
                             build], check=True, capture_output=True, text=True).stdout
    env = dict(os.environ)
    env.update(line.split("=", 1) for line in listed.splitlines())
    return env


def input_make(path, mib):
    data = mib << 20
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + data) + b"WAVEfmt "
                + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16)
                + b"data" + struct.pack("<I", data))
        for _ in range(mib):
            f.write(os.urandom(1 << 20))


def timed_run(exe, path, console, env):
    """Wall and CPU seconds of one drop of path on exe, and the per cent
    signs it showed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    ran = harness.run_bounded(
        ["wine", exe, path], os.path.dirname(path), env=env, terminal="oe" if console else "",
        key=harness.Key(PROMPT if console else PIPE_PROMPT, b"x" if console else b"\n"),
        await_eof=False, timeout=600)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if ran is None or ran.status != 0:
        sys.exit("drop_progress: the run failed: %r" % (ran,))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, ran.screen.count(b"%")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--exe", default=None)
    parser.add_argument("--versus", default=None)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--mib", type=int, default=2048)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    exe = os.path.abspath(args.exe or os.path.join(build, "sidehush-silence-left.exe"))
    env = wine_environment(build)
    folder = "/dev/shm/sidehush-drop-bench"
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "long.wav")
    output = os.path.join(folder, "long-right-only.wav")
    input_make(path, args.mib)
    runs = [("console", exe, True), ("pipe", exe, False)]
    if args.versus:
        runs.append(("versus", os.path.abspath(args.versus), True))
    times = {name: [] for name, _, _ in runs}
    try:
        for r in range(args.rounds):
            for k in range(len(runs)):
                name, program, console = runs[(r + k) % len(runs)]
                times[name].append(timed_run(program, path, console, env))
                if not os.path.exists(output):
                    sys.exit("drop_progress: %s wrote no output" % name)
                os.remove(output)
    finally:
        for leftover in (path, output):
            if os.path.exists(leftover):
                os.remove(leftover)
        os.rmdir(folder)
    print("%d MiB, %d rounds, medians in seconds\n" % (args.mib, args.rounds))
    print("| run | wall | CPU | wall / console's | CPU / console's | updates shown |")
    print("|---|---|---|---|---|---|")
    base = times["console"]
    base_wall = statistics.median(t[0] for t in base)
    base_cpu = statistics.median(t[1] for t in base)
    for name, _, _ in runs:
        wall = statistics.median(t[0] for t in times[name])
        cpu = statistics.median(t[1] for t in times[name])
        shown = statistics.median(t[2] for t in times[name])
        print("| %s | %.3f | %.3f | %.3f | %.3f | %g |" % (name, wall, cpu, wall / base_wall,
                                                          cpu / base_cpu, shown))


if __name__ == "__main__":
    main()
