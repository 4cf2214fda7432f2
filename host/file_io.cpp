// The file services' one part that is the same on every host: the output's
// open, one loop over the two ways each host's file_io_*.cpp gives.
#include "host/file_io_host.h"

namespace {

// How often the open of an existing output and the creation of a new one
// are tried in turn, should the name keep appearing and vanishing between
// the two; after that the open fails.
constexpr int kOutputOpenTries = 8;

}  // namespace

OutputOpen outputFileOpen(const char* outputPath, const char* inputPath, std::FILE** out)
{
    for (int tries = 0; tries < kOutputOpenTries; ++tries) {
        OutputOpen opened = OutputOpen::failed;
        OutputTry found = existingOutputOpen(outputPath, inputPath, out, &opened);
        if (found == OutputTry::nameFree)
            found = newOutputCreate(outputPath, inputPath, out, &opened);
        if (found == OutputTry::settled)
            return opened;
    }
    return OutputOpen::failed;
}
