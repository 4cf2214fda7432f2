#include "convert/frame_copy.h"

#include "host/file_io.h"
#include "wav/wav_layout.h"

static_assert(kFrameBatchBytes % kSilenceBlockSize == 0 &&
                  kSilenceWordSize % wavStereoFrameSize(16) == 0 &&
                  kSilenceWordSize % wavStereoFrameSize(8) == 0,
              "a batch holds whole blocks and a word whole frames");

// A short read still writes every whole frame it got before failing, as a
// frame-by-frame copy would.
int framesCopy(BatchSilenceFn batchSilence, std::FILE* in, std::FILE* out, const WavInfo& info,
               Channel channel, const CopyProgress& progress)
{
    const SilencePattern pattern = silencePatternMake(info.bitsPerSample, channel);
    const std::size_t frameSize = wavStereoFrameSize(info.bitsPerSample);
    // Aligned to a cache line, so that no vector straddles two.
    alignas(64) std::uint8_t batch[kFrameBatchBytes];
    const std::size_t framesPerBatch = kFrameBatchBytes / frameSize;
    std::uint32_t remaining = wavFrameCount(info);
    const std::uint64_t total = std::uint64_t{remaining} * frameSize;
    std::uint64_t done = 0;
    while (remaining > 0) {
        const std::size_t wanted = remaining < framesPerBatch ? remaining : framesPerBatch;
        const std::size_t got = std::fread(batch, frameSize, wanted, in);
        batchSilence(batch, got * frameSize, pattern);
        if (got > 0 && std::fwrite(batch, frameSize, got, out) != got)
            return -1;
        if (got != wanted)
            return -1;
        remaining -= static_cast<std::uint32_t>(got);
        done += got * frameSize;
        if (progress.report != nullptr)
            progress.report(progress.watcher, done, total);
    }
    return 0;
}

int wavDataWrite(std::FILE* in, std::FILE* out, const WavInfo& info, Channel channel,
                 const CopyProgress& progress)
{
    // A stream that cannot be positioned would be read from the wrong place.
    if (fileSeek(in, info.dataOffset) != 0)
        return -1;
    return framesCopy(batchSilenceFastest(), in, out, info, channel, progress);
}
