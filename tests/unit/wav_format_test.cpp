#include "wav/wav_format.h"

#include <gtest/gtest.h>

namespace {

WavInfo sized(std::uint16_t bitsPerSample, std::int32_t dataSize)
{
    return {8000, bitsPerSample, 44, dataSize};
}

TEST(FrameCount, TakesTheSizeAsUnsignedAndDropsAPartialFrame)
{
    EXPECT_EQ(wavFrameCount(sized(8, 7)), 3u);
    EXPECT_EQ(wavFrameCount(sized(16, 7)), 1u);
    EXPECT_EQ(wavFrameCount(sized(8, -1)), 0x7FFFFFFFu);
    EXPECT_EQ(wavFrameCount(sized(16, -1)), 0x3FFFFFFFu);
    EXPECT_EQ(wavFrameCount(sized(16, INT32_MIN)), 0x20000000u);
}

TEST(WholeFrameDataSize, IsTheWholeFramesBytesAsStored)
{
    EXPECT_EQ(wavWholeFrameDataSize(sized(8, 7)), 6);
    EXPECT_EQ(wavWholeFrameDataSize(sized(16, 7)), 4);
    EXPECT_EQ(wavWholeFrameDataSize(sized(16, -1)), -4);
    EXPECT_EQ(wavWholeFrameDataSize(sized(8, -1)), -2);
    EXPECT_EQ(wavWholeFrameDataSize(sized(16, INT32_MIN)), INT32_MIN);
}

// Unsigned 8-bit samples are silent at 128, signed 16-bit ones at 0.
TEST(SilenceByte, OfEachWidth)
{
    EXPECT_EQ(wavSilenceByte(8), 0x80);
    EXPECT_EQ(wavSilenceByte(16), 0x00);
}

}  // namespace
