"""Conversions that succeed, and the bytes they write: the report, the
output's header computed afresh, the samples with one channel silenced,
whatever the sizes declared; files written by other tools."""
import io
import os
import struct
import wave

from case import ARGS, Case, Checked
from model import (FIXTURES, announce, canonical_header, chunk_entry, converted_file,
                   data_entry, fmt_entry, fmt_fields, ramp, report, silenced, success,
                   success_stdout, text, unfinished_wav, wav, wave_frames)


def full_run_rows():
    cases = []
    for bits, rate in ((8, 11025), (16, 200)):
        samples = ramp(4 * 25, start=bits)
        data = wav(samples, bits=bits, rate=rate)
        fields = fmt_fields(rate=rate, bits=bits)
        for letter, args in (("L", ARGS), ("L", ["in.wav", "out.wav", "l"]),
                             ("R", ["in.wav", "out.wav", "R"]), ("R", ["in.wav", "out.wav", "r"])):
            channel = 0 if letter == "L" else 1
            cases.append(Case(
                "full %d-bit %s" % (bits, " ".join(args[2:]) or "default"), args,
                files={"in.wav": data},
                stdout=success_stdout("in.wav", "out.wav", letter, fmt_entry(16, fields),
                                      data_entry(len(samples))),
                output=converted_file(samples, bits, rate, channel)))
    return cases


def header_values(riff_size, byte_rate, align, length):
    """A check of the output's RIFF size, byte rate, block align and length,
    read from the bytes apart from the model's canonical header."""
    def check(out):
        if len(out) < 34:
            return "output of %d bytes, no header" % len(out)
        got = struct.unpack("<I", out[4:8])[0], struct.unpack("<I", out[28:32])[0], \
            struct.unpack("<H", out[32:34])[0], len(out)
        want = (riff_size, byte_rate, align, length)
        return None if got == want else "header fields %r, want %r" % (got, want)
    return check


def header_rows():
    """Header and copy details of a 16-bit file at 200 Hz."""
    samples = bytes([0x34, 0x12, 0xCD, 0xAB]) * 100  # dataSize 400
    wrong = fmt_fields(rate=200, bits=16, byte_rate=12345, align=9)
    return [
        Case("header computed afresh, 16-bit 200 Hz", ARGS,
             files={"in.wav": wav(samples, fields=wrong)},
             stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, wrong),
                                   data_entry(400)),
             output=Checked(header_values(436, 800, 4, 444),
                            exact=canonical_header(400, 16, 200) + bytes([0, 0, 0xCD, 0xAB]) * 100)),
        Case("8-bit 200 Hz header", ["in.wav", "out.wav", "R"],
             files={"in.wav": wav(bytes([0x10, 0x20, 0x30, 0x40]), bits=8)},
             stdout=success_stdout("in.wav", "out.wav", "R", fmt_entry(16, fmt_fields(bits=8)),
                                   data_entry(4)),
             output=canonical_header(4, 8, 200) + bytes([0x10, 0x80, 0x30, 0x80])),
    ]


def data_size_rows():
    cases = []
    for bits, samples, declared in ((16, ramp(10), 10), (8, ramp(7), 7)):
        cases.append(Case("%d-bit data size %d is not whole frames" % (bits, declared),
                          ["in.wav", "out.wav", "R"],
                          files={"in.wav": wav(samples, bits=bits)},
                          stdout=success_stdout("in.wav", "out.wav", "R",
                                                fmt_entry(16, fmt_fields(bits=bits)),
                                                data_entry(declared)),
                          output=converted_file(samples, bits, 200, 1)))
    fields = fmt_fields()
    cases.append(Case("data size 0", ARGS, files={"in.wav": wav(b"")},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                            data_entry(0)),
                      output=canonical_header(0, 16, 200)))
    # A header never finished converts as it declares on the command line:
    # no samples (the drop targets take the samples after it instead).
    cases.append(Case("data size 0 before samples the RIFF size does not count: no samples",
                      ARGS, files={"in.wav": unfinished_wav(ramp(16))},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                            data_entry(0)),
                      output=canonical_header(0, 16, 200)))
    for declared in (40, 0xFFFFFFFF, 0x80000002):
        present = ramp(14)  # three whole frames and a half
        cases.append(Case("data size 0x%X larger than the file" % declared,
                          ARGS,
                          files={"in.wav": wav(present, data_size=declared)},
                          stdout=announce("L") + report("in.wav", fmt_entry(16, fields),
                                                        data_entry(declared)),
                          stderr=text("data write failed"), status=255,
                          output=converted_file(present, 16, 200, 0, data_size=declared)[:44]
                          + silenced(present, 16, 0)))
    smaller = ramp(40)
    cases.append(Case("data size smaller than the data present", ARGS,
                      files={"in.wav": wav(smaller, data_size=12)},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                            data_entry(12)),
                      output=converted_file(smaller[:12], 16, 200, 0)))
    # A dataSize of 1 holds no whole frame: a header declaring 0 bytes.
    for bits in (8, 16):
        fields = fmt_fields(bits=bits)
        cases.append(Case("%d-bit data size 1" % bits, ARGS,
                          files={"in.wav": wav(b"\x55", bits=bits)},
                          **success(b"\x55", bits, 200, fmt_entry(16, fields), data_entry(1),
                                    output=canonical_header(0, bits, 200))))
    return cases


def fmt_field_rows():
    """Zero and extreme fields of the format record that are not checked:
    they pass through to the report, and the output's byte rate and block
    align are computed. (The checked ones: refusals.py.)"""
    samples = ramp(8)
    cases = []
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


# The chunks each fixture holds up to its samples, in file order, as the
# report lists them: (id, size), the format record's fields read from the
# file by Python's wave module.
FIXTURE_CHUNKS = {
    "ffmpeg-16bit-list.wav": ((b"fmt ", 16), (b"LIST", 50), (b"data", 8820)),
    "ffmpeg-8bit-list.wav": ((b"fmt ", 16), (b"LIST", 26), (b"data", 1600)),
    "sox-16bit.wav": ((b"fmt ", 16), (b"data", 3200)),
    "sox-8bit-unsigned.wav": ((b"fmt ", 16), (b"data", 2206)),
}


def fixture_report(path):
    with wave.open(path, "rb") as w:
        fields = fmt_fields(channels=w.getnchannels(), rate=w.getframerate(),
                            bits=8 * w.getsampwidth())
    entries = []
    for cid, size in FIXTURE_CHUNKS[os.path.basename(path)]:
        entries.append(fmt_entry(size, fields) if cid == b"fmt " else
                       data_entry(size) if cid == b"data" else chunk_entry(cid, size))
    return entries


def against_wave(source, letter):
    """A check of the output's format and samples, read by Python's wave
    module, against the source's."""
    def check(out):
        width, rate, frames = wave_frames(source)
        with wave.open(io.BytesIO(out), "rb") as w:
            if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (2, width, rate):
                return "output format %r" % ((w.getnchannels(), w.getsampwidth(),
                                               w.getframerate()),)
            got = w.readframes(w.getnframes())
        want = silenced(frames, width * 8, 0 if letter == "L" else 1)
        return None if got == want else "samples differ from the model"
    return check


def real_world_rows():
    """Files written by other tools, the samples checked through Python's
    wave module."""
    cases = []
    for name in sorted(os.listdir(FIXTURES)) if os.path.isdir(FIXTURES) else []:
        if not name.endswith(".wav"):
            continue
        path = os.path.join(FIXTURES, name)
        for letter in ("L", "R"):
            cases.append(Case("real-world %s %s" % (name, letter), [name, "out.wav", letter],
                              files={name: open(path, "rb").read()},
                              stdout=success_stdout(name, "out.wav", letter,
                                                    *fixture_report(path)),
                              output=Checked(against_wave(path, letter))))
    return cases


def rows():
    return (full_run_rows() + header_rows() + data_size_rows() + fmt_field_rows()
            + real_world_rows())
