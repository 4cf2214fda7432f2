// Inside host/: what each host's file_io_*.cpp gives host/file_io.cpp: the
// two ways of opening the output that outputFileOpen (host/file_io.h) tries
// in turn, and the temporary of OutputMode::newWhenComplete.
#ifndef SIDEHUSH_HOST_FILE_IO_HOST_H
#define SIDEHUSH_HOST_FILE_IO_HOST_H

#include <cstddef>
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

// Room for a temporary name on either host: a Windows name (32767 UTF-16
// units, at most 98301 bytes of WTF-8; POSIX names are shorter) with the
// suffix and the NUL.
constexpr std::size_t kTemporaryNameBytes = 98301 + sizeof kOutputTemporarySuffix;

// The temporary's name: outputPath followed by kOutputTemporarySuffix, into
// out (capacity bytes). false when it does not fit.
bool temporaryNameMake(const char* outputPath, char* out, std::size_t capacity);

// Creates the temporary as newOutputCreate creates a new output, only if
// its name stands for nothing (a name taken fails: it may be another
// conversion's), and makes sure it goes when it is closed unpublished.
OutputOpen temporaryCreate(const char* temporaryPath, const char* inputPath, std::FILE** out);

// Closes the temporary and deletes it.
void temporaryDiscard(std::FILE* out, const char* temporaryPath);

// Gives the temporary, written and flushed, the output's name without
// replacing anything, and closes it; the temporary deleted unless it was
// published (closed).
OutputClose temporaryPublish(std::FILE* out, const char* temporaryPath, const char* outputPath);

#endif
