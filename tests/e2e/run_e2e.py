#!/usr/bin/env python3
"""End-to-end table: runs the built sidehush and compares every byte a user
sees: standard output, standard error, the exit status and the output file.

Expected texts are written here in UTF-8 and encoded with Python's cp932
codec, an encoder independent of the tool's own Shift_JIS literals.

Usage: run_e2e.py --exe PATH [--launcher CMD] [--windows] [--reference PATH]
                  [--std-handles-helper PATH] [--locale-path DIR] [--only NAME]
  --launcher  command that runs the executable (e.g. "wine"), split like a shell
  --windows   the executable is a Windows build: its text streams end lines
              with CR LF, and cases that only make sense on Linux are skipped
              (those that only make sense on Windows run instead)
  --reference another build run natively (the Linux one): every output file
              must be identical to the one it writes in the same case
  --std-handles-helper
              Windows: the helper that starts the executable without some of
              its standard handles (tests/win/without_std_handles.cpp); on
              Linux the cases that need it close descriptors instead
  --locale-path
              where the executable finds its locales (LOCPATH), for the rows
              on a UTF-8 terminal: a build for a CPU of the other byte order
              cannot read the host's locale files
"""
import argparse
import contextlib
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")


def sj(text):
    return text.encode("cp932")


# ---------------------------------------------------------------- messages

USAGE = sj("ステレオ wav ファイルから左チャンネルを削除します.\n"
           "引数に <入力ファイル名> <出力ファイル名> を指定してください.\n\n"
           "例 : sidehush foo.wav bar.wav L .... 左を消す(L省略可)\n"
           "例 : sidehush foo.wav bar.wav R .... 右を消す\n")
ANNOUNCE = {"L": sj("左チャンネルを消します.\n"), "R": sj("右チャンネルを消します.\n")}
DATA_WRITE_FAILED = sj("wavDataWriteでエラー発生.\n")
NO_FMT = sj("'fmt ' が無い.\n")
NO_DATA = sj("'data' が無い.\n")


def b(path):
    return os.fsencode(path)


def title(name):
    return b"\n" + b(name) + b" :\n"


def reader_open_failed(name):
    return b" " + b(name) + sj("をオープンできません.\n")


def open_failed(name):
    return b(name) + sj(" をオープンできません.\n")


def converted(inp, out):
    return b"\n" + b(inp) + sj(" を ") + b(out) + sj("へ変換しました.\n")


def short_riff(count):
    return sj(" %d で読み込み失敗.\n" % count)


def chunk_entry(cid, size):
    """Report line of a chunk other than "fmt " and "data": raw id bytes."""
    return b'"' + cid + sj('"の長さ: %d [bytes]\n\n' % signed32(size))


def data_entry(size):
    return sj('\n"data" の長さ: %d [bytes]\n' % signed32(size))


FMT_LINES = [
    "             データ形式: {} (1 = PCM)\n",
    "           チャンネル数: {}\n",
    "     サンプリング周波数: {} [Hz]\n",
    "          バイト数 / 秒: {} [bytes/sec]\n",
    " バイト数×チャンネル数: {} [bytes]\n",
    "    ビット数 / サンプル: {} [bits/sample]\n",
]


def fmt_entry(size, fields):
    """The "fmt " line and the six record lines; fields as in fmt_record."""
    out = sj('"fmt "の長さ: %d [bytes]\n\n' % signed32(size))
    for line, value in zip(FMT_LINES, fields):
        out += sj(line.format(value))
    return out


REFUSALS = {
    "channels": ("\nこのプログラムはステレオのファイルを対象とします.\n",
                 "このwavファイルのチャンネル数は {} です．\n"),
    "format": ("\nこのプログラムは無圧縮PCMのみを対象とします.\n",
               "このwavファイルの形式は {:04X} です．\n"),
    "bits": ("\nこのプログラムは8/16ビットサンプリングされたものを対象とします\n",
             "このwavファイルの bits/secは {} です．\n"),
}


def refusal(kind, value):
    first, second = REFUSALS[kind]
    return sj(first) + sj(second.format(value))


def signed32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


# ---------------------------------------------------------------- files

def chunk(cid, payload, size=None):
    return cid + struct.pack("<I", len(payload) if size is None else size & 0xFFFFFFFF) + payload


def fmt_fields(tag=1, channels=2, rate=200, bits=16, byte_rate=None, align=None):
    width = bits // 8
    if align is None:
        align = width * channels
    if byte_rate is None:
        byte_rate = rate * align
    return (tag, channels, rate, byte_rate, align, bits)


def fmt_record(fields):
    return struct.pack("<HHIIHH", *fields)


def riff(body, form=b"WAVE"):
    return b"RIFF" + struct.pack("<I", (len(body) + 4) & 0xFFFFFFFF) + form + body


def wav(samples, bits=16, rate=200, before_fmt=b"", before_data=b"", after_data=b"",
        data_size=None, fields=None):
    fields = fields or fmt_fields(rate=rate, bits=bits)
    return riff(before_fmt + chunk(b"fmt ", fmt_record(fields)) + before_data
                + chunk(b"data", samples, data_size) + after_data)


def ramp(count, start=0):
    """count bytes that differ from their neighbours, so a shifted or reordered
    byte shows."""
    return bytes((start + i * 7 + (i >> 8)) & 0xFF for i in range(count))


def silenced(samples, bits, channel):
    """One frame at a time, the way the format defines it: the other channel's
    bytes as read, the chosen one replaced with silence."""
    width = bits // 8
    frame = 2 * width
    silence = b"\x80" if width == 1 else b"\x00\x00"
    out = bytearray()
    for i in range(0, len(samples) - frame + 1, frame):
        f = bytearray(samples[i:i + frame])
        f[channel * width:(channel + 1) * width] = silence
        out += f
    return bytes(out)


def canonical_header(data_size, bits, rate):
    width = bits // 8
    return (b"RIFF" + struct.pack("<I", (data_size + 36) & 0xFFFFFFFF) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, rate, (rate * width * 2) & 0xFFFFFFFF,
                                    width * 2, bits)
            + b"data" + struct.pack("<I", data_size & 0xFFFFFFFF))


def converted_file(samples, bits, rate, channel, data_size=None):
    """The output for samples of a declared size: the header declares the
    whole frames of that size; the whole frames present are copied."""
    declared = len(samples) if data_size is None else data_size & 0xFFFFFFFF
    frame = bits // 4
    whole = declared - declared % frame
    return canonical_header(whole, bits, rate) + silenced(samples[:whole], bits, channel)


# ---------------------------------------------------------------- cases

ABSENT = object()  # the output file must not exist afterwards


class Case:
    """One run: files to lay out, the arguments, and everything expected."""

    wrap = []  # a command the run goes through, before the launcher (a shell, say)

    def __init__(self, name, args, files=None, stdout=b"", stderr=b"", status=0,
                 output=ABSENT, output_name="out.wav", check=None, setup=None,
                 linux_only=None, windows_only=None, unchanged=None, missing="",
                 locale=None, cwd=None, unprivileged=False, trace=None, mode=None,
                 needs=None, teardown=None):
        self.name = name
        self.args = args
        self.files = files or {}
        self.stdout = stdout
        self.stderr = stderr
        self.status = status
        self.output = output
        self.output_name = output_name
        self.check = check
        self.setup = setup
        self.linux_only = linux_only
        self.windows_only = windows_only
        self.missing = missing  # standard streams started closed: "i", "o", "e"
        # A stream started closed receives nothing whatever the tool does: its
        # captured bytes are empty, a comparison that could never fail. Such
        # a row states nothing about it, and the runner compares nothing.
        assert not ("o" in missing and stdout), name
        assert not ("e" in missing and stderr), name
        if "o" in missing:
            self.stdout = None
        if "e" in missing:
            self.stderr = None
        self.locale = locale  # runs only where LC_ALL (or LANG) starts with this
        self.cwd = cwd  # the folder, under the test's own, the run starts in
        self.unchanged = unchanged or []
        # Runs as an unprivileged user, for whom permission bits count: as
        # UNPRIVILEGED_ID when the table runs as root, which reads and writes
        # any file whatever its mode, else as the user running the table.
        self.unprivileged = unprivileged
        self.trace = trace  # a Trace: the run goes through strace
        self.mode = mode  # the permission bits the output file must have
        # A function of nothing that returns why the row cannot run here, or
        # None; and one of the case's folder that undoes what setup did
        # beyond writing files (mounts, say), called whatever happened.
        self.needs = needs
        self.teardown = teardown


class Trace:
    """Runs the tool under strace, which then watches the system calls
    named in call (one call, or a few spellings of it: "fstat,newfstatat")
    on one file only (-P, its name as the tool is given it, relative to the
    folder the run starts in): with error and
    when, strace makes the call fail (inject=CALL:error=ERR:when=WHEN, WHEN
    counting the calls on that file: "3", "2+") and the row checks in the
    log that it did fail; with calls, the run must make exactly that many.

    The call must be traced to be injected: with strace 6.1, an inject on a
    call left out by -e trace= (trace=none, say) injects nothing."""

    def __init__(self, call, path, error=None, when=None, calls=None):
        self.call = call
        self.path = path
        self.error = error
        self.when = when
        self.calls = calls

    def prefix(self, folder, log):
        # -P matches a name as the tool passes it (relative here), and a
        # descriptor by the absolute path of the file it is open on: a file
        # that does not exist yet has no path strace can resolve, so both
        # are given. strace says so when it resolves a name, unless told not to.
        absolute = os.path.join(os.path.realpath(folder), os.fsdecode(self.path))
        # LeakSanitizer cannot work in a traced process and fails the run:
        # a sanitizer build's traced runs go without the leak check.
        asan = os.environ.get("ASAN_OPTIONS")
        asan = (asan + ":" if asan else "") + "detect_leaks=0"
        command = ["strace", "-f", "--quiet=attach,exit,path-resolution", "-y", "-o", log,
                   "-E", "ASAN_OPTIONS=" + asan, "-P", self.path, "-P", absolute,
                   "-e", "trace=" + self.call]
        if self.error:
            command += ["-e", "inject=%s:error=%s:when=%s" % (self.call, self.error, self.when)]
        return command

    def log_problem(self, log):
        """What the strace log shows against the row, or None."""
        lines = open(log, "rb").read().decode("utf-8", "replace").splitlines()
        names = self.call.split(",")
        made = [line for line in lines
                if any(re.match(r"\d+ +%s\(" % name, line) for name in names)]
        if self.error and not any("(INJECTED)" in line for line in made):
            return "strace injected nothing: no %s on %s failed" % (self.call, self.path)
        if self.calls is not None and len(made) != self.calls:
            return "%d %s calls on %s, want %d" % (len(made), self.call, self.path, self.calls)
        return None


def strace_unusable():
    """Why the rows run under strace cannot run here, or None."""
    if shutil.which("strace") is None:
        return "strace is not installed"
    probe = subprocess.run(["strace", "-f", "--quiet=attach,exit,path-resolution", "-o",
                            os.devnull, "-e", "trace=getpid",
                            "-e", "inject=getpid:error=EIO", "true"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if probe.returncode != 0:
        return "strace cannot trace a process here (ptrace not permitted)"
    return None


def report(name, *entries):
    return title(name) + b"".join(entries)


def success_stdout(inp, out, channel, *entries):
    return ANNOUNCE[channel] + report(inp, *entries) + converted(inp, out)


def full_run_cases():
    cases = []
    for bits, rate in ((8, 11025), (16, 200)):
        samples = ramp(4 * 25, start=bits)
        data = wav(samples, bits=bits, rate=rate)
        fields = fmt_fields(rate=rate, bits=bits)
        for letter, args in (("L", ["in.wav", "out.wav"]), ("L", ["in.wav", "out.wav", "l"]),
                             ("R", ["in.wav", "out.wav", "R"]), ("R", ["in.wav", "out.wav", "r"])):
            channel = 0 if letter == "L" else 1
            cases.append(Case(
                "full %d-bit %s" % (bits, " ".join(args[2:]) or "default"), args,
                files={"in.wav": data},
                stdout=success_stdout("in.wav", "out.wav", letter, fmt_entry(16, fields),
                                      data_entry(len(samples))),
                output=converted_file(samples, bits, rate, channel)))
    return cases


def usage_cases():
    rows = [("no arguments", []), ("one argument", ["in.wav"]),
            ("three after the files", ["in.wav", "out.wav", "L", "R"]),
            ("channel X", ["in.wav", "out.wav", "X"]),
            ("channel word left", ["in.wav", "out.wav", "left"]),
            ("channel RR", ["in.wav", "out.wav", "RR"]),
            ("channel empty", ["in.wav", "out.wav", ""])]
    good = wav(ramp(8))
    return [Case("usage: " + name, args, files={"in.wav": good}, stderr=USAGE, status=255)
            for name, args in rows]


def spec_examples_16bit():
    """Header and copy details of a 16-bit file at 200 Hz."""
    samples = bytes([0x34, 0x12, 0xCD, 0xAB]) * 100  # dataSize 400
    wrong = fmt_fields(rate=200, bits=16, byte_rate=12345, align=9)
    return [
        Case("header computed afresh, 16-bit 200 Hz", ["in.wav", "out.wav"],
             files={"in.wav": wav(samples, fields=wrong)},
             stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, wrong),
                                   data_entry(400)),
             output=canonical_header(400, 16, 200) + bytes([0, 0, 0xCD, 0xAB]) * 100,
             check=check_header_values(436, 800, 4, 444)),
        Case("8-bit 200 Hz header", ["in.wav", "out.wav", "R"],
             files={"in.wav": wav(bytes([0x10, 0x20, 0x30, 0x40]), bits=8)},
             stdout=success_stdout("in.wav", "out.wav", "R", fmt_entry(16, fmt_fields(bits=8)),
                                   data_entry(4)),
             output=canonical_header(4, 8, 200) + bytes([0x10, 0x80, 0x30, 0x80])),
    ]


def check_header_values(riff_size, byte_rate, align, length):
    def check(out):
        got = struct.unpack("<I", out[4:8])[0], struct.unpack("<I", out[28:32])[0], \
            struct.unpack("<H", out[32:34])[0], len(out)
        want = (riff_size, byte_rate, align, length)
        return None if got == want else "header fields %r, want %r" % (got, want)
    return check


def chunk_walk_cases():
    samples = ramp(16)
    f16 = fmt_fields()
    list_chunk = chunk(b"LIST", ramp(26))
    odd_id = chunk(b"\x00\xe9x\xff", ramp(3))
    cases = [
        Case("LIST before fmt is reported and dropped", ["in.wav", "out.wav"],
             files={"in.wav": wav(samples, before_fmt=list_chunk, after_data=chunk(b"cue ", ramp(4)))},
             stdout=success_stdout("in.wav", "out.wav", "L", chunk_entry(b"LIST", 26),
                                   fmt_entry(16, f16), data_entry(16)),
             output=converted_file(samples, 16, 200, 0)),
        Case("chunk id with a NUL and non-ASCII bytes, odd size, no pad",
             ["in.wav", "out.wav"],
             files={"in.wav": wav(samples, before_data=odd_id)},
             stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, f16),
                                   chunk_entry(b"\x00\xe9x\xff", 3), data_entry(16)),
             output=converted_file(samples, 16, 200, 0)),
        Case("empty chunk is stepped over", ["in.wav", "out.wav"],
             files={"in.wav": wav(samples, before_fmt=chunk(b"JUNK", b""))},
             stdout=success_stdout("in.wav", "out.wav", "L", chunk_entry(b"JUNK", 0),
                                   fmt_entry(16, f16), data_entry(16)),
             output=converted_file(samples, 16, 200, 0)),
    ]
    # "fmt " of size 18: the record is the first 16 bytes, the walk goes on
    # at payload start + 18.
    ext = riff(chunk(b"fmt ", fmt_record(f16) + b"\x00\x00") + chunk(b"data", samples))
    cases.append(Case("fmt of size 18", ["in.wav", "out.wav"], files={"in.wav": ext},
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
                      ["in.wav", "out.wav"], files={"in.wav": accepted},
                      stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(14, refused_fields))
                      + refusal("bits", bits_from_next), status=255))
    bits_ok = riff(b"fmt " + struct.pack("<I", 14) + short_fmt
                   + chunk(b"\x10\x00ta", ramp(2)) + chunk(b"data", samples))
    cases.append(Case("fmt of size 14 with 16 after it", ["in.wav", "out.wav"],
                      files={"in.wav": bits_ok},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(14, f16),
                                            chunk_entry(b"\x10\x00ta", 2), data_entry(16)),
                      output=converted_file(samples, 16, 200, 0)))
    # A later "fmt " overrides the earlier one.
    f8 = fmt_fields(bits=8, rate=8000)
    twice = riff(chunk(b"fmt ", fmt_record(f16)) + chunk(b"fmt ", fmt_record(f8))
                 + chunk(b"data", samples))
    cases.append(Case("the later of two fmt chunks wins", ["in.wav", "out.wav"],
                      files={"in.wav": twice},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, f16),
                                            fmt_entry(16, f8), data_entry(16)),
                      output=converted_file(samples, 8, 8000, 0)))
    # Chunks after "data" are never read.
    cases.append(Case("nothing after the data header is read", ["in.wav", "out.wav"],
                      files={"in.wav": wav(samples, after_data=b"\xff" * 3)},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, f16),
                                            data_entry(16)),
                      output=converted_file(samples, 16, 200, 0)))
    return cases


def refusal_cases():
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
    return [Case("refused: " + name, ["in.wav", "out.wav"],
                 files={"in.wav": wav(ramp(8), fields=fields)},
                 stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields))
                 + refusal(kind, value), status=255)
            for name, fields, kind, value in rows]


def header_failure_cases():
    good = wav(ramp(8))
    fields = fmt_fields()
    cases = [
        Case("input missing, right channel", ["nothere.wav", "out.wav", "R"],
             stdout=ANNOUNCE["R"], stderr=reader_open_failed("nothere.wav"), status=255),
        Case("empty input", ["in.wav", "out.wav"], files={"in.wav": b""},
             stdout=ANNOUNCE["L"] + title("in.wav"), stderr=short_riff(0), status=255),
        Case("five-byte input", ["in.wav", "out.wav"], files={"in.wav": good[:5]},
             stdout=ANNOUNCE["L"] + title("in.wav"), stderr=short_riff(5), status=255),
        Case("RIFX", ["in.wav", "out.wav"], files={"in.wav": b"RIFX" + good[4:]},
             stdout=ANNOUNCE["L"] + title("in.wav"), stderr=sj("'RIFF' フォーマットでない.\n"),
             status=255),
        Case("RF64", ["in.wav", "out.wav"], files={"in.wav": b"RF64" + good[4:]},
             stdout=ANNOUNCE["L"] + title("in.wav"), stderr=sj("'RIFF' フォーマットでない.\n"),
             status=255),
        Case("form AVI", ["in.wav", "out.wav"], files={"in.wav": riff(b"", form=b"AVI ")},
             stdout=ANNOUNCE["L"] + title("in.wav"), stderr=sj("'WAVE' が無い.\n"),
             status=255),
        Case("fmt record cut short fails without a word", ["in.wav", "out.wav"],
             files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields)))[:12 + 8 + 10]},
             stdout=ANNOUNCE["L"] + report("in.wav", sj('"fmt "の長さ: 16 [bytes]\n\n')),
             status=255),
    ]
    return cases


def missing_chunk_cases():
    fields = fmt_fields()
    return [
        Case("no fmt chunk at all", ["in.wav", "out.wav"],
             files={"in.wav": riff(chunk(b"LIST", ramp(4)))},
             stdout=ANNOUNCE["L"] + report("in.wav", chunk_entry(b"LIST", 4)),
             stderr=NO_FMT, status=255),
        Case("only the RIFF header", ["in.wav", "out.wav"], files={"in.wav": riff(b"")},
             stdout=ANNOUNCE["L"] + title("in.wav"), stderr=NO_FMT, status=255),
        Case("data before fmt", ["in.wav", "out.wav"],
             files={"in.wav": riff(chunk(b"data", ramp(8)) + chunk(b"fmt ", fmt_record(fields)))},
             stdout=ANNOUNCE["L"] + report("in.wav", data_entry(8)),
             stderr=NO_FMT, status=255),
        Case("fmt but no data", ["in.wav", "out.wav"],
             files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields)) + chunk(b"LIST", ramp(2)))},
             stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields),
                                           chunk_entry(b"LIST", 2)),
             stderr=NO_DATA, status=255),
        Case("data header cut short", ["in.wav", "out.wav"],
             files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields)) + b"data\x10\x00")},
             stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields)),
             stderr=NO_DATA, status=255),
    ]


def forged_size_cases():
    """Sizes of 2^31 and more print negative but step forward, unsigned."""
    fields = fmt_fields()
    cases = []
    for size in (0x7FFFFFFF, 0x80000000, 0xFFFFFFF7, 0xFFFFFFF8, 0xFFFFFFFF):
        body = chunk(b"JUNK", ramp(4), size) + chunk(b"fmt ", fmt_record(fields)) \
            + chunk(b"data", ramp(8))
        cases.append(Case("chunk size 0x%08X before fmt" % size, ["in.wav", "out.wav"],
                          files={"in.wav": riff(body)},
                          stdout=ANNOUNCE["L"] + report("in.wav", chunk_entry(b"JUNK", size)),
                          stderr=NO_FMT, status=255))
        cases.append(Case("fmt size 0x%08X" % size, ["in.wav", "out.wav"],
                          files={"in.wav": riff(chunk(b"fmt ", fmt_record(fields), size)
                                                + chunk(b"data", ramp(8)))},
                          stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(size, fields)),
                          stderr=NO_DATA, status=255))
    # A size that points exactly at the end of the file: the next header read
    # meets the end.
    exact = riff(chunk(b"fmt ", fmt_record(fields)) + chunk(b"LIST", ramp(5)))
    cases.append(Case("chunk ending exactly at the end of the file", ["in.wav", "out.wav"],
                      files={"in.wav": exact},
                      stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields),
                                                    chunk_entry(b"LIST", 5)),
                      stderr=NO_DATA, status=255))
    return cases


def data_size_cases():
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
    cases.append(Case("data size 0", ["in.wav", "out.wav"], files={"in.wav": wav(b"")},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                            data_entry(0)),
                      output=canonical_header(0, 16, 200)))
    for declared in (40, 0xFFFFFFFF, 0x80000002):
        present = ramp(14)  # three whole frames and a half
        cases.append(Case("data size 0x%X larger than the file" % declared,
                          ["in.wav", "out.wav"],
                          files={"in.wav": wav(present, data_size=declared)},
                          stdout=ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields),
                                                        data_entry(declared)),
                          stderr=DATA_WRITE_FAILED, status=255,
                          output=converted_file(present, 16, 200, 0, data_size=declared)[:44]
                          + silenced(present, 16, 0)))
    smaller = ramp(40)
    cases.append(Case("data size smaller than the data present", ["in.wav", "out.wav"],
                      files={"in.wav": wav(smaller, data_size=12)},
                      stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                            data_entry(12)),
                      output=converted_file(smaller[:12], 16, 200, 0)))
    return cases


def output_failure_cases():
    fields = fmt_fields()
    small = ramp(100)
    large = ramp(1 << 20)
    entries = (fmt_entry(16, fields),)
    return [
        Case("output directory missing", ["in.wav", "nodir/out.wav"],
             files={"in.wav": wav(small)}, output_name="nodir/out.wav",
             stdout=ANNOUNCE["L"] + report("in.wav", *entries, data_entry(100)),
             stderr=open_failed("nodir/out.wav"), status=255),
        Case("output is a directory", ["in.wav", "adir"],
             files={"in.wav": wav(small)}, setup=lambda d: os.mkdir(os.path.join(d, "adir")),
             output_name=None,
             stdout=ANNOUNCE["L"] + report("in.wav", *entries, data_entry(100)),
             stderr=open_failed("adir"), status=255),
        # A device is written as it is: nothing to empty, and no identity to
        # compare with the input's.
        Case("output is /dev/null", ["in.wav", "/dev/null"],
             files={"in.wav": wav(small)}, output_name=None, linux_only="/dev/null",
             stdout=success_stdout("in.wav", "/dev/null", "L", *entries, data_entry(100))),
        Case("output is NUL", ["in.wav", "NUL"],
             files={"in.wav": wav(small)}, output_name=None, windows_only="NUL",
             stdout=success_stdout("in.wav", "NUL", "L", *entries, data_entry(100))),
        Case("full disk during the copy", ["in.wav", "/dev/full"],
             files={"in.wav": wav(large)}, output_name=None, linux_only="/dev/full",
             stdout=ANNOUNCE["L"] + report("in.wav", *entries, data_entry(len(large))),
             stderr=DATA_WRITE_FAILED, status=255),
        Case("full disk at the final flush", ["in.wav", "/dev/full"],
             files={"in.wav": wav(small)}, output_name=None, linux_only="/dev/full",
             stdout=ANNOUNCE["L"] + report("in.wav", *entries, data_entry(100)),
             stderr=b"/dev/full" + sj(" に書き込めません.\n"), status=255),
        Case("header position is not 44 (output is a FIFO)", ["in.wav", "out.fifo"],
             files={"in.wav": wav(small)}, setup=fifo_drained, output_name=None,
             linux_only="FIFO",
             stdout=ANNOUNCE["L"] + report("in.wav", *entries, data_entry(100)),
             stderr=sj("ヘッダを書き込めません: ") + b"out.fifo\n", status=255),
    ]


def existing_output_cases():
    """An output file that already exists is replaced, whatever it held: the
    new file is exactly the conversion, neither appended to the old bytes nor
    followed by the old file's tail."""
    samples = ramp(4 * 10)
    fields = fmt_fields()
    good = wav(samples)
    want = converted_file(samples, 16, 200, 0)
    rows = (("longer", b"\xAA" * (len(want) + 100)), ("shorter", b"\x55" * 10))
    return [Case("existing output %s than the new one is replaced" % name, ["in.wav", "out.wav"],
                 files={"in.wav": good, "out.wav": old},
                 stdout=success_stdout("in.wav", "out.wav", "L", fmt_entry(16, fields),
                                       data_entry(len(samples))),
                 output=want)
            for name, old in rows]


def fifo_drained(directory):
    """A FIFO with a reader, so the tool can open it for writing."""
    path = os.path.join(directory, "out.fifo")
    os.mkfifo(path)

    def drain():
        with open(path, "rb") as f:
            f.read()
    threading.Thread(target=drain, daemon=True).start()


def input_kind_cases():
    fields = fmt_fields()
    good = wav(ramp(8))
    entries = (fmt_entry(16, fields), data_entry(8))
    same = sj("入力と出力が同じファイルです: ")
    cases = [
        Case("input is a directory", ["adir", "out.wav"],
             setup=lambda d: os.mkdir(os.path.join(d, "adir")),
             stdout=ANNOUNCE["L"], stderr=reader_open_failed("adir"), status=255),
        Case("input is a FIFO", ["in.fifo", "out.wav"],
             setup=lambda d: os.mkfifo(os.path.join(d, "in.fifo")), linux_only="FIFO",
             stdout=ANNOUNCE["L"], stderr=reader_open_failed("in.fifo"), status=255),
        Case("input is a device", ["/dev/null", "out.wav"], linux_only="/dev/null",
             stdout=ANNOUNCE["L"], stderr=reader_open_failed("/dev/null"), status=255),
        Case("input is the device NUL", ["NUL", "out.wav"], windows_only="NUL",
             stdout=ANNOUNCE["L"], stderr=reader_open_failed("NUL"), status=255),
        Case("output is the input", ["in.wav", "in.wav"], files={"in.wav": good},
             output_name=None, unchanged=["in.wav"],
             stdout=ANNOUNCE["L"] + report("in.wav", *entries),
             stderr=same + b"in.wav\n", status=255),
        Case("output is the input through ./", ["in.wav", "./in.wav"], files={"in.wav": good},
             output_name=None, unchanged=["in.wav"],
             stdout=ANNOUNCE["L"] + report("in.wav", *entries),
             stderr=same + b"./in.wav\n", status=255),
        Case("output is a hard link to the input", ["in.wav", "link.wav"],
             files={"in.wav": good}, output_name=None, unchanged=["in.wav"],
             setup=lambda d: os.link(os.path.join(d, "in.wav"), os.path.join(d, "link.wav")),
             stdout=ANNOUNCE["L"] + report("in.wav", *entries),
             stderr=same + b"link.wav\n", status=255),
        Case("output is a symbolic link to the input", ["in.wav", "sym.wav"],
             files={"in.wav": good}, output_name=None, unchanged=["in.wav"],
             linux_only="symbolic links",
             setup=lambda d: os.symlink("in.wav", os.path.join(d, "sym.wav")),
             stdout=ANNOUNCE["L"] + report("in.wav", *entries),
             stderr=same + b"sym.wav\n", status=255),
        # A file one may read but not write: opening it for writing as well
        # would fail for its owner too.
        Case("read-only input, run by an unprivileged user", ["in.wav", "out.wav"],
             files={"in.wav": good}, unchanged=["in.wav"], unprivileged=True,
             linux_only="Unix permission bits and user ids",
             setup=lambda d: os.chmod(os.path.join(d, "in.wav"), 0o444),
             stdout=success_stdout("in.wav", "out.wav", "L", *entries),
             output=converted_file(ramp(8), 16, 200, 0)),
        # Shift_JIS "ソ" ends in 0x5C, the byte of a backslash: names pass byte for byte.
        Case("names with spaces and Shift_JIS bytes", [b"in put\x83\x5c.wav", b"o\xfct.wav"],
             files={b"in put\x83\x5c.wav": good}, output_name=b"o\xfct.wav",
             linux_only="non-ASCII file names",
             stdout=success_stdout(b"in put\x83\x5c.wav", b"o\xfct.wav", "L", *entries),
             output=converted_file(ramp(8), 16, 200, 0)),
    ]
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


def real_world_cases():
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
                              output=None, check=check_against_wave(path, letter)))
    return cases


def check_against_wave(source, letter):
    def check(out):
        import io
        with wave.open(source, "rb") as w:
            width, rate, frames = w.getsampwidth(), w.getframerate(), w.readframes(w.getnframes())
        with wave.open(io.BytesIO(out), "rb") as w:
            if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (2, width, rate):
                return "output format %r" % ((w.getnchannels(), w.getsampwidth(),
                                               w.getframerate()),)
            got = w.readframes(w.getnframes())
        want = silenced(frames, width * 8, 0 if letter == "L" else 1)
        return None if got == want else "samples differ from the model"
    return check


def host_difference_cases():
    """What Windows does its own way: letter case and backslashes in names,
    wildcards its C runtime could expand, and positions past 32 bits."""
    good = wav(ramp(8))
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    same = sj("入力と出力が同じファイルです: ")
    cases = [
        Case("output is the input in other letter case", ["in.wav", "IN.WAV"],
             files={"in.wav": good}, output_name=None, unchanged=["in.wav"],
             windows_only="case-insensitive names",
             stdout=ANNOUNCE["L"] + report("in.wav", *entries),
             stderr=same + b"IN.WAV\n", status=255),
        Case("output is the input through .\\", ["in.wav", ".\\in.wav"],
             files={"in.wav": good}, output_name=None, unchanged=["in.wav"],
             windows_only="backslash separators",
             stdout=ANNOUNCE["L"] + report("in.wav", *entries),
             stderr=same + b".\\in.wav\n", status=255),
        # Under a Japanese locale wine makes code page 932 the ANSI code page:
        # the names on disk are UTF-8, the program gets them in UTF-16 and
        # prints them as Shift_JIS, the bytes a narrow main() would have got.
        # "ソ" ends in 0x5C, the byte of a backslash.
        Case("Shift_JIS names through the ANSI code page", ["in put ソ.wav", "出力.wav"],
             files={"in put ソ.wav": good}, output_name="出力.wav",
             windows_only="ANSI code page 932", locale="ja_JP",
             stdout=success_stdout(sj("in put ソ.wav"), sj("出力.wav"), "L", *entries),
             output=converted_file(ramp(8), 16, 200, 0)),
        Case("Shift_JIS name of the input in other letter case", ["in put ソ.wav", "IN PUT ソ.WAV"],
             files={"in put ソ.wav": good}, output_name=None, unchanged=["in put ソ.wav"],
             windows_only="ANSI code page 932", locale="ja_JP",
             stdout=ANNOUNCE["L"] + report(sj("in put ソ.wav"), *entries),
             stderr=same + sj("IN PUT ソ.WAV\n"), status=255),
        Case("a wildcard in a name is passed on, not expanded", ["*.wav", "out.wav"],
             files={"in.wav": good},
             stdout=ANNOUNCE["L"], stderr=reader_open_failed("*.wav"), status=255),
    ]
    # Two chunks of sparse filler put the sample data past 4 GiB: every seek
    # and position must be 64 bits wide (long is 32 bits on Windows).
    samples = ramp(16)
    fields = fmt_fields()
    fillers = (0xF0000000, 0x40000000)
    pieces, position = [(12, chunk(b"fmt ", fmt_record(fields)))], 12 + 24
    for size in fillers:
        pieces.append((position, chunk(b"JUNK", b"", size)))
        position += 8 + size
    cases.append(Case("sample data beyond 4 GiB", ["big.wav", "out.wav", "R"],
                      setup=sparse_input("big.wav", pieces, position, chunk(b"data", samples)),
                      stdout=success_stdout("big.wav", "out.wav", "R", fmt_entry(16, fields),
                                            *[chunk_entry(b"JUNK", n) for n in fillers],
                                            data_entry(len(samples))),
                      output=converted_file(samples, 16, 200, 1)))
    return cases


def unicode_name_cases():
    """Names a Windows command line holds in UTF-16 but code page 932 lacks.
    Passed to a narrow main, each would arrive as Windows' best-fit
    look-alike ("café" as "cafe", "¥" as the backslash) or as '?': beside
    each name lies a decoy at the look-alike's path, which must be left as
    it is while the named file is read or written. Messages print the names
    in code page 932, '?' for each character it lacks."""
    samples = ramp(8)
    good = wav(samples)
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    converted_good = converted_file(samples, 16, 200, 0)
    # A decoy input converts to other bytes than the named one would.
    decoy_input = wav(ramp(12, start=99), rate=8000)
    decoy = b"a decoy, left as it is"
    rows = [
        # (name, args, files, output name, decoy path, cwd, the names printed)
        ("accented input name, decoy at its look-alike", ["café.wav", "out.wav"],
         {"café.wav": good, "cafe.wav": decoy_input}, "out.wav", "cafe.wav", None,
         (b"caf?.wav", b"out.wav")),
        ("accented output name, decoy at its look-alike", ["in.wav", "café-out.wav"],
         {"in.wav": good, "cafe-out.wav": decoy}, "café-out.wav", "cafe-out.wav", None,
         (b"in.wav", b"caf?-out.wav")),
        # "a\b.wav" is b.wav in the folder a.
        ("yen sign in the input name, decoy at a\\b.wav", ["a¥b.wav", "out.wav"],
         {"a¥b.wav": good, "a/b.wav": decoy_input}, "out.wav", "a/b.wav", None,
         (b"a?b.wav", b"out.wav")),
        ("yen sign in the output name, decoy at ..\\victim.wav", ["in.wav", "..¥victim.wav"],
         {"sub/in.wav": good, "victim.wav": decoy}, "sub/..¥victim.wav", "victim.wav", "sub",
         (b"in.wav", b"..?victim.wav")),
        ("emoji in the input name", ["\U0001F3B5.wav", "out.wav"],
         {"\U0001F3B5.wav": good}, "out.wav", None, None, (b"?.wav", b"out.wav")),
        ("Hangul output name", ["in.wav", "노래.wav"],
         {"in.wav": good}, "노래.wav", None, None, (b"in.wav", b"??.wav")),
    ]
    return [Case(name, args, files=files, output_name=output_name, cwd=cwd,
                 unchanged=[decoy_path] if decoy_path else [],
                 windows_only="UTF-16 command line", locale="ja_JP",
                 stdout=success_stdout(shown[0], shown[1], "L", *entries),
                 output=converted_good)
            for name, args, files, output_name, decoy_path, cwd, shown in rows]


def utf8_edge_name_cases():
    """Names holding the first and the last character of each UTF-8 length
    past one byte (U+0080, U+07FF; U+0800, U+FFFF; U+10000, U+10FFFF, a
    surrogate pair in UTF-16): the name the tool carries inside must open
    the very file, read and written. Code page 932 holds U+0080 (as the byte
    0x80) and none of the others, which print as one '?' each."""
    samples = ramp(8)
    good = wav(samples)
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    cases = []
    for c in ("\u0080", "\u07ff", "\u0800", "\uffff", "\U00010000", "\U0010ffff"):
        inp, out = "in" + c + ".wav", "out" + c + ".wav"
        cases.append(Case("name with U+%04X" % ord(c), [inp, out, "R"], files={inp: good},
                          output_name=out, windows_only="UTF-16 command line", locale="ja_JP",
                          stdout=success_stdout(inp.encode("cp932", "replace"),
                                                out.encode("cp932", "replace"), "R", *entries),
                          output=converted_file(samples, 16, 200, 1)))
    return cases


def long_path_cases():
    """Paths of more than 260 characters, the MAX_PATH of Windows' older
    calls: opened all the same, and the same-file check resolves them as the
    open does."""
    samples = ramp(8)
    good = wav(samples)
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    same = sj("入力と出力が同じファイルです: ")
    folder = "/".join(c * 90 for c in "def")  # 272 characters
    cases = [
        Case("input and output under a folder path of more than 260 characters",
             [folder + "/in.wav", folder + "/out.wav", "R"], files={folder + "/in.wav": good},
             output_name=folder + "/out.wav",
             stdout=success_stdout(folder + "/in.wav", folder + "/out.wav", "R", *entries),
             output=converted_file(samples, 16, 200, 1)),
    ]
    # The input named again, through 40 times "sub/../": 286 characters.
    for separator, host in (("/", None), ("\\", "backslash separators")):
        spelling = ("sub" + separator + ".." + separator) * 40 + "in.wav"
        cases.append(Case(
            "output is the input through a %d-character spelling%s"
            % (len(spelling), ", with backslashes" if host else ""),
            ["in.wav", spelling], files={"in.wav": good, "sub/keep": b""},
            output_name=None, unchanged=["in.wav"], windows_only=host,
            stdout=ANNOUNCE["L"] + report("in.wav", *entries),
            stderr=same + b(spelling) + b"\n", status=255))
    return cases


def missing_stream_cases():
    """Started with standard streams closed (on Windows: without their
    handles), the tool must not let the output file take a standard stream's
    number: the failure message written while the output is open would land
    in the WAV data. A failure still ends with -1.

    What carries these rows is the output file, which must hold only the
    header and the frames, the exit status, and the bytes of the streams
    left open; the closed ones are not compared (see Case). Which number the
    output would take depends on which streams are closed and on what the
    tool does about each: with standard input and standard error closed, a
    check that reopened only the open streams onto the null device would
    fill descriptor 0 and leave 2 free for the output, where the copy's
    failure message would go."""
    fields = fmt_fields()
    samples = ramp(64)
    present = ramp(14)  # the data chunk declares 40 bytes: the copy fails
    short_stdout = ANNOUNCE["L"] + report("in.wav", fmt_entry(16, fields), data_entry(40))
    short_output = canonical_header(40, 16, 200) + silenced(present, 16, 0)
    cases = [
        Case("started without standard output", ["in.wav", "out.wav"], missing="o",
             files={"in.wav": wav(samples)}, output=converted_file(samples, 16, 200, 0)),
        Case("started without standard error, the copy failing", ["in.wav", "out.wav"],
             missing="e", files={"in.wav": wav(present, data_size=40)},
             stdout=short_stdout, status=255, output=short_output),
        Case("started without standard input and standard error, the copy failing",
             ["in.wav", "out.wav"], missing="ie", files={"in.wav": wav(present, data_size=40)},
             stdout=short_stdout, status=255, output=short_output),
        Case("started without any standard stream, the copy failing", ["in.wav", "out.wav"],
             missing="ioe", files={"in.wav": wav(present, data_size=40)},
             status=255, output=short_output),
        Case("input missing, started without standard error", ["nothere.wav", "out.wav"],
             missing="e", stdout=ANNOUNCE["L"], status=255),
    ]
    return cases


def sparse_input(name, pieces, tail_position, tail):
    """A setup that writes the file name as the RIFF header, the (position,
    bytes) pieces and the tail at tail_position, with holes in between:
    gigabytes of apparent size that take no disk and no time to make."""
    def setup(directory):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE")
            for position, data in pieces:
                f.seek(position)
                f.write(data)
            f.seek(tail_position)
            f.write(tail)
    return setup


ALL_CASES = (usage_cases() + full_run_cases() + spec_examples_16bit() + chunk_walk_cases()
             + refusal_cases() + header_failure_cases() + missing_chunk_cases()
             + forged_size_cases() + data_size_cases() + existing_output_cases()
             + output_failure_cases()
             + input_kind_cases() + host_difference_cases() + unicode_name_cases()
             + utf8_edge_name_cases()
             + long_path_cases() + missing_stream_cases()
             + real_world_cases())
if __name__ == "__main__":
    # The malformed-input catalogue builds its rows with the helpers above,
    # from this very module (its ABSENT must be ours).
    sys.modules["run_e2e"] = sys.modules[__name__]
    # Tests write under the build tree and the temporary directory only: no
    # __pycache__ beside the sources.
    sys.dont_write_bytecode = True
    import catalogue
    import faults
    ALL_CASES += catalogue.catalogue_cases() + faults.fault_cases()


# ---------------------------------------------------------------- runner

def crlf(data):
    return data.replace(b"\n", b"\r\n")


def files_lay_out(case, tmp):
    d = os.fsencode(tmp)
    if case.cwd:
        os.makedirs(os.path.join(d, os.fsencode(case.cwd)), exist_ok=True)
    for name, data in case.files.items():
        path = os.path.join(d, os.fsencode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if case.setup:
        case.setup(tmp)


def run_folder(case, tmp):
    return os.path.join(tmp, case.cwd) if case.cwd else tmp


def reference_output(case, reference):
    """The output file that the reference build writes in this case, or None."""
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-ref-") as tmp, torn_down(case, tmp):
        files_lay_out(case, tmp)
        if run_bounded(case.wrap + [reference] + case.args, run_folder(case, tmp)) is None:
            return None
        path = os.path.join(os.fsencode(tmp), os.fsencode(case.output_name))
        return open(path, "rb").read() if os.path.isfile(path) else None


def descriptors_closer(letters):
    """For the child on Linux: closes the standard descriptors named."""
    def close():
        for letter, fd in (("i", 0), ("o", 1), ("e", 2)):
            if letter in letters:
                os.close(fd)
    return close


def windows_command_line(exe, args):
    """The command line for CreateProcess, with the executable's path as
    wine shows the Linux file system (drive Z:)."""
    return subprocess.list2cmdline(["Z:" + exe.replace("/", "\\")]
                                   + [os.fsdecode(a) for a in args])


# nobody/nogroup on Debian: a user who owns none of the files at hand.
UNPRIVILEGED_ID = 65534


def unprivileged_wrap(tmp, exe):
    """The command prefix that runs the tool as UNPRIVILEGED_ID, and the
    executable to run: a copy in the case's directory, which that user is
    given, since the build tree may lie where that user cannot go (under
    /root, say). When the table already runs as a user other than root, no
    prefix and the executable itself."""
    if os.geteuid() != 0:
        return [], exe
    os.chown(tmp, UNPRIVILEGED_ID, UNPRIVILEGED_ID)
    copy = os.path.join(tmp, ".under-test", os.path.basename(exe))
    os.mkdir(os.path.dirname(copy))
    shutil.copy(exe, copy)
    return ["setpriv", "--reuid=%d" % UNPRIVILEGED_ID, "--regid=%d" % UNPRIVILEGED_ID,
            "--clear-groups"], copy


# The longest a run may take. A healthy one takes well under a second, a
# few seconds under valgrind or wine on a busy machine; a tool that loops
# would otherwise hold the table until CI's own limit.
RUN_TIMEOUT = 20
HANG = "no exit within %d s: hangs or loops" % RUN_TIMEOUT


def run_bounded(command, cwd, preexec_fn=None):
    """Runs the command with its standard output and error captured; None
    when it has not ended within RUN_TIMEOUT seconds. It runs in a session
    of its own, so that everything it started can be ended with it: a
    process left behind (a shell's child, say) would hold the pipes open."""
    proc = subprocess.Popen(command, cwd=cwd, preexec_fn=preexec_fn, start_new_session=True,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    try:
        out, err = proc.communicate(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return None
    return subprocess.CompletedProcess(command, proc.returncode, out, err)


def wine_did_not_start(proc):
    """Under load, wine now and then fails to start a program at all: status
    1 and not a byte on either stream. sidehush itself only ever ends with 0
    or 255, so such a run says nothing about it and is made once more (the
    program never ran, so the case's files are as they were laid out)."""
    return proc.returncode == 1 and proc.stdout == b"" and proc.stderr == b""


@contextlib.contextmanager
def torn_down(case, tmp):
    """Undoes, whatever happened, what the case's setup did beyond files."""
    try:
        yield
    finally:
        if case.teardown:
            case.teardown(tmp)


def run_case(case, exe, launcher, windows, reference=None, helper=None):
    failures = []
    with tempfile.TemporaryDirectory(prefix="sidehush-e2e-") as tmp, torn_down(case, tmp):
        d = os.fsencode(tmp)
        files_lay_out(case, tmp)
        before = {n: open(os.path.join(d, os.fsencode(n)), "rb").read() for n in case.unchanged}
        user, run_exe = unprivileged_wrap(tmp, exe) if case.unprivileged else ([], exe)
        command, closer = user + case.wrap + launcher + [run_exe] + case.args, None
        log = os.path.join(tmp, ".strace.log")
        if case.trace:
            command = case.trace.prefix(run_folder(case, tmp), log) + command
        if case.missing and windows:
            command = launcher + [helper, case.missing, windows_command_line(exe, case.args)]
        elif case.missing:
            closer = descriptors_closer(case.missing)
        proc = run_bounded(command, run_folder(case, tmp), closer)
        if windows and proc is not None and wine_did_not_start(proc):
            proc = run_bounded(command, run_folder(case, tmp), closer)
        if proc is None:
            return [HANG]
        if case.trace:
            problem = case.trace.log_problem(log)
            if problem:
                failures.append(problem)
        fix = crlf if windows else (lambda x: x)
        if case.stdout is not None and proc.stdout != fix(case.stdout):
            failures.append("stdout\n  got  %r\n  want %r" % (proc.stdout, fix(case.stdout)))
        if case.stderr is not None and proc.stderr != fix(case.stderr):
            failures.append("stderr\n  got  %r\n  want %r" % (proc.stderr, fix(case.stderr)))
        if proc.returncode != case.status:
            failures.append("status %d, want %d" % (proc.returncode, case.status))
        for n, data in before.items():
            if open(os.path.join(d, os.fsencode(n)), "rb").read() != data:
                failures.append("%s was changed" % n)
        if case.output_name is not None:
            path = os.path.join(d, os.fsencode(case.output_name))
            exists = os.path.exists(path)
            if case.output is ABSENT and (case.check is None):
                if exists:
                    failures.append("output file exists, want none")
            elif not exists:
                failures.append("no output file")
            else:
                out = open(path, "rb").read()
                if case.output not in (None, ABSENT) and out != case.output:
                    failures.append("output bytes\n  got  %r\n  want %r"
                                    % (out[:120], case.output[:120]))
                if case.check:
                    problem = case.check(out)
                    if problem:
                        failures.append(problem)
                mode = os.stat(path).st_mode & 0o7777
                if case.mode is not None and mode != case.mode:
                    failures.append("output mode %04o, want %04o" % (mode, case.mode))
                # The file's owner shows who ran the tool: not root.
                if user and os.stat(path).st_uid != UNPRIVILEGED_ID:
                    failures.append("output owned by uid %d: the tool did not run as %d"
                                    % (os.stat(path).st_uid, UNPRIVILEGED_ID))
                if reference and out != reference_output(case, reference):
                    failures.append("output differs from the reference build's")
    return failures


def terminal_rows_run(args, exe, launcher):
    """The rows of terminal.py: the streams on a pseudo-terminal. Under wine
    they need the table's locale to read UTF-8, as wine then writes the
    console's text to the terminal. (passed, failed, skipped)"""
    import terminal
    passed = failed = skipped = 0
    locale_name = os.environ.get("LC_ALL") or os.environ.get("LANG", "")
    for case in terminal.terminal_cases():
        label = "terminal: " + case.name
        if args.only and args.only not in label:
            continue
        skip = None
        if args.windows and case.linux_only:
            skip = "Linux only: %s" % case.linux_only
        elif not args.windows and case.windows_only:
            skip = "Windows only: %s" % case.windows_only
        elif args.windows and "UTF-8" not in locale_name.upper():
            skip = "needs a UTF-8 locale for wine's terminal"
        elif not args.windows:
            skip = terminal.skip_reason(case, args.locale_path)
        if skip:
            print("SKIP %s (%s)" % (label, skip))
            skipped += 1
            continue
        failures = terminal.run_terminal_case(case, exe, launcher, args.windows, files_lay_out,
                                              crlf, args.locale_path)
        if failures:
            failed += 1
            print("FAIL %s" % label)
            for f in failures:
                print("  " + f)
        else:
            passed += 1
            print("ok   %s" % label)
    return passed, failed, skipped


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--launcher", default="")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--reference", default=None)
    parser.add_argument("--std-handles-helper", default=None)
    parser.add_argument("--locale-path", default=None)
    parser.add_argument("--only", default=None, help="run the cases whose name holds this")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    reference = os.path.abspath(args.reference) if args.reference else None
    helper = os.path.abspath(args.std_handles_helper) if args.std_handles_helper else None
    launcher = shlex.split(args.launcher)
    passed = failed = skipped = 0
    unusable_strace = None  # why strace cannot run here ("" when it can), once asked
    for case in ALL_CASES:
        if args.only and args.only not in case.name:
            continue
        if args.windows and case.linux_only:
            print("SKIP %s (Linux only: %s)" % (case.name, case.linux_only))
            skipped += 1
            continue
        if not args.windows and case.windows_only:
            print("SKIP %s (Windows only: %s)" % (case.name, case.windows_only))
            skipped += 1
            continue
        locale_name = os.environ.get("LC_ALL") or os.environ.get("LANG", "")
        if case.locale and not locale_name.startswith(case.locale):
            print("SKIP %s (needs a %s locale)" % (case.name, case.locale))
            skipped += 1
            continue
        if case.trace and (args.launcher or args.windows):
            print("SKIP %s (strace runs the tool natively, not under %s)"
                  % (case.name, args.launcher or "Windows"))
            skipped += 1
            continue
        if case.trace:
            if unusable_strace is None:
                unusable_strace = strace_unusable() or ""
            if unusable_strace:
                print("SKIP %s (%s)" % (case.name, unusable_strace))
                skipped += 1
                continue
        unmet = case.needs() if case.needs else None
        if unmet:
            print("SKIP %s (%s)" % (case.name, unmet))
            skipped += 1
            continue
        if args.windows and case.missing and not helper:
            print("SKIP %s (needs --std-handles-helper)" % case.name)
            skipped += 1
            continue
        failures = run_case(case, exe, launcher, args.windows, reference, helper)
        if failures:
            failed += 1
            print("FAIL %s" % case.name)
            for f in failures:
                print("  " + f)
            # A tool that loops once most likely loops in the cases after;
            # waiting out each of them would take hours.
            if HANG in failures:
                print("the table stops at the first case that does not end")
                break
        else:
            passed += 1
            print("ok   %s" % case.name)
    counts = terminal_rows_run(args, exe, launcher)
    passed, failed, skipped = passed + counts[0], failed + counts[1], skipped + counts[2]
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
