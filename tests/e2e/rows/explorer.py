"""sidehush.exe started by Explorer (its parent's image named explorer.exe,
in any letter case): a double click, or files dropped on it, whose names
would be read as an input and an output. It changes no file, says where
the files go, and waits for a key before its window closes. Started by any
other program it runs as from a command prompt. The parent is the
launcher (tests/win/win_launch.cpp) copied under the name the row gives."""
from case import NOT_LOOKED_AT, Case, Start
from harness import Key
from model import (converted_file, data_entry, fmt_entry, fmt_fields, ramp, success_stdout,
                   text, wav)

SAMPLES = ramp(64)
RECORDING = wav(SAMPLES)
OTHER_RECORDING = wav(ramp(32))
ENTRIES = (fmt_entry(16, fmt_fields()), data_entry(len(SAMPLES)))
WAITED = Key(text("drop key wait").rstrip(b"\n"), wait=2)


def rows():
    refused = [
        ("two recordings dropped", "explorer.exe", ["A.wav", "B.wav"]),
        ("a double click", "explorer.exe", []),
        ("one recording dropped, the name in capitals", "EXPLORER.EXE", ["A.wav"]),
        ("three names, a channel letter among them", "Explorer.exe", ["A.wav", "B.wav", "R"]),
    ]
    cases = [Case("started by Explorer, %s: nothing changed, where files go, a key" % name,
                  args, {"A.wav": RECORDING, "B.wav": OTHER_RECORDING},
                  stdout=text("drop key wait"), stderr=text("explorer start"), status=255,
                  output=NOT_LOOKED_AT, unchanged=["A.wav", "B.wav"],
                  start=Start(parent=parent, key=WAITED))
             for name, parent, args in refused]
    # Only the base name explorer.exe is Explorer's.
    converts = [("a parent named otherwise", "win_launch.exe"),
                ("a parent whose name ends in explorer.exe", "notexplorer.exe"),
                ("a parent named explorer.exe.exe", "explorer.exe.exe")]
    cases += [Case("started by %s: converts as from a command prompt" % name,
                   ["A.wav", "B.wav"], {"A.wav": RECORDING},
                   stdout=success_stdout("A.wav", "B.wav", "L", *ENTRIES),
                   output=converted_file(SAMPLES, 16, 200, 0), output_name="B.wav",
                   unchanged=["A.wav"], start=Start(parent=parent))
              for name, parent in converts]
    return cases
