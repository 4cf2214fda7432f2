#!/usr/bin/env python3
"""The drop targets of the Windows zip, under wine.

Usage: drop_test.py --cmake CMAKE --build-dir DIR --wine WINE [--reference PATH]
                    [--only TEXT]

The zip's files are installed as cpack packs them (cmake --install --strip)
into a folder of the test's, and the drop targets are run from there as
Explorer starts them: each dropped file a full path, quoted only where it
holds a blank (wine builds the Windows command line from its own arguments
that way). Every byte the user sees is checked: standard output and standard
error, the summary line, the exit status, every file of the folder after
the run; and the window must wait for a key, fed on standard input. Each
converted file is compared with the silenced samples worked out here and,
given --reference (a native Linux build), with the file that build writes. A folder holding
anything else after a drop (a temporary left behind, a partial output)
fails the check.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from model import (U8, announce, canonical_header, converted_file,  # noqa: E402
                   data_entry, fmt_entry, fmt_fields, ramp, refusal, report, success_stdout,
                   text, title, wav)
from harness import Key, Tally, crlf, run_bounded, run_started, wine_screen  # noqa: E402

# The longest a drop may take.
RUN_TIMEOUT = 60
# How long a target must still be there after its last line: a target that
# does not wait for a key has ended by then.
KEY_WAIT_SECONDS = 1.0

LEFT = "sidehush-silence-left.exe"
RIGHT = "sidehush-silence-right.exe"
TOOL = "sidehush.exe"
# The channel each target silences, as sidehush's letter, and the side its
# outputs keep.
SIDES = {LEFT: ("L", "right"), RIGHT: ("R", "left")}


# ---------------------------------------------------------------- texts

def shown(name):
    """A name as a message shows it on a pipe: code page 932, '?' for each
    character that code page lacks."""
    return name.encode("cp932", "replace")


KEY_WAIT = text("drop key wait")


# ---------------------------------------------------------------- files

RATE = 8000
FRAMES = 16


def samples(seed, channels=2, width=2):
    """Sixteen frames that differ with the seed."""
    return ramp(FRAMES * channels * width, start=seed * 7919)


def fields(channels=2, width=2):
    return fmt_fields(channels=channels, rate=RATE, bits=width * 8)


def input_file(seed, channels=2, width=2):
    """A canonical PCM WAV file (16-bit stereo unless told otherwise)."""
    return wav(samples(seed, channels, width), fields=fields(channels, width))


# The data size a cut-short file's header promises: twice what it holds.
CUT_SHORT_SIZE = FRAMES * 4 * 2


def cut_short_file(seed):
    """A recording whose header promises more data than the file holds."""
    return wav(samples(seed), fields=fields(), data_size=CUT_SHORT_SIZE)


def silenced_file(seed, letter):
    """What sidehush writes for input_file(seed): the channel the letter
    names silenced."""
    return converted_file(samples(seed), 16, RATE, 0 if letter == "L" else 1)


def output_name(name, kept):
    """NAME.wav (the ending in any letter case) becomes NAME-KEPT-only.wav;
    any other name gets the suffix after the whole name."""
    stem = name[:-4] if name[-4:].lower() == ".wav" else name
    return "%s-%s-only.wav" % (stem, kept)


def win_path(path):
    """The path as wine shows the Linux file system, on drive Z:."""
    return "Z:" + path.replace("/", "\\")


# ---------------------------------------------------------------- one drop

class Dropped:
    """One dropped name and what must become of it: "converted" (the good
    stereo file given), "skipped" (an output is already there: one for
    either side, neither a WAV), "already converted" (a good file whose name
    ends in a target's suffix: skipped, nothing made), "mono", "24-bit",
    "not a WAV", "cut short" (its header promises more data than it holds:
    fails, nothing left), or "folder" (a folder, named with a trailing
    backslash as a drive's root is)."""

    def __init__(self, name, kind="converted", seed=0):
        self.name = name
        self.kind = kind
        self.seed = seed


def expected_streams(target, folder, item):
    """What the target prints for one item (the conversion's report and
    messages, as sidehush.exe's, and its own), on standard output and on
    standard error."""
    letter, kept = SIDES[target]
    path = win_path(os.path.join(folder, item.name))
    out_path = win_path(os.path.join(folder, output_name(item.name, kept)))
    if item.kind == "folder":
        return announce(letter), text("reader open failed", name=shown(path + "\\"))
    if item.kind == "already converted":
        return b"", text("drop already converted", name=shown(path))
    # The report comes first, as sidehush.exe prints it; the output's name
    # is found taken when it is opened.
    if item.kind == "skipped":
        return (announce(letter) + report(shown(path), fmt_entry(16, fields()),
                                          data_entry(FRAMES * 4)),
                text("drop exists", name=shown(out_path)))
    if item.kind == "cut short":
        return (announce(letter) + report(shown(path), fmt_entry(16, fields()),
                                          data_entry(CUT_SHORT_SIZE)),
                text("data write failed"))
    if item.kind == "not a WAV":
        return announce(letter) + title(shown(path)), text("not riff")
    if item.kind == "mono":
        return (announce(letter) + report(shown(path), fmt_entry(16, fields(channels=1)),
                                          refusal("channels", 1)), b"")
    if item.kind == "24-bit":
        return (announce(letter) + report(shown(path), fmt_entry(16, fields(width=3)),
                                          refusal("bits", 24)), b"")
    return success_stdout(shown(path), shown(out_path), letter, fmt_entry(16, fields()),
                          data_entry(FRAMES * 4)), b""


def lay_out(folder, item):
    """The item's files; those that must be left as they are, by name."""
    path = os.path.join(folder, item.name)
    kept = {}
    if item.kind == "folder":
        os.mkdir(path)
    elif item.kind == "not a WAV":
        kept[item.name] = b"this is not a wave file at all\n"
    elif item.kind == "mono":
        kept[item.name] = input_file(item.seed, channels=1)
    elif item.kind == "24-bit":
        kept[item.name] = input_file(item.seed, width=3)
    elif item.kind == "cut short":
        kept[item.name] = cut_short_file(item.seed)
    else:
        kept[item.name] = input_file(item.seed)
    if item.kind == "skipped":
        # Any output already there stays, whatever it holds.
        kept[output_name(item.name, "right")] = b"an earlier take, not a WAV at all"
        kept[output_name(item.name, "left")] = b"another earlier take"
    for name, data in kept.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return kept


SKIPPED_KINDS = ("skipped", "already converted")


def listed(heading, folder, items):
    """The list after the summary: the heading, then each item's name as
    dropped, one a line; nothing when there are none."""
    if not items:
        return b""
    return text(heading) + b"".join(
        text("drop listed file", name=shown(win_path(os.path.join(folder, i.name))
                                            + ("\\" if i.kind == "folder" else "")))
        for i in items)


def reference_output(reference, data, letter, cache={}):
    """The output the native build writes for the input."""
    key = (data, letter)
    if key not in cache:
        with tempfile.TemporaryDirectory(prefix="sidehush-drop-ref-") as tmp:
            inp, out = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.wav")
            with open(inp, "wb") as f:
                f.write(data)
            subprocess.run([reference, inp, out, letter], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT, check=True)
            with open(out, "rb") as f:
                cache[key] = f.read()
    return cache[key]


def run_target(wine, exe, args, cwd, must_wait):
    """Runs the target, reads its streams until it asks for a key, checks
    (must_wait) that it is still there a moment later, then presses a key
    on its standard input; made again while wine did not start it. A
    harness.Ran (its notes: a target that did not wait), or None when it
    did not end in time. A process wine starts besides (a service of a new
    prefix) may keep the pipes open after the target has ended, so their
    end is not awaited."""
    key = Key(crlf(KEY_WAIT), b"\n", KEY_WAIT_SECONDS if must_wait else None)
    return run_started(lambda: run_bounded([wine, exe] + args, cwd, key=key, await_eof=False,
                                           timeout=RUN_TIMEOUT), windows=True)


def drop(wine, target, items, reference, exe_folder=None, must_wait=False):
    """Drops the items on the target (from the installed folder, or from
    exe_folder) and checks everything the user sees. The failures."""
    exe_folder = exe_folder or INSTALLED
    letter, kept_side = SIDES[target]
    failures = []
    with tempfile.TemporaryDirectory(prefix="sidehush-drop-") as tmp:
        files = os.path.join(tmp, "files")
        cwd = os.path.join(tmp, "cwd")
        os.mkdir(files)
        os.mkdir(cwd)
        kept = {}
        for item in items:
            kept.update(lay_out(files, item))
        args = [win_path(os.path.join(files, i.name)) + ("\\" if i.kind == "folder" else "")
                for i in items]
        ran = run_target(wine, os.path.join(exe_folder, target), args, cwd, must_wait)
        if ran is None:
            return ["no exit within %d s: hangs, or waits for more than one key" % RUN_TIMEOUT]
        out, err, status, failures = ran.out, ran.err, ran.status, list(ran.notes)

        want_out, want_err = b"", b""
        for item in items:
            o, e = expected_streams(target, files, item)
            want_out += o
            want_err += e
        skipped_items = [i for i in items if i.kind in SKIPPED_KINDS]
        failed_items = [i for i in items if i.kind not in SKIPPED_KINDS + ("converted",)]
        converted = len(items) - len(skipped_items) - len(failed_items)
        want_out = crlf(want_out + text("drop summary", converted=converted,
                                        skipped=len(skipped_items), failed=len(failed_items))
                        + listed("drop failed heading", files, failed_items)
                        + listed("drop skipped heading", files, skipped_items) + KEY_WAIT)
        failed = len(failed_items)
        want_err = crlf(want_err)
        if out != want_out:
            failures.append("stdout\n  got  %r\n  want %r" % (out, want_out))
        if err != want_err:
            failures.append("stderr\n  got  %r\n  want %r" % (err, want_err))
        want_status = 0 if failed == 0 else 255
        if status != want_status:
            failures.append("status %d, want %d" % (status, want_status))

        # The folder holds the inputs, what was there, and the outputs of
        # the converted files: nothing else, nothing changed.
        want_files = dict(kept)
        for item in items:
            if item.kind == "converted":
                want = silenced_file(item.seed, letter)
                want_files[output_name(item.name, kept_side)] = want
                if reference and want != reference_output(reference, kept[item.name], letter):
                    failures.append("%s: the reference build writes other bytes" % item.name)
        for root, dirs, names in os.walk(files):
            for name in names:
                rel = os.path.relpath(os.path.join(root, name), files)
                if rel not in want_files:
                    failures.append("a file left behind: %r" % rel)
        for name, data in want_files.items():
            path = os.path.join(files, name)
            if not os.path.exists(path):
                failures.append("missing: %r" % name)
                continue
            with open(path, "rb") as f:
                if f.read() != data:
                    failures.append("%r holds other bytes than it should" % name)
    return failures


# ---------------------------------------------------------------- the table

# Names Explorer passes as they are: a batch file's cmd would split or
# expand them (blanks, & , ; = % ^ ! and parentheses), or lose them in the
# console's code page (é, Korean, an emoji beyond the BMP).
AWKWARD_NAMES = [
    "with blanks.wav", "a&b.wav", "a,b.wav", "a;b.wav", "a=b.wav", "100%.wav", "%PATH%.wav",
    "a^b.wav", "a!b!.wav", "(take 1).wav", "a)b(.wav", "café.wav", "한국어.wav",
    "\U0001F3B5.wav", "A & B (2), x=1; 50% ^!OS! é.wav",
    # The naming rule: ".wav" in any letter case goes, any other name keeps
    # its whole self. A file named just ".wav" gives "-right-only.wav": the
    # ending goes whatever precedes it, so no output's name holds ".wav"
    # before its suffix.
    "LOUD.WAV", "take.wave", "twice.wav.wav", ".wav", ".WAV",
    # Near a target's suffix without being one.
    "right-only.wav", "x-right-only.wave", "x-right-onlyy.wav",
]


def rows():
    """(label, target, items, options)"""
    table = []
    for i, name in enumerate(AWKWARD_NAMES):
        table.append(("awkward name %r" % name, LEFT, [Dropped(name, seed=i)], {}))
    table.append(("several files at once, one already converted, refused ones among them",
                  RIGHT,
                  [Dropped("first take.wav", seed=101),
                   Dropped("kept.wav", "skipped", seed=102),
                   Dropped("mono.wav", "mono", seed=103),
                   Dropped("notes.txt", "not a WAV"),
                   Dropped("studio 24.wav", "24-bit", seed=108),
                   Dropped("folder", "folder"),
                   Dropped("last & (best).wav", seed=104)],
                  {"must_wait": True}))
    table.append(("none failed, one skipped: status 0, and the window still waits", RIGHT,
                  [Dropped("x.wav", seed=105), Dropped("y é.wav", seed=106),
                   Dropped("done.wav", "skipped", seed=107)],
                  {"must_wait": True}))
    # A whole folder selected after an earlier run drops the outputs too.
    for target in (LEFT, RIGHT):
        table.append(("names that are either target's output: skipped, nothing made (%s)"
                      % target, target,
                      [Dropped("a-right-only.wav", "already converted", seed=110),
                       Dropped("b-left-only.wav", "already converted", seed=111),
                       Dropped("C-Right-Only.WAV", "already converted", seed=112),
                       Dropped("d.wav", seed=113)], {}))
    # Nothing stays under the output's name, nor a temporary: the second
    # drop of the same file fails as the first did, never "skipped".
    table.append(("header promising more data than the file holds, dropped twice: fails "
                  "twice, nothing left", RIGHT,
                  [Dropped("cut short.wav", "cut short", seed=114),
                   Dropped("cut short.wav", "cut short", seed=114)], {"must_wait": True}))
    return table


def usage_run(wine, target):
    """Started with no names (a double click): how to use it, and the key."""
    with tempfile.TemporaryDirectory(prefix="sidehush-drop-") as cwd:
        ran = run_target(wine, os.path.join(INSTALLED, target), [], cwd, True)
        if ran is None:
            return ["no exit within %d s" % RUN_TIMEOUT]
        out, err, status, failures = ran.out, ran.err, ran.status, list(ran.notes)
        if out != crlf(KEY_WAIT):
            failures.append("stdout\n  got  %r\n  want %r" % (out, crlf(KEY_WAIT)))
        usage = crlf(text("drop usage " + SIDES[target][0]))
        if err != usage:
            failures.append("stderr\n  got  %r\n  want %r" % (err, usage))
        if status != 255:
            failures.append("status %d, want 255" % status)
        return failures


def alone_run(wine, reference, target):
    """A target copied alone into an empty folder (the desktop, SendTo)
    converts as it does beside sidehush.exe."""
    with tempfile.TemporaryDirectory(prefix="sidehush-drop-alone-") as alone:
        shutil.copy(os.path.join(INSTALLED, target), alone)
        return drop(wine, target, [Dropped("lonely.wav", seed=120),
                                   Dropped("kept.wav", "skipped", seed=121)], reference,
                    exe_folder=alone)


# ---------------------------------------------------------------- a console

def run_on_console(wine, exe, args, cwd, prompt=None):
    """Runs the target with all three streams on a new pseudo-terminal, wide
    enough that wine's console wraps no line, which wine makes a console of:
    the text the target writes to it arrives as UTF-8. Once the target asks
    for a key (the screen shows prompt, by default the targets' own), one
    key is typed, without Enter; made again while wine did not start it.
    (screen, status, failures); status None when it did not end in time."""
    prompt = prompt or text("drop key wait", U8).rstrip(b"\n")
    ran = run_started(lambda: run_bounded([wine, exe] + args, cwd, terminal="oe", columns=1000,
                                          key=Key(prompt, b"x", KEY_WAIT_SECONDS),
                                          await_eof=False, timeout=RUN_TIMEOUT), windows=True)
    if ran is None:
        return b"", None, []
    return wine_screen(ran.screen), ran.status, list(ran.notes)


def console_screen(path, done):
    """What the left target shows on a console when path is converted and
    done's output is already there: UTF-8, names as they are."""
    u8 = lambda name: name.encode(U8)
    out_path = path[:-4] + "-right-only.wav"
    entries = (fmt_entry(16, fields(), U8), data_entry(FRAMES * 4, U8))
    return (success_stdout(u8(path), u8(out_path), "L", *entries, form=U8)
            + announce("L", U8) + report(u8(done), *entries, form=U8)
            + text("drop exists", U8, name=u8(done[:-4] + "-right-only.wav"))
            + text("drop summary", U8, converted=1, skipped=1, failed=0)
            + text("drop skipped heading", U8) + text("drop listed file", U8, name=u8(done))
            + text("drop key wait", U8))


def console_run(wine):
    """On a console (as Explorer opens one) the messages are Unicode, names
    exactly as dropped, the conversion's among them; one key closes the
    window, and it is not echoed."""
    failures = console_try(wine)
    # Under load, wine now and then gives the program no console at all:
    # not a byte reaches the terminal. Such a run says nothing about the
    # target, whose every path writes to the console: it is made once more,
    # in a fresh folder. A target that shows nothing fails both.
    if failures and failures[0] == NOTHING_SHOWN:
        failures = console_try(wine)
    return failures


NOTHING_SHOWN = "nothing reached the console"


def console_try(wine):
    failures = []
    with tempfile.TemporaryDirectory(prefix="sidehush-drop-") as tmp:
        music, earlier = "曲 é&(1).wav", "done.wav"
        for name, data in ((music, input_file(1)), (earlier, input_file(2)),
                           (output_name(earlier, "right"), b"an earlier take")):
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(data)
        path, done = win_path(os.path.join(tmp, music)), win_path(os.path.join(tmp, earlier))
        want = console_screen(path, done)
        screen, status, failures = run_on_console(wine, os.path.join(INSTALLED, LEFT),
                                                  [path, done], tmp)
        if status is None:
            return ["no exit within %d s: hangs, or waits for more than one key" % RUN_TIMEOUT]
        if screen == b"":
            return [NOTHING_SHOWN, "status %d" % status]
        if b"\x1b" in screen:
            failures.append("an escape sequence besides the cursor's: %r" % screen)
        if screen != want:
            failures.append("console\n  got  %r\n  want %r" % (screen, want))
        if status != 0:
            failures.append("status %d, want 0" % status)
        with open(os.path.join(tmp, output_name(music, "right")), "rb") as f:
            if f.read() != silenced_file(1, "L"):
                failures.append("the output holds other bytes than it should")
    return failures


# ---------------------------------------------------------------- a long run

# A file whose conversion lasts long enough to kill the target while it
# writes: a quarter of a GiB of samples, all zero (a sparse file, made in no
# time).
BIG_DATA = 256 << 20


def big_file(path):
    with open(path, "wb") as f:
        f.write(canonical_header(BIG_DATA, 16, RATE))
        f.truncate(44 + BIG_DATA)


def early_key_run(wine, helper):
    """A key pressed while the files convert waits in the console's input
    buffer: the targets' final wait discards it and waits for the next one.
    Wine's console reads its terminal only when a program asks for input, so
    a key typed on the terminal early never reaches that buffer before the
    wait: the helper puts one there itself (tests/win/key_wait_test.cpp)
    and then waits as the targets do."""
    with tempfile.TemporaryDirectory(prefix="sidehush-drop-") as tmp:
        screen, status, failures = run_on_console(wine, helper, [], tmp, prompt=b"ready")
        if status is None:
            return ["no exit within %d s" % RUN_TIMEOUT]
        if screen != b"ready\ndone\n":
            failures.append("console\n  got  %r\n  want %r" % (screen, b"ready\ndone\n"))
        if status != 0:
            failures.append("status %d, want 0" % status)
    return failures


def killed_run(wine):
    """The target killed while it writes (as when its console window is
    closed) leaves nothing: the temporary, marked for deletion as it is
    made, goes with the process, and the output's name was never given."""
    with tempfile.TemporaryDirectory(prefix="sidehush-drop-") as tmp:
        big_file(os.path.join(tmp, "long.wav"))
        temporary = os.path.join(tmp, "long-right-only.wav.sidehush-tmp")
        proc = subprocess.Popen([wine, os.path.join(INSTALLED, LEFT),
                                 win_path(os.path.join(tmp, "long.wav"))], cwd=tmp,
                                start_new_session=True, stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + RUN_TIMEOUT
        # Killed once a mebibyte of samples is written: mid-write.
        written = lambda: os.path.exists(temporary) and os.path.getsize(temporary) >= 1 << 20
        while not written() and proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.002)
        seen = written()
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        if not seen:
            return ["no temporary seen being written (status %r)" % proc.returncode]
        # Wine's server closes the killed process's handles, which deletes
        # the marked file, once it notices the end.
        left = None
        while time.monotonic() < deadline:
            left = sorted(set(os.listdir(tmp)) - {"long.wav"})
            if not left:
                return []
            time.sleep(0.1)
        return ["left behind: %r" % left]


INSTALLED = None


def main():
    global INSTALLED
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--reference")
    parser.add_argument("--key-wait-helper", required=True,
                        help="tests/win/key_wait_test.cpp built")
    parser.add_argument("--only", help="run the checks whose label holds this text")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="sidehush-drop-zip-") as prefix:
        subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", prefix, "--strip"],
                       stdout=subprocess.DEVNULL, check=True, timeout=RUN_TIMEOUT)
        INSTALLED = prefix
        missing = [n for n in (LEFT, RIGHT, TOOL) if not os.path.isfile(os.path.join(prefix, n))]
        if missing:
            print("FAIL the zip's top folder lacks %s" % ", ".join(missing))
            return 1
        checks = [(label, lambda t=t, i=i, o=o: drop(args.wine, t, i, args.reference, **o))
                  for label, t, i, o in rows()]
        checks += [("no names (a double click): %s" % t, lambda t=t: usage_run(args.wine, t))
                   for t in (LEFT, RIGHT)]
        checks.append(("console: Unicode text, one key", lambda: console_run(args.wine)))
        checks.append(("console: a key pressed before the wait does not end it",
                       lambda: early_key_run(args.wine, args.key_wait_helper)))
        checks.append(("killed while it writes: nothing left, neither output nor temporary",
                       lambda: killed_run(args.wine)))
        checks += [("alone in an empty folder: %s" % t,
                    lambda t=t: alone_run(args.wine, args.reference, t)) for t in (LEFT, RIGHT)]
        tally = Tally("drop")
        for label, check in checks:
            if args.only and args.only not in label:
                continue
            tally.row(label, check())
        tally.summary()
        return 1 if tally.failures or tally.passes == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
