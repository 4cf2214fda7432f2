#include "convert/wav_convert.h"

#include "convert/frame_copy.h"
#include "host/failure.h"
#include "host/file_io.h"
#include "text/messages.h"
#include "wav/wav_layout.h"

namespace {

// Each batch of samples goes out in one write(2), straight from the batch
// buffer, only through an unbuffered stream: through a buffered one, glibc
// first tops up its 4 KiB buffer and sends that, then the rest of the
// batch, two calls a batch. An output smaller than a batch keeps the
// stream's buffer: one under the buffer's size goes out in one call at the
// close, where a full disk then shows. Should setvbuf fail, the stream
// stays buffered: slower, no less right.
void outputBufferingSet(std::FILE* out, std::uint32_t declaredSize)
{
    if (declaredSize >= kFrameBatchBytes)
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

std::int64_t wavHeaderWrite(std::FILE* out, const WavInfo& info)
{
    std::uint8_t bytes[kWavHeaderSize];
    wavHeaderEncode(wavCanonicalHeader(info), bytes);
    std::fwrite(bytes, sizeof bytes, 1, out);
    return fileTell(out);
}

namespace {

// Reports why the output was not opened: it is the input, it may be (its
// identity or the input's could not be read: refused as well, in words
// that say so), or it could not be opened.
void outputOpenFailureReport(const TextStreams& text, OutputOpen opened, const char* outputPath)
{
    const char* shown = messageName(text.err, outputPath);
    if (opened == OutputOpen::isInput)
        messagePrint(text.err, MSG_SAME_FILE, shown);
    else if (opened == OutputOpen::identityUnknown)
        messagePrint(text.err, MSG_SAME_FILE_UNKNOWN, shown);
    else
        messagePrint(text.err, MSG_OPEN_FAILED, shown);
}

// Opens the input again for the copy into *in, or reports why not: it
// cannot be opened, or it is not the file whose header was read as it was
// then (an editor that saves by writing a new file and renaming it
// replaces it).
Failure inputReopen(const TextStreams& text, const char* inputPath, const WavInfo& info,
                    std::FILE** in)
{
    FileIdentity now;
    *in = inputFileOpen(inputPath, &now);
    if (*in == nullptr) {
        const Failure why = inputFailureOfSystem();
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, inputPath));
        return why;
    }
    if (!fileUnchanged(info.file, now)) {
        std::fclose(*in);
        messagePrint(text.err, MSG_INPUT_CHANGED, messageName(text.err, inputPath));
        return Failure::inUse;
    }
    return Failure::none;
}

// Why the copy stopped: the output's write failed, the input's read, or the
// input ended before its declared samples.
Failure copyFailure(std::FILE* in, std::FILE* out)
{
    if (std::ferror(out))
        return outputFailureOfSystem();
    return std::ferror(in) ? Failure::unreadable : Failure::cutShort;
}

// The failure's end, reported.
ConversionEnd failed(Failure why)
{
    return {OutputEnd::failed, why};
}

}  // namespace

ConversionEnd wavConvert(const TextStreams& text, const ConversionRequest& request,
                         const WavInfo& info)
{
    // The output is emptied only once it is known not to be the input:
    // were it the input, the samples would be gone before they are read.
    OutputFile output;
    const OutputOpen opened = outputFileOpen(request.outputPath, request.mode, info.file, &output);
    if (opened == OutputOpen::busy)
        return {OutputEnd::busy, Failure::none};
    if (opened != OutputOpen::opened) {
        const Failure why =
            opened == OutputOpen::failed ? outputFailureOfSystem() : Failure::other;
        outputOpenFailureReport(text, opened, request.outputPath);
        return failed(why);
    }
    outputBufferingSet(output.stream, wavWholeFrameDataSize(info));
    // Judged by the position alone: a FIFO or a pipe has none, its reader
    // there or gone (SIGPIPE ignored: the write failed), at every size. A
    // full disk that took none of the header leaves the position at 0, for
    // the copy or the final check to report, as when the header waits in
    // the buffer.
    if (!headerPositionRight(wavHeaderWrite(output.stream, info))) {
        messagePrint(text.err, MSG_HEADER_WRITE_FAILED, messageName(text.err, request.outputPath));
        outputFileDiscard(output);
        return failed(Failure::other);
    }
    std::FILE* in = nullptr;
    const Failure reopened = inputReopen(text, request.inputPath, info, &in);
    if (reopened != Failure::none) {
        outputFileDiscard(output);
        return failed(reopened);
    }
    const int copied = wavDataWrite(in, output.stream, info, request.channel, request.progress);
    const Failure why = copied != 0 ? copyFailure(in, output.stream) : Failure::none;
    std::fclose(in);
    if (request.progress.stopped != nullptr)
        request.progress.stopped(request.progress.watcher);
    if (copied != 0) {
        messagePrint(text.err, MSG_DATA_WRITE_FAILED);
        outputFileDiscard(output);  // one failure, one report
        return failed(why);
    }
    const OutputEnd end = outputFileClose(output);
    if (end != OutputEnd::failed)
        return {end, Failure::none};
    const Failure closeWhy = outputFailureOfSystem();
    messagePrint(text.err, MSG_OUTPUT_WRITE_FAILED, messageName(text.err, request.outputPath));
    return failed(closeWhy);
}
