#include "convert/frame_copy.h"

#include "host/file_io.h"
#include "wav/wav_layout.h"

namespace {

constexpr std::uint8_t kSilence8 = 0x80;  // unsigned 8-bit samples centre on 128
constexpr std::uint8_t kSilence16Byte = 0;

static_assert(kFrameBatchBytes % kSilenceBlockSize == 0 &&
                  kSilenceWordSize % wavFrameSize(2, kStereoChannels) == 0 &&
                  kSilenceWordSize % wavFrameSize(1, kStereoChannels) == 0,
              "a batch holds whole blocks and a word whole frames");

}  // namespace

// A short read still writes every whole frame it got before failing, as a
// frame-by-frame copy would.
int framesCopy(BatchSilenceFn batchSilence, std::FILE* in, std::FILE* out,
               std::uint32_t frameCount, std::size_t frameSize, int channel, std::uint8_t silence)
{
    const SilencePattern pattern = silencePatternMake(frameSize, channel, silence);
    // Aligned to a cache line, so that no vector straddles two.
    alignas(64) std::uint8_t batch[kFrameBatchBytes];
    const std::size_t framesPerBatch = kFrameBatchBytes / frameSize;
    std::uint32_t remaining = frameCount;
    while (remaining > 0) {
        const std::size_t wanted = remaining < framesPerBatch ? remaining : framesPerBatch;
        const std::size_t got = std::fread(batch, frameSize, wanted, in);
        batchSilence(batch, got * frameSize, pattern);
        if (got > 0 && std::fwrite(batch, frameSize, got, out) != got)
            return -1;
        if (got != wanted)
            return -1;
        remaining -= static_cast<std::uint32_t>(got);
    }
    return 0;
}

std::uint32_t wavFrameCount(std::int32_t dataSize, std::uint16_t bytesPerSample)
{
    return static_cast<std::uint32_t>(dataSize) / wavFrameSize(bytesPerSample, kStereoChannels);
}

namespace {

// 8-bit frames of two unsigned bytes; silence is 0x80.
int wavData8Write(std::FILE* in, std::FILE* out, std::int32_t dataSize, int channel)
{
    return framesCopy(batchSilenceFastest(), in, out, wavFrameCount(dataSize, 1),
                      wavFrameSize(1, kStereoChannels), channel, kSilence8);
}

// 16-bit frames of two signed little-endian samples; silence is 0.
int wavData16Write(std::FILE* in, std::FILE* out, std::int32_t dataSize, int channel)
{
    return framesCopy(batchSilenceFastest(), in, out, wavFrameCount(dataSize, 2),
                      wavFrameSize(2, kStereoChannels), channel, kSilence16Byte);
}

}  // namespace

int wavDataWrite(std::FILE* in, std::FILE* out, std::int64_t dataOffset, std::int32_t dataSize,
                 std::uint16_t bytesPerSample, int channel)
{
    // A stream that cannot be positioned would be read from the wrong place.
    if (fileSeek(in, dataOffset) != 0)
        return -1;
    if (bytesPerSample == 1)
        return wavData8Write(in, out, dataSize, channel);
    return wavData16Write(in, out, dataSize, channel);
}
