// sidehush: writes a copy of a stereo 8- or 16-bit PCM WAV file with the
// left (or, given R, the right) channel replaced by digital silence.
#include <cstdint>
#include <cstdio>

#include "convert/conversion_run.h"
#include "host/args.h"
#ifdef _WIN32
#include "cli/key_wait.h"
#include "host/desktop_windows.h"
#endif
#include "host/std_streams.h"
#include "host/text_out.h"
#include "text/messages.h"

namespace {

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

// What the command line asks for, into *request: false for one it does
// not understand (argv null: one the host could not hold).
bool conversionRequested(int argc, char** argv, ConversionRequest* request)
{
    if (argv == nullptr || argc < 3 || argc > 4)
        return false;
    *request = {argv[1], argv[2], OutputMode::replaceOrCreate, Channel::left, false, {}};
    if (argc == 3 || argIsLetter(argv[3], 'L'))
        return true;
    request->channel = Channel::right;
    return argIsLetter(argv[3], 'R');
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

// The run: the command line, the conversion, each failure reported once by
// the stage that meets it; the exit status.
int sidehushRun(int argc, char** argv)
{
    const TextStreams text = processStart();
    ConversionRequest request;
    if (!conversionRequested(argc, argv, &request)) {
        usagePrint(text);
        return -1;
    }
    WavInfo info;
    if (wavConversionRun(text, request, &info).output != OutputEnd::written)
        return -1;
    return reportFinish(text);
}

}  // namespace

// The program's start. Windows hands wmain the names in UTF-16 and the host
// narrows them (host/args.h); POSIX hands main the bytes.
#ifdef _WIN32
namespace {

// A file manager (Explorer or another) starts sidehush.exe for a double
// click, and for files dropped on it, with their names as the arguments,
// in a console window of its own that closes with it: two recordings
// dropped would be read as an input and an output, and the second written
// over. So started, it changes no file, says where the files go (the drop
// targets beside it), and waits for a key. The exit status is a
// failure's, as for any command line it does not run: nothing asked of it
// was done.
int fileManagerStartExplain()
{
    const TextStreams text = processStart();
    messagePrint(text.err, MSG_FILE_MANAGER_START);
    keyWait(text);
    return -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (consoleOwnStarted())
        return fileManagerStartExplain();
    return sidehushRun(argc, hostArgs(argc, argv));
}
#else
int main(int argc, char** argv)
{
    return sidehushRun(argc, argv);
}
#endif
