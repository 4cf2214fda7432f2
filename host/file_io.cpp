// The file services' one part that is the same on every host: the output's
// open, one loop over the two ways each host's file_io_*.cpp gives, and its
// close, in either mode.
#include "host/file_io_host.h"

#include <cstring>

namespace {

// How often the open of an existing output and the creation of a new one
// are tried in turn, should the name keep appearing and vanishing between
// the two; after that the open fails.
constexpr int kOutputOpenTries = 8;

OutputOpen outputOpenOrCreate(const char* outputPath, const char* inputPath, std::FILE** out)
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

// The output's name is looked up first, so that a conversion whose output
// is there already is not made in vain; should the name be taken between
// this look-up and the publication, the publication finds it so.
OutputOpen temporaryOpen(const char* outputPath, const char* inputPath, std::FILE** out)
{
    const NameUse use = outputNameUse(outputPath);
    if (use == NameUse::taken)
        return OutputOpen::nameTaken;
    char temporary[kTemporaryNameBytes];
    if (use != NameUse::free || !temporaryNameMake(outputPath, temporary, sizeof temporary))
        return OutputOpen::failed;
    return temporaryCreate(temporary, inputPath, out);
}

}  // namespace

bool temporaryNameMake(const char* outputPath, char* out, std::size_t capacity)
{
    const std::size_t length = std::strlen(outputPath);
    if (length + sizeof kOutputTemporarySuffix > capacity)
        return false;
    std::memcpy(out, outputPath, length);
    std::memcpy(out + length, kOutputTemporarySuffix, sizeof kOutputTemporarySuffix);
    return true;
}

OutputOpen outputFileOpen(const char* outputPath, const char* inputPath, OutputMode mode,
                          std::FILE** out)
{
    if (mode == OutputMode::newWhenComplete)
        return temporaryOpen(outputPath, inputPath, out);
    return outputOpenOrCreate(outputPath, inputPath, out);
}

OutputClose outputFileClose(std::FILE* out, const char* outputPath, OutputMode mode)
{
    const bool flushed = std::fflush(out) == 0 && !std::ferror(out);
    if (mode == OutputMode::replaceOrCreate) {
        const bool closed = std::fclose(out) == 0;
        return flushed && closed ? OutputClose::closed : OutputClose::failed;
    }
    // The name made at the open fits again.
    char temporary[kTemporaryNameBytes];
    temporaryNameMake(outputPath, temporary, sizeof temporary);
    if (!flushed) {
        temporaryDiscard(out, temporary);
        return OutputClose::failed;
    }
    return temporaryPublish(out, temporary, outputPath);
}

void outputFileDiscard(std::FILE* out, const char* outputPath, OutputMode mode)
{
    if (mode == OutputMode::replaceOrCreate) {
        std::fclose(out);
        return;
    }
    char temporary[kTemporaryNameBytes];
    temporaryNameMake(outputPath, temporary, sizeof temporary);
    temporaryDiscard(out, temporary);
}
