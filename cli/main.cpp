// sidehush: writes a copy of a stereo 8- or 16-bit PCM WAV file with the
// left (or, given R, the right) channel replaced by digital silence.
#include <cstdint>
#include <cstdio>

#include "convert/wav_convert.h"
#include "host/args.h"
#include "host/std_streams.h"
#include "host/text_out.h"
#include "text/messages.h"
#include "wav/wav_reader.h"

namespace {

constexpr int kChannelLeft = 0;
constexpr int kChannelRight = 1;

void usagePrint(const TextStreams& text)
{
    messagePrint(text.err, MSG_USAGE);
}

// True when arg is the one letter upper (an upper-case ASCII letter) in
// either case: "r" and "R" match, "Right" and "RR" do not.
bool argIsLetter(const char* arg, char upper)
{
    const char lower = static_cast<char>(upper - 'A' + 'a');
    return (arg[0] == upper || arg[0] == lower) && arg[1] == '\0';
}

// The channel to silence, or -1 for a command line that is not understood
// (argv null: one the host could not hold).
int channelFromArgs(int argc, char** argv)
{
    if (argv == nullptr)
        return -1;
    if (argc == 3)
        return kChannelLeft;
    if (argc != 4)
        return -1;
    if (argIsLetter(argv[3], 'R'))
        return kChannelRight;
    if (argIsLetter(argv[3], 'L'))
        return kChannelLeft;
    return -1;
}

// Sends what standard output still buffers and checks every write to it: a
// report lost to a full disk or a failing device makes a failed run, as a
// careful filter's would. The output file is complete by now and stays. (A
// closed pipe ends the process by SIGPIPE first, as it ends any filter.)
int reportFinish(const TextStreams& text)
{
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written || !stdOutputGiven())
        return 0;
    messagePrint(text.err, MSG_STDOUT_WRITE_FAILED);
    return -1;
}

// The run: the command line, the header read and the conversion, each
// failure reported once by the stage that meets it; the exit status.
int sidehushRun(int argc, char** argv)
{
    stdStreamsEnsureOpen();
    fileSizeSignalIgnore();
    const TextStreams text = textStreamsDetect();
    const int channel = channelFromArgs(argc, argv);
    if (channel < 0) {
        usagePrint(text);
        return -1;
    }
    const char* inputPath = argv[1];
    const char* outputPath = argv[2];
    if (channel == kChannelRight)
        messagePrint(text.out, MSG_SILENCE_RIGHT);
    else
        messagePrint(text.out, MSG_SILENCE_LEFT);

    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::int64_t dataOffset = 0;
    std::int32_t dataSize = 0;
    if (wavHeaderRead(text, inputPath, &sampleRate, &bitsPerSample, &dataOffset, &dataSize) != 0)
        return -1;
    if (wavConvert(text, inputPath, outputPath, sampleRate, bitsPerSample, dataOffset, dataSize,
                   channel) != 0)
        return -1;
    messagePrint(text.out, MSG_CONVERTED, messageName(text.out, inputPath),
                 messageName(text.out, outputPath));
    return reportFinish(text);
}

}  // namespace

// The program's start. Windows hands wmain the names in UTF-16 and the host
// narrows them (host/args.h); POSIX hands main the bytes.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    return sidehushRun(argc, hostArgs(argc, argv));
}
#else
int main(int argc, char** argv)
{
    return sidehushRun(argc, argv);
}
#endif
