"""The drop targets' own paths on Windows, through the left target built with
the Windows calls' stand-ins (sidehush-silence-left_faults.exe): the new
output's name looked up, its temporary created and marked for deletion,
then unmarked and renamed to the output's name without replacing anything.
Whatever fails, nothing stands under the output's name and no temporary is
left; the messages name the output, the file the user would see."""
from case import ABSENT, SHOWN, Case, Start, Terminal, WinFault
from harness import Key
from model import (U8, announce, converted_file, data_entry, fmt_entry, fmt_fields, ramp,
                   report, success_stdout, text, wav)

SAMPLES = ramp(64)
INPUT = wav(SAMPLES)
ENTRIES = (fmt_entry(16, fmt_fields()), data_entry(len(SAMPLES)))
REPORT = announce("L") + report("in.wav", *ENTRIES)
# The left target given in.wav: its output, and the temporary that output
# is written under until it is complete.
OUTPUT = "in-right-only.wav"
TEMPORARY = OUTPUT + ".sidehush-tmp"
DELETE_ACCESS = "OPEN_EXISTING access=00010000"  # DELETE: opened to be deleted at its close


def drop_end(converted=0, skipped=(), failed=()):
    """What the target prints after the files: the summary, the lists of
    the skipped and the failed names, the key prompt."""
    out = text("drop summary", converted=converted, skipped=len(skipped), failed=len(failed))
    for heading, names in (("drop skipped heading", skipped), ("drop failed heading", failed)):
        if names:
            out += text(heading) + b"".join(text("drop listed file", name=n) for n in names)
    return out + text("drop key wait")


def failed_drop(name, fault, stderr, logged=(), end=None, report=REPORT, **expected):
    """A drop of in.wav on the left target that does not convert."""
    expected.setdefault("status", 255)
    expected.setdefault("output", ABSENT)
    return Case(name, ["in.wav"], {"in.wav": INPUT},
                stdout=report + (end or drop_end(failed=["in.wav"])), stderr=stderr,
                output_name=OUTPUT, unchanged=["in.wav"], absent=[TEMPORARY],
                start=Start(win_fault=WinFault(fault, logged, drop=True)), **expected)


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
    return Key(text("drop key wait", U8).rstrip(b"\n"), b"x")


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
    entries = (fmt_entry(16, fmt_fields()), data_entry(len(SLOW_SAMPLES)))
    lines = [progress_line(1, 1, p, left) for p, left in SLOW_LINES]
    titles = ([title_logged("1/1  0%")]
              + [title_logged(line.decode(U8)) for line in lines]
              + [title_logged("")])  # wine's console had no title: back to none
    done = WINE_BLANKED + text("converted", U8, inp="in.wav", out=OUTPUT)
    end = (text("drop summary", U8, converted=1, skipped=0, failed=0)
           + text("drop key wait", U8))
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
             stdout=(success_stdout("in.wav", OUTPUT, "L", *entries)
                     + drop_end(converted=1)),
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
    return [
        # Looked up before anything is printed for the file: no report.
        failed_drop("drop: the output's name cannot be looked up: cannot open, no report",
                    "CreateFileW:1:ERROR_ACCESS_DENIED:" + OUTPUT, open_failed, report=b""),
        failed_drop("drop: the temporary cannot be created: cannot open, nothing made",
                    "CreateFileW:1:ERROR_ACCESS_DENIED:" + TEMPORARY, open_failed),
        failed_drop("drop: the temporary cannot be marked for deletion: deleted by its name",
                    "SetFileInformationByHandle:1:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    open_failed, ["CreateFileW %s %s ok" % (TEMPORARY, DELETE_ACCESS)]),
        failed_drop("drop: the mark cannot be taken back: deleted at its close",
                    "SetFileInformationByHandle:2:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    write_failed),
        failed_drop("drop: the rename fails: marked again, deleted at its close",
                    "SetFileInformationByHandle:3:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    write_failed),
        failed_drop("drop: the rename and the mark again both fail: deleted by its name",
                    "SetFileInformationByHandle:3+:ERROR_ACCESS_DENIED:" + TEMPORARY,
                    write_failed, ["CreateFileW %s %s ok" % (TEMPORARY, DELETE_ACCESS)]),
        # A file under the temporary's name may be another conversion's: the
        # temporary is created only as new, so the drop fails and leaves it.
        Case("drop: a file under the temporary's name: cannot open, that file kept",
             ["in.wav"], {"in.wav": INPUT, TEMPORARY: b"another conversion's"},
             stdout=REPORT + drop_end(failed=["in.wav"]), stderr=open_failed, status=255,
             output=ABSENT, output_name=OUTPUT, unchanged=["in.wav", TEMPORARY],
             start=Start(win_fault=WinFault(None, ["CreateFileW %s CREATE_NEW access=40010000 "
                                                   "failed ERROR_FILE_EXISTS" % TEMPORARY],
                                            drop=True))),
        # Another program makes a file under the output's name while the
        # conversion runs: it stays as it is, the input counts as skipped.
        failed_drop("drop: the output's name taken just before the rename: skipped, the file "
                    "there kept", "SetFileInformationByHandle:3:make=%s:%s" % (OUTPUT, TEMPORARY),
                    text("drop exists", name=OUTPUT), end=drop_end(skipped=["in.wav"]),
                    status=0, output=b"made meanwhile"),
        # A name Windows cannot take with the suffix and the temporary's
        # after it: said so, and the next file is converted all the same.
        Case("drop: a name too long for its output: said so, the next file converted", [],
             {"out.wav": INPUT},
             stdout=(success_stdout("out.wav", "out-right-only.wav", "L", *ENTRIES)
                     + drop_end(converted=1, failed=[long_name.encode("cp932")])),
             stderr=text("drop too long", name=long_name.encode("cp932")), status=255,
             output=converted_out, output_name="out-right-only.wav", unchanged=["out.wav"],
             absent=["out-right-only.wav.sidehush-tmp"],
             start=Start(win_fault=WinFault("wmain:32750:units:", ["wmain  units=32750"],
                                            drop=True))),
    ] + progress_rows()
