// Inside host/: what each host's file_io_*.cpp gives host/file_io.cpp.
#ifndef SIDEHUSH_HOST_FILE_IO_HOST_H
#define SIDEHUSH_HOST_FILE_IO_HOST_H

#include <cstdio>
#include <optional>

#include "host/file_io.h"

// The two ways of opening the output that outputFileOpen tries in turn.
// Each answers nothing (nullopt) when the name is not as it expects: the
// first finds nothing under it, the second finds that a file has come to
// stand there. *stream is set when opened.
std::optional<OutputOpen> existingOutputOpen(const char* outputPath, const FileIdentity& input,
                                             std::FILE** stream);
std::optional<OutputOpen> newOutputCreate(const char* outputPath, const FileIdentity& input,
                                          std::FILE** stream);

// The refusal, if any, of an output of this identity (null when it cannot
// be read): opened when it is not the input.
inline OutputOpen outputIdentityCheck(const FileIdentity* output, const FileIdentity& input)
{
    if (output == nullptr)
        return OutputOpen::identityUnknown;
    return fileIsSame(*output, input) ? OutputOpen::isInput : OutputOpen::opened;
}

#ifdef _WIN32
// OutputMode::newWhenComplete, on the record outputFileOpen started.
OutputOpen temporaryOpen(const FileIdentity& input, OutputFile* output);

// The temporary, its stream flushed or not, given the output's name and
// closed; deleted unless written.
OutputEnd temporaryClose(const OutputFile& output, bool flushed);

// Closes the temporary and deletes it.
void temporaryDiscard(const OutputFile& output);
#endif

#endif
