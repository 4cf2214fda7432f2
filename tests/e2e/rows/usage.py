"""The command line: anything but two names and an optional channel letter
gets the usage on standard error and -1, whatever the environment holds."""
from case import Case, Start, WinFault
from model import ramp, text, wav


def rows():
    rows = [("no arguments", []), ("one argument", ["in.wav"]),
            ("three after the files", ["in.wav", "out.wav", "L", "R"]),
            ("channel X", ["in.wav", "out.wav", "X"]),
            ("channel word left", ["in.wav", "out.wav", "left"]),
            ("channel RR", ["in.wav", "out.wav", "RR"]),
            ("channel empty", ["in.wav", "out.wav", ""])]
    good = wav(ramp(8))
    cases = [Case("usage: " + name, args, files={"in.wav": good}, stderr=text("usage"),
                  status=255)
             for name, args in rows]
    # With no environment the list of arguments is followed at once by the
    # end of the environment's list: a command line read past its end finds
    # no string there, as it would find one of the environment's.
    cases += [Case("usage, empty environment: " + name, args, files={"in.wav": good},
                   start=Start(shell='exec env -i "$@"'), stderr=text("usage"), status=255)
              for name, args in rows]
    # The stand-in wmain hands the tool 49000 arguments, past the 16384 the
    # Windows host's table holds (any count but 3 and 4 gets the usage, so
    # this row fails only where the overflow crashes).
    cases.append(Case("more arguments than the host's table holds: the usage", [],
                      start=Start(win_fault=WinFault("wmain:49000:args:", ["wmain  args=49000"])),
                      stderr=text("usage"), status=255))
    return cases
