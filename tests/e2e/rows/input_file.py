"""The input: what kind of file it is, and reading it when the system
fails. A read error is not the end of the file: the header reader names it
("in.wav を読み込めません.", with the input's name) instead of a fact about
the file that is untrue, such as a short file or a missing chunk; the copy
reports it as the copy's failure."""
import os

from case import ABSENT, ARGS, LINUX, WINDOWS, Case, Start, Trace, WinFault
from model import (BATCH, announce, canonical_header, chunk, chunk_entry, converted_file,
                   data_entry, fmt_entry, fmt_fields, ramp, report, silenced, success_stdout,
                   text, wav)


def kind_rows():
    good = wav(ramp(8))
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    return [
        Case("input is a directory", ["adir", "out.wav"],
             setup=lambda d: os.mkdir(os.path.join(d, "adir")),
             stdout=announce("L"), stderr=text("reader open failed", name="adir"), status=255),
        Case("input is a FIFO", ["in.fifo", "out.wav"],
             setup=lambda d: os.mkfifo(os.path.join(d, "in.fifo")), only=(LINUX, "FIFO"),
             stdout=announce("L"), stderr=text("reader open failed", name="in.fifo"),
             status=255),
        Case("input is a device", ["/dev/null", "out.wav"], only=(LINUX, "/dev/null"),
             stdout=announce("L"), stderr=text("reader open failed", name="/dev/null"),
             status=255),
        Case("input is the device NUL", ["NUL", "out.wav"], only=(WINDOWS, "NUL"),
             stdout=announce("L"), stderr=text("reader open failed", name="NUL"), status=255),
        # bash names the pipe /dev/fd/63.
        Case("input is a process substitution", [], files={"in.wav": good},
             start=Start(shell='"$@" <(cat in.wav) out.wav'), stdout=announce("L"),
             stderr=text("reader open failed", name="/dev/fd/63"), status=255),
        # A file one may read but not write: opening it for writing as well
        # would fail for its owner too.
        Case("read-only input, run by an unprivileged user", ARGS,
             files={"in.wav": good}, unchanged=["in.wav"], start=Start(unprivileged=True),
             only=(LINUX, "Unix permission bits and user ids"),
             setup=lambda d: os.chmod(os.path.join(d, "in.wav"), 0o444),
             stdout=success_stdout("in.wav", "out.wav", "L", *entries),
             output=converted_file(ramp(8), 16, 200, 0)),
    ]


def read_error_rows():
    """Which read fails is counted on the input alone (-P): the stream reads
    4 KiB blocks, and a seek discards the block, which the next read fetches
    again."""
    samples = ramp(16)
    fields = fmt_fields()
    good = wav(samples)
    entries = (fmt_entry(16, fields), data_entry(16))
    # A JUNK chunk puts the format record at 4090: its first 6 bytes are in
    # the first block, the rest come with the third read (the seek to the
    # "fmt " header at 4082 read the first block again).
    junk = 4090 - 12 - 8 - 8
    across = wav(samples, before_fmt=chunk(b"JUNK", ramp(junk)))
    list_first = wav(samples, before_fmt=chunk(b"LIST", ramp(6)))
    rows = [
        # (name, file, trace, what the report holds)
        ("read error in a format record across byte 4096", across,
         Trace("read", "in.wav", "EIO", "3"), (chunk_entry(b"JUNK", junk),
                                               text("fmt chunk", size=16))),
        # Not " 0 で読み込み失敗.", which would say the file held 0 bytes.
        ("read error at the RIFF header", good, Trace("read", "in.wav", "EIO", "1"), ()),
        # Not "'data' が無い.": every read after the first fails; the one
        # the seek makes is given up by the stream, the next one reports.
        ("read error at the chunk header after fmt", good,
         Trace("read", "in.wav", "EIO", "2+"), (fmt_entry(16, fields),)),
        # Not "'fmt ' が無い.".
        ("read error at the chunk header after LIST", list_first,
         Trace("read", "in.wav", "EIO", "2+"), (chunk_entry(b"LIST", 6),)),
        # Not "'data' が無い.": a seek that fails is no end of the file.
        ("seek error after the fmt chunk", good,
         Trace("lseek", "in.wav", "EIO", "1"), (fmt_entry(16, fields),)),
    ]
    cases = [Case(name, ARGS, files={"in.wav": data}, start=Start(trace=trace),
                  unchanged=["in.wav"], stdout=announce("L") + report("in.wav", *shown),
                  stderr=text("read failed", name="in.wav"), status=255)
             for name, data, trace, shown in rows]
    # A position beyond the largest the file system allows holds no chunk:
    # the walk ends there as at the end of the file. The seek says so with
    # EINVAL, or with EOVERFLOW where the position does not fit an off_t.
    cases += [Case("seek past any end (%s) ends the walk" % error, ARGS, files={"in.wav": good},
                   start=Start(trace=Trace("lseek", "in.wav", error, "1")), unchanged=["in.wav"],
                   stdout=announce("L") + report("in.wav", fmt_entry(16, fields)),
                   stderr=text("no data"), status=255)
              for error in ("EINVAL", "EOVERFLOW")]
    # The copy's own reads: the seek to the samples reads the block they
    # start in; a failure there is given up by the stream, which seeks
    # instead, and the copy is right all the same.
    cases.append(Case("read error in the copy's seek, worked around", ARGS, files={"in.wav": good},
                      start=Start(trace=Trace("read", "in.wav", "EIO", "3")), unchanged=["in.wav"],
                      stdout=success_stdout("in.wav", "out.wav", "L", *entries),
                      output=converted_file(samples, 16, 200, 0)))
    # Inside the copy a read error ends it, as the end of the file would:
    # the whole frames read before it are written, the rest is not tried
    # again. The reads of in.wav are the reader's first block (twice), the
    # 44 bytes before the samples after the copy's seek, then the batches:
    # with three batches and a tail, the fifth read is the second batch.
    # With a batch and 5,000 bytes, the second batch takes 4,096 bytes
    # straight from the file (the fifth read) and the 904-byte tail through
    # the stream's buffer (the sixth): a read that fails after part of a
    # batch has arrived is not read past either.
    for name, size, read, kept in (
            ("read error inside the copy", 3 * BATCH + 100, "5", BATCH),
            ("read error after part of a batch", BATCH + 5000, "6", BATCH + 4096)):
        samples = ramp(size)
        cases.append(Case(name, ARGS, files={"in.wav": wav(samples)},
                          start=Start(trace=Trace("read", "in.wav", "EIO", read)),
                          unchanged=["in.wav"],
                          stdout=announce("L") + report("in.wav", fmt_entry(16, fields),
                                                        data_entry(size)),
                          stderr=text("data write failed"), status=255,
                          output=canonical_header(size, 16, 200)
                          + silenced(samples[:kept], 16, 0)))
    return cases


def windows_rows():
    samples = ramp(64)
    good = wav(samples)
    entries = (fmt_entry(16, fmt_fields()), data_entry(len(samples)))
    return [
        Case("input's identity unreadable at its open: cannot open", ARGS, files={"in.wav": good},
             unchanged=["in.wav"],
             start=Start(win_fault=WinFault("GetFileInformationByHandle:1:ERROR_IO_DEVICE:in.wav")),
             stdout=announce("L"), stderr=text("reader open failed", name="in.wav"), status=255,
             output=ABSENT),
        # A program recording into a file keeps it open for writing and lets
        # others read: the input is opened sharing writing, as fopen does.
        Case("input held open for writing by another program: converted", ARGS,
             files={"in.wav": good}, unchanged=["in.wav"],
             start=Start(launch=["--hold-for-writing", "in.wav"]),
             stdout=success_stdout("in.wav", "out.wav", "L", *entries),
             output=converted_file(samples, 16, 200, 0)),
    ]

def rows():
    return kind_rows() + read_error_rows() + windows_rows()
