#include "convert/wav_convert.h"

#include "convert/frame_copy.h"
#include "host/file_io.h"
#include "text/messages.h"
#include "wav/wav_layout.h"

namespace {

// The data size the output header declares: only whole frames are copied,
// so a copy that completes always matches its header.
std::int32_t wholeFrameDataSize(std::int32_t dataSize, std::uint16_t bytesPerSample)
{
    const std::uint32_t bytes =
        wavFrameCount(dataSize, bytesPerSample) * wavFrameSize(bytesPerSample, kStereoChannels);
    return static_cast<std::int32_t>(bytes);  // the 32 bits are what goes on disk
}

// Each batch of samples goes out in one write(2), straight from the batch
// buffer, only through an unbuffered stream: through a buffered one, glibc
// first tops up its 4 KiB buffer and sends that, then the rest of the
// batch, two calls a batch. An output smaller than a batch keeps the
// stream's buffer: one under the buffer's size goes out in one call at the
// close, where a full disk then shows. Should setvbuf fail, the stream
// stays buffered: slower, no less right.
void outputBufferingSet(std::FILE* out, std::int32_t declaredSize)
{
    if (static_cast<std::uint32_t>(declaredSize) >= kFrameBatchBytes)
        std::setvbuf(out, nullptr, _IONBF, 0);
}

// Whether the output's position after the header lets the samples follow
// it: byte 44 of a file, a block device included. A FIFO or a pipe has no
// position (-1), and a block device opened for appending stands at its end,
// past 44: both fail. A device that keeps no position (/dev/null, NUL)
// reads 0 after the header went straight to it, as it does for an
// unbuffered output of a batch or more, and 44 when the header still waits
// in the stream's buffer (0 plus the 44 bytes): it passes either way,
// whatever the output's size.
bool headerPositionRight(std::int64_t position)
{
    return position == kWavHeaderSize || position == 0;
}

}  // namespace

std::int64_t wavHeaderWrite(std::FILE* out, std::int32_t dataSize, std::uint16_t channels,
                            std::uint32_t sampleRate, std::uint16_t bitsPerSample)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(dataSize);
    const std::uint16_t bytesPerSample = bitsPerSample / 8;
    const std::uint16_t blockAlign = wavFrameSize(bytesPerSample, channels);

    WavHeader h = {};
    fourccCopy(h.riff.id, kRiffId);
    h.riff.size = dataBytes + kWavHeaderRiffSizeBase;  // wraps in 32 bits
    fourccCopy(h.riff.form, kWaveId);
    fourccCopy(h.fmtChunk.id, kFmtId);
    h.fmtChunk.size = kWavFmtSize;
    h.fmt.formatTag = kFormatTagPcm;
    h.fmt.channels = channels;
    h.fmt.sampleRate = sampleRate;
    h.fmt.byteRate = std::uint32_t{bytesPerSample} * channels * sampleRate;
    h.fmt.blockAlign = blockAlign;
    h.fmt.bitsPerSample = bitsPerSample;
    fourccCopy(h.dataChunk.id, kDataId);
    h.dataChunk.size = dataSize;

    std::uint8_t bytes[kWavHeaderSize];
    wavHeaderEncode(h, bytes);
    std::fwrite(bytes, sizeof bytes, 1, out);
    return fileTell(out);
}

ConversionResult wavConvert(const TextStreams& text, const char* inputPath,
                            const char* outputPath, OutputMode mode, const WavInfo& info,
                            int channel)
{
    // The output is emptied only once it is known not to be the input:
    // were it the input, the samples would be gone before they are read.
    std::FILE* out = nullptr;
    switch (outputFileOpen(outputPath, inputPath, mode, &out)) {
    case OutputOpen::opened:
        break;
    case OutputOpen::nameTaken:
        return ConversionResult::outputNameTaken;
    case OutputOpen::isInput:
        messagePrint(text.err, MSG_SAME_FILE, messageName(text.err, outputPath));
        return ConversionResult::failed;
    // Not known to be the input, nor known not to be: refused as well, in
    // words that say so.
    case OutputOpen::identityUnknown:
        messagePrint(text.err, MSG_SAME_FILE_UNKNOWN, messageName(text.err, outputPath));
        return ConversionResult::failed;
    case OutputOpen::failed:
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, outputPath));
        return ConversionResult::failed;
    }
    const std::uint16_t bytesPerSample = info.bitsPerSample / 8;
    const std::int32_t declaredSize = wholeFrameDataSize(info.dataSize, bytesPerSample);
    outputBufferingSet(out, declaredSize);
    // A write that failed (a full disk) is left to the copy or the final
    // check, which report it as they do when the header waits in a buffer.
    if (!headerPositionRight(wavHeaderWrite(out, declaredSize, kStereoChannels, info.sampleRate,
                                            info.bitsPerSample)) &&
        !std::ferror(out)) {
        messagePrint(text.err, MSG_HEADER_WRITE_FAILED, messageName(text.err, outputPath));
        outputFileDiscard(out, outputPath, mode);
        return ConversionResult::failed;
    }
    // Opened with the same check as the first time: had the name come to
    // stand for a FIFO in between, a plain open could block.
    std::FILE* in = inputFileOpen(inputPath);
    if (in == nullptr) {
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, inputPath));
        outputFileDiscard(out, outputPath, mode);
        return ConversionResult::failed;
    }
    const int copied =
        wavDataWrite(in, out, info.dataOffset, info.dataSize, bytesPerSample, channel);
    std::fclose(in);
    if (copied != 0) {
        messagePrint(text.err, MSG_DATA_WRITE_FAILED);
        outputFileDiscard(out, outputPath, mode);  // one failure, one report
        return ConversionResult::failed;
    }
    switch (outputFileClose(out, outputPath, mode)) {
    case OutputClose::closed:
        break;
    case OutputClose::nameTaken:
        return ConversionResult::outputNameTaken;
    case OutputClose::failed:
        messagePrint(text.err, MSG_OUTPUT_WRITE_FAILED, messageName(text.err, outputPath));
        return ConversionResult::failed;
    }
    return ConversionResult::converted;
}
