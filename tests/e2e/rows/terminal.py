"""What a person's terminal receives, byte for byte.

Where standard output or standard error is a terminal, a person reads it:
a POSIX terminal whose locale reads UTF-8 gets the messages as UTF-8 text,
names as given; a Windows console gets them as UTF-16 through WriteConsoleW,
names exactly as typed. Everything else (pipes, files, a terminal in the C
locale or in a locale that is missing) gets the Shift_JIS bytes, as every
other row checks. Each stream is decided on its own.

Each row runs the tool with the streams it names on a pseudo-terminal and
the others on pipes, and compares every byte: what the terminal received
(in raw mode, so that the line discipline adds nothing), what each pipe
received, the exit status; on the terminal, the six format lines keep their
colons in one column.

Under wine, a program started on a pseudo-terminal gets a console, and
wine's console passes WriteConsoleW text on to the terminal as UTF-8, each
line ending in CR LF and wrapped in the escapes that hide and show the
cursor; the runner takes those away before the comparison, and nothing else."""
from case import ARGS, LINUX, NOT_LOOKED_AT, SHOWN, WINDOWS, Case, Start, Terminal, WinFault
from model import (SJ, U8, announce, chunk, chunk_entry, converted_file, data_entry, fmt_entry,
                   fmt_fields, fmt_record, ramp, refusal, report, riff, sj, success_stdout, text,
                   wav)

SAMPLES = ramp(8)
GOOD = wav(SAMPLES)
FIELDS = fmt_fields()
MUSIC = "曲 café.wav"


def entries(form):
    return fmt_entry(16, FIELDS, form), data_entry(8, form)


def u8_success(inp, out, letter="L"):
    return success_stdout(inp, out, letter, *entries(U8), form=U8)


def linux_rows():
    rows = []
    only = dict(only=(LINUX, "POSIX terminal"))

    def utf8(streams, screen):
        return Terminal(streams, screen, lc_all="C.UTF-8")
    rows.append(Case("UTF-8 terminal: the text, names as given, colons in one column",
                     [MUSIC, "out.wav", "R"], {MUSIC: GOOD},
                     start=Start(terminal=utf8("oe", u8_success(MUSIC, "out.wav", "R"))),
                     output=converted_file(SAMPLES, 16, 200, 1), **only))
    rows.append(Case("UTF-8 terminal: a name that is not UTF-8 is shown as its bytes",
                     [b"\xff\xfe.wav", "out.wav"], {b"\xff\xfe.wav": GOOD},
                     start=Start(terminal=utf8("oe", u8_success(b"\xff\xfe.wav", "out.wav"))),
                     output=converted_file(SAMPLES, 16, 200, 0), **only))
    float_fields = fmt_fields(tag=3, bits=32)
    rows.append(Case("UTF-8 terminal: a refusal", ARGS,
                     {"in.wav": wav(ramp(8), fields=float_fields)},
                     start=Start(terminal=utf8(
                         "oe", announce("L", U8)
                         + report("in.wav", fmt_entry(16, float_fields, U8), form=U8)
                         + refusal("format", 3, U8))), status=255,
                     output=NOT_LOOKED_AT, **only))
    rows.append(Case("UTF-8 terminal: the usage", ["in.wav"], {},
                     start=Start(terminal=utf8("oe", text("usage", U8))), status=255,
                     output=NOT_LOOKED_AT, **only))
    # Each stream on its own: the one on a pipe keeps the bytes.
    rows.append(Case("UTF-8 terminal on standard output, standard error on a pipe",
                     [MUSIC, "no/such/folder/out.wav"], {MUSIC: GOOD},
                     start=Start(terminal=utf8(
                         "o", announce("L", U8) + report(MUSIC, *entries(U8), form=U8))),
                     stderr=text("open failed", name="no/such/folder/out.wav"), status=255,
                     output=NOT_LOOKED_AT, **only))
    rows.append(Case("UTF-8 terminal on standard error, standard output on a pipe",
                     ["不在.wav", "out.wav"], {},
                     start=Start(terminal=utf8("e", text("reader open failed", U8, name="不在.wav"))),
                     stdout=announce("L"), status=255, output=NOT_LOOKED_AT, **only))
    # A locale whose codeset reads "utf8", as some systems spell it (made
    # for the table, with a charmap so named): UTF-8 all the same.
    rows.append(Case("terminal in a locale whose codeset reads utf8: UTF-8", [MUSIC, "out.wav"],
                     {MUSIC: GOOD},
                     start=Start(terminal=Terminal("oe", u8_success(MUSIC, "out.wav"),
                                                   lc_all="codeset-utf8")),
                     output=converted_file(SAMPLES, 16, 200, 0), **only))
    # Anything but a UTF-8 locale: the Shift_JIS bytes, exactly. ja_JP.EUC-JP is
    # made for the table (localedef) in a folder of its own.
    for locale, why in (("C", "the C locale"), ("POSIX", "the POSIX locale"),
                        ("ja_JP.EUC-JP", "a Japanese locale in EUC-JP"),
                        ("xx_XX.UTF-8", "a locale that is missing")):
        rows.append(Case("terminal in %s: the Shift_JIS bytes" % why, [MUSIC, "out.wav"],
                         {MUSIC: GOOD},
                         start=Start(terminal=Terminal(
                             "oe", success_stdout(MUSIC, "out.wav", "L", *entries(SJ)),
                             lc_all=locale)),
                         output=converted_file(SAMPLES, 16, 200, 0), **only))
    return rows


def windows_rows():
    rows = []
    console = dict(only=(WINDOWS, "Windows console"))
    rows.append(Case("console: the text, names exactly as typed", [MUSIC, "出力 ü.wav"],
                     {MUSIC: GOOD},
                     start=Start(terminal=Terminal("oe", u8_success(MUSIC, "出力 ü.wav"))),
                     output_name="出力 ü.wav", output=converted_file(SAMPLES, 16, 200, 0), **console))
    # On a pipe the same run prints the code page 932 bytes, '?' for é.
    rows.append(Case("console on standard error, standard output on a pipe",
                     [MUSIC, "no\\such\\out.wav"], {MUSIC: GOOD},
                     start=Start(terminal=Terminal(
                         "e", text("open failed", U8, name="no\\such\\out.wav"))),
                     stdout=announce("L") + report(sj("曲 caf?.wav"), *entries(SJ)), status=255,
                     output=NOT_LOOKED_AT, **console))
    rows.append(Case("console on standard output, standard error on a pipe",
                     ["不在 é.wav", "out.wav"], {},
                     start=Start(terminal=Terminal("o", announce("L", U8))),
                     stderr=text("reader open failed", name=sj("不在 ") + b"?.wav"), status=255,
                     output=NOT_LOOKED_AT, **console))
    # Wine's console turns a character beyond the Basic Multilingual Plane
    # (a surrogate pair in UTF-16) into two U+FFFD on the terminal; Windows
    # shows the character. The tool hands WriteConsoleW the pair.
    rows.append(Case("console: a name beyond the BMP (wine shows two U+FFFD)",
                     ["\U0001F3B5.wav", "out.wav"], {"\U0001F3B5.wav": GOOD},
                     start=Start(terminal=Terminal(
                         "oe", u8_success("\ufffd\ufffd.wav", "out.wav"))),
                     output=converted_file(SAMPLES, 16, 200, 0), **console))
    # A chunk id holding the bytes C3 C3 (no UTF-8 sequence: a lead byte
    # followed by another lead byte) is shown on a console as two U+FFFD,
    # each byte that starts no character its own; the id's other bytes as
    # they are. On a pipe the same run writes the bytes.
    samples = ramp(64)
    odd = riff(chunk(b"fmt ", fmt_record(FIELDS)) + chunk(b"\xc3\xc3id", b"xy")
               + chunk(b"data", samples))
    rows.append(Case("console: a chunk id holding the bytes C3 C3 shows two U+FFFD",
                     ARGS, {"in.wav": odd},
                     start=Start(terminal=Terminal("oe", success_stdout(
                    "in.wav", "out.wav", "L", fmt_entry(16, FIELDS, U8),
                    chunk_entry("\ufffd\ufffdid".encode(U8), 2, U8), data_entry(len(samples), U8),
                    form=U8))), output=converted_file(samples, 16, 200, 0), **console))
    # A console that reports success with nothing written: the tool stops
    # asking it and writes the bytes instead (which wine's console renders
    # through a code page of its own: not compared); it never asks again
    # and again, and the conversion goes on.
    rows.append(Case(
        "console that takes nothing yet reports success: the bytes instead, no endless loop",
        ARGS, {"in.wav": GOOD},
        start=Start(terminal=Terminal("oe", SHOWN),
                    win_fault=WinFault("WriteConsoleW:1+:written=0:console")),
        output=converted_file(SAMPLES, 16, 200, 0), **console))
    return rows


def rows():
    return linux_rows() + windows_rows()
