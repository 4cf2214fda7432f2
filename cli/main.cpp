// sidehush: writes a copy of a stereo 8- or 16-bit PCM WAV file with the
// left (or, given R, the right) channel replaced by digital silence.
#include <cstdint>
#include <cstdio>

#include "cli/main.h"
#include "cli/std_streams.h"
#include "convert/wav_convert.h"
#include "host/file_io.h"
#include "wav/messages.h"
#include "wav/wav_reader.h"

namespace {

constexpr int kChannelLeft = 0;
constexpr int kChannelRight = 1;

void usagePrint()
{
    std::fputs(MSG_USAGE, stderr);
}

// True when arg is the one letter upper (an upper-case ASCII letter) in
// either case: "r" and "R" match, "Right" and "RR" do not.
bool argIsLetter(const char* arg, char upper)
{
    const char lower = static_cast<char>(upper - 'A' + 'a');
    return (arg[0] == upper || arg[0] == lower) && arg[1] == '\0';
}

// The channel to silence, or -1 for a command line that is not understood.
int channelFromArgs(int argc, char** argv)
{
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
int reportFinish()
{
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written || !stdOutputGiven())
        return 0;
    std::fputs(MSG_STDOUT_WRITE_FAILED, stderr);
    return -1;
}

}  // namespace

int sidehushMain(int argc, char** argv)
{
    stdStreamsEnsureOpen();
    fileSizeSignalIgnore();
    const int channel = channelFromArgs(argc, argv);
    if (channel < 0) {
        usagePrint();
        return -1;
    }
    const char* inputPath = argv[1];
    const char* outputPath = argv[2];
    std::fputs(channel == kChannelRight ? MSG_SILENCE_RIGHT : MSG_SILENCE_LEFT, stdout);

    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::int64_t dataOffset = 0;
    std::int32_t dataSize = 0;
    if (wavHeaderRead(inputPath, &sampleRate, &bitsPerSample, &dataOffset, &dataSize) != 0)
        return -1;
    if (wavConvert(inputPath, outputPath, sampleRate, bitsPerSample, dataOffset, dataSize,
                   channel) != 0)
        return -1;
    std::printf(MSG_CONVERTED, fileNameShown(inputPath), fileNameShown(outputPath));
    return reportFinish();
}
