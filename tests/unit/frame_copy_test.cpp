/*
 * Checks on tiny hand-written inputs that the frame copy silences exactly the chosen channel: each
 * case writes its bytes to a file, copies them with wavDataWrite and compares the output with the
 * bytes expected.
 */
#include "convert/frame_copy.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

struct FrameCase {
    const char* name;
    std::uint16_t bitsPerSample;
    Channel channel;
    Bytes in;
    Bytes expected;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameSilencing : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameSilencing, SilencesOneChannelAndKeepsTheOther)
{
    const FrameCase& c = GetParam();
    const std::string inPath = tempPath("in.raw");
    const std::string outPath = tempPath("out.raw");
    fileWrite(inPath, c.in);
    std::FILE* in = std::fopen(inPath.c_str(), "rb");
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    // The samples start at offset 0 and the declared size is the input's length, so every frame is
    // whole and present and the copy must return 0; in eightBitRight, 4 bytes make two 2-byte
    // frames, and bytes 1 and 3 become the 8-bit silence 0x80.
    const WavInfo info = wavInfo(200, c.bitsPerSample, 0, static_cast<std::uint32_t>(c.in.size()));
    const int status = wavDataWrite(in, out, info, c.channel, {});
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fileRead(outPath), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, FrameSilencing,
    ::testing::Values(
        FrameCase{"eightBitRight", 8, Channel::right, {0x10, 0x20, 0x30, 0x40},
                  {0x10, 0x80, 0x30, 0x80}},
        FrameCase{"eightBitLeft", 8, Channel::left, {0x00, 0xFF}, {0x80, 0xFF}},
        FrameCase{"sixteenBitLeft", 16, Channel::left, {0x34, 0x12, 0xCD, 0xAB},
                  {0x00, 0x00, 0xCD, 0xAB}},
        FrameCase{"sixteenBitRight", 16, Channel::right, {0x34, 0x12, 0xCD, 0xAB},
                  {0x34, 0x12, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
