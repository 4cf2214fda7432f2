// The frame loops copy in batches of kFrameBatchBytes; what the user sees
// must be what a copy of one frame per read and write call gives, and a
// watcher of the copy is told of each batch. Each case
// runs the real loop on a file and compares its status and output bytes
// with such a copy, written out plainly below, at the sizes where batching
// can go wrong: around batch boundaries, at every byte inside a frame, and
// at the ends of the silencing loops' vector steps. Every case runs with
// each silencing loop this CPU runs, named: the portable one and, on CPUs
// that have it, AVX2.
#include "convert/frame_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "frame_cases.h"

namespace {

constexpr std::int64_t kBatch = static_cast<std::int64_t>(kFrameBatchBytes);
// Bytes before the samples, as a header would be: the loop must start at
// dataOffset, and batches then do not start on the file's block boundaries.
constexpr std::size_t kDataOffset = 44;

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

// Shown by name, as the loops and layouts are (frame_cases.h).
void PrintTo(const Extent& extent, std::ostream* os)
{
    *os << extent.name;
}

struct Result {
    int status;
    Bytes out;
    std::vector<std::uint64_t> reported;  // each report's bytes done, in order
    std::vector<std::uint64_t> totals;    // and its whole size
};

void reportKeep(void* watcher, std::uint64_t done, std::uint64_t total)
{
    Result* r = static_cast<Result*>(watcher);
    r->reported.push_back(done);
    r->totals.push_back(total);
}

// What a watcher of the copy must be told: after each whole batch written,
// the bytes written so far; after the last, shorter one too when every
// frame was copied (a copy that fails stops without a word of its last
// batch).
std::vector<std::uint64_t> reportsExpected(const Result& copied, const Layout& layout)
{
    const std::uint64_t frameSize = static_cast<std::uint64_t>(frameSizeOf(layout));
    const std::uint64_t batch = kFrameBatchBytes / frameSize * frameSize;
    const std::uint64_t written = copied.out.size();
    std::vector<std::uint64_t> reports;
    for (std::uint64_t done = batch; done <= written; done += batch)
        reports.push_back(done);
    if (copied.status == 0 && written % batch != 0)
        reports.push_back(written);
    return reports;
}

// One frame per call: read a whole frame or fail, silence the sample of the
// channel, write the frame.
Result oneFrameAtATimeCopy(const Bytes& samples, std::uint32_t dataSize, const Layout& layout)
{
    const std::size_t sampleSize = wavSampleBytes(layout.bitsPerSample);
    const std::size_t frameSize = 2 * sampleSize;
    const std::uint8_t silence = silenceOf(layout);
    const std::uint64_t frames = dataSize / frameSize;
    Result r{0, {}, {}, {}};
    for (std::uint64_t f = 0; f < frames; ++f) {
        const std::size_t at = static_cast<std::size_t>(f) * frameSize;
        if (at + frameSize > samples.size()) {
            r.status = -1;
            break;
        }
        Bytes frame(samples.begin() + at, samples.begin() + at + frameSize);
        for (std::size_t i = 0; i < sampleSize; ++i)
            frame[wavChannelIndex(layout.channel) * sampleSize + i] = silence;
        r.out.insert(r.out.end(), frame.begin(), frame.end());
    }
    return r;
}

Result frameLoopRun(BatchSilenceFn loop, const Bytes& samples, std::uint32_t dataSize,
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
    Result r{-2, {}, {}, {}};
    const WavInfo info = wavInfo(200, layout.bitsPerSample, kDataOffset, dataSize);
    const CopyProgress progress = {reportKeep, nullptr, &r};
    if (in != nullptr && out != nullptr && loop == nullptr)
        r.status = wavDataWrite(in, out, info, layout.channel, progress);
    else if (in != nullptr && out != nullptr && std::fseek(in, kDataOffset, SEEK_SET) == 0)
        r.status = framesCopy(loop, in, out, info, layout.channel, progress);
    if (in != nullptr)
        std::fclose(in);
    if (out != nullptr)
        std::fclose(out);
    r.out = fileRead(outPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    return r;
}

// With loop null, the copy as the tool runs it, with the fastest loop. Its
// watcher is told of each batch, against the whole frames of the declared
// size.
void expectSameAsOneFrameAtATime(BatchSilenceFn loop, const Bytes& samples,
                                 std::uint32_t dataSize, const Layout& layout)
{
    const Result expected = oneFrameAtATimeCopy(samples, dataSize, layout);
    const Result got = frameLoopRun(loop, samples, dataSize, layout);
    EXPECT_EQ(got.status, expected.status);
    EXPECT_EQ(got.reported, reportsExpected(got, layout));
    const std::uint64_t frameSize = static_cast<std::uint64_t>(frameSizeOf(layout));
    const std::vector<std::uint64_t> total(got.totals.size(), dataSize / frameSize * frameSize);
    EXPECT_EQ(got.totals, total);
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

class FrameBatching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(FrameBatching, WritesWhatOneFrameAtATimeWrites)
{
    const Layout& layout = std::get<1>(GetParam());
    const Extent& extent = std::get<2>(GetParam());
    const Bytes samples = samplesMake(spanBytes(extent.present, layout));
    const auto dataSize = static_cast<std::uint32_t>(spanBytes(extent.declared, layout));
    expectSameAsOneFrameAtATime(std::get<0>(GetParam()).batchSilence, samples, dataSize, layout);
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndShortReads, FrameBatching,
    ::testing::Combine(::testing::ValuesIn(loopsThatRun()), ::testing::ValuesIn(kLayouts),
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
        const WavInfo info = wavInfo(200, layout.bitsPerSample, 0, 3 * kBatch);
        EXPECT_EQ(wavDataWrite(in, out, info, layout.channel, {}), -1);
        std::fclose(in);
        std::clearerr(out);
    }
    std::fclose(out);
}

}  // namespace
