"""Files the tool does not convert: other channel counts, other formats than
PCM, other sample widths. The report, then the two lines saying why, -1.
And PCM in the extensible form of the format record, which converts as its
twin with format code 1 does."""
from case import ARGS, Case
from model import (SUBFORMAT_FLOAT, announce, chunk, converted_file, data_entry,
                   extensible_record, fmt_entry, fmt_fields, ramp, refusal, report, riff,
                   success_stdout, wav)


def extensible_rows():
    """The record's extensible form (tag 0xFFFE, 40 bytes): with the PCM
    sub-format it passes as PCM, the channel and width checks going on as
    for code 1, and the output is the canonical file of its format-1 twin;
    any other sub-format, or valid bits beyond the sample, keeps the refusal
    of code 0xFFFE. The report prints the record as it stands."""
    samples = ramp(24)

    def extensible(bits, **extension):
        fields = fmt_fields(tag=0xFFFE, bits=bits, rate=44100)
        record = extensible_record(fields, **extension)
        return fields, riff(chunk(b"fmt ", record) + chunk(b"data", samples))
    cases = []
    for bits in (8, 16):
        fields, file = extensible(bits)
        cases.append(Case("extensible PCM, %d bits: converted as its format-1 twin" % bits,
                          ARGS, files={"in.wav": file}, unchanged=["in.wav"],
                          stdout=success_stdout("in.wav", "out.wav", "L",
                                                fmt_entry(40, fields), data_entry(len(samples))),
                          output=converted_file(samples, bits, 44100, 0)))
    for name, bits, extension, kind, value in (
            ("float sub-format", 32, dict(sub_format=SUBFORMAT_FLOAT), "format", 0xFFFE),
            ("PCM, 24 bits", 24, {}, "bits", 24),
            ("PCM, more valid bits than the sample holds", 16, dict(valid_bits=24), "format",
             0xFFFE)):
        fields, file = extensible(bits, **extension)
        cases.append(Case("refused: extensible, " + name, ARGS, files={"in.wav": file},
                          stdout=announce("L") + report("in.wav", fmt_entry(40, fields))
                          + refusal(kind, value), status=255))
    return cases


def rows():
    rows = [
        ("mono", fmt_fields(channels=1), "channels", 1),
        # More channels than two, as a 5.1 surround recording has, are no
        # more stereo than one.
        ("6 channels", fmt_fields(channels=6), "channels", 6),
        # Code 0 is "unknown", not PCM: only code 1 is.
        ("format 0", fmt_fields(tag=0), "format", 0),
        ("format 3", fmt_fields(tag=3), "format", 3),
        ("format 85 prints as 0055", fmt_fields(tag=85), "format", 85),
        ("24 bits", fmt_fields(bits=24), "bits", 24),
        ("mono float reports only the channels", fmt_fields(tag=3, channels=1), "channels", 1),
        ("extensible 0xFFFE", fmt_fields(tag=0xFFFE), "format", 0xFFFE),
    ]
    cases = [Case("refused: " + name, ARGS,
                  files={"in.wav": wav(ramp(8), fields=fields)},
                  stdout=announce("L") + report("in.wav", fmt_entry(16, fields))
                  + refusal(kind, value), status=255)
             for name, fields, kind, value in rows]
    # Zero fields of those checked.
    samples = ramp(8)
    for name, fields, kind, value in (("0 channels", fmt_fields(channels=0), "channels", 0),
                                      ("0 bits", fmt_fields(bits=0), "bits", 0)):
        cases.append(Case("fmt with " + name, ARGS,
                          files={"in.wav": wav(samples, fields=fields)},
                          stdout=announce("L") + report("in.wav", fmt_entry(16, fields))
                          + refusal(kind, value), status=255))
    # Only 8 and 16 bits pass: the widths around them, and those between,
    # which no range test may let through.
    for bits in (1, 7, 9, 12, 15, 17, 32):
        fields = fmt_fields(bits=bits)
        cases.append(Case("refused: %d bits" % bits, ARGS,
                          files={"in.wav": wav(samples, fields=fields)},
                          stdout=announce("L") + report("in.wav", fmt_entry(16, fields))
                          + refusal("bits", bits), status=255))
    return cases + extensible_rows()
