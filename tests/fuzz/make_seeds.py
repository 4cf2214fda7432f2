#!/usr/bin/env python3
"""Writes the crafted seeds of the fuzz corpus: small files that reach each
branch of the header walk and of the frame loops, built with the model of
the end-to-end table. The corpus also takes tests/fixtures and examples/.

Usage: make_seeds.py DIRECTORY
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from model import chunk, fmt_fields, fmt_record, ramp, riff, wav  # noqa: E402


def seeds():
    f16 = fmt_fields()
    f8 = fmt_fields(bits=8, rate=8000)
    return {
        "canonical-16bit.wav": wav(ramp(64)),
        "canonical-8bit.wav": wav(ramp(33), bits=8, rate=8000),
        "list-before-fmt.wav": wav(ramp(16), before_fmt=chunk(b"LIST", ramp(26))),
        "odd-chunk-before-data.wav": wav(ramp(16), before_data=chunk(b"x\x00\xff ", ramp(3))),
        "fmt-size-18.wav": riff(chunk(b"fmt ", fmt_record(f16) + b"\x00\x00")
                                + chunk(b"data", ramp(16))),
        "two-fmt.wav": riff(chunk(b"fmt ", fmt_record(f16)) + chunk(b"fmt ", fmt_record(f8))
                            + chunk(b"data", ramp(12))),
        "data-size-beyond-file.wav": wav(ramp(14), data_size=0x80000002),
        "data-size-odd.wav": wav(ramp(10)),
        "forged-size-before-fmt.wav": riff(chunk(b"JUNK", ramp(4), 0xFFFFFFF7)
                                           + chunk(b"fmt ", fmt_record(f16))
                                           + chunk(b"data", ramp(8))),
        "mono.wav": wav(ramp(8), fields=fmt_fields(channels=1)),
    }


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
