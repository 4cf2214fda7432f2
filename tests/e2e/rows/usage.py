"""The command line: anything but two names and an optional channel letter
gets the usage on standard error and -1."""
from case import Case, WinFault
from model import ramp, text, wav


def rows():
    rows = [("no arguments", []), ("one argument", ["in.wav"]),
            ("three after the files", ["in.wav", "out.wav", "L", "R"]),
            ("channel X", ["in.wav", "out.wav", "X"]),
            ("channel word left", ["in.wav", "out.wav", "left"]),
            ("channel RR", ["in.wav", "out.wav", "RR"]),
            ("channel empty", ["in.wav", "out.wav", ""])]
    good = wav(ramp(8))
    return [Case("usage: " + name, args, files={"in.wav": good}, stderr=text("usage"),
                 status=255)
            for name, args in rows] + [
        # The stand-in wmain hands the tool 49000 arguments, past the 16384
        # the Windows host's table holds (any count but 3 and 4 gets the
        # usage, so this row fails only where the overflow crashes).
        Case("more arguments than the host's table holds: the usage", [],
             win_fault=WinFault("wmain:49000:args:", ["wmain  args=49000"]),
             stderr=text("usage"), status=255)]
