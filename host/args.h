// The command line as the program's start receives it on each host, and
// the names in it as the tool carries them (host/file_io.h). POSIX hands
// main the names as the bytes given. Windows holds names in UTF-16: its
// narrow main would get them in the ANSI code page, where a character that
// code page lacks is replaced by a best-fit look-alike ("café" arrives as
// "cafe", "a¥b" as "a\b") or by '?', and would open a file the user did not
// name. wmain (linked with -municode) gets them exactly; they travel on as
// WTF-8.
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
