"""The standard streams. Started with some closed (on Windows: without
their handles), the tool must not let the output file take a standard
stream's number: the failure message written while the output is open
would land in the WAV data. A failure still ends with -1. The report on
standard output is the tool's answer too: lost, the run failed.

What carries the closed-stream rows is the output file, which must hold
only the header and the frames, the exit status, and the bytes of the
streams left open; the closed ones are not compared (see Case). Which
number the output would take depends on which streams are closed and on
what the tool does about each: with standard input and standard error
closed, a check that reopened only the open streams onto the null device
would fill descriptor 0 and leave 2 free for the output, where the copy's
failure message would go."""
from case import ARGS, LINUX, Case, Start, Trace
from model import (announce, canonical_header, chunk, converted_file, data_entry, fmt_entry,
                   fmt_fields, ramp, report, silenced, success, text, wav)


def closed_rows():
    fields = fmt_fields()
    samples = ramp(64)
    present = ramp(14)  # the data chunk declares 40 bytes: the copy fails
    short_input = wav(present, data_size=40)
    short_stdout = announce("L") + report("in.wav", fmt_entry(16, fields), data_entry(40))
    short_output = canonical_header(40, 16, 200) + silenced(present, 16, 0)
    good40 = ramp(40)
    return [
        Case("started without standard output", ARGS, start=Start(missing="o"),
             files={"in.wav": wav(samples)}, output=converted_file(samples, 16, 200, 0)),
        Case("started without standard output, the copy failing", ARGS, start=Start(missing="o"),
             files={"in.wav": wav(good40[:14], data_size=40)}, stderr=text("data write failed"),
             status=255, output=canonical_header(40, 16, 200) + silenced(good40[:14], 16, 0)),
        Case("started without standard error, the conversion succeeding", ARGS,
             start=Start(missing="e"), files={"in.wav": wav(good40)},
             **success(good40, 16, 200, fmt_entry(16, fields), data_entry(40))),
        Case("started without standard error, the copy failing", ARGS, start=Start(missing="e"),
             files={"in.wav": short_input}, stdout=short_stdout, status=255, output=short_output),
        Case("started without standard input and standard error, the copy failing", ARGS,
             start=Start(missing="ie"), files={"in.wav": short_input}, stdout=short_stdout,
             status=255, output=short_output),
        Case("started without any standard stream, the copy failing", ARGS,
             start=Start(missing="ioe"), files={"in.wav": short_input}, status=255,
             output=short_output),
        Case("input missing, started without standard error", ["nothere.wav", "out.wav"],
             start=Start(missing="e"), stdout=announce("L"), status=255),
    ]


def failed_stdout_rows():
    small = ramp(100)
    fields = fmt_fields()
    # 400 chunks before "fmt ": a report of some 10 KiB, written to a file
    # in 4 KiB blocks, the first of which fails; the later writes succeed,
    # so only the stream's error flag keeps the loss.
    chunks = b"".join(chunk(b"c%03d" % i, b"") for i in range(400))
    return [
        # The output file is complete and stays.
        Case("standard output on a full device", ARGS, files={"in.wav": wav(small)},
             unchanged=["in.wav"], only=(LINUX, "/dev/full"),
             start=Start(shell='exec "$@" >/dev/full'), stdout=b"",
             stderr=text("stdout write failed"), status=255,
             output=converted_file(small, 16, 200, 0)),
        Case("one failed write of a long report to standard output", ARGS,
             files={"in.wav": wav(small, before_fmt=chunks)}, unchanged=["in.wav"],
             start=Start(shell='exec "$@" >report.txt',
                         trace=Trace("write", "report.txt", "EIO", "1")), stdout=b"",
             stderr=text("stdout write failed"), status=255,
             output=converted_file(small, 16, 200, 0)),
    ]


def wine_closed_rows():
    """Wine started from a POSIX shell with descriptor 1 closed opens the
    folder it starts in onto that number and hands the process that as its
    standard output handle: a directory, every write failing. The caller
    chose to discard the report, as on Linux, where the tool puts the null
    device there."""
    samples = ramp(64)
    present = ramp(14)  # the data chunk declares 40 bytes: the copy fails
    return [
        Case("started by wine with standard output closed: 0, nothing lost", ARGS,
             files={"in.wav": wav(samples)}, unchanged=["in.wav"], start=Start(wine_closed="o"),
             stdout=None, output=converted_file(samples, 16, 200, 0)),
        Case("started by wine with standard output closed, the copy failing: -1", ARGS,
             files={"in.wav": wav(present, data_size=40)}, unchanged=["in.wav"],
             start=Start(wine_closed="o"), stdout=None, stderr=text("data write failed"),
             status=255, output=canonical_header(40, 16, 200) + silenced(present, 16, 0)),
    ]

def rows():
    return closed_rows() + failed_stdout_rows() + wine_closed_rows()
