// The loops that silence a batch of frames in memory, by name, so that the
// tests run each one: 32-byte AVX2 operations on x86 CPUs that have them,
// the portable loop everywhere else. Both give the same bytes; the frame
// loops use the fastest one this CPU runs.
#ifndef SIDEHUSH_CONVERT_SILENCE_LOOPS_H
#define SIDEHUSH_CONVERT_SILENCE_LOOPS_H

#include <cstddef>
#include <cstdint>

#include "wav/wav_format.h"

// The AVX2 loop is built with the target attribute, for this one function:
// the rest of the program, and the binary as a whole, still runs on any
// x86 CPU, and the loop runs only where the CPU reports AVX2.
#if defined(__x86_64__) || defined(__i386__)
#define SIDEHUSH_AVX2_LOOP 1
#endif

// Frames of either width fit a whole number of times in a word; the
// portable loop works on blocks of eight words, one cache line.
constexpr std::size_t kSilenceWordSize = 8;
constexpr std::size_t kSilenceBlockSize = 8 * kSilenceWordSize;

// What silencing does to each byte of an 8-byte run of whole frames: keep
// it (mask 0xFF, fill 0) or replace it (mask 0, fill the silence byte).
// Words are loaded from and stored to memory byte for byte, so the same
// pattern is right whatever the host's byte order.
struct SilencePattern {
    std::uint8_t keep[kSilenceWordSize];
    std::uint8_t fill[kSilenceWordSize];
};

// The pattern for stereo frames of that sample width whose sample of the
// channel becomes silence.
SilencePattern silencePatternMake(std::uint16_t bitsPerSample, Channel channel);

// A loop: silences the frames in bytes[0, count), count being whole frames.
using BatchSilenceFn = void (*)(std::uint8_t* bytes, std::size_t count, const SilencePattern& p);

void batchSilencePortable(std::uint8_t* bytes, std::size_t count, const SilencePattern& p);
#ifdef SIDEHUSH_AVX2_LOOP
// Only where cpuHasAvx2(): elsewhere it stops at an illegal instruction.
void batchSilenceAvx2(std::uint8_t* bytes, std::size_t count, const SilencePattern& p);
#endif

// Whether this CPU runs the AVX2 loop: it reports AVX2 itself (AVX alone
// is not enough), and the system keeps its registers; false on builds
// without the loop.
bool cpuHasAvx2();

// The fastest loop this CPU runs.
BatchSilenceFn batchSilenceFastest();

#endif
