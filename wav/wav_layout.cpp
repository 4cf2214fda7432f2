/*
 * Converts the RIFF/WAVE records between their little-endian on-disk bytes and host-order structs,
 * field by field at the offsets the header constants give. The decode functions read from a
 * caller's buffer, the encode functions write into one, and wavHeaderEncode places its four parts
 * at their offsets in the 44-byte canonical header. The read functions take one record from a
 * stream into a local buffer and decode it only when every byte arrived. Callers supply buffers at
 * least as long as the record.
 */
#include "wav/wav_layout.h"

#include <cstring>

// Raw four-byte codes with no terminating NUL; fourccEqual and fourccCopy always handle exactly
// four bytes.
const std::uint8_t kRiffId[4] = {'R', 'I', 'F', 'F'};
const std::uint8_t kWaveId[4] = {'W', 'A', 'V', 'E'};
const std::uint8_t kFmtId[4] = {'f', 'm', 't', ' '};
const std::uint8_t kDataId[4] = {'d', 'a', 't', 'a'};
// 00000001-0000-0010-8000-00AA00389B71: its first three fields little-endian.
const std::uint8_t kSubFormatPcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                        0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16Get(const std::uint8_t* p)
{
    // Widening each byte first keeps the high byte: bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(std::uint16_t{p[0]} | std::uint16_t{p[1]} << 8);
}

std::uint32_t le32Get(const std::uint8_t* p)
{
    // Shifting a 32-bit unsigned value by 24 keeps the top bit without signed overflow: bytes
    // 0x01, 0, 0, 0x80 give 0x80000001.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

void le16Put(std::uint8_t* p, std::uint16_t v)
{
    // Each cast keeps the low eight bits, so 0x1234 is stored as 0x34, 0x12.
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void le32Put(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

bool fourccEqual(const std::uint8_t* a, const std::uint8_t* b)
{
    return std::memcmp(a, b, 4) == 0;
}

void fourccCopy(std::uint8_t* to, const std::uint8_t* from)
{
    std::memcpy(to, from, 4);
}

RiffHeader riffHeaderDecode(const std::uint8_t* bytes)
{
    RiffHeader h;
    // Codes are copied byte for byte and never checked here; the reader compares them afterwards.
    std::memcpy(h.id, bytes + kRiffIdOffset, 4);
    h.size = le32Get(bytes + kRiffSizeOffset);
    std::memcpy(h.form, bytes + kRiffFormOffset, 4);
    return h;
}

ChunkHeader chunkHeaderDecode(const std::uint8_t* bytes)
{
    ChunkHeader h;
    std::memcpy(h.id, bytes + kChunkIdOffset, 4);
    h.size = le32Get(bytes + kChunkSizeOffset);
    return h;
}

WavFmt wavFmtDecode(const std::uint8_t* bytes)
{
    WavFmt f;
    f.formatTag = le16Get(bytes + kFmtFormatTagOffset);
    f.channels = le16Get(bytes + kFmtChannelsOffset);
    f.sampleRate = le32Get(bytes + kFmtSampleRateOffset);
    f.byteRate = le32Get(bytes + kFmtByteRateOffset);
    f.blockAlign = le16Get(bytes + kFmtBlockAlignOffset);
    f.bitsPerSample = le16Get(bytes + kFmtBitsPerSampleOffset);
    return f;
}

WavFmtExtension wavFmtExtensionDecode(const std::uint8_t* bytes)
{
    WavFmtExtension e;
    e.size = le16Get(bytes + kFmtExtSizeOffset);
    e.validBitsPerSample = le16Get(bytes + kFmtExtValidBitsOffset);
    e.channelMask = le32Get(bytes + kFmtExtChannelMaskOffset);
    // The sub-format is kept as stored, so it compares directly with kSubFormatPcm.
    std::memcpy(e.subFormat, bytes + kFmtExtSubFormatOffset, sizeof e.subFormat);
    return e;
}

void riffHeaderEncode(const RiffHeader& h, std::uint8_t* bytes)
{
    std::memcpy(bytes + kRiffIdOffset, h.id, 4);
    le32Put(bytes + kRiffSizeOffset, h.size);
    std::memcpy(bytes + kRiffFormOffset, h.form, 4);
}

void chunkHeaderEncode(const ChunkHeader& h, std::uint8_t* bytes)
{
    std::memcpy(bytes + kChunkIdOffset, h.id, 4);
    le32Put(bytes + kChunkSizeOffset, h.size);
}

void wavFmtEncode(const WavFmt& f, std::uint8_t* bytes)
{
    le16Put(bytes + kFmtFormatTagOffset, f.formatTag);
    le16Put(bytes + kFmtChannelsOffset, f.channels);
    le32Put(bytes + kFmtSampleRateOffset, f.sampleRate);
    le32Put(bytes + kFmtByteRateOffset, f.byteRate);
    le16Put(bytes + kFmtBlockAlignOffset, f.blockAlign);
    le16Put(bytes + kFmtBitsPerSampleOffset, f.bitsPerSample);
}

void wavHeaderEncode(const WavHeader& h, std::uint8_t* bytes)
{
    // The buffer must hold 44 bytes: the RIFF header at 0, the fmt chunk header at 12, the format
    // record at 20, the data chunk header at 36.
    riffHeaderEncode(h.riff, bytes);
    chunkHeaderEncode(h.fmtChunk, bytes + kWavHeaderFmtChunkOffset);
    wavFmtEncode(h.fmt, bytes + kWavHeaderFmtOffset);
    chunkHeaderEncode(h.dataChunk, bytes + kWavHeaderDataChunkOffset);
}

bool chunkHeaderRead(std::FILE* in, ChunkHeader* header)
{
    std::uint8_t bytes[kChunkHeaderSize];
    // One item of the whole record's size makes a partial read count as failure, and the output
    // record is left untouched then.
    if (std::fread(bytes, sizeof bytes, 1, in) != 1)
        return false;
    *header = chunkHeaderDecode(bytes);
    return true;
}

bool wavFmtRead(std::FILE* in, WavFmt* fmt)
{
    std::uint8_t bytes[kWavFmtSize];
    if (std::fread(bytes, sizeof bytes, 1, in) != 1)
        return false;
    *fmt = wavFmtDecode(bytes);
    return true;
}

bool wavFmtExtensionRead(std::FILE* in, WavFmtExtension* extension)
{
    std::uint8_t bytes[kWavFmtExtensionSize];
    if (std::fread(bytes, sizeof bytes, 1, in) != 1)
        return false;
    *extension = wavFmtExtensionDecode(bytes);
    return true;
}
