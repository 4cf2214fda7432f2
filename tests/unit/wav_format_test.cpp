#include "wav/wav_format.h"

#include <gtest/gtest.h>

#include "test_util.h"

#include <cstring>

namespace {

WavInfo sized(std::uint16_t bitsPerSample, std::uint32_t dataSize)
{
    return wavInfo(8000, bitsPerSample, 44, dataSize);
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

// A header never finished: the data size 0 with samples after it and a RIFF
// size that stops at them, or the size 0xFFFFFFFF streaming recorders write.
// Completed, it declares the whole frames present, no more than a RIFF size
// can hold with the header.
TEST(UnfinishedHeader, IsTakenFromTheFileOnlyWhereTheHeaderCannotBeRight)
{
    struct Row {
        const char* name;
        std::uint32_t dataSize;
        std::uint32_t riffSize;
        std::uint64_t fileSize;
        bool unfinished;
        std::uint32_t completed;
    };
    const std::uint64_t big = 0x200000000u;
    for (const Row& r : {Row{"size 0, RIFF size 0", 0, 0, 44 + 10, true, 8},
                         Row{"size 0, RIFF size of the header alone", 0, 36, 44 + 4, true, 4},
                         Row{"size 0, RIFF size 0xFFFFFFFF", 0, 0xFFFFFFFFu, 44 + 6, true, 4},
                         Row{"size 0xFFFFFFFF", 0xFFFFFFFFu, 0xFFFFFFFFu, 44 + 7, true, 4},
                         Row{"size 0xFFFFFFFF, no samples", 0xFFFFFFFFu, 36, 44, true, 0},
                         Row{"size 0xFFFFFFFF, beyond 4 GiB", 0xFFFFFFFFu, 0, big, true,
                             0xFFFFFFD8u},
                         Row{"size 0, nothing after it", 0, 0, 44, false, 0},
                         Row{"size 0, a chunk after it that the RIFF size counts", 0, 36 + 12,
                             44 + 12, false, 0},
                         Row{"a size of its own", 4, 0, 44 + 8, false, 0}}) {
        WavInfo info = wavInfo(8000, 16, 44, r.dataSize);
        info.riffSize = r.riffSize;
        info.file.size = r.fileSize;
        EXPECT_EQ(wavHeaderUnfinished(info), r.unfinished) << r.name;
        if (r.unfinished) {
            const WavInfo completed = wavUnfinishedHeaderCompleted(info);
            EXPECT_EQ(completed.dataSize, r.completed) << r.name;
            EXPECT_TRUE(completed.headerUnfinished) << r.name;
        }
    }
}

// Unsigned 8-bit samples are silent at 128, signed 16-bit ones at 0.
TEST(SilenceByte, OfEachWidth)
{
    EXPECT_EQ(wavSilenceByte(8), 0x80);
    EXPECT_EQ(wavSilenceByte(16), 0x00);
}

}  // namespace
