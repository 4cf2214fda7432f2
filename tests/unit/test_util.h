// Small helpers for the unit tests: temporary files and WAV images built
// byte by byte, so each test shows exactly what the file holds.
#ifndef SIDEHUSH_TESTS_TEST_UTIL_H
#define SIDEHUSH_TESTS_TEST_UTIL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "wav/wav_format.h"

using Bytes = std::vector<std::uint8_t>;

// A fresh path in a directory private to this test process, made in TMPDIR
// (else /tmp), which is removed with everything in it when the process
// exits; a process killed at its time limit leaves it to the next test
// process, which removes it. A test process writes no file beyond 32 MiB.
std::string tempPath(const std::string& name);

// Standard output or standard error captured from captureStart to
// captureEnd, which gives what was written. The stream writes into an
// unnamed file in the test's folder: nothing stays behind, however the test
// ends, and no more than the test process's file-size limit is written.
void captureStart(std::FILE* stream);
std::string captureEnd(std::FILE* stream);

// The process's open descriptors, one "number -> what it names" line each,
// for comparing before and after a call: a stage must close every stream it
// opens, on every return path. Empty on a host without /proc/self/fd, where
// the comparison then checks nothing.
std::string openDescriptors();

// A message as the tool prints it, its one number or name filled in: the
// format is the Shift_JIS line (MSG_SHIFT_JIS), what a pipe gets.
std::string formatted(const char* format, long value);
std::string formatted(const char* format, const std::string& name);

void fileWrite(const std::string& path, const Bytes& bytes);
Bytes fileRead(const std::string& path);

void appendLe16(Bytes* b, std::uint16_t v);
void appendLe32(Bytes* b, std::uint32_t v);
std::uint32_t readLe32(const Bytes& b, std::size_t at);
std::uint16_t readLe16(const Bytes& b, std::size_t at);
void appendChunk(Bytes* b, const char id[4], std::uint32_t size, const Bytes& payload);

// A 16-byte format record.
Bytes fmtRecord(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t sampleRate,
                std::uint16_t bitsPerSample);

// A canonical 44-byte-header file with the given samples and declared size.
Bytes canonicalWav(std::uint16_t bitsPerSample, std::uint32_t sampleRate, const Bytes& samples);
Bytes canonicalWav(std::uint16_t bitsPerSample, std::uint32_t sampleRate, const Bytes& samples,
                   std::uint32_t declaredDataSize);

// What the header reader finds of a file of no particular identity: the
// format, where the samples start and their declared size.
WavInfo wavInfo(std::uint32_t sampleRate, std::uint16_t bitsPerSample, std::int64_t dataOffset,
                std::uint32_t dataSize);

#endif
