#include "wav/wav_format.h"

std::uint32_t wavFrameCount(const WavInfo& info)
{
    return static_cast<std::uint32_t>(info.dataSize) / wavStereoFrameSize(info.bitsPerSample);
}

std::int32_t wavWholeFrameDataSize(const WavInfo& info)
{
    // The 32 bits are what goes on disk.
    return int32FromBits(wavFrameCount(info) * wavStereoFrameSize(info.bitsPerSample));
}

WavHeader wavCanonicalHeader(const WavInfo& info)
{
    const std::int32_t dataSize = wavWholeFrameDataSize(info);
    const std::uint16_t blockAlign = wavStereoFrameSize(info.bitsPerSample);
    WavHeader h = {};
    fourccCopy(h.riff.id, kRiffId);
    h.riff.size = static_cast<std::uint32_t>(dataSize) + kWavHeaderRiffSizeBase;
    fourccCopy(h.riff.form, kWaveId);
    fourccCopy(h.fmtChunk.id, kFmtId);
    h.fmtChunk.size = kWavFmtSize;
    h.fmt.formatTag = kFormatTagPcm;
    h.fmt.channels = kStereoChannels;
    h.fmt.sampleRate = info.sampleRate;
    h.fmt.byteRate = std::uint32_t{blockAlign} * info.sampleRate;
    h.fmt.blockAlign = blockAlign;
    h.fmt.bitsPerSample = info.bitsPerSample;
    fourccCopy(h.dataChunk.id, kDataId);
    h.dataChunk.size = dataSize;
    return h;
}
