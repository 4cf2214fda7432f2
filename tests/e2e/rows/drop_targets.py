"""The drop targets' own paths on Windows, through the left target built with
the Windows calls' stand-ins (sidehush-silence-left_faults.exe): the new
output's name looked up, its temporary created and marked for deletion,
then unmarked and renamed to the output's name without replacing anything.
Whatever fails, nothing stands under the output's name and no temporary is
left; the messages name the output, the file the user would see."""
from case import ABSENT, SHOWN, Case, Start, Terminal, WinFault
from harness import Key
from model import U8, converted_file, drop_failed, drop_listed_failed, ramp, text, wav

SAMPLES = ramp(64)
INPUT = wav(SAMPLES)
# The left target given in.wav: its output, and the temporary that output
# is written under until it is complete.
OUTPUT = "in-right-only.wav"
CONVERTED = text("drop converted", inp="in.wav", out=OUTPUT)
TEMPORARY = OUTPUT + ".sidehush-tmp"
DELETE_ACCESS = "OPEN_EXISTING access=00010000"  # DELETE: opened to be deleted at its close


def drop_end(converted=0, skipped=(), failed=(), failed_left_out=0):
    """What the target prints after the files: the summary, the lists of
    the skipped names and of the failed ones (name, reason), each list
    ending with how many names it leaves out, if any; the prompt."""
    out = text("drop summary", converted=converted, skipped=len(skipped),
               failed=len(failed) + failed_left_out)
    if skipped:
        out += text("drop skipped heading") + b"".join(text("drop listed file", name=n)
                                                       for n in skipped)
    if failed or failed_left_out:
        out += text("drop failed heading") + b"".join(drop_listed_failed(n, why)
                                                      for n, why in failed)
    if failed_left_out:
        out += text("drop list left out", count=failed_left_out)
    return out + text("key wait")


def failed_drop(name, fault, stderr, reason, logged=(), **expected):
    """A drop of in.wav on the left target that does not convert: the
    failure's own message, then its line with the reason."""
    expected.setdefault("status", 255)
    expected.setdefault("output", ABSENT)
    if "stdout" not in expected:
        expected["stdout"] = drop_failed("in.wav", reason) + drop_end(failed=[("in.wav", reason)])
    return Case(name, ["in.wav"], {"in.wav": INPUT}, stderr=stderr,
                output_name=OUTPUT, unchanged=["in.wav"], absent=[TEMPORARY],
                start=Start(win_fault=WinFault(fault, logged, drop=True)), **expected)


def crlf_length(data):
    """The bytes of text the target writes in text mode: a CR before each LF."""
    return len(data) + data.count(b"\n")


# A copy long enough to watch: eight batches of 256 KiB, read through a
# clock that goes a second further at each reading (the stand-in
# GetTickCount64:1+:step=1000): the target reads it as it begins, as each
# file starts and after each batch, so that its display, quiet in a run's
# first second, shows every batch, with the time left from the first on.
BATCH = 256 << 10
SLOW_SAMPLES = ramp(8 * BATCH)
SLOW_INPUT = wav(SLOW_SAMPLES)
SLOW_CLOCK = "GetTickCount64:1+:step=1000:clock"
# The lines after each batch of a file: per cent, seconds left.
SLOW_LINES = [(k * 100 // 8, 8 - k) for k in range(1, 9)]


def progress_line(file, count, percent, left):
    return text("drop progress time left", U8, file=file, count=count, percent=percent,
                minutes=0, seconds=left)


def title_logged(words):
    """The title's stand-in's line: beyond ASCII as {U+XXXX}."""
    shown = "".join(c if 0x20 <= ord(c) < 0x7F else "{U+%04X}" % ord(c) for c in words)
    return "SetConsoleTitleW %s ok" % shown


def console_key():
    return Key(text("key wait", U8).rstrip(b"\n"), b"x")


# Wine's console renders a line blanked after a carriage return as a
# carriage return and an erase to the line's end.
WINE_BLANKED = b"\r\x1b[K"


def progress_rows():
    """While a drop target converts, its console shows which file, how far
    and the time left, on one line rewritten in place and in the window's
    title; in Windows Terminal (WT_SESSION) its taskbar progress too. None
    of it on a standard output that is no console. Wine shows the line and
    passes the escapes on; whether a console would print them, and the
    taskbar itself, it cannot show."""
    converted = converted_file(SLOW_SAMPLES, 16, 200, 0)
    lines = [progress_line(1, 1, p, left) for p, left in SLOW_LINES]
    titles = ([title_logged("1/1  0%")]
              + [title_logged(line.decode(U8)) for line in lines]
              + [title_logged("")])  # wine's console had no title: back to none
    done = WINE_BLANKED + text("drop converted", U8, inp="in.wav", out=OUTPUT)
    end = (text("drop summary", U8, converted=1, skipped=0, failed=0)
           + text("key wait", U8))
    # Two files in Windows Terminal: its taskbar shows the whole drop's
    # share, each file counted alike.
    second = "b-right-only.wav"
    bar = b"\x1b]9;4;"  # wine passes the sequence on, all but its BEL
    terminal_bar = [bar + b"1;6", bar + b"1;50", progress_line(2, 2, 50, 4), bar + b"1;75",
                    bar + b"1;100", WINE_BLANKED, bar + b"0;0",
                    text("drop summary", U8, converted=2, skipped=0, failed=0)]
    short = wav(SLOW_SAMPLES[:4 * BATCH], data_size=len(SLOW_SAMPLES))
    return [
        Case("drop: a slow copy on a console: which file, how far, the time left, on one "
             "line and in the title, gone before the next line", ["in.wav"],
             {"in.wav": SLOW_INPUT},
             start=Start(terminal=Terminal("oe", SHOWN, columns=200,
                                           shows=tuple(lines) + (done, end), lacks=(bar,)),
                         win_fault=WinFault(SLOW_CLOCK, titles, drop=True), key=console_key()),
             output=converted, output_name=OUTPUT, unchanged=["in.wav"]),
        Case("drop: a slow copy in Windows Terminal: its taskbar progress too, ended at the "
             "end", ["in.wav", "b.wav"], {"in.wav": SLOW_INPUT, "b.wav": SLOW_INPUT},
             start=Start(terminal=Terminal("oe", SHOWN, columns=200, shows=tuple(terminal_bar)),
                         win_fault=WinFault(SLOW_CLOCK, drop=True, env={"WT_SESSION": "1"}),
                         key=console_key()),
             output=converted, output_name=second, unchanged=["in.wav", "b.wav"]),
        Case("drop: a slow copy that fails midway: the line gone before the failure", ["in.wav"],
             {"in.wav": short},
             start=Start(terminal=Terminal("oe", SHOWN, columns=200, shows=(
                 progress_line(1, 1, 50, 4), WINE_BLANKED + text("data write failed", U8),
                 text("drop summary", U8, converted=0, skipped=0, failed=1))),
                         win_fault=WinFault(SLOW_CLOCK, drop=True), key=console_key()),
             status=255, output=ABSENT, output_name=OUTPUT, unchanged=["in.wav"],
             absent=[TEMPORARY]),
        # Windows Terminal's variable set, and the same slow clock: on pipes
        # the display stays out of it, the clock unread and the title alone.
        Case("drop: a slow copy, standard output a pipe: no progress bytes, the title left "
             "alone", ["in.wav"], {"in.wav": SLOW_INPUT},
             stdout=CONVERTED + drop_end(converted=1),
             start=Start(win_fault=WinFault(SLOW_CLOCK, drop=True, met=False,
                                            unlogged=["GetTickCount64", "SetConsoleTitleW"],
                                            env={"WT_SESSION": "1"})),
             output=converted, output_name=OUTPUT, unchanged=["in.wav"]),
    ]


def rows():
    open_failed = text("open failed", name=OUTPUT)
    write_failed = text("write failed", name=OUTPUT)
    long_name = "\u3042" * 32750
    converted_out = converted_file(SAMPLES, 16, 200, 0)
    converted_stdout = CONVERTED + drop_end(converted=1)
    return [
        # Looked up before anything is printed for the file.
        failed_drop("drop: the output's name cannot be looked up: cannot open",
                    "CreateFileW:1:ERROR_ACCESS_DENIED:" + OUTPUT, open_failed, "other"),
        failed_drop("drop: the temporary cannot be created: the folder cannot be written",
                    "CreateFileW:1:ERROR_ACCESS_DENIED:" + TEMPORARY, open_failed,
                    "notWritable"),
        failed_drop("drop: the temporary cannot be marked for deletion: deleted by its name",
                    "SetFileInformationByHandle:1:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    open_failed, "notWritable",
                    ["CreateFileW %s %s ok" % (TEMPORARY, DELETE_ACCESS)]),
        failed_drop("drop: the mark cannot be taken back: deleted at its close",
                    "SetFileInformationByHandle:2:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    write_failed, "notWritable"),
        failed_drop("drop: the rename fails: marked again, deleted at its close",
                    "SetFileInformationByHandle:3:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    write_failed, "notWritable"),
        failed_drop("drop: the rename and the mark again both fail: deleted by its name",
                    "SetFileInformationByHandle:3+:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    write_failed, "notWritable",
                    ["CreateFileW %s %s ok" % (TEMPORARY, DELETE_ACCESS)]),
        # A small output goes out in one write, the C runtime's, when the
        # stream is flushed at the end: the disk full then, the temporary is
        # never given the output's name.
        failed_drop("drop: the last buffered write fails (a full disk): not published, deleted",
                    "WriteFile:1+:ERROR_DISK_FULL:" + TEMPORARY, write_failed, "diskFull"),
        # A file under the temporary's name that nothing holds is what a power
        # cut left of an earlier conversion: taken away, and the conversion
        # made; no redo is blocked by it.
        Case("drop: a leftover under the temporary's name: taken away, converted",
             ["in.wav"], {"in.wav": INPUT, TEMPORARY: b"left by a power cut"},
             stdout=converted_stdout,
             output=converted_out, output_name=OUTPUT, unchanged=["in.wav"], absent=[TEMPORARY],
             start=Start(win_fault=WinFault(None, ["CreateFileW %s CREATE_NEW access=40010000 "
                                                   "failed ERROR_FILE_EXISTS" % TEMPORARY],
                                            drop=True))),
        # The same file dropped again while its first conversion still runs:
        # that one holds the temporary, marked for deletion (the launcher
        # holds it so here). The second says so and skips it: no failure,
        # nothing of the first touched.
        Case("drop: another conversion writing the same output: said so, skipped",
             ["in.wav"], {"in.wav": INPUT},
             stdout=text("drop busy", inp="in.wav", out=OUTPUT) + drop_end(skipped=["in.wav"]),
             stderr=b"", output=ABSENT,
             output_name=OUTPUT, unchanged=["in.wav"], absent=[TEMPORARY],
             start=Start(launch=["--hold-as-temporary", TEMPORARY],
                         win_fault=WinFault(None, [], drop=True))),
        # Another program makes a file under the output's name while the
        # conversion runs: it stays as it is, the input counts as skipped.
        failed_drop("drop: the output's name taken just before the rename: skipped, the file "
                    "there kept", "SetFileInformationByHandle:3:make=%s:%s" % (OUTPUT, TEMPORARY),
                    b"", None, status=0, output=b"made meanwhile",
                    stdout=text("drop exists", inp="in.wav", out=OUTPUT)
                    + drop_end(skipped=["in.wav"])),
        # A name Windows cannot take with the suffix and the temporary's
        # after it: said so, and the next file is converted all the same.
        # The name is longer than the room the list after the summary has:
        # the list says it leaves one out.
        Case("drop: a name too long for its output: said so, the next file converted", [],
             {"out.wav": INPUT},
             stdout=(drop_failed(long_name.encode("cp932"), "nameTooLong")
                     + text("drop converted", inp="out.wav", out="out-right-only.wav")
                     + drop_end(converted=1, failed_left_out=1)),
             stderr=b"", status=255,
             output=converted_out, output_name="out-right-only.wav", unchanged=["out.wav"],
             absent=["out-right-only.wav.sidehush-tmp"],
             start=Start(win_fault=WinFault("wmain:32750:units:", ["wmain  units=32750"],
                                            drop=True))),
        # The Microsoft C runtime buffers standard output on a pipe or a
        # file (wine's does not: the stand-in makes it so): the summary and
        # the prompt must have gone out when the wait begins, or the window
        # looks hung. The stand-in of ReadFile logs what standard output had
        # been sent by then: all of it.
        Case("drop: standard output fully buffered: all of it sent before the key wait",
             ["in.wav"], {"in.wav": INPUT}, stdout=converted_stdout, output=converted_out,
             output_name=OUTPUT, unchanged=["in.wav"], absent=[TEMPORARY],
             start=Start(win_fault=WinFault(
                 "setvbuf:1:_IOFBF:stdout",
                 ["ReadFile stdin after %d bytes to stdout ok" % crlf_length(converted_stdout)],
                 drop=True))),
        # The stand-in wmain hands the target 49000 names, past the 16384
        # the Windows host's table holds: the files brought were not
        # converted, so the usage, the key, and -1.
        Case("drop: more names than the host's table holds: the usage, -1", [],
             stdout=text("key wait"), stderr=text("drop usage L"), status=255,
             start=Start(win_fault=WinFault("wmain:49000:args:", ["wmain  args=49000"],
                                            drop=True))),
    ] + progress_rows()
