// Byte layouts of the RIFF/WAVE records that sidehush reads and writes.
//
// Every multi-byte field is little-endian on disk. The records below are
// plain host-order values; the decode and encode functions convert them from
// and to the on-disk bytes field by field, so the tool is right on any host.
// A four-character code is four raw bytes, compared byte for byte.
#ifndef SIDEHUSH_WAV_LAYOUT_H
#define SIDEHUSH_WAV_LAYOUT_H

#include <cstdint>
#include <cstdio>

// RiffHeader, at offset 0 of the file.
constexpr int kRiffHeaderSize = 12;
constexpr int kRiffIdOffset = 0;    // "RIFF"
constexpr int kRiffSizeOffset = 4;  // u32, size of the rest of the file
constexpr int kRiffFormOffset = 8;  // "WAVE"

// ChunkHeader, repeated after the RiffHeader. Its payload starts right after
// it and the next header follows at payload start + size: no pad byte is
// skipped after an odd size.
constexpr int kChunkHeaderSize = 8;
constexpr int kChunkIdOffset = 0;    // four-character code, any bytes
constexpr int kChunkSizeOffset = 4;  // 32 bits, payload bytes that follow

// WavFmt, the first 16 bytes of a "fmt " payload; anything beyond them
// (the extension of a longer record) is never read.
constexpr int kWavFmtSize = 16;
constexpr int kFmtFormatTagOffset = 0;      // u16, 1 = uncompressed PCM
constexpr int kFmtChannelsOffset = 2;       // u16
constexpr int kFmtSampleRateOffset = 4;     // u32, frames per second
constexpr int kFmtByteRateOffset = 8;       // u32, bytes per second
constexpr int kFmtBlockAlignOffset = 12;    // u16, bytes per frame
constexpr int kFmtBitsPerSampleOffset = 14; // u16, bits per sample

// WavHeader, the canonical header that starts every output file: a
// RiffHeader, a "fmt " ChunkHeader of size 16, a WavFmt and a "data"
// ChunkHeader; the samples follow from offset 44.
constexpr int kWavHeaderSize = 44;
constexpr int kWavHeaderFmtChunkOffset = 12;
constexpr int kWavHeaderFmtOffset = 20;
constexpr int kWavHeaderDataChunkOffset = 36;
// RIFF size = data size + the 36 header bytes that follow the RIFF size.
constexpr std::uint32_t kWavHeaderRiffSizeBase = 36;

// The extension that follows WavFmt in the record's extensible form
// (format tag 0xFFFE, a "fmt " payload of 40 bytes), whose sub-format, a
// GUID, says what the samples are.
constexpr int kWavFmtExtensionSize = 24;
constexpr int kFmtExtSizeOffset = 0;         // u16, bytes that follow it: 22
constexpr int kFmtExtValidBitsOffset = 2;    // u16, bits of each sample that carry sound
constexpr int kFmtExtChannelMaskOffset = 4;  // u32, speaker positions
constexpr int kFmtExtSubFormatOffset = 8;    // 16-byte GUID
constexpr std::uint16_t kFmtExtSizeMin = 22;

constexpr std::uint16_t kFormatTagPcm = 1;
constexpr std::uint16_t kFormatTagExtensible = 0xFFFE;

// The files the tool reads and writes have two channels, left first.
constexpr std::uint16_t kStereoChannels = 2;

extern const std::uint8_t kRiffId[4];
extern const std::uint8_t kWaveId[4];
extern const std::uint8_t kFmtId[4];
extern const std::uint8_t kDataId[4];
// The sub-format GUID of PCM, as its 16 bytes are stored.
extern const std::uint8_t kSubFormatPcm[16];

struct RiffHeader {
    std::uint8_t id[4];
    std::uint32_t size;
    std::uint8_t form[4];
};

struct ChunkHeader {
    std::uint8_t id[4];
    std::uint32_t size;
};

struct WavFmt {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t sampleRate;
    std::uint32_t byteRate;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
};

struct WavFmtExtension {
    std::uint16_t size;
    std::uint16_t validBitsPerSample;
    std::uint32_t channelMask;
    std::uint8_t subFormat[16];
};

struct WavHeader {
    RiffHeader riff;
    ChunkHeader fmtChunk;
    WavFmt fmt;
    ChunkHeader dataChunk;
};

// Little-endian field access; each byte is widened before it is shifted.
std::uint16_t le16Get(const std::uint8_t* p);
std::uint32_t le32Get(const std::uint8_t* p);
void le16Put(std::uint8_t* p, std::uint16_t v);
void le32Put(std::uint8_t* p, std::uint32_t v);

bool fourccEqual(const std::uint8_t* a, const std::uint8_t* b);
void fourccCopy(std::uint8_t* to, const std::uint8_t* from);

RiffHeader riffHeaderDecode(const std::uint8_t* bytes);
ChunkHeader chunkHeaderDecode(const std::uint8_t* bytes);
WavFmt wavFmtDecode(const std::uint8_t* bytes);
WavFmtExtension wavFmtExtensionDecode(const std::uint8_t* bytes);

void riffHeaderEncode(const RiffHeader& h, std::uint8_t* bytes);
void chunkHeaderEncode(const ChunkHeader& h, std::uint8_t* bytes);
void wavFmtEncode(const WavFmt& f, std::uint8_t* bytes);
void wavHeaderEncode(const WavHeader& h, std::uint8_t* bytes);

// Reads one whole record from the stream's current position; false when
// the stream ends (or fails) before all of its bytes were read; ferror then
// tells a read error from the end of the file.
bool chunkHeaderRead(std::FILE* in, ChunkHeader* header);
bool wavFmtRead(std::FILE* in, WavFmt* fmt);
bool wavFmtExtensionRead(std::FILE* in, WavFmtExtension* extension);

#endif
