/*
 * Shared cases for the frame tests: the silencing loops to run, both widths with both channels,
 * wav/'s frame size and silence byte, and repeatable sample bytes.
 */
#include "frame_cases.h"

std::vector<Loop> loopsThatRun()
{
    std::vector<Loop> loops = {{"portable", batchSilencePortable}};
#ifdef SIDEHUSH_AVX2_LOOP
    // AVX2 joins only when it is built in and the CPU reports it.
    if (cpuHasAvx2())
        loops.push_back({"avx2", batchSilenceAvx2});
#endif
    return loops;
}

const Layout kLayouts[4] = {
    {"u8Left", 8, Channel::left},
    {"u8Right", 8, Channel::right},
    {"s16Left", 16, Channel::left},
    {"s16Right", 16, Channel::right},
};

std::int64_t frameSizeOf(const Layout& layout)
{
    return wavStereoFrameSize(layout.bitsPerSample);
}

std::uint8_t silenceOf(const Layout& layout)
{
    return wavSilenceByte(layout.bitsPerSample);
}

void PrintTo(const Loop& loop, std::ostream* os)
{
    *os << loop.name;
}

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

Bytes samplesMake(std::int64_t count)
{
    Bytes b(static_cast<std::size_t>(count));
    // A 32-bit xorshift from a fixed seed, its top byte kept; each call restarts it, so a shorter
    // run is a prefix of a longer one.
    std::uint32_t x = 2463534242u;
    for (auto& byte : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(x >> 24);
    }
    return b;
}
