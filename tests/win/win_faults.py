#!/usr/bin/env python3
"""The Windows host's own paths under wine, made to happen on purpose: the
failures and races of opening the output and checking its identity (through
sidehush_faults.exe, whose stand-ins fail or alter the Windows call that
SIDEHUSH_FAULT names, see tests/win/fault_shim.cpp), and what a Windows
user can do that a POSIX command line cannot (a file held open for writing
by another program, names holding unpaired surrogates, a console).

Each row compares every byte the user sees (standard output, standard error,
the exit status, the output file and the files that must stay as they
were), and a row that asks for a fault also checks in the stand-ins' log
that it was met: a fault that never happened proves nothing.

The drop targets' own paths run the same way, through
sidehush-silence-left_faults.exe, the left target with the same stand-ins.

Usage: win_faults.py --exe sidehush.exe --faults-exe sidehush_faults.exe
                     --drop-faults-exe sidehush-silence-left_faults.exe
                     --start-helper win_start.exe --wine WINE [--only NAME]
"""
import argparse
import os
import sys
import tempfile
import traceback

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from case import ABSENT  # noqa: E402
from model import (U8, announce, canonical_header, chunk, chunk_entry,  # noqa: E402
                   converted_file, data_entry, fmt_entry, fmt_fields, fmt_record, ramp, report,
                   riff, silenced, success_stdout, text, wav)
from run_e2e import (HANG, crlf, run_bounded, run_on_terminal, windows_command_line,  # noqa: E402
                     wine_did_not_start, wine_screen)

ARGS = ["in.wav", "out.wav"]
SAMPLES = ramp(64)
INPUT = wav(SAMPLES)
FIELDS = fmt_fields()
ENTRIES = (fmt_entry(16, FIELDS), data_entry(len(SAMPLES)))
CONVERTED = converted_file(SAMPLES, 16, 200, 0)
SUCCESS = success_stdout("in.wav", "out.wav", "L", *ENTRIES)
REPORT = announce("L") + report("in.wav", *ENTRIES)
OLD = b"an older output, longer than the new one: " + bytes(range(256)) * 2
LOG = "fault.log"  # in the folder the run starts in


class Row:
    """One run. fault: SIDEHUSH_FAULT for sidehush_faults.exe (None runs
    sidehush.exe). output: the output's bytes, ABSENT, or None for "not
    compared". logged: lines the stand-ins' log must hold (sidehush_faults.exe
    only). start: win_start.exe options, the run then going through it.
    closed: the standard descriptors closed as wine is started ("o").
    faults_exe: run sidehush_faults.exe even without a fault, for its log.
    drop: run the left drop target's (sidehush-silence-left_faults.exe)
    instead. output_name: the output's name. absent: names that must not
    be there after the run."""

    def __init__(self, name, fault=None, args=ARGS, files=None, stdout=SUCCESS, stderr=b"",
                 status=0, output=CONVERTED, unchanged=("in.wav",), logged=(), start=None,
                 closed="", faults_exe=None, drop=False, output_name="out.wav", absent=()):
        self.name = name
        self.fault = fault
        self.args = args
        self.files = {"in.wav": INPUT} if files is None else files
        self.stdout = stdout
        self.stderr = stderr
        self.status = status
        self.output = output
        self.unchanged = unchanged
        self.logged = list(logged)
        self.start = start
        self.closed = closed
        self.faults_exe = fault is not None if faults_exe is None else faults_exe
        self.drop = drop
        self.output_name = output_name
        self.absent = absent


def with_old_output(files=None):
    files = dict({"in.wav": INPUT} if files is None else files)
    files["out.wav"] = OLD
    return files


# The opens as the stand-ins log them: the disposition, the access asked for.
# The input's identity is read through an open that asks for no access.
IDENTITY_OPEN = "CreateFileW in.wav OPEN_EXISTING access=00000000 injected "
OPEN_OUTPUT = "OPEN_EXISTING access=40000000"  # GENERIC_WRITE
CREATE_OUTPUT = "CREATE_NEW access=40010000"  # GENERIC_WRITE | DELETE
REFUSED_KEPT = dict(files=with_old_output(), stdout=REPORT, status=255, output=OLD)
REFUSED_NONE = dict(stdout=REPORT, status=255, output=ABSENT)


def output_open_rows():
    """Opening the output and checking that it is not the input. On
    Windows, the input's identity is read through a second open of its name
    (CreateFileW on in.wav, the second of three), the output's through its
    handle; the name "stands for nothing" when that open fails with
    ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND."""
    return [
        # The input gone from its name while the tool holds it open: it
        # cannot be the output, and the copy goes on from the open input.
        Row("input gone before the identity open (ERROR_FILE_NOT_FOUND): converted",
            "CreateFileW:2:ERROR_FILE_NOT_FOUND:in.wav", logged=[IDENTITY_OPEN]),
        Row("input's folder gone before the identity open (ERROR_PATH_NOT_FOUND), existing "
            "output: converted", "CreateFileW:2:ERROR_PATH_NOT_FOUND:in.wav",
            files=with_old_output(), logged=[IDENTITY_OPEN]),
        # Any other failure leaves the question open: refused, nothing changed.
        Row("identity open of the input denied: refused, the existing output kept",
            "CreateFileW:2:ERROR_ACCESS_DENIED:in.wav", logged=[IDENTITY_OPEN],
            stderr=text("same file unknown", name="out.wav"), **REFUSED_KEPT),
        Row("identity open of the input denied: refused, the new output removed again",
            "CreateFileW:2:ERROR_ACCESS_DENIED:in.wav", logged=[IDENTITY_OPEN],
            stderr=text("same file unknown", name="out.wav"), **REFUSED_NONE),
        Row("input's identity unreadable: refused, the existing output kept",
            "GetFileInformationByHandle:2:ERROR_IO_DEVICE:in.wav",
            stderr=text("same file unknown", name="out.wav"), **REFUSED_KEPT),
        Row("output's identity unreadable: refused, the existing output kept",
            "GetFileInformationByHandle:1:ERROR_IO_DEVICE:out.wav",
            stderr=text("same file unknown", name="out.wav"), **REFUSED_KEPT),
        Row("existing output cannot be opened: cannot open, kept",
            "CreateFileW:1:ERROR_ACCESS_DENIED:out.wav",
            stderr=text("open failed", name="out.wav"), **REFUSED_KEPT),
        Row("existing output's kind unreadable (GetFileType): cannot open, kept",
            "GetFileType:1:ERROR_IO_DEVICE:out.wav",
            stderr=text("open failed", name="out.wav"), **REFUSED_KEPT),
        Row("existing output cannot be emptied (SetEndOfFile): cannot open, kept",
            "SetEndOfFile:1:ERROR_DISK_FULL:out.wav",
            stderr=text("open failed", name="out.wav"), **REFUSED_KEPT),
        Row("new output cannot be created: cannot open, nothing made",
            "CreateFileW:2:ERROR_ACCESS_DENIED:out.wav",
            stderr=text("open failed", name="out.wav"), **REFUSED_NONE),
        # The name appears and vanishes between the open of an existing
        # output and the creation of a new one: tried again, both ways.
        Row("new output's name taken just before its creation, then free again: created",
            "CreateFileW:2:ERROR_FILE_EXISTS:out.wav",
            logged=["CreateFileW out.wav %s failed ERROR_FILE_NOT_FOUND" % OPEN_OUTPUT,
                    "CreateFileW out.wav %s ok" % CREATE_OUTPUT]),
        Row("existing output gone just before its open, then back: opened and emptied",
            "CreateFileW:1:ERROR_FILE_NOT_FOUND:out.wav", files=with_old_output(),
            logged=["CreateFileW out.wav %s failed ERROR_FILE_EXISTS" % CREATE_OUTPUT,
                    "CreateFileW out.wav %s ok" % OPEN_OUTPUT, "SetEndOfFile out.wav ok"]),
        # Made a link to the input between the two opens: a creation that
        # opened what is there (CREATE_ALWAYS, OPEN_ALWAYS) would empty the
        # input before any check; only CREATE_NEW fails, and the open that
        # follows finds the input.
        Row("new output's name made a link to the input before its creation: refused, "
            "the input kept", "CreateFileW:2:link=in.wav:out.wav",
            stderr=text("same file", name="out.wav"), stdout=REPORT, status=255, output=INPUT),
        # Windows identifies a file by the volume's serial number and the
        # 64-bit file index: the stand-in reports for the input the output's
        # identity with one part changed.
        Row("output and input with one identity: refused, the new output removed again",
            "GetFileInformationByHandle:2:same:in.wav",
            stderr=text("same file", name="out.wav"), **REFUSED_NONE),
        Row("one file index on two volumes: two files, converted",
            "GetFileInformationByHandle:2:volume:in.wav", files=with_old_output()),
        Row("file indexes that differ in the high half only: two files, converted",
            "GetFileInformationByHandle:2:index-high:in.wav", files=with_old_output()),
    ]


def input_rows():
    return [
        Row("input's identity unreadable at its open: cannot open",
            "GetFileInformationByHandle:1:ERROR_IO_DEVICE:in.wav",
            stdout=announce("L"), stderr=text("reader open failed", name="in.wav"), status=255,
            output=ABSENT),
        # A program recording into a file keeps it open for writing and lets
        # others read: the input is opened sharing writing, as fopen does.
        Row("input held open for writing by another program: converted",
            start=["--hold-for-writing", "in.wav"]),
    ]


def command_line_rows():
    """Arguments as the C runtime hands them to wmain."""
    return [
        # An empty name is a name like any other, one that opens nothing.
        Row("empty input name: cannot open, not the usage", args=["", "out.wav"],
            stdout=announce("L"), stderr=text("reader open failed", name=""), status=255,
            output=ABSENT),
        Row("empty output name: cannot open, not the usage", args=["in.wav", ""],
            stdout=REPORT, stderr=text("open failed", name=""), status=255, output=ABSENT),
        # Wine cuts a command line at 32766 UTF-16 units, which always fit the
        # host's buffers; a launcher that does not would hand wmain more. The
        # stand-in wmain does: an input name of 200000 characters of 3 bytes
        # each in WTF-8 (600000 bytes, far past the 98302 the host holds:
        # written on regardless, they would run off the end of its memory)
        # and out.wav; and 49000 arguments, past the 16384 it holds (any
        # count but 3 and 4 gets the usage, so this row fails only where
        # the overflow crashes).
        Row("a name longer than the host's buffer: the usage", "wmain:200000:units:",
            args=[], files={}, stdout=b"", stderr=text("usage"), status=255, output=ABSENT,
            unchanged=(), logged=["wmain  units=200000"]),
        Row("more arguments than the host's table holds: the usage", "wmain:49000:args:",
            args=[], files={}, stdout=b"", stderr=text("usage"), status=255, output=ABSENT,
            unchanged=(), logged=["wmain  args=49000"]),
        # U+DC00 then U+DC01: two unpaired low surrogates, not a pair. Wine
        # keeps no such name on a POSIX file system, so the open fails, but
        # the log shows the name it was asked for, unit for unit.
        Row("name with U+DC00 and another low surrogate: opened by those very units",
            args=["a{U+DC00}{U+DC01}.wav", "out.wav"], start=[], faults_exe=True,
            stdout=announce("L"), stderr=text("reader open failed", name=b"a??.wav"), status=255,
            output=ABSENT, unchanged=(),
            logged=["CreateFileW a{U+DC00}{U+DC01}.wav OPEN_EXISTING access=80000000 failed "]),
    ]


def std_stream_rows():
    # Wine started from a POSIX shell with descriptor 1 closed opens the
    # folder it starts in onto that number and hands the process that as its
    # standard output handle: a directory, every write failing. The caller
    # chose to discard the report, as on Linux, where the tool puts the null
    # device there.
    present = ramp(14)  # the data chunk declares 40 bytes: the copy fails
    return [
        Row("started by wine with standard output closed: 0, nothing lost",
            closed="o", stdout=None),
        Row("started by wine with standard output closed, the copy failing: -1",
            closed="o", stdout=None, files={"in.wav": wav(present, data_size=40)},
            stderr=text("data write failed"), status=255,
            output=canonical_header(40, 16, 200) + silenced(present, 16, 0)),
    ]


# The left drop target given in.wav: its output, and the temporary that
# output is written under until it is complete.
DROP_OUTPUT = "in-right-only.wav"
DROP_TEMPORARY = DROP_OUTPUT + ".sidehush-tmp"
DELETE_ACCESS = "OPEN_EXISTING access=00010000"  # DELETE: opened to be deleted at its close


def drop_end(converted=0, skipped=(), failed=()):
    """What the target prints after the files: the summary, the lists of
    the failed and the skipped names, the key prompt."""
    out = text("drop summary", converted=converted, skipped=len(skipped), failed=len(failed))
    for heading, names in (("drop failed heading", failed), ("drop skipped heading", skipped)):
        if names:
            out += text(heading) + b"".join(text("drop listed file", name=n) for n in names)
    return out + text("drop key wait")


def drop_row(name, fault, stderr, stdout=REPORT, end=None, **options):
    """A drop of in.wav on the left target that fails: nothing under the
    output's name, no temporary."""
    options.setdefault("status", 255)
    options.setdefault("output", ABSENT)
    return Row(name, fault, args=["in.wav"], stdout=stdout + (end or drop_end(failed=["in.wav"])),
               stderr=stderr, drop=True, output_name=DROP_OUTPUT, absent=(DROP_TEMPORARY,),
               **options)


def drop_rows():
    """The drop targets' own paths: the new output's name looked up, its
    temporary created and marked for deletion, then unmarked and renamed to
    the output's name without replacing anything. The messages name the
    output, the file the user would see."""
    open_failed = text("open failed", name=DROP_OUTPUT)
    write_failed = text("write failed", name=DROP_OUTPUT)
    long_name = "\u3042" * 32750
    return [
        drop_row("drop: the output's name cannot be looked up: cannot open",
                 "CreateFileW:1:ERROR_ACCESS_DENIED:" + DROP_OUTPUT, open_failed),
        drop_row("drop: the temporary cannot be created: cannot open, nothing made",
                 "CreateFileW:1:ERROR_ACCESS_DENIED:" + DROP_TEMPORARY, open_failed),
        drop_row("drop: the temporary cannot be marked for deletion: deleted by its name",
                 "SetFileInformationByHandle:1:ERROR_ACCESS_DENIED:" + DROP_TEMPORARY, open_failed,
                 logged=["CreateFileW %s %s ok" % (DROP_TEMPORARY, DELETE_ACCESS)]),
        drop_row("drop: the mark cannot be taken back: deleted at its close",
                 "SetFileInformationByHandle:2:ERROR_ACCESS_DENIED:" + DROP_TEMPORARY,
                 write_failed),
        drop_row("drop: the rename fails: marked again, deleted at its close",
                 "SetFileInformationByHandle:3:ERROR_ACCESS_DENIED:" + DROP_TEMPORARY,
                 write_failed),
        drop_row("drop: the rename and the mark again both fail: deleted by its name",
                 "SetFileInformationByHandle:3+:ERROR_ACCESS_DENIED:" + DROP_TEMPORARY,
                 write_failed,
                 logged=["CreateFileW %s %s ok" % (DROP_TEMPORARY, DELETE_ACCESS)]),
        # Another program makes a file under the output's name while the
        # conversion runs: it stays as it is, the input counts as skipped.
        drop_row("drop: the output's name taken just before the rename: skipped, the file "
                 "there kept", "SetFileInformationByHandle:3:make=%s:%s"
                 % (DROP_OUTPUT, DROP_TEMPORARY),
                 text("drop exists", name=DROP_OUTPUT), end=drop_end(skipped=["in.wav"]),
                 status=0, output=b"made meanwhile"),
        # A name Windows cannot take with the suffix and the temporary's
        # after it: said so, and the next file is converted all the same.
        Row("drop: a name too long for its output: said so, the next file converted",
            "wmain:32750:units:", args=[], files={"out.wav": INPUT},
            stdout=(success_stdout("out.wav", "out-right-only.wav", "L", *ENTRIES)
                    + drop_end(converted=1, failed=[long_name.encode("cp932")])),
            stderr=text("drop too long", name=long_name.encode("cp932")), status=255,
            drop=True, output_name="out-right-only.wav", unchanged=("out.wav",),
            absent=("out-right-only.wav.sidehush-tmp",), logged=["wmain  units=32750"]),
    ]


ROWS = (output_open_rows() + input_rows() + command_line_rows() + std_stream_rows()
        + drop_rows())


def lay_out(files, folder):
    for name, data in files.items():
        with open(os.path.join(os.fsencode(folder), os.fsencode(name)), "wb") as f:
            f.write(data)


def closer(letters):
    def close():
        if "o" in letters:
            os.close(1)
    return close


def run_row(row, args):
    """The row's failures."""
    failures = []
    exe = args.drop_faults_exe if row.drop else args.faults_exe if row.faults_exe else args.exe
    with tempfile.TemporaryDirectory(prefix="sidehush-winfaults-") as tmp:
        lay_out(row.files, tmp)
        before = {n: row.files[n] for n in row.unchanged}
        # run_bounded hands the run the table's own environment.
        os.environ["SIDEHUSH_FAULT_LOG"] = LOG
        if row.fault:
            os.environ["SIDEHUSH_FAULT"] = row.fault
        else:
            os.environ.pop("SIDEHUSH_FAULT", None)
        if row.start is not None:
            command = [args.wine, args.start_helper] + row.start + [
                windows_command_line(exe, row.args)]
        else:
            command = [args.wine, exe] + row.args
        got = run_bounded(command, tmp, closer(row.closed))
        if got is not None and wine_did_not_start(*got[1:]):
            got = run_bounded(command, tmp, closer(row.closed))
        if got is None:
            return [HANG]
        _, out, err, status = got
        if row.stdout is not None and out != crlf(row.stdout):
            failures.append("stdout\n  got  %r\n  want %r" % (out, crlf(row.stdout)))
        if err != crlf(row.stderr):
            failures.append("stderr\n  got  %r\n  want %r" % (err, crlf(row.stderr)))
        if status != row.status:
            failures.append("status %d, want %d" % (status, row.status))
        for name, data in before.items():
            if open(os.path.join(tmp, name), "rb").read() != data:
                failures.append("%s was changed" % name)
        path = os.path.join(tmp, row.output_name)
        if row.output is ABSENT and os.path.exists(path):
            failures.append("%s exists, want none" % row.output_name)
        elif row.output not in (None, ABSENT):
            got = open(path, "rb").read() if os.path.exists(path) else None
            if got != row.output:
                failures.append("%s\n  got  %r\n  want %r"
                                % (row.output_name, got and got[:80], row.output[:80]))
        for name in row.absent:
            if os.path.exists(os.path.join(tmp, name)):
                failures.append("%s left behind" % name)
        log_path = os.path.join(tmp, LOG)
        log = open(log_path, "rb").read().decode() if os.path.exists(log_path) else ""
        wanted = list(row.logged)
        if row.fault:
            function, when, action, name = row.fault.split(":", 3)
            if action.startswith("ERROR_"):
                wanted.append("injected " + action)
            elif action.startswith(("link=", "make=")):
                wanted.append("%s %s %s ok" % (function, name, action))
            elif function != "wmain":
                wanted.append("forged " + action)
        for line in wanted:
            if line not in log:
                failures.append("the stand-ins' log lacks %r:\n%s" % (line, log))
    return failures


def console_row(args):
    """A chunk id holding the bytes C3 C3 (no UTF-8 sequence: a lead byte
    followed by another lead byte) is shown on a console as two U+FFFD,
    each byte that starts no character its own; the id's other bytes as
    they are. On a pipe the same run writes the bytes."""
    odd = chunk(b"\xc3\xc3id", b"xy")
    data = riff(chunk(b"fmt ", fmt_record(FIELDS)) + odd + chunk(b"data", SAMPLES))
    screen = success_stdout("in.wav", "out.wav", "L", fmt_entry(16, FIELDS, U8),
                            chunk_entry("\ufffd\ufffdid".encode(U8), 2, U8),
                            data_entry(len(SAMPLES), U8), form=U8)
    failures = []
    with tempfile.TemporaryDirectory(prefix="sidehush-winfaults-tty-") as tmp:
        lay_out({"in.wav": data}, tmp)
        got = run_on_terminal([args.wine, args.exe] + ARGS, tmp, dict(os.environ), "oe")
        if got is None:
            return [HANG]
        shown, _, _, status = got
        shown = wine_screen(shown)
        if shown != screen:
            failures.append("terminal\n  got  %r\n  want %r" % (shown, screen))
        if status != 0:
            failures.append("status %d, want 0" % status)
        if open(os.path.join(tmp, "out.wav"), "rb").read() != CONVERTED:
            failures.append("out.wav differs")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--faults-exe", required=True)
    parser.add_argument("--drop-faults-exe", required=True)
    parser.add_argument("--start-helper", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--only", default=None, help="run the rows whose name holds this")
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    args.faults_exe = os.path.abspath(args.faults_exe)
    args.drop_faults_exe = os.path.abspath(args.drop_faults_exe)
    args.start_helper = os.path.abspath(args.start_helper)
    rows = [(row.name, lambda row=row: run_row(row, args)) for row in ROWS]
    rows.append(("console: a chunk id holding the bytes C3 C3 shows two U+FFFD",
                 lambda: console_row(args)))
    passed = failed = 0
    for name, run in rows:
        if args.only and args.only not in name:
            continue
        try:
            failures = run()
        except Exception:  # a row's failure, whatever it is, stops no other row
            failures = [traceback.format_exc()]
        if failures:
            failed += 1
            print("FAIL %s" % name)
            for f in failures:
                print("  " + f)
        else:
            passed += 1
            print("ok   %s" % name)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
