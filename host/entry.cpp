// The program's entry on each host. POSIX hands main the names as the bytes
// given. Windows holds names in UTF-16: its narrow main would get them in
// the ANSI code page, where a character that code page lacks is replaced by
// a best-fit look-alike ("café" arrives as "cafe", "a¥b" as "a\b") or by '?',
// and would open a file the user did not name. wmain (linked with
// -municode) gets them exactly; they travel on as WTF-8.
#include "cli/main.h"

#ifdef _WIN32
#include <cstddef>
#include <cstdio>

#include "host/win_names.h"
#include "wav/messages.h"

namespace {

// A Windows command line holds at most 32767 UTF-16 units, so its
// arguments, each with a separator (or NUL) after it, fit here in WTF-8 (at
// most 3 bytes a unit), and there are at most half as many as units. A
// longer one (wine can build one from a Unix command line) is refused as a
// command line not understood.
constexpr std::size_t kCommandLineUnits = 32767;
char gArgBytes[3 * kCommandLineUnits + 1];
char* gArgs[kCommandLineUnits / 2 + 2];

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    constexpr int kArgsMax = static_cast<int>(sizeof gArgs / sizeof gArgs[0]) - 1;
    if (argc < 0 || argc > kArgsMax) {
        std::fputs(MSG_USAGE, stderr);
        return -1;
    }
    std::size_t used = 0;
    for (int i = 0; i < argc; ++i) {
        const long length = winNameNarrow(argv[i], gArgBytes + used, sizeof gArgBytes - used);
        if (length < 0) {
            std::fputs(MSG_USAGE, stderr);
            return -1;
        }
        gArgs[i] = gArgBytes + used;
        used += static_cast<std::size_t>(length) + 1;
    }
    gArgs[argc] = nullptr;
    return sidehushMain(argc, gArgs);
}

#else

int main(int argc, char** argv)
{
    return sidehushMain(argc, argv);
}

#endif
