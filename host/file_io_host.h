// Inside host/: what each host's file_io_*.cpp gives host/file_io.cpp: the
// two ways of opening the output that outputFileOpen (host/file_io.h) tries
// in turn and, on Windows, the temporary of OutputMode::newWhenComplete.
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

// An existing output, opened without creating or emptying anything, and
// emptied only once it is known not to be the input; *stream is set when
// opened. nameFree when the name stands for nothing.
OutputOpen existingOutputOpen(const char* outputPath, const char* inputPath, std::FILE** stream);

// A new output, created only if the name stands for nothing; *stream is set
// when opened. nameTaken when the name has come to stand for a file (to be
// opened as one); on POSIX, failed when it stands for a symbolic link that
// the open of an existing output could not follow.
OutputOpen newOutputCreate(const char* outputPath, const char* inputPath, std::FILE** stream);

#ifdef _WIN32
// OutputMode::newWhenComplete, on the record outputFileOpen started (its
// name and mode set): the output's name looked up, then the temporary made
// and created, as host/file_io.h says.
OutputOpen temporaryOpen(const char* inputPath, OutputFile* output);

// The temporary, its stream flushed (flushed) or not, given the output's
// name without replacing anything, and closed; the temporary deleted
// unless it was published (closed).
OutputClose temporaryClose(const OutputFile& output, bool flushed);

// Closes the temporary and deletes it.
void temporaryDiscard(const OutputFile& output);
#endif

#endif
