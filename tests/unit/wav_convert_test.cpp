#include "convert/wav_convert.h"

#include <gtest/gtest.h>

#include "convert/frame_copy.h"
#include "test_util.h"
#include "text/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Bytes headerWritten(std::uint32_t dataSize, std::uint32_t rate, std::uint16_t bits,
                    std::int64_t* position)
{
    const std::string path = tempPath("header.wav");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    *position = wavHeaderWrite(out, wavInfo(rate, bits, 44, dataSize));
    std::fclose(out);
    return fileRead(path);
}

TEST(HeaderWrite, SixteenBitAt200Hz)
{
    std::int64_t position = 0;
    const Bytes h = headerWritten(400, 200, 16, &position);
    Bytes want = {'R', 'I', 'F', 'F'};
    appendLe32(&want, 436);
    want.insert(want.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    appendLe32(&want, 16);
    want.insert(want.end(), {1, 0, 2, 0});
    appendLe32(&want, 200);
    appendLe32(&want, 800);
    want.insert(want.end(), {4, 0, 16, 0, 'd', 'a', 't', 'a'});
    appendLe32(&want, 400);
    EXPECT_EQ(position, 44);
    EXPECT_EQ(h, want);
}

// The header declares the whole frames of the input's declared size.
TEST(HeaderWrite, ComputedFieldsAndWrappingRiffSize)
{
    struct Row {
        std::uint32_t dataSize;
        std::uint32_t rate;
        std::uint16_t bits;
        std::uint32_t riffSize, byteRate;
        std::uint16_t blockAlign;
        std::uint32_t declared;
    };
    for (const Row& r : {Row{0, 200, 8, 36, 400, 2, 0},
                         Row{0xFFFFFFFCu, 44100, 16, 32, 176400, 4, 0xFFFFFFFCu},
                         Row{0x80000000u, 0xFFFFFFFFu, 16, 0x80000024u, 0xFFFFFFFCu, 4,
                             0x80000000u},
                         Row{7, 200, 16, 40, 800, 4, 4}, Row{7, 200, 8, 42, 400, 2, 6},
                         Row{0xFFFFFFFFu, 8000, 16, 0x20u, 32000, 4, 0xFFFFFFFCu}}) {
        std::int64_t position = 0;
        const Bytes h = headerWritten(r.dataSize, r.rate, r.bits, &position);
        ASSERT_EQ(h.size(), 44u);
        EXPECT_EQ(readLe32(h, 4), r.riffSize) << r.dataSize;
        EXPECT_EQ(readLe32(h, 28), r.byteRate) << r.rate;
        EXPECT_EQ(readLe16(h, 32), r.blockAlign);
        EXPECT_EQ(readLe32(h, 40), r.declared) << r.dataSize;
    }
}

TEST(HeaderWrite, PositionIsNot44WhenTheWriteFails)
{
    const std::string path = tempPath("readonly.wav");
    fileWrite(path, {});
    std::FILE* out = std::fopen(path.c_str(), "rb");  // a stream that cannot be written
    EXPECT_NE(wavHeaderWrite(out, wavInfo(200, 16, 44, 0)), 44);
    std::fclose(out);
}

TEST(DataWrite, ShortReadWritesTheWholeFramesThenFails)
{
    // Declared 16 bytes, 10 present: two whole 16-bit frames, then the failure.
    const std::string inPath = tempPath("short.raw");
    const std::string outPath = tempPath("short.out");
    fileWrite(inPath, {9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::FILE* in = std::fopen(inPath.c_str(), "rb");
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    EXPECT_EQ(wavDataWrite(in, out, wavInfo(200, 16, 2, 16), Channel::right, {}), -1);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(fileRead(outPath), (Bytes{1, 2, 0, 0, 5, 6, 0, 0}));
}

struct ConvertResult {
    int status;
    std::string err;
    Failure why;
};

// The conversion's end as a status: 0 written, -1 failed, 1 the new
// output's name taken.
int endStatus(ConversionEnd end)
{
    if (end.output == OutputEnd::written)
        return 0;
    return end.output == OutputEnd::failed ? -1 : 1;
}

// What the header read finds of the input: its identity (none when it is
// not a file that opens).
WavInfo inputInfo(const std::string& inPath, std::uint16_t bits, std::uint32_t dataSize)
{
    WavInfo info = wavInfo(200, bits, 44, dataSize);
    if (std::FILE* in = inputFileOpen(inPath.c_str(), &info.file))
        std::fclose(in);
    return info;
}

ConvertResult convertRun(const std::string& inPath, const std::string& outPath,
                         const WavInfo& info)
{
    const std::string before = openDescriptors();
    captureStart(stderr);
    const ConversionRequest request = {inPath.c_str(), outPath.c_str(),
                                       OutputMode::replaceOrCreate, Channel::left, false, {}};
    const ConversionEnd end = wavConvert(textStreamsShiftJis(), request, info);
    ConvertResult r = {endStatus(end), captureEnd(stderr), end.failure};
    EXPECT_EQ(openDescriptors(), before) << "descriptors after wavConvert";
    return r;
}

// Runs the conversion pass on the input as the header read finds it now,
// with standard error captured. Whatever the outcome, it must leave open no
// descriptor it opened.
ConvertResult convertRun(const std::string& inPath, const std::string& outPath,
                         std::uint16_t bits, std::uint32_t dataSize)
{
    return convertRun(inPath, outPath, inputInfo(inPath, bits, dataSize));
}

TEST(Convert, WritesHeaderAndSilencedFramesAndDropsAPartialFrame)
{
    const std::string inPath = tempPath("conv.wav");
    const std::string outPath = tempPath("conv-out.wav");
    // 8-bit, declared 5 bytes: two whole frames; the header declares 4.
    fileWrite(inPath, canonicalWav(8, 200, {0x10, 0x20, 0x30, 0x40, 0x50}));
    const ConvertResult r = convertRun(inPath, outPath, 8, 5);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    Bytes want = canonicalWav(8, 200, {0x80, 0x20, 0x80, 0x40});
    EXPECT_EQ(fileRead(outPath), want);
}

// A watcher of the copy hears of each batch, then that the copy stopped,
// once, before any word about it: here the stop writes a mark on the
// captured standard error, ahead of the failure's message.
struct Watched {
    int reports;
    std::uint64_t lastDone;
};

void reportCount(void* watcher, std::uint64_t done, std::uint64_t)
{
    Watched* w = static_cast<Watched*>(watcher);
    ++w->reports;
    w->lastDone = done;
}

void stoppedMark(void*)
{
    std::fputs("|stopped|", stderr);
}

TEST(Convert, TellsItsWatcherOfEachBatchThenOfTheStopBeforeAnyWord)
{
    const std::string inPath = tempPath("watched.wav");
    const std::string outPath = tempPath("watched-out.wav");
    const std::uint32_t batch = static_cast<std::uint32_t>(kFrameBatchBytes);
    struct Row {
        const char* name;
        std::uint32_t present, declared;
        int reports;
        std::uint64_t lastDone;
        std::string err;
    } const rows[] = {
        {"whole", 2 * batch + 8, 2 * batch + 8, 3, 2 * batch + 8, "|stopped|"},
        {"cut short in the third batch", 2 * batch + 8, 3 * batch, 2, 2 * batch,
         std::string("|stopped|") + MSG_SHIFT_JIS(MSG_DATA_WRITE_FAILED)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fileWrite(inPath, canonicalWav(16, 200, Bytes(r.present, 0x11)));
        const WavInfo info = inputInfo(inPath, 16, r.declared);
        Watched watched = {0, 0};
        const ConversionRequest request = {inPath.c_str(), outPath.c_str(),
                                           OutputMode::replaceOrCreate, Channel::left, false,
                                           {reportCount, stoppedMark, &watched}};
        captureStart(stderr);
        wavConvert(textStreamsShiftJis(), request, info);
        EXPECT_EQ(captureEnd(stderr), r.err);
        EXPECT_EQ(watched.reports, r.reports);
        EXPECT_EQ(watched.lastDone, r.lastDone);
    }
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
}

// The input is opened a second time for the copy. Should its name now
// stand for something that is not a regular file (a directory, which fopen
// would open), or for nothing (the input removed since the header was read:
// a name that stands for nothing cannot be the output, so the pass goes
// on), the copy's open reports the failure and just the header is kept.
TEST(Convert, SecondOpenOfTheInputFailsOnWhatIsNoLongerARegularFile)
{
    const std::string dir = tempPath("gone");
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    struct Row {
        const char* name;
        std::string inPath;
    };
    const Row rows[] = {
        {"a directory", dir},
        {"nothing: removed since the header was read", tempPath("removed.wav")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string outPath = tempPath("reopen-out.wav");
        const ConvertResult r = convertRun(row.inPath, outPath, 16, 8);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, formatted(MSG_SHIFT_JIS(MSG_OPEN_FAILED), row.inPath));
        EXPECT_EQ(r.why, Failure::unreadable);
        EXPECT_EQ(fileRead(outPath).size(), 44u);
    }
}

// The copy opens the input again and must find the file whose header was
// read, as it was: one put in its place (as an editor saves, by renaming a
// new file over it), or the file itself written to since, fails the pass,
// and just the header is kept.
TEST(Convert, SecondOpenOfTheInputFailsOnAFileChangedSinceTheHeaderRead)
{
    const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string inPath = tempPath("changed.wav");
    const std::string other = tempPath("changed-new.wav");
    struct Row {
        const char* name;
        void (*change)(const std::string& inPath, const std::string& other);
    };
    const Row rows[] = {
        {"another file renamed over it, of the same size",
         [](const std::string& in, const std::string& o) {
             fileWrite(o, canonicalWav(8, 44100, {9, 9, 9, 9, 9, 9, 9, 9}));
             ASSERT_EQ(std::rename(o.c_str(), in.c_str()), 0);
         }},
        {"grown", [](const std::string& in,
                     const std::string&) { fileWrite(in, canonicalWav(16, 200, Bytes(12, 1))); }},
        {"written, its size and file the same, its time not",
         [](const std::string& in, const std::string&) {
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, in.c_str(), times, 0), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fileWrite(inPath, canonicalWav(16, 200, samples));
        const WavInfo info = inputInfo(inPath, 16, 8);
        row.change(inPath, other);
        const std::string outPath = tempPath("changed-out.wav");
        const ConvertResult r = convertRun(inPath, outPath, info);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, formatted(MSG_SHIFT_JIS(MSG_INPUT_CHANGED), inPath));
        EXPECT_EQ(r.why, Failure::inUse);
        EXPECT_EQ(fileRead(outPath), canonicalWav(16, 200, {}, 8));
    }
}

// The other ways the pass fails, each reported once; on each, every stream
// opened so far is closed (convertRun checks).
TEST(Convert, EveryFailureIsReportedOnceAndClosesItsStreams)
{
    const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::string inPath = tempPath("fail-in.wav");
    fileWrite(inPath, canonicalWav(16, 200, samples));
    {
        SCOPED_TRACE("the output is the input");
        const ConvertResult r = convertRun(inPath, inPath, 16, 8);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, formatted(MSG_SHIFT_JIS(MSG_SAME_FILE), inPath));
        EXPECT_EQ(fileRead(inPath), canonicalWav(16, 200, samples));
    }
    {
        SCOPED_TRACE("the output cannot be opened");
        const std::string outPath = tempPath("nodir") + "/out.wav";
        const ConvertResult r = convertRun(inPath, outPath, 16, 8);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, formatted(MSG_SHIFT_JIS(MSG_OPEN_FAILED), outPath));
    }
    {
        SCOPED_TRACE("the copy meets the end of the input");
        const std::string outPath = tempPath("short-out.wav");
        const ConvertResult r = convertRun(inPath, outPath, 16, 40);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, MSG_SHIFT_JIS(MSG_DATA_WRITE_FAILED));
        EXPECT_EQ(r.why, Failure::cutShort);
        EXPECT_EQ(fileRead(outPath), canonicalWav(16, 200, {0, 0, 3, 4, 0, 0, 7, 8}, 40));
    }
    {
        // A FIFO has no position, so the header's cannot be 44. A reader
        // held open here lets the pass open it for writing without waiting.
        SCOPED_TRACE("the header position is not 44");
        const std::string fifo = tempPath("out.fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        const ConvertResult r = convertRun(inPath, fifo, 16, 8);
        close(reader);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, formatted(MSG_SHIFT_JIS(MSG_HEADER_WRITE_FAILED), fifo));
    }
    if (access("/dev/full", W_OK) == 0) {
        // The device takes every write into the stream's buffer and fails
        // the final flush.
        SCOPED_TRACE("the final flush fails");
        const ConvertResult r = convertRun(inPath, "/dev/full", 16, 8);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, formatted(MSG_SHIFT_JIS(MSG_OUTPUT_WRITE_FAILED), "/dev/full"));
        EXPECT_EQ(r.why, Failure::diskFull);
    }
}

}  // namespace

namespace {

// Read and write system calls this process has made, from the kernel's I/O
// accounting (/proc/self/io); -1 where there is none.
struct IoCalls {
    long long reads;
    long long writes;
};

IoCalls ioCallsNow()
{
    IoCalls c = {-1, -1};
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (f == nullptr)
        return c;
    char line[128];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::sscanf(line, "syscr: %lld", &c.reads);
        std::sscanf(line, "syscw: %lld", &c.writes);
    }
    std::fclose(f);
    return c;
}

// The calls made between two counts, less the reads that taking a count
// costs (measured here with nothing in between); writes -1 when the counts
// do not move by exactly the calls made: three unbuffered writes and three
// unbuffered reads must count as three each. Under valgrind or an
// emulator, the host's own calls add to them.
IoCalls ioCallsOverhead()
{
    const IoCalls none = {-1, -1};
    const IoCalls a = ioCallsNow();
    const IoCalls b = ioCallsNow();
    const std::string path = tempPath("count.raw");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    if (a.writes < 0 || f == nullptr)
        return none;
    std::setvbuf(f, nullptr, _IONBF, 0);
    char bytes[3] = {1, 2, 3};
    bool ok = true;
    const IoCalls c = ioCallsNow();
    for (int i = 0; i < 3; ++i)
        ok = ok && std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    const IoCalls d = ioCallsNow();
    ok = ok && std::fseek(f, 0, SEEK_SET) == 0;
    const IoCalls e = ioCallsNow();
    for (int i = 0; i < 3; ++i)
        ok = ok && std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
    const IoCalls g = ioCallsNow();
    std::fclose(f);
    std::remove(path.c_str());
    const IoCalls overhead = {b.reads - a.reads, b.writes - a.writes};
    if (!ok || overhead.writes != 0 || d.writes - c.writes != 3 ||
        g.reads - e.reads != 3 + overhead.reads)
        return none;
    return overhead;
}

// A batch goes out in one write(2), straight from the batch buffer: the
// output holds the header (one call), then one call per whole batch and one
// for the rest. Each batch is read in one call too, besides the calls that
// position the input and find its end.
TEST(Convert, WritesAndReadsEachBatchInOneCall)
{
    const std::uint32_t batch = kFrameBatchBytes;
    const struct Row {
        const char* name;
        std::uint16_t bits;
        std::uint32_t dataBytes;
        long long writes;
    } rows[] = {
        {"sixteenBitOneBatch", 16, batch, 2},
        {"sixteenBitThreeBatchesAndSomeFrames", 16, 3 * batch + 4 * 100, 5},
        {"eightBitTwoBatchesAndOneFrame", 8, 2 * batch + 2, 4},
    };
    const IoCalls overhead = ioCallsOverhead();
    if (overhead.writes < 0)
        GTEST_SKIP() << "this host does not count this process's read and write calls exactly";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string inPath = tempPath("calls.wav");
        const std::string outPath = tempPath("calls-out.wav");
        fileWrite(inPath, canonicalWav(r.bits, 200, Bytes(r.dataBytes, 0x11)));
        const IoCalls before = ioCallsNow();
        const WavInfo info = inputInfo(inPath, r.bits, r.dataBytes);
        const ConversionRequest request = {inPath.c_str(), outPath.c_str(),
                                           OutputMode::replaceOrCreate, Channel::left, false, {}};
        const int status = endStatus(wavConvert(textStreamsShiftJis(), request, info));
        const IoCalls after = ioCallsNow();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(after.writes - before.writes, r.writes);
        const long long batches = r.dataBytes / batch + (r.dataBytes % batch != 0 ? 1 : 0);
        EXPECT_LE(after.reads - before.reads - overhead.reads, batches + 2);
        EXPECT_EQ(fileRead(outPath).size(), 44u + r.dataBytes);
        std::remove(inPath.c_str());
        std::remove(outPath.c_str());
    }
}

}  // namespace
