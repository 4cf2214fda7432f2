// The file services that differ between hosts: opening the input and the
// output by name, with the checks made on what was opened, 64-bit stream
// positions (long is 32 bits on Windows), and names as messages print them.
// Everything else takes names as they travel inside the tool: the bytes
// given on a POSIX host, UTF-8 on Windows (host/win_names.h).
#ifndef SIDEHUSH_HOST_FILE_IO_H
#define SIDEHUSH_HOST_FILE_IO_H

#include <cstdint>
#include <cstdio>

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

// What outputFileOpen found.
constexpr int kOutputOpened = 0;
constexpr int kOutputOpenFailed = -1;       // nothing was opened, nothing created
constexpr int kOutputIsInput = -2;          // nothing was changed
constexpr int kOutputIdentityUnknown = -3;  // nothing was changed

// Opens outputPath for binary writing. An existing file is opened without
// creating or emptying anything, and emptied only once it is known not to
// be the file inputPath names: both are held open while their identities
// (device and inode; volume serial number and file index) are compared, so
// neither can be replaced in between; when either identity cannot be read
// (an I/O error), the output may be the input and is left as it is
// (kOutputIdentityUnknown). A name that stands for nothing is created, only
// if it still stands for nothing (create-new semantics): a new file cannot
// be the input and needs no check. (On Windows "in.wav:x" is a new stream
// of the input's own file: what is created there is checked all the same,
// and removed again if refused.) Should the name appear or vanish between
// the two attempts, they are made again, a few times. A refusal creates and
// changes nothing. Outputs that are not regular files (a FIFO, a device)
// are opened as they are, never truncated. On kOutputOpened, *out is the
// stream.
int outputFileOpen(const char* outputPath, const char* inputPath, std::FILE** out);

// The name as a message prints it: on a POSIX host the bytes given; on
// Windows the name's code page 932 bytes, with '?' for each character that
// code page lacks (never a look-alike). The result stays valid until the
// second call after this one, so one message can print two names.
const char* fileNameShown(const char* path);

#endif
