/*
 * Applies the format rules to what the header reader found: the PCM test for an extensible record,
 * detection and completion of an unfinished header, frame counting, and the canonical output
 * header. wavUnfinishedHeaderCompleted and wavCanonicalHeader both pass their sizes through
 * wavWholeFrameDataSize, so any data size they declare covers only whole frames.
 */
#include "wav/wav_format.h"

#include <cstring>

bool wavFmtExtensionIsPcm(const WavFmt& fmt, const WavFmtExtension& extension)
{
    return extension.size >= kFmtExtSizeMin &&
           std::memcmp(extension.subFormat, kSubFormatPcm, sizeof kSubFormatPcm) == 0 &&
           extension.validBitsPerSample <= fmt.bitsPerSample;
}

namespace {

// Bytes the file holds after the "data" chunk's header.
std::uint64_t bytesAfterHeader(const WavInfo& info)
{
    const auto offset = static_cast<std::uint64_t>(info.dataOffset);
    // A data offset at or past the file's end gives 0 rather than wrapping: a 40-byte file with
    // offset 44 has no bytes after the header.
    return info.file.size > offset ? info.file.size - offset : 0;
}

constexpr std::uint32_t kStreamingSize = 0xFFFFFFFFu;

}  // namespace

bool wavHeaderUnfinished(const WavInfo& info)
{
    if (info.dataSize == kStreamingSize)
        return true;
    // For a 44-byte header with riffSize 36 and dataOffset 44, 36 + 8 = 44 <= 44, so the RIFF size
    // reaches no sample; the sum is taken in 64 bits so riffSize near 0xFFFFFFFF cannot wrap.
    const bool riffStopsAtData = info.riffSize == kStreamingSize ||
                                 std::uint64_t{info.riffSize} + kChunkHeaderSize <=
                                     static_cast<std::uint64_t>(info.dataOffset);
    return info.dataSize == 0 && bytesAfterHeader(info) > 0 && riffStopsAtData;
}

WavInfo wavUnfinishedHeaderCompleted(const WavInfo& info)
{
    // The most a data size may be so that it plus 36 still fits the 32-bit RIFF size.
    constexpr std::uint64_t kDataSizeMost = 0xFFFFFFFFu - kWavHeaderRiffSizeBase;
    const std::uint64_t present = bytesAfterHeader(info);
    WavInfo completed = info;
    completed.dataSize = static_cast<std::uint32_t>(present < kDataSizeMost ? present
                                                                              : kDataSizeMost);
    // Trims to whole frames: 1003 bytes of 16-bit stereo give 250 four-byte frames, 1000 bytes.
    completed.dataSize = wavWholeFrameDataSize(completed);
    completed.headerUnfinished = true;
    return completed;
}

std::uint32_t wavFrameCount(const WavInfo& info)
{
    return info.dataSize / wavStereoFrameSize(info.bitsPerSample);
}

std::uint32_t wavWholeFrameDataSize(const WavInfo& info)
{
    return wavFrameCount(info) * wavStereoFrameSize(info.bitsPerSample);
}

WavHeader wavCanonicalHeader(const WavInfo& info)
{
    const std::uint32_t dataSize = wavWholeFrameDataSize(info);
    const std::uint16_t blockAlign = wavStereoFrameSize(info.bitsPerSample);
    WavHeader h = {};
    fourccCopy(h.riff.id, kRiffId);
    h.riff.size = dataSize + kWavHeaderRiffSizeBase;
    fourccCopy(h.riff.form, kWaveId);
    fourccCopy(h.fmtChunk.id, kFmtId);
    h.fmtChunk.size = kWavFmtSize;
    h.fmt.formatTag = kFormatTagPcm;
    h.fmt.channels = kStereoChannels;
    h.fmt.sampleRate = info.sampleRate;
    // 16-bit stereo at 44100 Hz gives 4 * 44100 = 176400 bytes per second.
    h.fmt.byteRate = std::uint32_t{blockAlign} * info.sampleRate;
    h.fmt.blockAlign = blockAlign;
    h.fmt.bitsPerSample = info.bitsPerSample;
    fourccCopy(h.dataChunk.id, kDataId);
    h.dataChunk.size = dataSize;
    return h;
}
