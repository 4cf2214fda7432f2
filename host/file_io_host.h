// Inside host/: what each host's file_io_*.cpp gives host/file_io.cpp, the
// two ways of opening the output that outputFileOpen (host/file_io.h) tries
// in turn.
#ifndef SIDEHUSH_HOST_FILE_IO_HOST_H
#define SIDEHUSH_HOST_FILE_IO_HOST_H

#include <cstdio>

#include "host/file_io.h"

// Whether the output is the file the input's name stands for. A name that
// stands for nothing now cannot be the output; any other failure to read
// either identity (an I/O error, say) leaves the question open.
enum class SameFile { no, yes, unknown };

// The refusal of an output that is, or may be, the input.
inline OutputOpen outputRefusal(SameFile same)
{
    return same == SameFile::yes ? OutputOpen::isInput : OutputOpen::identityUnknown;
}

// What one way came to: the outcome, in *opened; or the name found to stand
// for nothing (to be created), or since it was looked up for a file (to be
// opened).
enum class OutputTry { settled, nameFree, nameTaken };

// An existing output, opened without creating or emptying anything, and
// emptied only once it is known not to be the input. nameFree when the name
// stands for nothing.
OutputTry existingOutputOpen(const char* outputPath, const char* inputPath, std::FILE** out,
                             OutputOpen* opened);

// A new output, created only if the name stands for nothing. nameTaken when
// the name has come to stand for a file.
OutputTry newOutputCreate(const char* outputPath, const char* inputPath, std::FILE** out,
                          OutputOpen* opened);

#endif
