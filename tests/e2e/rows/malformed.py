"""Files that are no WAV file or are cut short: the report as far as it
goes, the message naming what is missing, -1, no output. No input may crash
the tool, hang it, or end in a success that did not happen."""
from case import ARGS, Case
from model import (announce, canonical_header, chunk, chunk_entry, data_entry, failure,
                   fmt_entry, fmt_fields, fmt_record, ramp, report, riff, silenced, text,
                   title, wav)


def header_rows():
    good = wav(ramp(8))
    fields = fmt_fields()
    cases = [
        Case("input missing, right channel", ["nothere.wav", "out.wav", "R"],
             stdout=announce("R"), stderr=text("reader open failed", name="nothere.wav"),
             status=255),
        Case("empty input", ARGS, files={"in.wav": b""},
             stdout=announce("L") + title("in.wav"), stderr=text("short riff", count=0),
             status=255),
        Case("five-byte input", ARGS, files={"in.wav": good[:5]},
             stdout=announce("L") + title("in.wav"), stderr=text("short riff", count=5),
             status=255),
        Case("RIFX", ARGS, files={"in.wav": b"RIFX" + good[4:]},
             stdout=announce("L") + title("in.wav"), stderr=text("not riff"), status=255),
        Case("RF64", ARGS, files={"in.wav": b"RF64" + good[4:]},
             stdout=announce("L") + title("in.wav"), stderr=text("not riff"), status=255),
        Case("form AVI", ARGS, files={"in.wav": riff(b"", form=b"AVI ")},
             stdout=announce("L") + title("in.wav"), stderr=text("not wave"), status=255),
        Case("fmt record cut short fails without a word", ARGS,
             files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields)))[:12 + 8 + 10]},
             stdout=announce("L") + report("in.wav", text("fmt chunk", size=16)),
             status=255),
    ]
    return cases


def missing_chunk_rows():
    fields = fmt_fields()
    no_fmt, no_data = text("no fmt"), text("no data")
    return [
        Case("no fmt chunk at all", ARGS,
             files={"in.wav": riff(chunk(b"LIST", ramp(4)))},
             stdout=announce("L") + report("in.wav", chunk_entry(b"LIST", 4)),
             stderr=no_fmt, status=255),
        Case("only the RIFF header", ARGS, files={"in.wav": riff(b"")},
             stdout=announce("L") + title("in.wav"), stderr=no_fmt, status=255),
        Case("data before fmt", ARGS,
             files={"in.wav": riff(chunk(b"data", ramp(8)) + chunk(b"fmt ", fmt_record(fields)))},
             stdout=announce("L") + report("in.wav", data_entry(8)),
             stderr=no_fmt, status=255),
        Case("fmt but no data", ARGS,
             files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields)) + chunk(b"LIST", ramp(2)))},
             stdout=announce("L") + report("in.wav", fmt_entry(16, fields),
                                           chunk_entry(b"LIST", 2)),
             stderr=no_data, status=255),
        Case("data header cut short", ARGS,
             files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields)) + b"data\x10\x00")},
             stdout=announce("L") + report("in.wav", fmt_entry(16, fields)),
             stderr=no_data, status=255),
    ]


def truncation_rows():
    """A valid 76-byte file cut after each of its first 60 bytes. Lengths 0
    and 5 are the empty and five-byte rows above."""
    samples = ramp(32)
    whole = wav(samples)
    fields = fmt_fields()
    cases = []
    for n in range(1, 60):
        if n == 5:
            continue
        if n < 12:  # inside the RIFF header
            row = dict(stdout=announce("L") + title("in.wav"), stderr=text("short riff", count=n),
                       status=255)
        elif n < 20:  # the "fmt " header is cut: the walk meets the end
            row = dict(stdout=announce("L") + title("in.wav"), stderr=text("no fmt"), status=255)
        elif n < 36:  # the format record is cut: no word
            row = failure(text("fmt chunk", size=16))
        elif n < 44:  # the "data" header is cut
            row = failure(fmt_entry(16, fields), stderr=text("no data"))
        else:  # the samples are cut: the whole frames present are copied
            row = failure(fmt_entry(16, fields), data_entry(32),
                          stderr=text("data write failed"),
                          output=canonical_header(32, 16, 200) + silenced(samples[:n - 44], 16, 0))
        cases.append(Case("cut after %d bytes" % n, ARGS, files={"in.wav": whole[:n]}, **row))
    return cases


def rows():
    return header_rows() + missing_chunk_rows() + truncation_rows()
