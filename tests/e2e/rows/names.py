"""File names: passed byte for byte on Linux; on Windows taken from the
UTF-16 command line (letter case, backslashes, names code page 932 lacks,
each character of UTF-8's lengths) and printed in code page 932; paths past
260 characters; wildcards never expanded."""
from case import ABSENT, LINUX, NOT_LOOKED_AT, WINDOWS, Case, Start, WinFault
from model import (announce, converted_file, data_entry, fmt_entry, fmt_fields, ramp, report,
                   sj, success_stdout, text, wav)


def byte_rows():
    good = wav(ramp(8))
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    return [
        # Shift_JIS "ソ" ends in 0x5C, the byte of a backslash: names pass byte for byte.
        Case("names with spaces and Shift_JIS bytes", [b"in put\x83\x5c.wav", b"o\xfct.wav"],
             files={b"in put\x83\x5c.wav": good}, output_name=b"o\xfct.wav",
             only=(LINUX, "non-ASCII file names"),
             stdout=success_stdout(b"in put\x83\x5c.wav", b"o\xfct.wav", "L", *entries),
             output=converted_file(ramp(8), 16, 200, 0)),
        Case("a wildcard in a name is passed on, not expanded", ["*.wav", "out.wav"],
             files={"in.wav": good},
             stdout=announce("L"), stderr=text("reader open failed", name="*.wav"), status=255),
    ]


def windows_spelling_rows():
    """What Windows does its own way: letter case and backslashes in names,
    and the ANSI code page."""
    good = wav(ramp(8))
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
    return [
        Case("output is the input in other letter case", ["in.wav", "IN.WAV"],
             files={"in.wav": good}, output=NOT_LOOKED_AT, unchanged=["in.wav"],
             only=(WINDOWS, "case-insensitive names"),
             stdout=announce("L") + report("in.wav", *entries),
             stderr=text("same file", name="IN.WAV"), status=255),
        Case("output is the input through .\\", ["in.wav", ".\\in.wav"],
             files={"in.wav": good}, output=NOT_LOOKED_AT, unchanged=["in.wav"],
             only=(WINDOWS, "backslash separators"),
             stdout=announce("L") + report("in.wav", *entries),
             stderr=text("same file", name=".\\in.wav"), status=255),
        # Under a Japanese locale wine makes code page 932 the ANSI code page:
        # the names on disk are UTF-8, the program gets them in UTF-16 and
        # prints them as Shift_JIS, the bytes a narrow main() would have got.
        # "ソ" ends in 0x5C, the byte of a backslash.
        Case("Shift_JIS names through the ANSI code page", ["in put ソ.wav", "出力.wav"],
             files={"in put ソ.wav": good}, output_name="出力.wav",
             only=(WINDOWS, "ANSI code page 932"), locale="ja_JP",
             stdout=success_stdout(sj("in put ソ.wav"), sj("出力.wav"), "L", *entries),
             output=converted_file(ramp(8), 16, 200, 0)),
        Case("Shift_JIS name of the input in other letter case", ["in put ソ.wav", "IN PUT ソ.WAV"],
             files={"in put ソ.wav": good}, output=NOT_LOOKED_AT, unchanged=["in put ソ.wav"],
             only=(WINDOWS, "ANSI code page 932"), locale="ja_JP",
             stdout=announce("L") + report(sj("in put ソ.wav"), *entries),
             stderr=text("same file", name=sj("IN PUT ソ.WAV")), status=255),
    ]


def unicode_rows():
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
    cases = [Case(name, args, files=files, output_name=output_name, start=Start(cwd=cwd),
                  unchanged=[decoy_path] if decoy_path else [],
                  only=(WINDOWS, "UTF-16 command line"), locale="ja_JP",
                  stdout=success_stdout(shown[0], shown[1], "L", *entries), output=converted_good)
             for name, args, files, output_name, decoy_path, cwd, shown in rows]
    # The first and the last character of each UTF-8 length past one byte
    # (U+0080, U+07FF; U+0800, U+FFFF; U+10000, U+10FFFF, a surrogate pair
    # in UTF-16): the name the tool carries inside must open the very file,
    # read and written. Code page 932 holds U+0080 (as the byte 0x80) and
    # none of the others, which print as one '?' each.
    for c in ("\u0080", "\u07ff", "\u0800", "\uffff", "\U00010000", "\U0010ffff"):
        inp, out = "in" + c + ".wav", "out" + c + ".wav"
        cases.append(Case("name with U+%04X" % ord(c), [inp, out, "R"], files={inp: good},
                          output_name=out, only=(WINDOWS, "UTF-16 command line"), locale="ja_JP",
                          stdout=success_stdout(inp.encode("cp932", "replace"),
                                                out.encode("cp932", "replace"), "R", *entries),
                          output=converted_file(samples, 16, 200, 1)))
    return cases


def long_path_rows():
    """Paths of more than 260 characters, the MAX_PATH of Windows' older
    calls: opened all the same, and the same-file check resolves them as the
    open does."""
    samples = ramp(8)
    good = wav(samples)
    entries = (fmt_entry(16, fmt_fields()), data_entry(8))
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
            output=NOT_LOOKED_AT, unchanged=["in.wav"], only=host and (WINDOWS, host),
            stdout=announce("L") + report("in.wav", *entries),
            stderr=text("same file", name=spelling), status=255))
    return cases


def command_line_rows():
    """Names as the command line holds them: empty ones, and on Windows
    what the C runtime hands wmain."""
    good = wav(ramp(64))
    entries = (fmt_entry(16, fmt_fields()), data_entry(64))
    return [
        # An empty name is a name like any other, one that opens nothing (on
        # Windows too, where wmain gets it as an empty string).
        Case("empty input name: cannot open, not the usage", ["", "out.wav"],
             files={"in.wav": good}, unchanged=["in.wav"], stdout=announce("L"),
             stderr=text("reader open failed", name=""), status=255),
        Case("empty output name: cannot open, not the usage", ["in.wav", ""],
             files={"in.wav": good}, unchanged=["in.wav"],
             stdout=announce("L") + report("in.wav", *entries),
             stderr=text("open failed", name=""), status=255),
        # Wine cuts a command line at 32766 UTF-16 units, which always fit the
        # host's buffers; a launcher that does not would hand wmain more. The
        # stand-in wmain does: an input name of 200000 characters of 3 bytes
        # each in WTF-8 (600000 bytes, far past the 98302 the host holds:
        # written on regardless, they would run off the end of its memory)
        # and out.wav.
        Case("a name longer than the host's buffer: the usage", [],
             start=Start(win_fault=WinFault("wmain:200000:units:", ["wmain  units=200000"])),
             stderr=text("usage"), status=255),
        # U+DC00 then U+DC01: two unpaired low surrogates, not a pair. Wine
        # keeps no such name on a POSIX file system, so the open fails, but
        # the stand-ins' log shows the name it was asked for, unit for unit.
        Case("name with U+DC00 and another low surrogate: opened by those very units",
             ["a{U+DC00}{U+DC01}.wav", "out.wav"], files={"in.wav": good},
             start=Start(launch=[], win_fault=WinFault(
                 None, ["CreateFileW a{U+DC00}{U+DC01}.wav OPEN_EXISTING "
                        "access=80000000 failed "])),
             stdout=announce("L"), stderr=text("reader open failed", name=b"a??.wav"), status=255),
    ]

def rows():
    return (byte_rows() + windows_spelling_rows() + unicode_rows() + long_path_rows()
            + command_line_rows())
