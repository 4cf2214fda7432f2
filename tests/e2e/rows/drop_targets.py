"""The drop targets' own paths on Windows, through the left target built with
the Windows calls' stand-ins (sidehush-silence-left_faults.exe): the new
output's name looked up, its temporary created and marked for deletion,
then unmarked and renamed to the output's name without replacing anything.
Whatever fails, nothing stands under the output's name and no temporary is
left; the messages name the output, the file the user would see."""
from case import ABSENT, Case, Start, WinFault
from model import (announce, converted_file, data_entry, fmt_entry, fmt_fields, ramp, report,
                   success_stdout, text, wav)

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
    return out + text("key wait")


def failed_drop(name, fault, stderr, logged=(), end=None, report=REPORT, **expected):
    """A drop of in.wav on the left target that does not convert."""
    expected.setdefault("status", 255)
    expected.setdefault("output", ABSENT)
    return Case(name, ["in.wav"], {"in.wav": INPUT},
                stdout=report + (end or drop_end(failed=["in.wav"])), stderr=stderr,
                output_name=OUTPUT, unchanged=["in.wav"], absent=[TEMPORARY],
                start=Start(win_fault=WinFault(fault, logged, drop=True)), **expected)


def crlf_length(data):
    """The bytes of text the target writes in text mode: a CR before each LF."""
    return len(data) + data.count(b"\n")


def rows():
    open_failed = text("open failed", name=OUTPUT)
    write_failed = text("write failed", name=OUTPUT)
    long_name = "\u3042" * 32750
    converted_out = converted_file(SAMPLES, 16, 200, 0)
    converted_stdout = success_stdout("in.wav", OUTPUT, "L", *ENTRIES) + drop_end(converted=1)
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
        # A small output goes out in one write, the C runtime's, when the
        # stream is flushed at the end: the disk full then, the temporary is
        # never given the output's name.
        failed_drop("drop: the last buffered write fails (a full disk): not published, deleted",
                    "WriteFile:1+:ERROR_DISK_FULL:" + TEMPORARY, write_failed),
        # A file under the temporary's name that nothing holds is what a power
        # cut left of an earlier conversion: taken away, and the conversion
        # made; no redo is blocked by it.
        Case("drop: a leftover under the temporary's name: taken away, converted",
             ["in.wav"], {"in.wav": INPUT, TEMPORARY: b"left by a power cut"},
             stdout=success_stdout("in.wav", OUTPUT, "L", *ENTRIES) + drop_end(converted=1),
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
             stdout=REPORT + drop_end(skipped=["in.wav"]),
             stderr=text("drop busy", inp="in.wav", out=OUTPUT), output=ABSENT,
             output_name=OUTPUT, unchanged=["in.wav"], absent=[TEMPORARY],
             start=Start(launch=["--hold-as-temporary", TEMPORARY],
                         win_fault=WinFault(None, [], drop=True))),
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
    ]
