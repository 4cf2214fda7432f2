/*
 * Runs wavHeaderRead on temporary files built from bytes and checks its status, the WavInfo it
 * fills and the exact text it writes to standard output and standard error. riffWave wraps a chunk
 * body in a RIFF/WAVE header, while fmtChunk, extensibleFmtChunk and withData build the bodies.
 * The expected report is assembled from the same Shift_JIS message formats through printed,
 * fmtReport and refused, after the title that readHeaderAt formats for the path. Every read is
 * also checked for descriptors it leaves open.
 */
#include "wav/wav_reader.h"

#include <gtest/gtest.h>

#include <cstdarg>

#include "test_util.h"
#include "text/messages.h"

namespace {

struct ReadResult {
    Failure status;
    WavInfo info;
    std::string out;
    std::string err;
    std::string title;  // the report's title for the file read
};

// Runs the reader on a file of these bytes (or on a path that names no
// file), its output captured. Whatever the outcome, it must leave open no
// descriptor it opened.
ReadResult readHeaderAt(const std::string& path)
{
    ReadResult r = {Failure::other, {}, {}, {}, {}};
    // Listed before the capture starts, so the comparison after the read sees only descriptors the
    // reader itself left open.
    const std::string before = openDescriptors();
    captureStart(stdout);
    captureStart(stderr);
    r.status = wavHeaderRead(textStreamsShiftJis(), path.c_str(), &r.info);
    // Flushed before the capture ends, so report text still held in the stream's buffer is counted
    // in out.
    std::fflush(stdout);
    r.out = captureEnd(stdout);
    r.err = captureEnd(stderr);
    EXPECT_EQ(openDescriptors(), before) << "descriptors after wavHeaderRead";
    char title[1024];
    // The title line opens standard output on every read of an existing file, refused and
    // cut-short ones included.
    std::snprintf(title, sizeof title, MSG_SHIFT_JIS(MSG_REPORT_TITLE), path.c_str());
    r.title = title;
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
    // The RIFF size counts the form id "WAVE" with the body, so an empty body gives 4.
    appendLe32(&b, static_cast<std::uint32_t>(body.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(HeaderRead, CanonicalFileGivesOffset44AndTheDeclaredSize)
{
    const ReadResult r = readHeader(canonicalWav(16, 44100, Bytes(400, 1)));
    EXPECT_EQ(r.status, Failure::none);
    EXPECT_EQ(r.info.sampleRate, 44100u);
    EXPECT_EQ(r.info.bitsPerSample, 16);
    EXPECT_EQ(r.info.dataOffset, 44);
    EXPECT_EQ(r.info.dataSize, 400u);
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
    // Declared far beyond the 4 bytes present and with the top bit set: the reader reports it as
    // declared, as the unsigned 0x80000000.
    appendChunk(&body, "data", 0x80000000u, Bytes(4, 0));
    const ReadResult r = readHeader(riffWave(body));
    EXPECT_EQ(r.status, Failure::none);
    EXPECT_EQ(r.info.sampleRate, 8000u);
    EXPECT_EQ(r.info.bitsPerSample, 8);
    // 12 + 15 + 26 + 8 = 61.
    EXPECT_EQ(r.info.dataOffset, 12 + 15 + 26 + 8);
    EXPECT_EQ(r.info.dataSize, 0x80000000u);
}

// Of two format records, the values of the second are reported.
TEST(HeaderRead, LaterFmtOverridesEarlier)
{
    Bytes body;
    appendChunk(&body, "fmt ", 16, fmtRecord(1, 2, 8000, 8));
    appendChunk(&body, "fmt ", 16, fmtRecord(1, 2, 48000, 16));
    appendChunk(&body, "data", 4, Bytes(4, 0));
    const ReadResult r = readHeader(riffWave(body));
    EXPECT_EQ(r.status, Failure::none);
    EXPECT_EQ(r.info.sampleRate, 48000u);
    EXPECT_EQ(r.info.bitsPerSample, 16);
}

// What the tool writes to a pipe: the Shift_JIS form.
#define SJ(message) MSG_SHIFT_JIS(message)

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf into 1024 bytes; longer text comes back cut at 1023 characters.
std::string printed(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The report's six lines of a record fmtRecord makes.
std::string fmtReport(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits)
{
    // Example: 2 channels of 16 bits give a block of 4 and a byte rate of 32000.
    const unsigned blockAlign = channels * (bits / 8u);
    return printed(SJ(MSG_FMT_FORMAT_TAG), unsigned{tag}) +
           printed(SJ(MSG_FMT_CHANNELS), unsigned{channels}) +
           printed(SJ(MSG_FMT_SAMPLE_RATE), 8000ul) +
           printed(SJ(MSG_FMT_BYTE_RATE), 8000ul * blockAlign) +
           printed(SJ(MSG_FMT_BLOCK_ALIGN), blockAlign) +
           printed(SJ(MSG_FMT_BITS), unsigned{bits});
}

// A format record of 16 bytes, or of 40 in the extensible form (tag
// 0xFFFE) with this sub-format and number of valid bits.
Bytes fmtChunk(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits)
{
    Bytes body;
    appendChunk(&body, "fmt ", 16, fmtRecord(tag, channels, 8000, bits));
    return body;
}

Bytes extensibleFmtChunk(std::uint16_t bits, const std::uint8_t* subFormat,
                         std::uint16_t validBits)
{
    // 16 bytes of base record, then 2 of extension size, 2 of valid bits, 4 of channel mask and 16
    // of sub-format: 40 in all, with the extension size 22.
    Bytes record = fmtRecord(kFormatTagExtensible, 2, 8000, bits);
    appendLe16(&record, 22);
    appendLe16(&record, validBits);
    appendLe32(&record, 3);  // front left and right
    record.insert(record.end(), subFormat, subFormat + 16);
    Bytes body;
    appendChunk(&body, "fmt ", 40, record);
    return body;
}

Bytes withData(Bytes body)
{
    // A data chunk of 4 zero bytes, which satisfies the reader's need for a data chunk after the
    // format record.
    appendChunk(&body, "data", 4, Bytes(4, 0));
    return body;
}

// 00000003-0000-0010-8000-00AA00389B71: IEEE float.
const std::uint8_t kSubFormatFloat[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                          0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

TEST(HeaderRead, ExtensiblePcmIsReadAsPcm)
{
    for (std::uint16_t bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const ReadResult r =
            readHeader(riffWave(withData(extensibleFmtChunk(bits, kSubFormatPcm, bits))));
        EXPECT_EQ(r.status, Failure::none);
        EXPECT_EQ(r.info.sampleRate, 8000u);
        EXPECT_EQ(r.info.bitsPerSample, bits);
        // 12 of RIFF header, 8 + 40 for the format chunk and 8 for the data chunk's header: 68.
        EXPECT_EQ(r.info.dataOffset, 12 + 48 + 8);
        EXPECT_EQ(r.info.dataSize, 4u);
        EXPECT_EQ(r.err, "");
        // The title, the format chunk's line with its size as a long, six field lines, then the
        // data chunk's line.
        EXPECT_EQ(r.out, r.title + printed(SJ(MSG_FMT_CHUNK), 40l) +
                             fmtReport(kFormatTagExtensible, 2, bits) +
                             printed(SJ(MSG_DATA_CHUNK), 4l));
    }
}

struct FailureRow {
    const char* name;
    Failure why;
    Bytes file;
    std::string err;  // the exact bytes on standard error
    std::string out;  // and on standard output, after the report's title
};

// The JUNK chunk declares size but holds 4 bytes; the fmt and data chunks follow it.
Bytes hugeChunkThenFmt(std::uint32_t size)
{
    Bytes body;
    appendChunk(&body, "JUNK", size, Bytes(4, 0));
    appendChunk(&body, "fmt ", 16, fmtRecord(1, 2, 8000, 16));
    appendChunk(&body, "data", 4, Bytes(4, 0));
    return riffWave(body);
}

// The report of one format record, up to and with its refusal: the heading
// that names what is refused, then the line with the value the file holds.
std::string refused(std::uint32_t chunkSize, std::uint16_t tag, std::uint16_t channels,
                    std::uint16_t bits, const char* heading, const char* valueLine, int value)
{
    // The chunk size goes as a long, the type the chunk-size message takes.
    return printed(SJ(MSG_FMT_CHUNK), static_cast<long>(chunkSize)) +
           fmtReport(tag, channels, bits) +
           heading + printed(valueLine, value);
}

// Each way the reader can fail, and all it prints: a refusal is reported on
// standard output, where the report ends with it; a record cut short is
// not reported at all.
TEST(HeaderRead, EveryFailureReturnsMinusOne)
{
    // Declares 16 bytes but holds 10, so the file ends inside the record.
    Bytes cutFmt;
    appendChunk(&cutFmt, "fmt ", 16, Bytes(10, 1));
    Bytes cutExtension = extensibleFmtChunk(16, kSubFormatPcm, 16);
    // Dropping the last byte leaves the file ending inside the sub-format.
    cutExtension.resize(cutExtension.size() - 1);
    const std::string fmtLine16 = printed(SJ(MSG_FMT_CHUNK), 16l) + fmtReport(1, 2, 16);
    // Failures of the RIFF header or chunk walk go to standard error after only the title;
    // refusals of the format record go to standard output. An extensible record is refused as not
    // PCM, not by sample size, when its valid bits exceed the sample, when its record is 16 bytes,
    // or when the file ends inside the extension. A negative JUNK size (-9) ends the walk before
    // the fmt chunk behind it.
    const FailureRow rows[] = {
        {"empty", Failure::notWav, {}, formatted(SJ(MSG_SHORT_RIFF_HEADER), 0), ""},
        {"five bytes", Failure::notWav,
         Bytes{'R', 'I', 'F', 'F', 0}, formatted(SJ(MSG_SHORT_RIFF_HEADER), 5),
         ""},
        {"not RIFF", Failure::notWav,
         Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, SJ(MSG_NOT_RIFF),
         ""},
        {"not WAVE", Failure::notWav,
         Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'X'}, SJ(MSG_NOT_WAVE),
         ""},
        {"mono", Failure::notStereo, riffWave(withData(fmtChunk(1, 1, 16))), "",
         refused(16, 1, 1, 16, SJ(MSG_NOT_STEREO), SJ(MSG_CHANNEL_COUNT), 1)},
        {"float", Failure::compressed, riffWave(withData(fmtChunk(3, 2, 32))), "",
         refused(16, 3, 2, 32, SJ(MSG_NOT_PCM), SJ(MSG_FORMAT_TAG), 3)},
        {"24-bit", Failure::sampleSize, riffWave(withData(fmtChunk(1, 2, 24))), "",
         refused(16, 1, 2, 24, SJ(MSG_NOT_8_OR_16_BITS), SJ(MSG_BITS), 24)},
        {"extensible float", Failure::compressed,
         riffWave(withData(extensibleFmtChunk(32, kSubFormatFloat, 32))), "",
         refused(40, 0xFFFE, 2, 32, SJ(MSG_NOT_PCM), SJ(MSG_FORMAT_TAG), 0xFFFE)},
        {"extensible 24-bit PCM", Failure::sampleSize,
         riffWave(withData(extensibleFmtChunk(24, kSubFormatPcm, 24))), "",
         refused(40, 0xFFFE, 2, 24, SJ(MSG_NOT_8_OR_16_BITS), SJ(MSG_BITS), 24)},
        {"extensible PCM, more bits valid than the sample holds", Failure::compressed,
         riffWave(withData(extensibleFmtChunk(16, kSubFormatPcm, 24))), "",
         refused(40, 0xFFFE, 2, 16, SJ(MSG_NOT_PCM), SJ(MSG_FORMAT_TAG), 0xFFFE)},
        {"extensible PCM in a record of 16 bytes", Failure::compressed,
         riffWave(withData(fmtChunk(0xFFFE, 2, 16))),
         "", refused(16, 0xFFFE, 2, 16, SJ(MSG_NOT_PCM), SJ(MSG_FORMAT_TAG), 0xFFFE)},
        {"extensible PCM, the file ending inside the extension", Failure::compressed,
         riffWave(cutExtension), "",
         refused(40, 0xFFFE, 2, 16, SJ(MSG_NOT_PCM), SJ(MSG_FORMAT_TAG), 0xFFFE)},
        {"fmt cut short", Failure::cutShort, riffWave(cutFmt), "", printed(SJ(MSG_FMT_CHUNK), 16l)},
        {"no chunks", Failure::notWav, riffWave({}), SJ(MSG_NO_FMT_CHUNK), ""},
        {"negative size before fmt", Failure::notWav,
         hugeChunkThenFmt(0xFFFFFFF7u), SJ(MSG_NO_FMT_CHUNK),
         printed(SJ(MSG_OTHER_CHUNK), 'J', 'U', 'N', 'K', -9l)},
        {"fmt but no data", Failure::notWav,
         riffWave(fmtChunk(1, 2, 16)), SJ(MSG_NO_DATA_CHUNK), fmtLine16},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ReadResult r = readHeader(row.file);
        EXPECT_EQ(r.status, row.why);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.out, r.title + row.out);
    }
    // Unlike the rows above, a path naming no file prints nothing on standard output, not even the
    // title.
    const std::string missing = tempPath("nothere.wav");
    const ReadResult r = readHeaderAt(missing);
    EXPECT_EQ(r.status, Failure::unreadable);
    EXPECT_EQ(r.err, formatted(SJ(MSG_READER_OPEN_FAILED), missing));
    EXPECT_EQ(r.out, "");
}

// wavFmtCheck called directly on a stream of 15 bytes told to hold a 16-byte record: cutShort, and
// nothing printed; the stream stays the caller's to close.
TEST(FmtCheck, CutShortRecordFailsWithoutAWord)
{
    const std::string path = tempPath("fmt.bin");
    fileWrite(path, Bytes(15, 2));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    WavFmt fmt;
    captureStart(stdout);
    EXPECT_EQ(wavFmtCheck(textStreamsShiftJis(), in, 16, &fmt), Failure::cutShort);
    EXPECT_EQ(captureEnd(stdout), "");
    std::fclose(in);
}

}  // namespace
