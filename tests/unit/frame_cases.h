// What the tests of the frame loops and of the silencing loops share: the
// loops this CPU runs, by name, the frame layouts, and sample bytes.
#ifndef SIDEHUSH_TESTS_FRAME_CASES_H
#define SIDEHUSH_TESTS_FRAME_CASES_H

#include <cstdint>
#include <ostream>
#include <vector>

#include "convert/silence_loops.h"
#include "test_util.h"
#include "wav/wav_format.h"

struct Loop {
    const char* name;
    BatchSilenceFn batchSilence;
};

// The silencing loops this build has and this CPU runs: the portable one
// always, the AVX2 one where the CPU has AVX2. Decided when the test
// process starts, so that a case of a loop the CPU lacks is not made at
// all, rather than made and skipped.
std::vector<Loop> loopsThatRun();

struct Layout {
    const char* name;
    std::uint16_t bitsPerSample;
    Channel channel;
};

extern const Layout kLayouts[4];

// The layout's frame size and silence byte, by wav/'s rules.
std::int64_t frameSizeOf(const Layout& layout);
std::uint8_t silenceOf(const Layout& layout);

// Test names and failure messages show the names. Without these, GoogleTest
// prints the records' raw bytes, padding included: uninitialised memory,
// which valgrind's memcheck reports.
void PrintTo(const Loop& loop, std::ostream* os);
void PrintTo(const Layout& layout, std::ostream* os);

// Every byte differs from its neighbours and from the silence values often
// enough that a frame copied from the wrong place or left unsilenced shows.
Bytes samplesMake(std::int64_t count);

#endif
