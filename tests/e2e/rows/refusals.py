"""Files the tool does not convert: other channel counts, other formats than
PCM, other sample widths. The report, then the two lines saying why, -1."""
from case import ARGS, Case
from model import announce, fmt_entry, fmt_fields, ramp, refusal, report, wav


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
    return cases
