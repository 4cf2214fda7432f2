"""Catalogue of malformed and extreme inputs, as rows of the end-to-end table.

Each row states the whole outcome a user gets: the exact standard output and
standard error, the exit status, and the output file's bytes or its absence.
No input may crash the tool, hang it, or end in a success that did not
happen. The rows are built with the helpers of run_e2e.py.
"""

from run_e2e import (ANNOUNCE, DATA_WRITE_FAILED, NO_DATA, NO_FMT, Case, canonical_header,
                     chunk, chunk_entry, converted_file, data_entry, fmt_entry, fmt_fields,
                     fmt_record, ramp, reader_open_failed, refusal, report, riff, short_riff,
                     silenced, sj, sparse_input, success_stdout, title, wav)

ARGS = ["in.wav", "out.wav"]


def failure(*entries, stderr=b"", output=None, channel="L"):
    """A run that ends with -1 after the report entries; no output file
    unless the bytes it must hold are given."""
    kwargs = {} if output is None else {"output": output}
    return dict(stdout=ANNOUNCE[channel] + report("in.wav", *entries), stderr=stderr,
                status=255, **kwargs)


def success(samples, bits, rate, *entries, channel="L", output=None):
    return dict(stdout=success_stdout("in.wav", "out.wav", channel, *entries),
                output=output if output is not None
                else converted_file(samples, bits, rate, 0 if channel == "L" else 1))


# ---------------------------------------------------------------- truncation

def truncation_cases():
    """A valid 76-byte file cut after each of its first 60 bytes. Lengths 0
    and 5 are the empty and five-byte rows of the main table."""
    samples = ramp(32)
    whole = wav(samples)
    fields = fmt_fields()
    fmt_line_only = sj('"fmt "の長さ: 16 [bytes]\n\n')
    cases = []
    for n in range(1, 60):
        if n == 5:
            continue
        if n < 12:  # inside the RIFF header
            row = dict(stdout=ANNOUNCE["L"] + title("in.wav"), stderr=short_riff(n), status=255)
        elif n < 20:  # the "fmt " header is cut: the walk meets the end
            row = dict(stdout=ANNOUNCE["L"] + title("in.wav"), stderr=NO_FMT, status=255)
        elif n < 36:  # the format record is cut: no word
            row = failure(fmt_line_only)
        elif n < 44:  # the "data" header is cut
            row = failure(fmt_entry(16, fields), stderr=NO_DATA)
        else:  # the samples are cut: the whole frames present are copied
            row = failure(fmt_entry(16, fields), data_entry(32), stderr=DATA_WRITE_FAILED,
                          output=canonical_header(32, 16, 200) + silenced(samples[:n - 44], 16, 0))
        cases.append(Case("cut after %d bytes" % n, ARGS, files={"in.wav": whole[:n]}, **row))
    return cases


# ---------------------------------------------------------------- chunk sizes

def small_size_cases():
    """Sizes 0 and 1, honest and forged, before the "fmt " chunk, of the
    "fmt " chunk itself and between "fmt " and "data". A forged size sends
    the walk to a place that is not a chunk boundary; it reads whatever
    bytes stand there as the next header and still only moves forward."""
    samples = ramp(8)
    f16 = fmt_fields()
    fmt = chunk(b"fmt ", fmt_record(f16))
    data = chunk(b"data", samples)
    record = fmt_record(f16)
    cases = [
        # Honest sizes: the chunk is reported and stepped over.
        Case("size 1 before fmt, one payload byte", ARGS,
             files={"in.wav": riff(chunk(b"JUNK", b"\x07") + fmt + data)},
             **success(samples, 16, 200, chunk_entry(b"JUNK", 1), fmt_entry(16, f16),
                       data_entry(8))),
        Case("size 0 between fmt and data", ARGS,
             files={"in.wav": riff(fmt + chunk(b"JUNK", b"") + data)},
             **success(samples, 16, 200, fmt_entry(16, f16), chunk_entry(b"JUNK", 0),
                       data_entry(8))),
        Case("size 1 between fmt and data, one payload byte", ARGS,
             files={"in.wav": riff(fmt + chunk(b"JUNK", b"\x07") + data)},
             **success(samples, 16, 200, fmt_entry(16, f16), chunk_entry(b"JUNK", 1),
                       data_entry(8))),
        # Forged: four payload bytes "abcd" declared as 0 or 1.
        Case("size 0 before fmt over four payload bytes", ARGS,
             files={"in.wav": riff(chunk(b"JUNK", b"abcd", 0) + fmt + data)},
             # The payload is read as an id, "fmt " as a size far past the end.
             **failure(chunk_entry(b"JUNK", 0), chunk_entry(b"abcd", 0x20746D66),
                       stderr=NO_FMT)),
        Case("size 1 before fmt over four payload bytes", ARGS,
             files={"in.wav": riff(chunk(b"JUNK", b"abcd", 1) + fmt + data)},
             **failure(chunk_entry(b"JUNK", 1), chunk_entry(b"bcdf", 0x1020746D),
                       stderr=NO_FMT)),
        Case("size 0 between fmt and data over four payload bytes", ARGS,
             files={"in.wav": riff(fmt + chunk(b"JUNK", b"abcd", 0) + data)},
             **failure(fmt_entry(16, f16), chunk_entry(b"JUNK", 0),
                       chunk_entry(b"abcd", 0x61746164), stderr=NO_DATA)),
        Case("size 1 between fmt and data over four payload bytes", ARGS,
             files={"in.wav": riff(fmt + chunk(b"JUNK", b"abcd", 1) + data)},
             **failure(fmt_entry(16, f16), chunk_entry(b"JUNK", 1),
                       chunk_entry(b"bcdd", 0x08617461), stderr=NO_DATA)),
        # "fmt " declared 0 or 1: the 16-byte record is still read and
        # accepted, then the walk reads the record's own bytes as a header.
        Case("fmt size 0", ARGS,
             files={"in.wav": riff(chunk(b"fmt ", record, 0) + data)},
             **failure(fmt_entry(0, f16), chunk_entry(record[0:4], 200), stderr=NO_DATA)),
        Case("fmt size 1", ARGS,
             files={"in.wav": riff(chunk(b"fmt ", record, 1) + data)},
             **failure(fmt_entry(1, f16), chunk_entry(record[1:5], 0x20000000),
                       stderr=NO_DATA)),
    ]
    return cases


def tiny_chunks_cases():
    """Thousands of tiny chunks before "fmt ", empty and one-byte ones."""
    count = 6000
    chunks = b""
    entries = []
    for i in range(count):
        cid = b"t%03d" % (i % 1000)
        payload = b"" if i % 2 == 0 else bytes([i & 0xFF])
        chunks += chunk(cid, payload)
        entries.append(chunk_entry(cid, len(payload)))
    samples = ramp(12, start=3)
    f8 = fmt_fields(bits=8, rate=8000)
    return [Case("%d tiny chunks before fmt" % count, ["in.wav", "out.wav", "R"],
                 files={"in.wav": wav(samples, bits=8, rate=8000, before_fmt=chunks)},
                 **success(samples, 8, 8000, *entries, fmt_entry(16, f8), data_entry(12),
                           channel="R"))]


# ---------------------------------------------------------------- format record

def fmt_field_cases():
    """Zero and extreme fields of the format record. Only the channel count,
    the format code and the bits are checked; the rest pass through to the
    output's header, whose byte rate and block align are computed."""
    samples = ramp(8)
    cases = []
    for name, fields, kind, value in (("0 channels", fmt_fields(channels=0), "channels", 0),
                                      ("0 bits", fmt_fields(bits=0), "bits", 0)):
        cases.append(Case("fmt with " + name, ARGS,
                          files={"in.wav": wav(samples, fields=fields)},
                          stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields))
                          + refusal(kind, value), status=255))
    for name, fields in (("blockAlign 0", fmt_fields(align=0)),
                         ("blockAlign 0 and byteRate 0", fmt_fields(align=0, byte_rate=0)),
                         ("sampleRate 0", fmt_fields(rate=0)),
                         ("sampleRate 0xFFFFFFFF", fmt_fields(rate=0xFFFFFFFF,
                                                              byte_rate=0xFFFFFFFF))):
        rate = fields[2]
        cases.append(Case("fmt with " + name, ARGS,
                          files={"in.wav": wav(samples, fields=fields)},
                          **success(samples, 16, rate, fmt_entry(16, fields), data_entry(8),
                                    output=canonical_header(8, 16, rate)
                                    + silenced(samples, 16, 0))))
    return cases


def data_size_one_cases():
    """A dataSize of 1 holds no whole frame: a header declaring 0 bytes."""
    cases = []
    for bits in (8, 16):
        fields = fmt_fields(bits=bits)
        cases.append(Case("%d-bit data size 1" % bits, ARGS,
                          files={"in.wav": wav(b"\x55", bits=bits)},
                          **success(b"\x55", bits, 200, fmt_entry(16, fields), data_entry(1),
                                    output=canonical_header(0, bits, 200))))
    return cases


# ---------------------------------------------------------------- streams

def wrapped(case, script):
    """Runs the case's command through a shell script: "$@" is the command."""
    case.wrap = ["bash", "-c", script, "bash"]
    case.linux_only = "a POSIX shell around the tool"
    return case


def stream_cases():
    """An input that is a pipe, and standard streams closed at start (the
    main table's closed-stream rows cover the rest of the pairs: no standard
    output with a success, no standard error with a failed copy, neither
    standard input nor standard error with a failed copy, none of the
    three). A closed descriptor would be handed to the next file the tool
    opens; the output must hold only the header and the frames. The closed
    stream's bytes are not compared: what carries these rows is the output
    file, the exit status and the stream left open."""
    samples = ramp(40)
    good = wav(samples)
    short = wav(samples[:14], data_size=40)
    fields = fmt_fields()
    entries = (fmt_entry(16, fields), data_entry(40))
    return [
        # bash names the pipe /dev/fd/63.
        wrapped(Case("input is a process substitution", [], files={"in.wav": good},
                     stdout=ANNOUNCE["L"], stderr=reader_open_failed("/dev/fd/63"),
                     status=255),
                '"$@" <(cat in.wav) out.wav'),
        Case("started without standard error, the conversion succeeding", ARGS, missing="e",
             files={"in.wav": good}, **success(samples, 16, 200, *entries)),
        Case("started without standard output, the copy failing", ARGS, missing="o",
             files={"in.wav": short}, stderr=DATA_WRITE_FAILED, status=255,
             output=canonical_header(40, 16, 200) + silenced(samples[:14], 16, 0)),
    ]


# ---------------------------------------------------------------- large offsets

def large_offset_cases():
    """Sample data beyond 2 GiB and beyond 4 GiB, behind huge chunks before
    "fmt ": the walk steps over them from a 64-bit position and the copy
    seeks there."""
    cases = []
    rows = (
        # name, huge chunks before "fmt ", bits, rate, channel, samples, declared size
        ("data beyond 2 GiB", [(b"JUNK", 0x80000000)], 16, 44100, "L", ramp(64), None),
        ("data beyond 4 GiB", [(b"JUNK", 0xFFFFFFFF), (b"LIST", 0x10)], 8, 8000, "R",
         ramp(33), None),
        ("data beyond 6 GiB cut short", [(b"JUNK", 0xFFFFFFFF), (b"pad ", 0x7FFFFFFF)], 16, 200,
         "L", ramp(22), 400),
    )
    for name, huge, bits, rate, letter, samples, declared in rows:
        fields = fmt_fields(bits=bits, rate=rate)
        tail = chunk(b"fmt ", fmt_record(fields)) + chunk(b"data", samples, declared)
        # The huge chunks' headers, each followed by a hole as long as its size.
        pieces = []
        position = 12
        for cid, csize in huge:
            pieces.append((position, chunk(cid, b"", csize)))
            position += 8 + csize
        entries = [chunk_entry(cid, csize) for cid, csize in huge]
        entries += [fmt_entry(16, fields), data_entry(len(samples) if declared is None
                                                      else declared)]
        channel = 0 if letter == "L" else 1
        if declared is None:
            row = success(samples, bits, rate, *entries, channel=letter)
        else:
            row = failure(*entries, stderr=DATA_WRITE_FAILED, channel=letter,
                          output=converted_file(samples, bits, rate, channel, declared)[:44]
                          + silenced(samples, bits, channel))
        setup = sparse_input("in.wav", pieces, position, tail)
        cases.append(Case(name, ["in.wav", "out.wav", letter], setup=setup, **row))
    return cases


# ---------------------------------------------------------------- all

def catalogue_cases():
    return (truncation_cases() + small_size_cases() + tiny_chunks_cases() + fmt_field_cases()
            + data_size_one_cases() + stream_cases() + large_offset_cases())
