"""The walk over the chunks up to "data": every chunk reported and stepped
over by its declared size, honest or forged, small or huge, from a 64-bit
position; "fmt " of other sizes than 16; sample data beyond 2, 4 and 6 GiB."""
import struct

from case import ARGS, Case
from model import (announce, chunk, chunk_entry, converted_file, data_entry, failure,
                   fmt_entry, fmt_fields, fmt_record, huge_chunks_before, ramp, refusal,
                   report, riff, silenced, sparse_input, success, success_stdout, text, wav)


def walk_rows():
    samples = ramp(16)
    f16 = fmt_fields()
    list_chunk = chunk(b"LIST", ramp(26))
    odd_id = chunk(b"\x00\xe9x\xff", ramp(3))
    cases = [
        Case("LIST before fmt is reported and dropped", ARGS,
             files={"in.wav": wav(samples, before_fmt=list_chunk, after_data=chunk(b"cue ", ramp(4)))},
             stdout=success_stdout("in.wav", "out.wav", "L", chunk_entry(b"LIST", 26),
                                   fmt_entry(16, f16), data_entry(16)),
             output=converted_file(samples, 16, 200, 0)),
        Case("chunk id with a NUL and non-ASCII bytes, odd size, no pad",
             ARGS,
             files={"in.wav": wav(samples, before_data=odd_id)},
             stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, f16),
                                   chunk_entry(b"\x00\xe9x\xff", 3), data_entry(16)),
             output=converted_file(samples, 16, 200, 0)),
        Case("empty chunk is stepped over", ARGS,
             files={"in.wav": wav(samples, before_fmt=chunk(b"JUNK", b""))},
             stdout=success_stdout("in.wav", "out.wav", "L", chunk_entry(b"JUNK", 0),
                                   fmt_entry(16, f16), data_entry(16)),
             output=converted_file(samples, 16, 200, 0)),
    ]
    # "fmt " of size 18: the record is the first 16 bytes, the walk goes on
    # at payload start + 18.
    ext = riff(chunk(b"fmt ", fmt_record(f16) + b"\x00\x00") + chunk(b"data", samples))
    cases.append(Case("fmt of size 18", ARGS, files={"in.wav": ext},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(18, f16),
                                            data_entry(16)),
                      output=converted_file(samples, 16, 200, 0)))
    # "fmt " of size 14: the 16-byte record takes its bits from the first two
    # bytes after the chunk; the walk goes on at payload start + 14.
    short_fmt = fmt_record(f16)[:14]
    data_then = chunk(b"data", samples)
    accepted = riff(b"fmt " + struct.pack("<I", 14) + short_fmt + data_then)
    bits_from_next = struct.unpack("<H", data_then[:2])[0]
    refused_fields = f16[:5] + (bits_from_next,)
    cases.append(Case("fmt of size 14 reads its bits from the next chunk id",
                      ARGS, files={"in.wav": accepted},
                      stdout=announce("L") + report("in.wav", fmt_entry(14, refused_fields))
                      + refusal("bits", bits_from_next), status=255))
    bits_ok = riff(b"fmt " + struct.pack("<I", 14) + short_fmt
                   + chunk(b"\x10\x00ta", ramp(2)) + chunk(b"data", samples))
    cases.append(Case("fmt of size 14 with 16 after it", ARGS,
                      files={"in.wav": bits_ok},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(14, f16),
                                            chunk_entry(b"\x10\x00ta", 2), data_entry(16)),
                      output=converted_file(samples, 16, 200, 0)))
    # A later "fmt " overrides the earlier one.
    f8 = fmt_fields(bits=8, rate=8000)
    twice = riff(chunk(b"fmt ", fmt_record(f16)) + chunk(b"fmt ", fmt_record(f8))
                 + chunk(b"data", samples))
    cases.append(Case("the later of two fmt chunks wins", ARGS,
                      files={"in.wav": twice},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, f16),
                                            fmt_entry(16, f8), data_entry(16)),
                      output=converted_file(samples, 8, 8000, 0)))
    # Chunks after "data" are never read.
    cases.append(Case("nothing after the data header is read", ARGS,
                      files={"in.wav": wav(samples, after_data=b"\xff" * 3)},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, f16),
                                            data_entry(16)),
                      output=converted_file(samples, 16, 200, 0)))
    return cases


def small_size_rows():
    """Sizes 0 and 1, honest and forged, before the "fmt " chunk, of the
    "fmt " chunk itself and between "fmt " and "data". A forged size sends
    the walk to a place that is not a chunk boundary; it reads whatever
    bytes stand there as the next header and still only moves forward."""
    samples = ramp(8)
    f16 = fmt_fields()
    fmt = chunk(b"fmt ", fmt_record(f16))
    data = chunk(b"data", samples)
    record = fmt_record(f16)
    no_fmt, no_data = text("no fmt"), text("no data")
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
                       stderr=no_fmt)),
        Case("size 1 before fmt over four payload bytes", ARGS,
             files={"in.wav": riff(chunk(b"JUNK", b"abcd", 1) + fmt + data)},
             **failure(chunk_entry(b"JUNK", 1), chunk_entry(b"bcdf", 0x1020746D),
                       stderr=no_fmt)),
        Case("size 0 between fmt and data over four payload bytes", ARGS,
             files={"in.wav": riff(fmt + chunk(b"JUNK", b"abcd", 0) + data)},
             **failure(fmt_entry(16, f16), chunk_entry(b"JUNK", 0),
                       chunk_entry(b"abcd", 0x61746164), stderr=no_data)),
        Case("size 1 between fmt and data over four payload bytes", ARGS,
             files={"in.wav": riff(fmt + chunk(b"JUNK", b"abcd", 1) + data)},
             **failure(fmt_entry(16, f16), chunk_entry(b"JUNK", 1),
                       chunk_entry(b"bcdd", 0x08617461), stderr=no_data)),
        # "fmt " declared 0 or 1: the 16-byte record is still read and
        # accepted, then the walk reads the record's own bytes as a header.
        Case("fmt size 0", ARGS,
             files={"in.wav": riff(chunk(b"fmt ", record, 0) + data)},
             **failure(fmt_entry(0, f16), chunk_entry(record[0:4], 200), stderr=no_data)),
        Case("fmt size 1", ARGS,
             files={"in.wav": riff(chunk(b"fmt ", record, 1) + data)},
             **failure(fmt_entry(1, f16), chunk_entry(record[1:5], 0x20000000),
                       stderr=no_data)),
    ]
    return cases


def tiny_chunks_rows():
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


def forged_size_rows():
    """Sizes of 2^31 and more print negative but step forward, unsigned.
    0x7FFFFFFF is the largest the signed view holds as it is: the sanitizer
    build runs these rows too, where a view that negated it would overflow."""
    fields = fmt_fields()
    cases = []
    for size in (0x7FFFFFFF, 0x80000000, 0xFFFFFFF7, 0xFFFFFFF8, 0xFFFFFFFF):
        body = chunk(b"JUNK", ramp(4), size) + chunk(b"fmt ", fmt_record(fields)) \
            + chunk(b"data", ramp(8))
        cases.append(Case("chunk size 0x%08X before fmt" % size, ARGS,
                          files={"in.wav": riff(body)},
                          stdout=announce("L") + report("in.wav", chunk_entry(b"JUNK", size)),
                          stderr=text("no fmt"), status=255))
        cases.append(Case("fmt size 0x%08X" % size, ARGS,
                          files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields), size)
                                                + chunk(b"data", ramp(8)))},
                          stdout=announce("L") + report("in.wav", fmt_entry(size, fields)),
                          stderr=text("no data"), status=255))
    # A size that points exactly at the end of the file: the next header read
    # meets the end.
    exact = riff(chunk(b"fmt ", fmt_record(fields)) + chunk(b"LIST", ramp(5)))
    cases.append(Case("chunk ending exactly at the end of the file", ARGS,
                      files={"in.wav": exact},
                      stdout=announce("L") + report("in.wav", fmt_entry(16, fields),
                                                    chunk_entry(b"LIST", 5)),
                      stderr=text("no data"), status=255))
    return cases


def large_offset_rows():
    """Sample data beyond 2 GiB, 4 GiB and 6 GiB, behind huge chunks: the
    walk steps over them from a 64-bit position and the copy seeks there
    (long is 32 bits on Windows)."""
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
        pieces, position = huge_chunks_before(12, huge)
        entries = [chunk_entry(cid, csize) for cid, csize in huge]
        entries += [fmt_entry(16, fields), data_entry(len(samples) if declared is None
                                                      else declared)]
        channel = 0 if letter == "L" else 1
        if declared is None:
            row = success(samples, bits, rate, *entries, channel=letter)
        else:
            row = failure(*entries, stderr=text("data write failed"), channel=letter,
                          output=converted_file(samples, bits, rate, channel, declared)[:44]
                          + silenced(samples, bits, channel))
        setup = sparse_input("in.wav", pieces, position, tail)
        cases.append(Case(name, ["in.wav", "out.wav", letter], setup=setup, **row))
    # Two chunks of sparse filler between "fmt " and "data".
    samples = ramp(16)
    fields = fmt_fields()
    fillers = [(b"JUNK", 0xF0000000), (b"JUNK", 0x40000000)]
    pieces, position = huge_chunks_before(12 + 24, fillers)
    pieces.insert(0, (12, chunk(b"fmt ", fmt_record(fields))))
    cases.append(Case("sample data beyond 4 GiB", ["big.wav", "out.wav", "R"],
                      setup=sparse_input("big.wav", pieces, position, chunk(b"data", samples)),
                      stdout=success_stdout("big.wav", "out.wav", "R", fmt_entry(16, fields),
                                            *[chunk_entry(cid, n) for cid, n in fillers],
                                            data_entry(len(samples))),
                      output=converted_file(samples, 16, 200, 1)))
    return cases


def rows():
    return (walk_rows() + small_size_rows() + tiny_chunks_rows() + forged_size_rows()
            + large_offset_rows())
