// The file services' part that is the same on every host.
#include "host/file_io_host.h"

namespace {

// How often the two ways are tried in turn, should another program keep
// making and removing a file under the name; after that the open fails.
constexpr int kOutputOpenTries = 8;

OutputOpen outputOpenOrCreate(const FileIdentity& input, OutputFile* output)
{
    for (int tries = 0; tries < kOutputOpenTries; ++tries) {
        if (const auto opened = existingOutputOpen(output->name, input, &output->stream))
            return *opened;
        if (const auto created = newOutputCreate(output->name, input, &output->stream))
            return *created;
    }
    return OutputOpen::failed;
}

}  // namespace

bool fileIsSame(const FileIdentity& a, const FileIdentity& b)
{
    return a.volume == b.volume && a.index == b.index;
}

bool fileUnchanged(const FileIdentity& before, const FileIdentity& now)
{
    return fileIsSame(before, now) && before.size == now.size &&
           before.modifiedSeconds == now.modifiedSeconds &&
           before.modifiedNanoseconds == now.modifiedNanoseconds;
}

OutputOpen outputFileOpen(const char* outputPath, OutputMode mode, const FileIdentity& input,
                          OutputFile* output)
{
    output->stream = nullptr;
    output->name = outputPath;
    output->mode = mode;
#ifdef _WIN32
    if (mode == OutputMode::newWhenComplete)
        return temporaryOpen(input, output);
#endif
    return outputOpenOrCreate(input, output);
}

OutputEnd outputFileClose(const OutputFile& output)
{
    const bool flushed = std::fflush(output.stream) == 0 && !std::ferror(output.stream);
#ifdef _WIN32
    if (output.mode == OutputMode::newWhenComplete)
        return temporaryClose(output, flushed);
#endif
    const bool closed = std::fclose(output.stream) == 0;
    return flushed && closed ? OutputEnd::written : OutputEnd::failed;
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
