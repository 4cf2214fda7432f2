// libFuzzer target: one input is one WAV file put through the two stages of a
// conversion, the header reader (wavHeaderRead, the walk with its report) and
// the conversion pass (wavConvert), once for each channel. The tool works on
// file names, so the bytes go to a file first (in /dev/shm where there is
// one, to keep the disk out of the loop).
//
// Besides the sanitizers' checks, every conversion is held to what it
// promises: success exactly when every declared whole frame was there, and
// an output of a 44-byte header and the frames copied, the kept channel's
// bytes as they stand in the input and the other channel silent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "convert/wav_convert.h"
#include "test_util.h"
#include "wav/wav_reader.h"

namespace {

std::string gDirectory;
std::string gInputPath;
std::string gOutputPath;

void tempFilesRemove()
{
    std::remove(gInputPath.c_str());
    std::remove(gOutputPath.c_str());
    rmdir(gDirectory.c_str());
}

void tempFilesCreate()
{
    // The temporary directory the caller names, else memory (every input
    // writes two files), else /tmp.
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || base[0] == '\0')
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/sidehush-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        std::abort();
    gDirectory = pattern;
    gInputPath = gDirectory + "/in.wav";
    gOutputPath = gDirectory + "/out.wav";
    std::atexit(tempFilesRemove);
}

// The output of one conversion, checked byte by byte against the input held
// in memory: a 44-byte header declaring the whole frames of the declared
// size, then every whole frame the input holds up to that size, one channel
// silenced. The conversion succeeds exactly when all of them are there.
void outputCheck(const std::uint8_t* input, std::size_t inputSize, const WavInfo& info,
                 Channel channel, bool succeeded)
{
    const std::uint32_t sampleRate = info.sampleRate;
    const std::uint16_t bitsPerSample = info.bitsPerSample;
    const std::int64_t dataOffset = info.dataOffset;

    const Bytes out = fileRead(gOutputPath);
    const std::size_t width = bitsPerSample / 8;
    const std::size_t frame = 2 * width;
    const std::size_t declared = info.dataSize;
    const std::size_t whole = declared - declared % frame;
    if (dataOffset < 0)
        std::abort();
    const std::size_t offset = static_cast<std::size_t>(dataOffset);
    const std::size_t held = inputSize > offset ? inputSize - offset : 0;
    const std::size_t present = held - held % frame;
    const std::size_t copied = present < whole ? present : whole;
    if (succeeded != (present >= whole))
        std::abort();
    if (out.size() != 44 + copied || readLe32(out, 4) != static_cast<std::uint32_t>(whole + 36) ||
        readLe32(out, 24) != sampleRate || readLe32(out, 40) != whole)
        std::abort();
    const std::uint8_t silence = wavSilenceByte(bitsPerSample);
    for (std::size_t i = 0; i < copied; ++i) {
        const bool silenced = (i % frame) / width == wavChannelIndex(channel);
        const std::uint8_t want = silenced ? silence : input[offset + i];
        if (out[44 + i] != want)
            std::abort();
    }
}

}  // namespace

// The tool prints its report and its failures on standard output and
// standard error; unless the command line says otherwise, libFuzzer is asked
// to send both to the null device while it keeps its own copy of standard
// error for its progress lines and the sanitizers' reports.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char closeStreams[] = "-close_fd_mask=3";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    // Flags later on the command line override this one.
    args.insert(args.begin() + 1, closeStreams);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    tempFilesCreate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fileWrite(gInputPath, Bytes(data, data + size));
    WavInfo info = {};
    if (wavHeaderRead(textStreamsShiftJis(), gInputPath.c_str(), &info) != Failure::none)
        return 0;
    for (const Channel channel : {Channel::left, Channel::right}) {
        const ConversionRequest request = {gInputPath.c_str(), gOutputPath.c_str(),
                                           OutputMode::replaceOrCreate, channel, false, {}};
        const ConversionEnd end = wavConvert(textStreamsShiftJis(), request, info);
        outputCheck(data, size, info, channel, end.output == OutputEnd::written);
    }
    return 0;
}
