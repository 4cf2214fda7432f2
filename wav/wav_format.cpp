#include "wav/wav_format.h"

#include <cstring>

bool wavFmtExtensionIsPcm(const WavFmt& fmt, const WavFmtExtension& extension)
{
    return extension.size >= kFmtExtSizeMin &&
           std::memcmp(extension.subFormat, kSubFormatPcm, sizeof kSubFormatPcm) == 0 &&
           extension.validBitsPerSample <= fmt.bitsPerSample;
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
    h.fmt.byteRate = std::uint32_t{blockAlign} * info.sampleRate;
    h.fmt.blockAlign = blockAlign;
    h.fmt.bitsPerSample = info.bitsPerSample;
    fourccCopy(h.dataChunk.id, kDataId);
    h.dataChunk.size = dataSize;
    return h;
}
