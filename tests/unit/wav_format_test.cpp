#include "wav/wav_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

WavInfo sized(std::uint16_t bitsPerSample, std::uint32_t dataSize)
{
    return {8000, bitsPerSample, 44, dataSize, {}};
}

// Sizes with the top bit set are large, never negative.
TEST(FrameCount, DropsAPartialFrameOfAnySize)
{
    EXPECT_EQ(wavFrameCount(sized(8, 7)), 3u);
    EXPECT_EQ(wavFrameCount(sized(16, 7)), 1u);
    EXPECT_EQ(wavFrameCount(sized(8, 0xFFFFFFFFu)), 0x7FFFFFFFu);
    EXPECT_EQ(wavFrameCount(sized(16, 0xFFFFFFFFu)), 0x3FFFFFFFu);
    EXPECT_EQ(wavFrameCount(sized(16, 0x80000000u)), 0x20000000u);
}

TEST(WholeFrameDataSize, IsTheWholeFramesBytes)
{
    EXPECT_EQ(wavWholeFrameDataSize(sized(8, 7)), 6u);
    EXPECT_EQ(wavWholeFrameDataSize(sized(16, 7)), 4u);
    EXPECT_EQ(wavWholeFrameDataSize(sized(16, 0xFFFFFFFFu)), 0xFFFFFFFCu);
    EXPECT_EQ(wavWholeFrameDataSize(sized(8, 0xFFFFFFFFu)), 0xFFFFFFFEu);
    EXPECT_EQ(wavWholeFrameDataSize(sized(16, 0x80000000u)), 0x80000000u);
}

// The extensible record's PCM: the PCM sub-format in a whole extension,
// valid bits no more than the sample's.
TEST(FmtExtension, IsPcmOnlyWithThePcmSubFormat)
{
    const WavFmt fmt = {kFormatTagExtensible, 2, 8000, 32000, 4, 16};
    // 00000003-0000-0010-8000-00AA00389B71: IEEE float.
    const std::uint8_t kFloat[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                     0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    struct Row {
        const char* name;
        std::uint16_t size;
        std::uint16_t validBits;
        const std::uint8_t* subFormat;
        bool pcm;
    };
    for (const Row& r : {Row{"PCM, all bits valid", 22, 16, kSubFormatPcm, true},
                         Row{"PCM, fewer bits valid", 22, 12, kSubFormatPcm, true},
                         Row{"PCM, no valid bits named", 22, 0, kSubFormatPcm, true},
                         Row{"PCM, more bits valid than the sample holds", 22, 20,
                             kSubFormatPcm, false},
                         Row{"PCM, an extension cut short", 20, 16, kSubFormatPcm, false},
                         Row{"float", 22, 16, kFloat, false}}) {
        WavFmtExtension e = {r.size, r.validBits, 3, {}};
        std::memcpy(e.subFormat, r.subFormat, sizeof e.subFormat);
        EXPECT_EQ(wavFmtExtensionIsPcm(fmt, e), r.pcm) << r.name;
    }
}

// Unsigned 8-bit samples are silent at 128, signed 16-bit ones at 0.
TEST(SilenceByte, OfEachWidth)
{
    EXPECT_EQ(wavSilenceByte(8), 0x80);
    EXPECT_EQ(wavSilenceByte(16), 0x00);
}

}  // namespace
