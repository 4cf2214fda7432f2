#include "convert/wav_convert.h"

#include "convert/frame_copy.h"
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

}  // namespace

namespace {

// Opens the input again for the copy, or reports why not: it cannot be
// opened, or it is not the file whose header was read as it was then (an
// editor that saves by writing a new file and renaming it replaces it).
std::FILE* inputReopen(const TextStreams& text, const char* inputPath, const WavInfo& info)
{
    FileIdentity now;
    std::FILE* in = inputFileOpen(inputPath, &now);
    if (in == nullptr) {
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, inputPath));
        return nullptr;
    }
    if (!fileUnchanged(info.file, now)) {
        std::fclose(in);
        messagePrint(text.err, MSG_INPUT_CHANGED, messageName(text.err, inputPath));
        return nullptr;
    }
    return in;
}

}  // namespace

OutputEnd wavConvert(const TextStreams& text, const ConversionRequest& request,
                     const WavInfo& info)
{
    // The output is emptied only once it is known not to be the input:
    // were it the input, the samples would be gone before they are read.
    OutputFile output;
    const OutputOpen opened = outputFileOpen(request.outputPath, request.mode, info.file, &output);
    if (opened != OutputOpen::opened) {
        outputOpenFailureReport(text, opened, request.outputPath);
        return OutputEnd::failed;
    }
    outputBufferingSet(output.stream, wavWholeFrameDataSize(info));
    // A write that failed (a full disk) is left to the copy or the final
    // check, which report it as they do when the header waits in a buffer.
    if (!headerPositionRight(wavHeaderWrite(output.stream, info)) && !std::ferror(output.stream)) {
        messagePrint(text.err, MSG_HEADER_WRITE_FAILED, messageName(text.err, request.outputPath));
        outputFileDiscard(output);
        return OutputEnd::failed;
    }
    std::FILE* in = inputReopen(text, request.inputPath, info);
    if (in == nullptr) {
        outputFileDiscard(output);
        return OutputEnd::failed;
    }
    const int copied = wavDataWrite(in, output.stream, info, request.channel, request.progress);
    std::fclose(in);
    if (request.progress.stopped != nullptr)
        request.progress.stopped(request.progress.watcher);
    if (copied != 0) {
        messagePrint(text.err, MSG_DATA_WRITE_FAILED);
        outputFileDiscard(output);  // one failure, one report
        return OutputEnd::failed;
    }
    const OutputEnd end = outputFileClose(output);
    if (end == OutputEnd::failed)
        messagePrint(text.err, MSG_OUTPUT_WRITE_FAILED, messageName(text.err, request.outputPath));
    return end;
}
