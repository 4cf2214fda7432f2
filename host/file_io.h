// The file services that differ between hosts: opening the input and the
// output by name, with the checks made on what was opened, and 64-bit
// stream positions (long is 32 bits on Windows). Names are as they travel
// inside the tool: the bytes given on a POSIX host, WTF-8 on Windows (UTF-8
// extended to the unpaired surrogates a Windows name may hold;
// host/win_names.h).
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

// Opens a regular file for binary reading, or returns null. The file is
// opened first and what was opened is checked, so the check and the reads
// concern one file: anything else (a directory, a FIFO, a pipe, a device) is
// closed again and refused. The conversion reads the input twice, and
// opening a FIFO with no writer must not block: it is opened without waiting.
std::FILE* inputFileOpen(const char* path);

// How the output is opened and, at its end, closed.
enum class OutputMode {
    // The command line's: an existing output is rewritten (below), a
    // missing one created; whatever was written stays, whatever happens.
    replaceOrCreate,
#ifdef _WIN32
    // The drop targets' (Windows only): the output must be a new file, and
    // appears under its name only complete. It is written under a
    // temporary name in the same folder, the output's name followed by
    // kOutputTemporarySuffix, marked for deletion while it is written, so
    // that a process killed or a console window closed meanwhile leaves
    // nothing behind; at its close the mark is taken back and the file
    // renamed, through its handle, to the output's name, without replacing
    // anything that has come to stand there meanwhile; on any failure the
    // temporary is deleted.
    newWhenComplete,
#endif
};

#ifdef _WIN32
// What follows the output's name to make its temporary name
// (OutputMode::newWhenComplete).
constexpr char kOutputTemporarySuffix[] = ".sidehush-tmp";
#endif

// One output, from its open to its close or discard: made by
// outputFileOpen, consumed by outputFileClose or outputFileDiscard.
struct OutputFile {
    std::FILE* stream;
    const char* name;  // as given to outputFileOpen, which must outlive the record
    OutputMode mode;
#ifdef _WIN32
    // newWhenComplete: the temporary's name, made once at the open.
    char temporaryName[kWinPathBytes + sizeof kOutputTemporarySuffix - 1];
#endif
};

#ifdef _WIN32
// Whether a name stands for a file (of any kind) now; unknown when that
// cannot be told (an I/O error, a folder that cannot be searched). A drop
// target asks before it prints anything for a file, and the temporary's
// open asks again (newWhenComplete, below).
enum class NameUse { free, taken, unknown };
NameUse outputNameUse(const char* path);
#endif

// What stands under the output's name, as an open finds it.
enum class OutputOpen {
    opened,           // the record's stream writes to the output
    failed,           // nothing was opened, nothing created
    isInput,          // nothing was changed
    identityUnknown,  // nothing was changed
    nameTaken,        // a file this open may not write: nothing was changed
                      // (outputFileOpen's answer in newWhenComplete alone)
    nameFree,         // nothing at all (a host's step, host/file_io_host.h;
                      // never outputFileOpen's answer)
};

// Opens outputPath for binary writing, as mode says, into *output.
//
// replaceOrCreate: an existing file is opened without creating or emptying
// anything, and emptied only once it is known not to be the file inputPath
// names: both are held open while their identities (device and inode; volume
// serial number and file index) are compared, so neither can be replaced in
// between; when either identity cannot be read (an I/O error), the output may
// be the input and is left as it is (identityUnknown). A name that stands for
// nothing is created, only if it still stands for nothing (create-new
// semantics): a new file cannot be the input and needs no check. (On Windows
// "in.wav:x" is a new stream of the input's own file: what is created there
// is checked all the same, and removed again if refused.) Should another
// program make a file under the name between the two attempts, they are made
// again, a few times. On a POSIX host a symbolic link that leads nowhere is
// refused at once: the open of an existing file finds nothing there, and the
// creation does not follow a link, which could have been planted to send the
// write anywhere. A refusal creates and changes nothing. Outputs that are not
// regular files (a FIFO, a device) are opened as they are, never truncated.
//
// newWhenComplete: nameTaken when outputPath stands for anything now;
// otherwise the temporary is created, only if its name stands for nothing
// (one that does may be another conversion's), with the same check as a
// new output, and the record's stream writes to it.
OutputOpen outputFileOpen(const char* outputPath, const char* inputPath, OutputMode mode,
                          OutputFile* output);

// What became of the output at its close.
enum class OutputClose {
    closed,     // every byte written, the stream closed (newWhenComplete:
                // the file stands under the output's name)
    failed,     // a write, the flush or the close failed (newWhenComplete:
                // the temporary deleted, nothing under the output's name)
    nameTaken,  // newWhenComplete: the output's name came to stand for a
                // file meanwhile, which is left as it is; the temporary deleted
};

// Flushes and closes the output outputFileOpen opened, each step checked:
// on a full disk the last bytes only fail when the stream buffer is
// flushed. Always closes.
OutputClose outputFileClose(const OutputFile& output);

// Closes the output of a conversion that failed, without a check: the
// failure is already reported. newWhenComplete: the temporary is deleted.
void outputFileDiscard(const OutputFile& output);

#endif
