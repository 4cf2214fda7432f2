#include "convert/frame_copy.h"

#include <cstddef>

#include "wav/file_io.h"

namespace {

constexpr std::size_t kFrame8Size = 2;
constexpr std::size_t kFrame16Size = 4;
constexpr std::uint8_t kSilence8 = 0x80;  // unsigned 8-bit samples centre on 128

// Frames move in batches through one fixed buffer, so memory use does not
// depend on the file size. A multiple of both frame sizes.
constexpr std::size_t kBatchBytes = 64 * 1024;

void silence8(std::uint8_t* frames, std::size_t count, int channel)
{
    for (std::size_t i = 0; i < count; ++i)
        frames[i * kFrame8Size + channel] = kSilence8;
}

void silence16(std::uint8_t* frames, std::size_t count, int channel)
{
    const std::size_t first = static_cast<std::size_t>(channel) * 2;
    for (std::size_t i = 0; i < count; ++i) {
        frames[i * kFrame16Size + first] = 0;
        frames[i * kFrame16Size + first + 1] = 0;
    }
}

// Copies frameCount frames of frameSize bytes. A short read still writes
// every whole frame it got before failing, as a frame-by-frame copy would.
int framesCopy(std::FILE* in, std::FILE* out, std::uint32_t frameCount, std::size_t frameSize,
               int channel, void (*silence)(std::uint8_t*, std::size_t, int))
{
    static_assert(kBatchBytes % kFrame8Size == 0 && kBatchBytes % kFrame16Size == 0,
                  "a batch holds whole frames");
    std::uint8_t batch[kBatchBytes];
    const std::size_t framesPerBatch = kBatchBytes / frameSize;
    std::uint32_t remaining = frameCount;
    while (remaining > 0) {
        const std::size_t wanted = remaining < framesPerBatch ? remaining : framesPerBatch;
        const std::size_t got = std::fread(batch, frameSize, wanted, in);
        silence(batch, got, channel);
        if (got > 0 && std::fwrite(batch, frameSize, got, out) != got)
            return -1;
        if (got != wanted)
            return -1;
        remaining -= static_cast<std::uint32_t>(got);
    }
    return 0;
}

}  // namespace

std::uint32_t wavFrameCount(std::int32_t dataSize, std::uint16_t bytesPerSample)
{
    const unsigned shift = bytesPerSample == 1 ? 1 : 2;
    return static_cast<std::uint32_t>(dataSize) >> shift;
}

int wavData8Write(std::FILE* in, std::FILE* out, std::int32_t dataSize, int channel)
{
    return framesCopy(in, out, wavFrameCount(dataSize, 1), kFrame8Size, channel, silence8);
}

int wavData16Write(std::FILE* in, std::FILE* out, std::int32_t dataSize, int channel)
{
    return framesCopy(in, out, wavFrameCount(dataSize, 2), kFrame16Size, channel, silence16);
}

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
