// Windows' command line as the tool carries it: wmain gets the names in
// UTF-16, exactly (a narrow main would get the ANSI code page's best-fit
// look-alikes, "café" as "cafe", and open a file the user did not name);
// they travel on as WTF-8. POSIX hands main the bytes given.
#ifndef SIDEHUSH_HOST_ARGS_H
#define SIDEHUSH_HOST_ARGS_H

#ifdef _WIN32
#include "host/win_names.h"

// The most arguments hostArgs takes, the program's name included: a command
// line holds at most kWinMaxUnits UTF-16 units, and each argument takes one
// and a separator.
constexpr int kHostArgsMost = static_cast<int>(kWinMaxUnits / 2 + 1);

// The arguments as WTF-8, NULL-terminated; null for a command line too long
// to hold (wine can build one from a Unix command line), which counts as
// one not understood.
char** hostArgs(int argc, wchar_t** argv);
#endif

#endif
