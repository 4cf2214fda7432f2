#!/usr/bin/env python3
"""Checks of harness.py's own promises that no row can show: wine's
start-up allowance makes a run again only when wine showed no sign of the
program, a bounded number of times, and a program that really prints
nothing still fails its row; a program whose every stream is on a console
that shows nothing there is run again, its files laid out afresh before
each new run; a run that does not end is cut off; a key is pressed once
its prompt shows, and a program that does not wait for it is told; a
program is killed once a file has grown, and one that ends before is told;
wine's own note on standard error is taken out, and nothing else. Each check runs small shell programs, counting their runs in a file.

Usage: harness_test.py   (ends with "harness: N passed, M failed, 0 skipped")
"""
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def counted(folder, script):
    """A shell command that counts its runs in folder/runs, then runs
    script with $n the number of this run."""
    runs = os.path.join(folder, "runs")
    return ["sh", "-c", 'n=$(($(cat "%s" 2>/dev/null || echo 0) + 1)); echo $n >"%s"; %s'
            % (runs, runs, script)]


def runs_made(folder):
    with open(os.path.join(folder, "runs")) as f:
        return int(f.read())


def start_case(script, windows, wanted_status, runs, status, out=b""):
    """run_started with the program script: how many runs, what it got."""
    def check():
        with tempfile.TemporaryDirectory(prefix="sidehush-harness-") as tmp:
            command = counted(tmp, script)
            harness.START_PAUSE, pause = 0.01, harness.START_PAUSE
            try:
                ran = harness.run_started(lambda: harness.run_bounded(command, tmp), windows,
                                          wanted_status)
            finally:
                harness.START_PAUSE = pause
            failures = []
            if runs_made(tmp) != runs:
                failures.append("%d runs, want %d" % (runs_made(tmp), runs))
            if ran.status != status or ran.out != out:
                failures.append("got status %d, %r; want %d, %r" % (ran.status, ran.out,
                                                                     status, out))
            return failures
    return check


def console_case(script, runs, screen):
    """run_started with the program script on a terminal taking all its
    output: how many runs, how many layings out, what the terminal got."""
    def check():
        with tempfile.TemporaryDirectory(prefix="sidehush-harness-") as tmp:
            command = counted(tmp, script)
            laid = []
            harness.START_PAUSE, pause = 0.01, harness.START_PAUSE
            try:
                ran = harness.run_started(
                    lambda: harness.run_bounded(command, tmp, terminal="oe"), True, 0,
                    console=True, again=lambda: laid.append(1))
            finally:
                harness.START_PAUSE = pause
            failures = []
            if runs_made(tmp) != runs or len(laid) != runs - 1:
                failures.append("%d runs, %d layings out again; want %d, %d"
                                % (runs_made(tmp), len(laid), runs, runs - 1))
            if ran.screen != screen:
                failures.append("screen %r, want %r" % (ran.screen, screen))
            return failures
    return check


def kill_case(script, size, want_status, want_notes):
    def check():
        with tempfile.TemporaryDirectory(prefix="sidehush-harness-") as tmp:
            grown = os.path.join(tmp, "grown")
            ran = harness.run_bounded(["sh", "-c", script], tmp, timeout=10,
                                      kill=harness.Kill(grown, size))
            if ran is None:
                return ["no end: it was not killed"]
            failures = []
            if ran.status != want_status:
                failures.append("status %d, want %d" % (ran.status, want_status))
            notes = [n.replace(grown, "GROWN") for n in ran.notes]
            if notes != want_notes:
                failures.append("notes %r, want %r" % (notes, want_notes))
            return failures
    return check


def silent_program_row_fails():
    """Through the whole table: under --windows a "tool" that ends with 1
    and prints nothing, every time, is run START_ATTEMPTS times and its row
    fails, naming the status."""
    with tempfile.TemporaryDirectory(prefix="sidehush-harness-") as tmp:
        runs = os.path.join(tmp, "runs")
        launcher = "sh -c 'echo x >>%s; exit 1' sh" % runs
        ran = harness.run_bounded([sys.executable, "-B", os.path.join(HERE, "run_e2e.py"),
                                   "--exe", "/bin/true", "--windows", "--launcher", launcher,
                                   "--topic", "usage", "--only", "usage: no arguments"], tmp,
                                  timeout=120)
        failures = []
        if ran is None:
            return ["the table did not end"]
        lines = ran.out.decode().splitlines()
        if ran.status != 1 or "FAIL usage: no arguments" not in lines:
            failures.append("the row did not fail (status %d):\n%s" % (ran.status, ran.out))
        if not any(line.strip() == "status 1, want 255" for line in lines):
            failures.append("no status line in:\n%s" % ran.out.decode())
        made = len(open(runs).read().split()) if os.path.exists(runs) else 0
        if made != harness.START_ATTEMPTS:
            failures.append("%d runs, want %d" % (made, harness.START_ATTEMPTS))
        return failures


def hang_is_cut_off():
    with tempfile.TemporaryDirectory(prefix="sidehush-harness-") as tmp:
        began = time.monotonic()
        ran = harness.run_bounded(["sh", "-c", "sleep 30"], tmp, timeout=1)
        took = time.monotonic() - began
        return [] if ran is None and took < 10 else ["got %r after %.1f s" % (ran, took)]


def key_case(script, wait, want_notes, want_out):
    def check():
        with tempfile.TemporaryDirectory(prefix="sidehush-harness-") as tmp:
            ran = harness.run_bounded(["sh", "-c", script], tmp, timeout=10,
                                      key=harness.Key(b"press", b"k\n", wait), await_eof=False)
            if ran is None:
                return ["no end: the key was not pressed"]
            failures = []
            if ran.notes != want_notes:
                failures.append("notes %r, want %r" % (ran.notes, want_notes))
            if ran.out != want_out:
                failures.append("stdout %r, want %r" % (ran.out, want_out))
            return failures
    return check


def wine_note_case():
    """wine's note on a volume it cannot read goes from a program's standard
    error, and nothing else does: the program's own lines stay, one that
    only resembles the note among them."""
    note = (b"wine: Read access denied for device L\"\\\\??\\\\Z:\\\\\", FS volume label "
            b"and serial are not available.\n")
    own = b"usage\r\nwine: Read access denied for device, said the program\r\n"
    got = harness.wine_errors(b"usage\r\n" + note + own[7:])
    return [] if got == own else ["left %r, want %r" % (got, own)]


CHECKS = [
    ("off wine, a silent status 1 is run once", start_case("exit 1", False, 0, 1, 1)),
    ("under wine, a silent status 1 is run START_ATTEMPTS times, and stays 1",
     start_case("exit 1", True, 0, harness.START_ATTEMPTS, 1)),
    ("under wine, a start that fails twice, then runs: its run counts",
     start_case('[ $n -le 2 ] && exit 1; echo ran', True, 0, 3, 0, b"ran\n")),
    ("under wine, a program that prints nothing and ends 0 is run once",
     start_case("exit 0", True, 0, 1, 0)),
    ("under wine, a program that prints nothing and ends 255 is run once",
     start_case("exit 255", True, 0, 1, 255)),
    ("under wine, status 1 with a byte on standard error is run once",
     start_case("echo e >&2; exit 1", True, 0, 1, 1)),
    ("a row that wants status 1 is run once", start_case("exit 1", True, 1, 1, 1)),
    ("a program that prints nothing fails its row in the table", silent_program_row_fails),
    ("a run that does not end is cut off", hang_is_cut_off),
    ("a key pressed once the prompt shows, the program waiting for it",
     key_case("printf press; read k; echo got $k", 0.3, [], b"pressgot k\n")),
    ("a program that does not wait for the key is told",
     key_case("printf press", 0.3, ["ended without waiting for a key"], b"press")),
    ("on a console, a run that shows nothing, then one that does: run twice, laid out again",
     console_case('[ $n -le 1 ] && exit 0; echo shown', 2, b"shown\n")),
    ("on a console, a program that never shows anything is run START_ATTEMPTS times",
     console_case("exit 0", harness.START_ATTEMPTS, b"")),
    ("a program killed once a file has grown",
     kill_case("while :; do printf x >>grown; sleep 0.01; done", 20, -9, [])),
    ("a program that ends before the file has grown is told",
     kill_case("printf x >grown", 20, 0, ["ended before GROWN held 20 bytes: not killed"])),
    ("wine's own note on standard error is not the program's", wine_note_case),
]


def main():
    tally = harness.Tally("harness")
    for name, check in CHECKS:
        tally.row(name, check())
    tally.summary()
    return 1 if tally.failures or tally.passes == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
