/*
 * Checks the byte-level layout helpers on hand-built bytes: little-endian reads and writes, chunk
 * headers whose size decodes as signed 32 bits, the format record decoded and encoded back
 * unchanged, and the RIFF header.
 */
#include "wav/wav_layout.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

TEST(LittleEndian, FieldsRoundTripWhateverTheHost)
{
    std::uint8_t b[4] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(le16Get(b), 0x5678);
    EXPECT_EQ(le32Get(b), 0x12345678u);
    const std::uint8_t high[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(le32Get(high), 0xFFFFFFFFu);
    le32Put(b, 0xA1B2C3D4u);
    EXPECT_EQ(Bytes(b, b + 4), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
    le16Put(b, 0xBEEF);
    EXPECT_EQ(Bytes(b, b + 2), (Bytes{0xEF, 0xBE}));
}

TEST(ChunkHeader, SizeIsReadAsSigned32Bits)
{
    struct Row {
        std::uint32_t stored;
        std::int32_t read;
    };
    // Stored sizes with the top bit set come back as two's complement negatives: 0xFFFFFFF7 reads
    // as -9 and 0xFFFFFFFF as -1.
    for (const Row& r : {Row{0, 0}, Row{26, 26}, Row{0x7FFFFFFF, 0x7FFFFFFF},
                         Row{0x80000000u, INT32_MIN}, Row{0xFFFFFFF7u, -9},
                         Row{0xFFFFFFFFu, -1}}) {
        Bytes b;
        // The id holds a zero byte and one above 0x7F; the decoded id must keep all four bytes as
        // they are.
        appendChunk(&b, "L\0\xE9T", r.stored, {});
        const ChunkHeader h = chunkHeaderDecode(b.data());
        EXPECT_EQ(h.size, r.read) << r.stored;
        EXPECT_EQ(Bytes(h.id, h.id + 4), (Bytes{'L', 0, 0xE9, 'T'}));
    }
}

TEST(WavFmt, DecodesEveryFieldAtItsOffset)
{
    const Bytes rec = {0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00,
                       0x10, 0xB1, 0x02, 0x00, 0x04, 0x00, 0x10, 0x00};
    const WavFmt f = wavFmtDecode(rec.data());
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.sampleRate, 44100u);
    EXPECT_EQ(f.byteRate, 176400u);
    EXPECT_EQ(f.blockAlign, 4);
    EXPECT_EQ(f.bitsPerSample, 16);
    // Encoding the decoded record must give back the same 16 bytes, so each field is written at
    // the offset it was read from.
    std::uint8_t back[kWavFmtSize];
    wavFmtEncode(f, back);
    EXPECT_EQ(Bytes(back, back + kWavFmtSize), rec);
}

TEST(RiffHeader, DecodesIdSizeAndForm)
{
    Bytes b = {'R', 'I', 'F', 'F'};
    // Unlike a chunk header's, the RIFF size stays unsigned: 0xFFFFFFFE reads back as stored, not
    // as -2.
    appendLe32(&b, 0xFFFFFFFEu);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    const RiffHeader h = riffHeaderDecode(b.data());
    EXPECT_TRUE(fourccEqual(h.id, kRiffId));
    EXPECT_TRUE(fourccEqual(h.form, kWaveId));
    EXPECT_FALSE(fourccEqual(h.form, kRiffId));
    EXPECT_EQ(h.size, 0xFFFFFFFEu);
}

}  // namespace
