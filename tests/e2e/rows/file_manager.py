"""sidehush.exe started by a file manager, Explorer or any other: in a
console window of its own, its output on it, for a double click or for
files dropped on it, whose names would be read as an input and an output.
It changes no file, says where the files go, and waits for a key before
its window closes, whatever the file manager is called. Started by a
program that reads its output through pipes, or through cmd.exe (a
command prompt or a script, even one a file manager opened: it then
shares cmd's console) it runs as from a command prompt. The file manager
is tests/win/file_manager.cpp, a window program copied under the name the
row gives; it presses the key and passes on the console's screen."""
from case import NOT_LOOKED_AT, Case, Start
from model import (U8, converted_file, data_entry, fmt_entry, fmt_fields, ramp, success_stdout,
                   text)
from model import wav

SAMPLES = ramp(64)
RECORDING = wav(SAMPLES)
OTHER_RECORDING = wav(ramp(32))
ENTRIES = (fmt_entry(16, fmt_fields()), data_entry(len(SAMPLES)))
FILES = {"A.wav": RECORDING, "B.wav": OTHER_RECORDING}
# The console's screen: the explanation (standard error), then the key
# wait's prompt (standard output), as the console shows them.
EXPLAINED = text("file manager start", U8) + text("key wait", U8)


def rows():
    refused = [
        ("Explorer, two recordings dropped", "explorer.exe", ["A.wav", "B.wav"]),
        ("Explorer, a double click", "explorer.exe", []),
        ("Explorer, one recording dropped", "EXPLORER.EXE", ["A.wav"]),
        ("another file manager, two recordings dropped", "afxw.exe", ["A.wav", "B.wav"]),
        ("another file manager, three names, a channel letter among them", "TOTALCMD64.EXE",
         ["A.wav", "B.wav", "R"]),
        ("a window program named like no file manager, a double click", "recorder.exe", []),
    ]
    cases = [Case("started by %s: nothing changed, where files go, a key" % name,
                  args, FILES, stdout=EXPLAINED, status=255, output=NOT_LOOKED_AT,
                  unchanged=["A.wav", "B.wav"], start=Start(parent=parent))
             for name, parent, args in refused]
    converted = success_stdout("A.wav", "B.wav", "L", *ENTRIES)
    runs = [
        # Its output through pipes, its console its own all the same.
        ("a program reading its output through pipes", converted,
         Start(parent="afxw.exe", launch=["--capture"])),
        # cmd.exe in the file manager's console, as for a script
        # double-clicked: the tool shares cmd's console. The file manager
        # waits for its end (no key, nothing passed on).
        ("a script a file manager opened", b"",
         Start(parent="explorer.exe", launch=["--no-key"], cmd=True)),
    ]
    cases += [Case("started by %s: converts as from a command prompt" % name,
                   ["A.wav", "B.wav"], {"A.wav": RECORDING}, stdout=stdout,
                   output=converted_file(SAMPLES, 16, 200, 0), output_name="B.wav",
                   unchanged=["A.wav"], start=start)
              for name, stdout, start in runs]
    return cases
