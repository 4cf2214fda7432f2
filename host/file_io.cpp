// The file services' one part that is the same on every host: the output's
// open, one loop over the two ways each host's file_io_*.cpp gives, and its
// close.
#include "host/file_io_host.h"

namespace {

// How often the open of an existing output and the creation of a new one
// are tried in turn, should another program keep making and removing a
// file under the name between the two; after that the open fails.
constexpr int kOutputOpenTries = 8;

OutputOpen outputOpenOrCreate(const char* inputPath, OutputFile* output)
{
    for (int tries = 0; tries < kOutputOpenTries; ++tries) {
        OutputOpen opened = existingOutputOpen(output->name, inputPath, &output->stream);
        if (opened == OutputOpen::nameFree)
            opened = newOutputCreate(output->name, inputPath, &output->stream);
        if (opened != OutputOpen::nameTaken)
            return opened;
    }
    return OutputOpen::failed;
}

}  // namespace

OutputOpen outputFileOpen(const char* outputPath, const char* inputPath, OutputMode mode,
                          OutputFile* output)
{
    output->stream = nullptr;
    output->name = outputPath;
    output->mode = mode;
#ifdef _WIN32
    if (mode == OutputMode::newWhenComplete)
        return temporaryOpen(inputPath, output);
#endif
    return outputOpenOrCreate(inputPath, output);
}

OutputClose outputFileClose(const OutputFile& output)
{
    const bool flushed = std::fflush(output.stream) == 0 && !std::ferror(output.stream);
#ifdef _WIN32
    if (output.mode == OutputMode::newWhenComplete)
        return temporaryClose(output, flushed);
#endif
    const bool closed = std::fclose(output.stream) == 0;
    return flushed && closed ? OutputClose::closed : OutputClose::failed;
}

void outputFileDiscard(const OutputFile& output)
{
#ifdef _WIN32
    if (output.mode == OutputMode::newWhenComplete) {
        temporaryDiscard(output);
        return;
    }
#endif
    std::fclose(output.stream);
}
