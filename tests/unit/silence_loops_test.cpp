// The silencing loops, each by name: the bytes each leaves against a model
// worked out from the frame layout, the AVX2 loop against the portable one,
// and which loop the copy takes on this CPU.
#include "convert/silence_loops.h"

#include <gtest/gtest.h>

#include <csignal>

#include "frame_cases.h"

#ifdef SIDEHUSH_AVX2_LOOP
#include <cpuid.h>
#endif

namespace {

#ifdef SIDEHUSH_AVX2_LOOP
// What the CPU itself reports (CPUID), asked here without the compiler's
// help that the tool uses.
bool cpuidReports(unsigned leaf, bool inEbx, unsigned bit)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(leaf, 0, &a, &b, &c, &d) == 0)
        return false;
    return ((inEbx ? b : c) & bit) != 0;
}

// Whether the system saves the 256-bit registers on a task switch (XCR0's
// SSE and AVX state bits, read with XGETBV, which exists where the CPU
// reports OSXSAVE).
bool systemKeepsAvxRegisters()
{
    if (!cpuidReports(1, false, bit_OSXSAVE))
        return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6) == 6;
}

// Whether this CPU runs AVX2 code, worked out from CPUID and XCR0 here,
// apart from the compiler's check the tool asks: AVX2 itself (leaf 7), AVX,
// and the registers kept by the system. AVX2 is asked first: the CPUs the
// tests run on under qemu lack it, and go no further.
bool cpuRunsAvx2()
{
    return cpuidReports(7, true, bit_AVX2) && cpuidReports(1, false, bit_AVX) &&
           systemKeepsAvxRegisters();
}

// On a CPU without AVX (the tests run on one, under qemu) the AVX2 loop
// must stop at an illegal instruction: proof that it is the vector loop and
// not the portable one under its name, which would give the same bytes
// everywhere and the speed of neither. With AVX but not AVX2 it may run or
// stop: clang++ does the loop's bitwise operations with AVX's own
// (vandps, vorps), g++ with AVX2's.
void avx2LoopStopsWithoutAvx()
{
    if (cpuidReports(1, false, bit_AVX))
        return;
    Bytes samples = samplesMake(1024);
    const SilencePattern p = silencePatternMake(16, Channel::left);
    EXPECT_EXIT(batchSilenceAvx2(samples.data(), samples.size(), p),
                testing::KilledBySignal(SIGILL), "");
}
#endif

// The AVX2 loop gives the portable loop's bytes for every frame layout, at
// every length up to three of its 128-byte steps and beyond, from every
// start within a vector (the frame loops' batches start aligned; the loops
// must not depend on it); where the CPU lacks AVX, it stops. A build for
// another CPU family has no AVX2 loop, and nothing to check here.
TEST(SilenceLoops, Avx2GivesThePortableBytesOrStopsWithoutAvx)
{
#ifdef SIDEHUSH_AVX2_LOOP
    if (!cpuHasAvx2()) {
        avx2LoopStopsWithoutAvx();
        return;
    }
    const Bytes samples = samplesMake(1024 + 64);
    for (const Layout& layout : kLayouts) {
        const auto frameSize = static_cast<std::size_t>(frameSizeOf(layout));
        const SilencePattern p = silencePatternMake(layout.bitsPerSample, layout.channel);
        for (std::size_t start = 0; start < 32; start += 8) {
            for (std::size_t count = 0; count + start <= 1024; count += frameSize) {
                Bytes portable(samples.begin() + start, samples.begin() + start + count + 64);
                Bytes avx2 = portable;
                batchSilencePortable(portable.data(), count, p);
                batchSilenceAvx2(avx2.data(), count, p);
                ASSERT_EQ(avx2, portable) << layout.name << ", start " << start << ", "
                                          << count << " bytes";
            }
        }
    }
#else
    EXPECT_FALSE(cpuHasAvx2());
#endif
}

// The tool takes a CPU for one with AVX2 exactly where the CPU says AVX2
// (CPUID leaf 7) and the system keeps the registers, not AVX alone: the
// tests run on a CPU with AVX but not AVX2 too. The copy then takes the
// AVX2 loop, and elsewhere the portable one.
TEST(SilenceLoops, Avx2ExactlyWhereTheCpuRunsIt)
{
#ifdef SIDEHUSH_AVX2_LOOP
    const bool runs = cpuRunsAvx2();
    EXPECT_EQ(cpuHasAvx2(), runs);
    EXPECT_EQ(batchSilenceFastest(), runs ? batchSilenceAvx2 : batchSilencePortable);
#elif defined(__x86_64__) || defined(__i386__)
    ADD_FAILURE() << "an x86 build without the AVX2 loop";
#else
    EXPECT_FALSE(cpuHasAvx2());
    EXPECT_EQ(batchSilenceFastest(), batchSilencePortable);
#endif
}

// What a loop must leave: each byte of a silenced sample the silence byte,
// every other byte as it was, the bytes from count on included. Worked out
// byte by byte from the frame layout, apart from either loop.
Bytes silencedModel(const Bytes& before, std::size_t count, const Layout& layout)
{
    const std::size_t sampleSize = wavSampleBytes(layout.bitsPerSample);
    Bytes after = before;
    for (std::size_t i = 0; i < count; ++i) {
        if ((i % (2 * sampleSize)) / sampleSize == wavChannelIndex(layout.channel))
            after[i] = silenceOf(layout);
    }
    return after;
}

// Each loop, named, silences exactly its count of bytes: checked against the
// model at every count of whole frames up to three 128-byte steps and more
// (so the bulk ends at each place a batch can end it), from each start
// within a vector, with 64 bytes after the count that must stay as they were.
TEST(SilenceLoops, EachLoopSilencesItsCountAndNotAByteMore)
{
    constexpr std::size_t kGuard = 64;
    constexpr std::size_t kLongest = 3 * 128 + 8;
    const Bytes samples = samplesMake(static_cast<std::int64_t>(32 + kLongest + kGuard));
    for (const Loop& loop : loopsThatRun()) {
        for (const Layout& layout : kLayouts) {
            const auto frameSize = static_cast<std::size_t>(frameSizeOf(layout));
            const SilencePattern p = silencePatternMake(layout.bitsPerSample, layout.channel);
            for (std::size_t start = 0; start < 32; start += 8) {
                for (std::size_t count = 0; count <= kLongest; count += frameSize) {
                    const Bytes before(samples.begin() + start,
                                       samples.begin() + start + count + kGuard);
                    Bytes got = before;
                    loop.batchSilence(got.data(), count, p);
                    ASSERT_EQ(got, silencedModel(before, count, layout))
                        << loop.name << ", " << layout.name << ", start " << start << ", "
                        << count << " bytes";
                }
            }
        }
    }
}

}  // namespace
