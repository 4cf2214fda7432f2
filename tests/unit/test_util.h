// Small helpers for the unit tests: temporary files and WAV images built
// byte by byte, so each test shows exactly what the file holds.
#ifndef SIDEHUSH_TESTS_TEST_UTIL_H
#define SIDEHUSH_TESTS_TEST_UTIL_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A fresh path in a directory private to this test process, which is
// removed with everything in it when the process exits. A process killed by
// its time limit cannot remove it: the next one to start removes the
// directories of processes that are gone. From the first call on, a file
// the process writes may not grow beyond kTestFileLimit bytes: a loop that
// writes without end is stopped there (SIGXFSZ) instead of filling the disk
// until the time limit.
std::string tempPath(const std::string& name);
constexpr long kTestFileLimit = 32L << 20;

// What one of the standard streams receives meanwhile, in a file without a
// name (tmpfile), so that a test killed in the middle leaves nothing behind
// however much it printed. streamCaptureEnd restores the stream and returns
// the text.
struct StreamCapture {
    std::FILE* stream;
    int saved;  // the stream's own descriptor, kept while it is redirected
    std::FILE* file;
};
StreamCapture streamCaptureStart(std::FILE* stream);
std::string streamCaptureEnd(StreamCapture* capture);

// The process's open descriptors, one "number -> what it names" line each,
// for comparing before and after a call: a stage must close every stream it
// opens, on every return path. Empty on a host without /proc/self/fd, where
// the comparison then checks nothing.
std::string openDescriptors();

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

#endif
