// The file services that differ between hosts: the input and the output
// opened by name, with every check made on what was opened, and 64-bit
// stream positions (long is 32 bits on Windows). Names are the bytes given
// on a POSIX host, WTF-8 on Windows (host/win_names.h).
#ifndef SIDEHUSH_HOST_FILE_IO_H
#define SIDEHUSH_HOST_FILE_IO_H

#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#include "host/win_names.h"
#endif

// Seeks from the start of the file; 0 on success, -1 on failure.
int fileSeek(std::FILE* stream, std::int64_t position);

// The stream's position, or -1 when it has none (a pipe, say).
std::int64_t fileTell(std::FILE* stream);

// Which file an open stream reads, and how it stood: device and inode (on
// Windows the volume serial number and the file index), size and
// modification time.
struct FileIdentity {
    std::uint64_t volume;
    std::uint64_t index;
    std::uint64_t size;
    std::int64_t modifiedSeconds;
    std::int64_t modifiedNanoseconds;
};

// Whether both are one file, whatever became of it.
bool fileIsSame(const FileIdentity& a, const FileIdentity& b);

// Whether now is the file before was, its size and time as they were.
bool fileUnchanged(const FileIdentity& before, const FileIdentity& now);

// Opens a regular file for binary reading and sets *identity from the
// opened file, or returns null: anything else (a directory, a FIFO, a
// device) is refused, and a FIFO's open does not wait for a writer.
std::FILE* inputFileOpen(const char* path, FileIdentity* identity);

// How the output is opened and, at its end, closed.
enum class OutputMode {
    // The command line's: an existing output is rewritten, a missing one
    // created; whatever was written stays, whatever happens.
    replaceOrCreate,
#ifdef _WIN32
    // The drop targets': the output appears under its name only complete,
    // never replacing a file there; a failure or a killed process leaves
    // nothing.
    newWhenComplete,
#endif
};

#ifdef _WIN32
// What follows the output's name to make its temporary's
// (OutputMode::newWhenComplete).
constexpr char kOutputTemporarySuffix[] = ".sidehush-tmp";

// Whether an output of this name can be written, its temporary's name
// included, within the longest name Windows takes.
bool outputNameFits(const char* path);

// Whether a name stands for a file (of any kind) now; unknown when that
// cannot be told (an I/O error, a folder that cannot be searched).
enum class NameUse { free, taken, unknown };
NameUse outputNameUse(const char* path);
#endif

// One output, from outputFileOpen to outputFileClose or outputFileDiscard.
struct OutputFile {
    std::FILE* stream;
    const char* name;  // as given to outputFileOpen, which must outlive the record
    OutputMode mode;
#ifdef _WIN32
    char temporaryName[kWinPathBytes + sizeof kOutputTemporarySuffix - 1];
#endif
};

// What the output's open came to. Every answer but opened leaves every
// file as it was.
enum class OutputOpen {
    opened,
    failed,
    isInput,          // the output is the input's file
    identityUnknown,  // the output's identity cannot be read: it may be the input
    busy,             // newWhenComplete: another conversion is writing this output
};

// Opens outputPath for binary writing, as mode says, into *output; input is
// the file the conversion reads, which the output must not be.
//
// replaceOrCreate: an existing file is emptied only once it is known not to
// be the input; a missing one is created only if the name still stands for
// nothing, and should a file appear there meanwhile the open is tried again.
// Outputs that are not regular files (a FIFO, a device) are written as they
// are. On POSIX a symbolic link that leads nowhere is refused.
//
// newWhenComplete: a new temporary beside the output, marked for deletion
// while it is written (host/file_io_windows.cpp); a leftover of an earlier
// conversion under its name is deleted first.
OutputOpen outputFileOpen(const char* outputPath, OutputMode mode, const FileIdentity& input,
                          OutputFile* output);

// What became of the output at its end.
enum class OutputEnd {
    written,    // every byte written, the stream closed (newWhenComplete:
                // the file stands under the output's name)
    nameTaken,  // newWhenComplete: a file came to stand under the output's
                // name meanwhile and is left as it is; nothing else remains
    busy,       // newWhenComplete: another conversion is writing the output
    failed,
};

// Flushes and closes the output, each step checked: on a full disk the last
// bytes only fail when the stream's buffer is flushed. Always closes.
OutputEnd outputFileClose(const OutputFile& output);

// Closes the output of a conversion that failed, without a check: the
// failure is already reported. newWhenComplete: the temporary is deleted.
void outputFileDiscard(const OutputFile& output);

#endif
