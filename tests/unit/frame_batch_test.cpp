// The frame loops copy in batches of kFrameBatchBytes; what the user sees
// must be what a copy of one frame per read and write call gives. Each case
// runs the real loop on a file and compares its status and output bytes
// with such a copy, written out plainly below, at the sizes where batching
// can go wrong: around batch boundaries, at every byte inside a frame, and
// at the ends of the silencing loops' vector steps. Every case runs with
// each silencing loop, named: the portable one and, on CPUs that have it,
// AVX2; and the two loops are held to the same bytes on every batch shape.
#include "convert/frame_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <tuple>
#include <vector>

#include "test_util.h"

#ifdef SIDEHUSH_AVX2_LOOP
#include <cpuid.h>
#endif

namespace {

constexpr std::int64_t kBatch = static_cast<std::int64_t>(kFrameBatchBytes);
// Bytes before the samples, as a header would be: the loop must start at
// dataOffset, and batches then do not start on the file's block boundaries.
constexpr std::size_t kDataOffset = 44;

struct Loop {
    const char* name;
    BatchSilenceFn batchSilence;  // null where this build has no such loop
};

const Loop kLoops[] = {
    {"portable", batchSilencePortable},
#ifdef SIDEHUSH_AVX2_LOOP
    {"avx2", batchSilenceAvx2},
#else
    {"avx2", nullptr},
#endif
};

// Whether this CPU runs the loop.
bool loopRuns(const Loop& loop)
{
    return loop.batchSilence == batchSilencePortable ||
           (loop.batchSilence != nullptr && cpuHasAvx2());
}

struct Layout {
    const char* name;
    std::uint16_t bytesPerSample;
    int channel;
};

const Layout kLayouts[] = {
    {"u8Left", 1, 0},
    {"u8Right", 1, 1},
    {"s16Left", 2, 0},
    {"s16Right", 2, 1},
};

std::int64_t frameSizeOf(const Layout& layout)
{
    return 2 * layout.bytesPerSample;
}

// A length in bytes as batches, frames of the layout's size and bytes.
struct Span {
    std::int64_t batches;
    std::int64_t frames;
    std::int64_t bytes;
};

std::int64_t spanBytes(const Span& s, const Layout& layout)
{
    return s.batches * kBatch + s.frames * frameSizeOf(layout) + s.bytes;
}

struct Extent {
    std::string name;
    Span present;   // sample bytes in the file
    Span declared;  // the dataSize passed to the loop
};

// Test names and failure messages show the names. Without these, GoogleTest
// prints the records' raw bytes, padding and unused string storage included:
// uninitialised memory, which valgrind's memcheck reports.
void PrintTo(const Loop& loop, std::ostream* os)
{
    *os << loop.name;
}

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

void PrintTo(const Extent& extent, std::ostream* os)
{
    *os << extent.name;
}

struct Result {
    int status;
    Bytes out;
};

// Every byte differs from its neighbours and from the silence values often
// enough that a frame copied from the wrong place or left unsilenced shows.
Bytes samplesMake(std::int64_t count)
{
    Bytes b(static_cast<std::size_t>(count));
    std::uint32_t x = 2463534242u;
    for (auto& byte : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(x >> 24);
    }
    return b;
}

// One frame per call: read a whole frame or fail, silence the sample of the
// channel, write the frame.
Result oneFrameAtATimeCopy(const Bytes& samples, std::int32_t dataSize, const Layout& layout)
{
    const std::size_t sampleSize = layout.bytesPerSample;
    const std::size_t frameSize = 2 * sampleSize;
    const std::uint8_t silence = layout.bytesPerSample == 1 ? 0x80 : 0x00;
    const std::uint64_t frames = static_cast<std::uint32_t>(dataSize) / frameSize;
    Result r{0, {}};
    for (std::uint64_t f = 0; f < frames; ++f) {
        const std::size_t at = static_cast<std::size_t>(f) * frameSize;
        if (at + frameSize > samples.size()) {
            r.status = -1;
            break;
        }
        Bytes frame(samples.begin() + at, samples.begin() + at + frameSize);
        for (std::size_t i = 0; i < sampleSize; ++i)
            frame[layout.channel * sampleSize + i] = silence;
        r.out.insert(r.out.end(), frame.begin(), frame.end());
    }
    return r;
}

Result frameLoopRun(BatchSilenceFn loop, const Bytes& samples, std::int32_t dataSize,
                    const Layout& layout)
{
    Bytes file(kDataOffset + samples.size(), 0xEE);
    std::copy(samples.begin(), samples.end(), file.begin() + kDataOffset);
    const std::string inPath = tempPath("batch-in.raw");
    const std::string outPath = tempPath("batch-out.raw");
    fileWrite(inPath, file);
    std::FILE* in = std::fopen(inPath.c_str(), "rb");
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    EXPECT_NE(in, nullptr);
    EXPECT_NE(out, nullptr);
    Result r{-2, {}};
    const auto frameSize = static_cast<std::size_t>(frameSizeOf(layout));
    const std::uint8_t silence = layout.bytesPerSample == 1 ? 0x80 : 0x00;
    if (in != nullptr && out != nullptr && loop == nullptr)
        r.status = wavDataWrite(in, out, kDataOffset, dataSize, layout.bytesPerSample,
                                layout.channel);
    else if (in != nullptr && out != nullptr && std::fseek(in, kDataOffset, SEEK_SET) == 0)
        r.status = framesCopy(loop, in, out, wavFrameCount(dataSize, layout.bytesPerSample),
                              frameSize, layout.channel, silence);
    if (in != nullptr)
        std::fclose(in);
    if (out != nullptr)
        std::fclose(out);
    r.out = fileRead(outPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    return r;
}

// With loop null, the copy as the tool runs it, with the fastest loop.
void expectSameAsOneFrameAtATime(BatchSilenceFn loop, const Bytes& samples,
                                 std::int32_t dataSize, const Layout& layout)
{
    const Result expected = oneFrameAtATimeCopy(samples, dataSize, layout);
    const Result got = frameLoopRun(loop, samples, dataSize, layout);
    EXPECT_EQ(got.status, expected.status);
    ASSERT_EQ(got.out.size(), expected.out.size());
    // One mismatch is enough to see the fault; a million would bury it.
    for (std::size_t i = 0; i < got.out.size(); ++i)
        ASSERT_EQ(got.out[i], expected.out[i]) << "first difference at output byte " << i;
}

std::vector<Extent> extentsMake()
{
    std::vector<Extent> e = {
        {"oneBatch", {1, 0, 0}, {1, 0, 0}},
        {"oneBatchAndOneFrame", {1, 1, 0}, {1, 1, 0}},
        {"oneBatchLessOneFrame", {1, -1, 0}, {1, -1, 0}},
        {"oneFrame", {0, 1, 0}, {0, 1, 0}},
        {"empty", {0, 0, 0}, {0, 0, 0}},
        {"sizeEndsMidBatch", {2, 1001, 0}, {2, 1001, 0}},
        {"sizeSmallerThanData", {3, 0, 0}, {1, 3, 0}},
        {"sizeEndsInsideAFrame", {2, 0, 0}, {1, 0, 1}},
        {"sizeEndsInsideALaterFrame", {2, 0, 0}, {1, 5, 3}},
    };
    // Batches ending at each kind of place for the silencing loops: the AVX2
    // loop goes 128 bytes a step, then hands the rest to the portable loop,
    // which goes 64 bytes a block, then byte by byte. These frame counts end
    // a batch on, before and after those boundaries for both frame sizes.
    for (const std::int64_t frames : {3, 8, 15, 16, 17, 24, 31, 32, 33, 47, 63, 64, 65})
        e.push_back({"frames" + std::to_string(frames), {0, frames, 0}, {0, frames, 0}});
    // Short reads: the declared size runs past the samples present, which end
    // at each byte of a frame, around each batch boundary and mid-batch.
    const Span ends[] = {{0, 0, 0}, {1, -1, 0}, {1, 0, 0}, {2, -1, 0}, {2, 0, 0}, {2, 777, 0}};
    const char* endNames[] = {"start", "batch1LessFrame", "batch1", "batch2LessFrame", "batch2",
                              "midBatch3"};
    for (std::size_t i = 0; i < sizeof ends / sizeof ends[0]; ++i) {
        for (std::int64_t extra = 0; extra < 4; ++extra) {
            const Span present = {ends[i].batches, ends[i].frames, extra};
            e.push_back({std::string("shortReadAt_") + endNames[i] + "_plus" +
                             std::to_string(extra),
                         present, {4, 0, 0}});
        }
    }
    return e;
}

using BatchCase = std::tuple<Loop, Layout, Extent>;

// Skips the case where the CPU or the build lacks the loop.
class FrameBatching : public ::testing::TestWithParam<BatchCase> {
protected:
    void SetUp() override
    {
        if (!loopRuns(std::get<0>(GetParam())))
            GTEST_SKIP() << "this CPU or build has no " << std::get<0>(GetParam()).name << " loop";
    }
};

TEST_P(FrameBatching, WritesWhatOneFrameAtATimeWrites)
{
    const Layout& layout = std::get<1>(GetParam());
    const Extent& extent = std::get<2>(GetParam());
    const Bytes samples = samplesMake(spanBytes(extent.present, layout));
    const auto dataSize = static_cast<std::int32_t>(spanBytes(extent.declared, layout));
    expectSameAsOneFrameAtATime(std::get<0>(GetParam()).batchSilence, samples, dataSize, layout);
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndShortReads, FrameBatching,
    ::testing::Combine(::testing::ValuesIn(kLoops), ::testing::ValuesIn(kLayouts),
                       ::testing::ValuesIn(extentsMake())),
    [](const ::testing::TestParamInfo<BatchCase>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
               "_" + std::get<2>(info.param).name;
    });

// A size with the top bit set is a frame count of a billion or more: the copy
// runs to the end of the samples, a batch at a time, and fails there.
TEST(FrameBatchingSize, TopBitSetCopiesToTheEndThenFails)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const Bytes samples = samplesMake(2 * kBatch + 3 * frameSizeOf(layout) + 1);
        expectSameAsOneFrameAtATime(nullptr, samples, INT32_MIN + 6, layout);
        expectSameAsOneFrameAtATime(nullptr, samples, -1, layout);
    }
}

// A batch that cannot be written ends the copy with -1, not only the last
// flush: the device accepts nothing.
TEST(FrameBatchingWrite, FailedWriteFails)
{
    std::FILE* out = std::fopen("/dev/full", "wb");
    if (out == nullptr)
        GTEST_SKIP() << "no /dev/full on this host";
    const std::string inPath = tempPath("full-in.raw");
    fileWrite(inPath, samplesMake(3 * kBatch));
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        std::FILE* in = std::fopen(inPath.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(wavDataWrite(in, out, 0, static_cast<std::int32_t>(3 * kBatch),
                               layout.bytesPerSample, layout.channel),
                  -1);
        std::fclose(in);
        std::clearerr(out);
    }
    std::fclose(out);
}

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
    const SilencePattern p = silencePatternMake(4, 0, 0x00);
    EXPECT_EXIT(batchSilenceAvx2(samples.data(), samples.size(), p),
                testing::KilledBySignal(SIGILL), "");
}
#endif

// The AVX2 loop gives the portable loop's bytes for every frame layout, at
// every length up to three of its 128-byte steps and beyond, from every
// start within a vector (the frame loops' batches start aligned; the loops
// must not depend on it); where the CPU lacks AVX, it stops.
TEST(SilenceLoops, Avx2GivesThePortableBytesOrStopsWithoutAvx)
{
#ifdef SIDEHUSH_AVX2_LOOP
    if (!cpuHasAvx2()) {
        avx2LoopStopsWithoutAvx();
        return;
    }
    const Bytes samples = samplesMake(1024 + 64);
    for (const Layout& layout : kLayouts) {
        const std::size_t frameSize = 2 * layout.bytesPerSample;
        const SilencePattern p = silencePatternMake(
            frameSize, layout.channel, layout.bytesPerSample == 1 ? 0x80 : 0x00);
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
    GTEST_SKIP() << "no AVX2 loop in a build for this CPU family";
#endif
}

// The tool takes a CPU for one with AVX2 only where the CPU says AVX2 (CPUID
// leaf 7), not AVX alone: the tests run on a CPU with AVX but not AVX2 too.
TEST(SilenceLoops, Avx2OnlyWhereTheCpuReportsAvx2)
{
#ifdef SIDEHUSH_AVX2_LOOP
    EXPECT_FALSE(cpuHasAvx2() && !cpuidReports(7, true, bit_AVX2));
#else
    EXPECT_FALSE(cpuHasAvx2());
#endif
}

// The copy the tool runs takes the AVX2 loop wherever the CPU has AVX2, as
// the CPU reports it to the compiler's own check, asked here rather than
// through cpuHasAvx2(): an x86 build that lacks the loop fails on such a CPU.
TEST(SilenceLoops, FastestIsAvx2WhereTheCpuHasIt)
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const bool cpuAvx2 = __builtin_cpu_supports("avx2");
#ifdef SIDEHUSH_AVX2_LOOP
    EXPECT_EQ(batchSilenceFastest(), cpuAvx2 ? batchSilenceAvx2 : batchSilencePortable);
#else
    EXPECT_FALSE(cpuAvx2) << "an x86 build without the AVX2 loop, on a CPU that has AVX2";
#endif
#else
    EXPECT_EQ(batchSilenceFastest(), batchSilencePortable);
#endif
}

// What a loop must leave: each byte of a silenced sample the silence byte,
// every other byte as it was, the bytes from count on included. Worked out
// byte by byte from the frame layout, apart from either loop.
Bytes silencedModel(const Bytes& before, std::size_t count, const Layout& layout)
{
    const std::size_t sampleSize = layout.bytesPerSample;
    const std::uint8_t silence = layout.bytesPerSample == 1 ? 0x80 : 0x00;
    Bytes after = before;
    for (std::size_t i = 0; i < count; ++i) {
        if ((i % (2 * sampleSize)) / sampleSize == static_cast<std::size_t>(layout.channel))
            after[i] = silence;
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
    for (const Loop& loop : kLoops) {
        if (!loopRuns(loop))
            continue;  // the AVX2 loop, on a CPU without AVX2
        for (const Layout& layout : kLayouts) {
            const std::size_t frameSize = 2 * layout.bytesPerSample;
            const SilencePattern p = silencePatternMake(
                frameSize, layout.channel, layout.bytesPerSample == 1 ? 0x80 : 0x00);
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
