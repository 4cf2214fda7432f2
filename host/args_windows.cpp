#include "host/args.h"

#include <cstddef>

#include "host/win_names.h"

namespace {

// A Windows command line holds at most kWinMaxUnits UTF-16 units, so its
// arguments, each with a separator (or NUL) after it, fit here in WTF-8 (at
// most 3 bytes a unit), and there are at most half as many as units. A
// longer one (wine can build one from a Unix command line) is refused.
char gArgBytes[3 * kWinMaxUnits + 1];
char* gArgs[kWinMaxUnits / 2 + 2];

}  // namespace

char** hostArgs(int argc, wchar_t** argv)
{
    constexpr int kArgsMax = static_cast<int>(sizeof gArgs / sizeof gArgs[0]) - 1;
    if (argc < 0 || argc > kArgsMax)
        return nullptr;
    std::size_t used = 0;
    for (int i = 0; i < argc; ++i) {
        const long length = winNameNarrow(argv[i], gArgBytes + used, sizeof gArgBytes - used);
        if (length < 0)
            return nullptr;
        gArgs[i] = gArgBytes + used;
        used += static_cast<std::size_t>(length) + 1;
    }
    gArgs[argc] = nullptr;
    return gArgs;
}
