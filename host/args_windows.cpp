#include "host/args.h"

#include <cstddef>

#include "host/win_names.h"

namespace {

// The arguments of the longest command line, each with its NUL, in WTF-8
// (at most 3 bytes a unit).
char gArgBytes[3 * kWinMaxUnits + 1];
char* gArgs[kHostArgsMost + 1];

}  // namespace

char** hostArgs(int argc, wchar_t** argv)
{
    if (argc < 0 || argc > kHostArgsMost)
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
