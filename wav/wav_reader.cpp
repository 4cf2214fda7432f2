#include "wav/wav_reader.h"

#include <cerrno>

#include "host/failure.h"
#include "host/file_io.h"
#include "text/messages.h"

namespace {

struct WalkResult {
    bool fmtSeen;
    bool dataSeen;
};

void wavFmtReport(const TextSink& out, const WavFmt& f)
{
    messagePrint(out, MSG_FMT_FORMAT_TAG, unsigned{f.formatTag});
    messagePrint(out, MSG_FMT_CHANNELS, unsigned{f.channels});
    messagePrint(out, MSG_FMT_SAMPLE_RATE, static_cast<unsigned long>(f.sampleRate));
    messagePrint(out, MSG_FMT_BYTE_RATE, static_cast<unsigned long>(f.byteRate));
    messagePrint(out, MSG_FMT_BLOCK_ALIGN, unsigned{f.blockAlign});
    messagePrint(out, MSG_FMT_BITS, unsigned{f.bitsPerSample});
}

// After a read that stopped short, whether it stopped at a read error, which
// is then reported: a failure of the system, not a shorter file. The end of
// the file is a fact about the file, which each caller handles as the format
// says (a walk ends, a record is cut short).
bool readErrorReported(const TextSink& err, std::FILE* in, const char* inputPath)
{
    if (!std::ferror(in))
        return false;
    messagePrint(err, MSG_READ_FAILED, messageName(err, inputPath));
    return true;
}

// Whether a failed seek only asked for a position beyond the largest one
// the file system allows: no file holds bytes there, so for the walk it is
// the end of the file. Any other failure is the system's.
bool seekWasPastAnyEnd()
{
    return errno == EINVAL || errno == EOVERFLOW;
}

// The report prints a chunk's size as the signed 32-bit number of its bits.
long printedSize(std::uint32_t bits)
{
    return bits <= 0x7FFFFFFFu ? static_cast<long>(bits) : -static_cast<long>(~bits) - 1;
}

// Whether the record, its first 16 bytes read, is PCM: format tag 1, or the
// extensible form with the PCM sub-format, whose extension is read from the
// stream. false too for an extension the file cuts short, or a read error,
// which ferror then tells.
bool fmtIsPcm(std::FILE* in, std::uint32_t chunkSize, const WavFmt& fmt)
{
    if (fmt.formatTag == kFormatTagPcm)
        return true;
    WavFmtExtension extension;
    return fmt.formatTag == kFormatTagExtensible &&
           chunkSize >= kWavFmtSize + kWavFmtExtensionSize &&
           wavFmtExtensionRead(in, &extension) && wavFmtExtensionIsPcm(fmt, extension);
}

// Checks the RIFF header at offset 0 and reports a failure.
Failure riffHeaderCheck(const TextSink& err, std::FILE* in, const char* inputPath,
                        WavInfo* info)
{
    std::uint8_t bytes[kRiffHeaderSize];
    if (std::fread(bytes, 1, sizeof bytes, in) != sizeof bytes) {
        if (readErrorReported(err, in, inputPath))
            return Failure::unreadable;
        // The position after the short read is the number of bytes the file held.
        messagePrint(err, MSG_SHORT_RIFF_HEADER, static_cast<long>(fileTell(in)));
        return Failure::notWav;
    }
    RiffHeader riff = riffHeaderDecode(bytes);
    info->riffSize = riff.size;
    if (!fourccEqual(riff.id, kRiffId)) {
        messagePrint(err, MSG_NOT_RIFF);
        return Failure::notWav;
    }
    if (!fourccEqual(riff.form, kWaveId)) {
        messagePrint(err, MSG_NOT_WAVE);
        return Failure::notWav;
    }
    return Failure::none;
}

// Walks the chunks that follow the RIFF header, up to and including the
// "data" chunk header. A size is stepped over from a 64-bit position: every
// header is read after the previous header's start, so a forged size can
// neither send the walk backwards nor loop it. A step past the end of the
// file ends the walk like the end of the file does; a read error or a
// failed seek (but for a position past any end) fails it.
Failure chunksWalk(const TextStreams& text, std::FILE* in, const char* inputPath,
                   WalkResult* walk, WavInfo* info)
{
    std::int64_t headerPosition = kRiffHeaderSize;
    ChunkHeader chunk;
    while (chunkHeaderRead(in, &chunk)) {
        const std::int64_t payloadPosition = headerPosition + kChunkHeaderSize;
        if (fourccEqual(chunk.id, kFmtId)) {
            messagePrint(text.report, MSG_FMT_CHUNK, printedSize(chunk.size));
            WavFmt fmt;
            const Failure checked = wavFmtCheck(text, in, chunk.size, &fmt);
            if (checked != Failure::none) {
                readErrorReported(text.err, in, inputPath);  // silent at the end of the file
                return checked;
            }
            info->sampleRate = fmt.sampleRate;
            info->bitsPerSample = fmt.bitsPerSample;
            walk->fmtSeen = true;
        } else if (fourccEqual(chunk.id, kDataId)) {
            info->dataSize = chunk.size;
            messagePrint(text.report, MSG_DATA_CHUNK, printedSize(chunk.size));
            info->dataOffset = payloadPosition;
            walk->dataSeen = true;
            return Failure::none;
        } else {
            messagePrint(text.report, MSG_OTHER_CHUNK, chunk.id[0], chunk.id[1], chunk.id[2],
                         chunk.id[3], printedSize(chunk.size));
        }
        headerPosition = payloadPosition + chunk.size;
        if (fileSeek(in, headerPosition) != 0) {
            if (seekWasPastAnyEnd())
                return Failure::none;
            messagePrint(text.err, MSG_READ_FAILED, messageName(text.err, inputPath));
            return Failure::unreadable;
        }
    }
    return readErrorReported(text.err, in, inputPath) ? Failure::unreadable : Failure::none;
}

}  // namespace

Failure wavFmtCheck(const TextStreams& text, std::FILE* in, std::uint32_t chunkSize,
                    WavFmt* fmt)
{
    if (!wavFmtRead(in, fmt))
        return std::ferror(in) ? Failure::unreadable : Failure::cutShort;
    wavFmtReport(text.report, *fmt);
    if (fmt->channels != kStereoChannels) {
        messagePrint(text.out, MSG_NOT_STEREO);
        messagePrint(text.out, MSG_CHANNEL_COUNT, int{fmt->channels});
        return Failure::notStereo;
    }
    if (!fmtIsPcm(in, chunkSize, *fmt)) {
        if (std::ferror(in))
            return Failure::unreadable;
        messagePrint(text.out, MSG_NOT_PCM);
        messagePrint(text.out, MSG_FORMAT_TAG, unsigned{fmt->formatTag});
        return Failure::compressed;
    }
    if (fmt->bitsPerSample != 8 && fmt->bitsPerSample != 16) {
        messagePrint(text.out, MSG_NOT_8_OR_16_BITS);
        messagePrint(text.out, MSG_BITS, int{fmt->bitsPerSample});
        return Failure::sampleSize;
    }
    return Failure::none;
}

Failure wavHeaderRead(const TextStreams& text, const char* inputPath, WavInfo* info)
{
    std::FILE* in = inputFileOpen(inputPath, &info->file);
    if (in == nullptr) {
        const Failure why = inputFailureOfSystem();
        messagePrint(text.err, MSG_READER_OPEN_FAILED, messageName(text.err, inputPath));
        return why;
    }
    messagePrint(text.report, MSG_REPORT_TITLE, messageName(text.report, inputPath));

    WalkResult walk = {false, false};
    Failure failure = riffHeaderCheck(text.err, in, inputPath, info);
    if (failure == Failure::none)
        failure = chunksWalk(text, in, inputPath, &walk, info);
    std::fclose(in);
    if (failure != Failure::none)
        return failure;

    // A "data" chunk met before any "fmt " chunk leaves the format unknown.
    if (!walk.fmtSeen) {
        messagePrint(text.err, MSG_NO_FMT_CHUNK);
        return Failure::notWav;
    }
    if (!walk.dataSeen) {
        messagePrint(text.err, MSG_NO_DATA_CHUNK);
        return Failure::notWav;
    }
    return Failure::none;
}
