// The few file-system services that differ between hosts: 64-bit stream
// positions (long is 32 bits on Windows), the regular-file check on the
// input, and whether two paths name the same file.
#ifndef SIDEHUSH_WAV_FILE_IO_H
#define SIDEHUSH_WAV_FILE_IO_H

#include <cstdint>
#include <cstdio>

// Seeks from the start of the file; 0 on success, -1 on failure.
int fileSeek(std::FILE* stream, std::int64_t position);

// The stream's position, or -1 when it has none (a pipe, say).
std::int64_t fileTell(std::FILE* stream);

// Opens a regular file for binary reading. Anything else (a directory, a
// FIFO, a device) is refused without being opened: the conversion reads the
// input twice, and opening a FIFO with no writer would block.
std::FILE* inputFileOpen(const char* path);

// True when both paths exist and name one file (a hard link, a symbolic
// link or another spelling of the same path).
bool filesAreSame(const char* pathA, const char* pathB);

#endif
