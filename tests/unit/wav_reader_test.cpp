#include "wav/wav_reader.h"

#include <gtest/gtest.h>

#include "test_util.h"
#include "text/messages.h"

namespace {

struct ReadResult {
    int status;
    WavInfo info;
    std::string out;
    std::string err;
};

// Runs the reader on a file of these bytes (or on a path that names no
// file), its output captured. Whatever the outcome, it must leave open no
// descriptor it opened.
ReadResult readHeaderAt(const std::string& path)
{
    ReadResult r = {-2, {}, {}, {}};
    const std::string before = openDescriptors();
    captureStart(stdout);
    captureStart(stderr);
    r.status = wavHeaderRead(textStreamsShiftJis(), path.c_str(), &r.info);
    std::fflush(stdout);
    r.out = captureEnd(stdout);
    r.err = captureEnd(stderr);
    EXPECT_EQ(openDescriptors(), before) << "descriptors after wavHeaderRead";
    return r;
}

ReadResult readHeader(const Bytes& file)
{
    const std::string path = tempPath("in.wav");
    fileWrite(path, file);
    return readHeaderAt(path);
}

Bytes riffWave(const Bytes& body)
{
    Bytes b = {'R', 'I', 'F', 'F'};
    appendLe32(&b, static_cast<std::uint32_t>(body.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(HeaderRead, CanonicalFileGivesOffset44AndTheDeclaredSize)
{
    const ReadResult r = readHeader(canonicalWav(16, 44100, Bytes(400, 1)));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.info.sampleRate, 44100u);
    EXPECT_EQ(r.info.bitsPerSample, 16);
    EXPECT_EQ(r.info.dataOffset, 44);
    EXPECT_EQ(r.info.dataSize, 400);
    EXPECT_EQ(r.err, "");
}

TEST(HeaderRead, StepsExactlyBySizeWithoutPadAndFindsTheData)
{
    // LIST of odd size 7 and no pad byte, then "fmt " of 18 with an
    // extension, then "data": payload at 12 + (8 + 7) + (8 + 18) + 8.
    Bytes body;
    appendChunk(&body, "LIST", 7, Bytes(7, 'x'));
    Bytes fmt = fmtRecord(1, 2, 8000, 8);
    fmt.insert(fmt.end(), {0, 0});
    appendChunk(&body, "fmt ", 18, fmt);
    appendChunk(&body, "data", 0x80000000u, Bytes(4, 0));
    const ReadResult r = readHeader(riffWave(body));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.info.sampleRate, 8000u);
    EXPECT_EQ(r.info.bitsPerSample, 8);
    EXPECT_EQ(r.info.dataOffset, 12 + 15 + 26 + 8);
    EXPECT_EQ(r.info.dataSize, INT32_MIN);
}

TEST(HeaderRead, LaterFmtOverridesEarlier)
{
    Bytes body;
    appendChunk(&body, "fmt ", 16, fmtRecord(1, 2, 8000, 8));
    appendChunk(&body, "fmt ", 16, fmtRecord(1, 2, 48000, 16));
    appendChunk(&body, "data", 4, Bytes(4, 0));
    const ReadResult r = readHeader(riffWave(body));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.info.sampleRate, 48000u);
    EXPECT_EQ(r.info.bitsPerSample, 16);
}

struct FailureRow {
    const char* name;
    Bytes file;
    std::string err;     // the exact bytes on standard error
    std::string outEnd;  // how standard output ends: a refusal's two lines
};

Bytes withFmt(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits)
{
    Bytes body;
    appendChunk(&body, "fmt ", 16, fmtRecord(tag, channels, 8000, bits));
    appendChunk(&body, "data", 4, Bytes(4, 0));
    return riffWave(body);
}

Bytes hugeChunkThenFmt(std::uint32_t size)
{
    Bytes body;
    appendChunk(&body, "JUNK", size, Bytes(4, 0));
    appendChunk(&body, "fmt ", 16, fmtRecord(1, 2, 8000, 16));
    appendChunk(&body, "data", 4, Bytes(4, 0));
    return riffWave(body);
}

// What the tool writes to a pipe: the Shift_JIS form.
#define SJ(message) MSG_SHIFT_JIS(message)

// A refusal of the format as standard output ends with it: the heading that
// names what is refused, then the line with the value the file holds (a
// non-negative int, as each of those lines prints).
std::string refusal(const char* heading, const char* valueLine, int value)
{
    char line[512];
    std::snprintf(line, sizeof line, valueLine, value);
    return std::string(heading) + line;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each way the reader can fail, and the one message (or none: a refusal is
// reported on standard output, where the report ends with it; a record cut
// short not at all) it gives.
TEST(HeaderRead, EveryFailureReturnsMinusOne)
{
    Bytes cutFmt;
    appendChunk(&cutFmt, "fmt ", 16, Bytes(10, 1));
    Bytes fmtOnly;
    appendChunk(&fmtOnly, "fmt ", 16, fmtRecord(1, 2, 8000, 16));
    const FailureRow rows[] = {
        {"empty", {}, formatted(SJ(MSG_SHORT_RIFF_HEADER), 0), ""},
        {"five bytes", Bytes{'R', 'I', 'F', 'F', 0}, formatted(SJ(MSG_SHORT_RIFF_HEADER), 5),
         ""},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, SJ(MSG_NOT_RIFF),
         ""},
        {"not WAVE", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'X'}, SJ(MSG_NOT_WAVE),
         ""},
        {"mono", withFmt(1, 1, 16), "", refusal(SJ(MSG_NOT_STEREO), SJ(MSG_CHANNEL_COUNT), 1)},
        {"float", withFmt(3, 2, 32), "", refusal(SJ(MSG_NOT_PCM), SJ(MSG_FORMAT_TAG), 3)},
        {"24-bit", withFmt(1, 2, 24), "", refusal(SJ(MSG_NOT_8_OR_16_BITS), SJ(MSG_BITS), 24)},
        {"fmt cut short", riffWave(cutFmt), "", ""},
        {"no chunks", riffWave({}), SJ(MSG_NO_FMT_CHUNK), ""},
        {"negative size before fmt", hugeChunkThenFmt(0xFFFFFFF7u), SJ(MSG_NO_FMT_CHUNK), ""},
        {"fmt but no data", riffWave(fmtOnly), SJ(MSG_NO_DATA_CHUNK), ""},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ReadResult r = readHeader(row.file);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, row.err);
        EXPECT_TRUE(endsWith(r.out, row.outEnd)) << r.out;
    }
    const std::string missing = tempPath("nothere.wav");
    const ReadResult r = readHeaderAt(missing);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, formatted(SJ(MSG_READER_OPEN_FAILED), missing));
}

TEST(FmtCheck, CutShortRecordFailsWithoutAWord)
{
    const std::string path = tempPath("fmt.bin");
    fileWrite(path, Bytes(15, 2));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    WavFmt fmt;
    captureStart(stdout);
    EXPECT_EQ(wavFmtCheck(textStreamsShiftJis(), in, &fmt), -1);
    EXPECT_EQ(captureEnd(stdout), "");
    std::fclose(in);
}

}  // namespace
