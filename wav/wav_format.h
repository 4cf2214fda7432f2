// What a stereo PCM WAV file is worth beyond its bytes: what the header
// reader finds in one, how its samples are grouped into frames, what a
// silent sample holds, and what each field of the canonical header says
// about a given input. The conversion uses these rules and makes none.
#ifndef SIDEHUSH_WAV_WAV_FORMAT_H
#define SIDEHUSH_WAV_WAV_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "host/file_io.h"
#include "wav/wav_layout.h"

// What the header reader found: the format the output keeps, where the
// samples are, and the file it read, which the copy must find again.
struct WavInfo {
    std::uint32_t sampleRate;     // of the last "fmt " chunk before the data
    std::uint16_t bitsPerSample;  // 8 or 16
    std::int64_t dataOffset;      // file position of the first sample byte
    std::uint32_t dataSize;       // the "data" chunk's declared size
    FileIdentity file;
    std::uint32_t riffSize;       // as the RIFF header declares it
    bool headerUnfinished;        // dataSize counted from the file instead
};

// One of the two channels of a stereo file, left first in every frame.
enum class Channel : unsigned char { left, right };

// The channel's sample within a frame: 0 for the left, 1 for the right.
constexpr std::size_t wavChannelIndex(Channel channel)
{
    return channel == Channel::left ? 0 : 1;
}

// Bytes of one sample: 1 for 8 bits, 2 for 16.
constexpr std::uint16_t wavSampleBytes(std::uint16_t bitsPerSample)
{
    return static_cast<std::uint16_t>(bitsPerSample / 8);
}

// Samples are interleaved frame by frame: a frame holds one sample of each
// channel, so its size (the format's block align) is 2 or 4 bytes.
constexpr std::uint16_t wavStereoFrameSize(std::uint16_t bitsPerSample)
{
    return static_cast<std::uint16_t>(wavSampleBytes(bitsPerSample) * kStereoChannels);
}

// The byte every byte of a silent sample holds: unsigned 8-bit samples
// centre on 128, signed 16-bit ones on 0.
constexpr std::uint8_t wavSilenceByte(std::uint16_t bitsPerSample)
{
    return bitsPerSample == 8 ? 0x80 : 0x00;
}

// Whether an extensible record (format tag 0xFFFE) holds PCM as format tag
// 1 does: its extension whole, the PCM sub-format, and no more valid bits
// than a sample holds. The channel and width checks then apply as for tag 1.
bool wavFmtExtensionIsPcm(const WavFmt& fmt, const WavFmtExtension& extension);

// Whether the header was never finished: a recorder that crashed, or is
// still recording, leaves the data size 0 with samples after it and a RIFF
// size that does not reach them; one that streams writes 0xFFFFFFFF.
bool wavHeaderUnfinished(const WavInfo& info);

// Such a file's info with the data size its samples give: every byte after
// the header, as much as a data size can declare (a 32-bit RIFF size holds
// it and the 36 header bytes after it). headerUnfinished is then set.
WavInfo wavUnfinishedHeaderCompleted(const WavInfo& info);

// Whole frames in the declared data size; a partial frame at the end is not
// counted.
std::uint32_t wavFrameCount(const WavInfo& info);

// The bytes of those whole frames: what an output copying them declares,
// so that a copy that completes always matches its header.
std::uint32_t wavWholeFrameDataSize(const WavInfo& info);

// The canonical 44-byte header of the output made from this input: PCM of
// its rate and width, two channels, the byte rate and block align that
// follow from them (never copied from the input), the whole frames' data
// size, and the RIFF size that follows from that (wrapping in 32 bits).
WavHeader wavCanonicalHeader(const WavInfo& info);

#endif
