// sidehush-silence-left.exe and sidehush-silence-right.exe, Windows only:
// drop targets. Each WAV file dragged onto one in Explorer is converted by
// sidehush.exe, found beside it, into a new file beside the input: the left
// target keeps the right channel, "NAME.wav" (".wav" in any letter case)
// becomes "NAME-right-only.wav"; the right target writes
// "NAME-left-only.wav"; a name without that ending gets the suffix after
// the whole name. A file already there is never replaced: that input is
// skipped. A summary line follows, and the window waits for a key, so that
// it stays open until the messages have been read.
//
// A program, not a batch file: Explorer starts a program dropped on by
// CreateProcess, with the names on its command line, quoted only where they
// hold a blank. A batch file would have cmd split and expand that line,
// where "&", "%", "^", "!", ",", ";", "=" and parentheses in a name are
// syntax and a name outside the console's code page is lost; this program
// gets each name intact in UTF-16 through wmain, as sidehush.exe does, and
// hands it on quoted by the rules its start-up code splits by.
#include <cstdio>
#include <cstring>

#include "host/args.h"
#include "host/drop_windows.h"
#include "host/std_streams.h"
#include "host/text_out.h"
#include "host/win_names.h"
#include "text/messages.h"

#if !defined(SIDEHUSH_DROP_SILENCE_RIGHT)
#error "SIDEHUSH_DROP_SILENCE_RIGHT must be 0 (the left channel silenced) or 1 (the right)"
#endif

namespace {

// The side this target silences: sidehush.exe's letter, and the side the
// output's name says is kept.
#if SIDEHUSH_DROP_SILENCE_RIGHT
constexpr char kChannelLetter = 'R';
constexpr char kOutputSuffix[] = "-left-only.wav";
#define MSG_DROP_USAGE MSG_DROP_USAGE_RIGHT
#else
constexpr char kChannelLetter = 'L';
constexpr char kOutputSuffix[] = "-right-only.wav";
#define MSG_DROP_USAGE MSG_DROP_USAGE_LEFT
#endif

// The counts of the summary line.
struct DropCounts {
    int converted;
    int skipped;
    int failed;
};

bool asciiLowerIs(char c, char lower)
{
    return c == lower || c == lower - 'a' + 'A';
}

// The output's name: the input's without a final ".wav" in any letter case,
// then the suffix. In WTF-8 the bytes of ".wav" are never part of a longer
// character, so the comparison is made on bytes. false when it does not fit.
bool outputNameMake(const char* input, char* out, std::size_t capacity)
{
    std::size_t length = std::strlen(input);
    if (length >= 4 && input[length - 4] == '.' && asciiLowerIs(input[length - 3], 'w') &&
        asciiLowerIs(input[length - 2], 'a') && asciiLowerIs(input[length - 1], 'v'))
        length -= 4;
    const std::size_t suffixLength = sizeof kOutputSuffix - 1;
    if (length + suffixLength + 1 > capacity)
        return false;
    std::memcpy(out, input, length);
    std::memcpy(out + length, kOutputSuffix, suffixLength + 1);
    return true;
}

// One dropped file: converted, skipped or failed, each failure reported
// once (sidehush.exe reports its own).
void dropOne(const TextStreams& text, const char* tool, const char* input, DropCounts* counts)
{
    char output[kWinPathBytes];
    if (!outputNameMake(input, output, sizeof output)) {
        messagePrint(text.err, MSG_DROP_TOO_LONG, messageName(text.err, input));
        ++counts->failed;
        return;
    }
    const DropOutput created = dropOutputCreate(output);
    if (created == DropOutput::exists) {
        messagePrint(text.err, MSG_DROP_EXISTS, messageName(text.err, output));
        ++counts->skipped;
        return;
    }
    if (created != DropOutput::created) {
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, output));
        ++counts->failed;
        return;
    }
    // sidehush.exe writes to the same streams: what they hold goes first.
    std::fflush(stdout);
    std::fflush(stderr);
    const DropTool run = dropToolRun(tool, input, output, kChannelLetter);
    if (run == DropTool::succeeded) {
        ++counts->converted;
        return;
    }
    if (run == DropTool::tooLong)
        messagePrint(text.err, MSG_DROP_TOO_LONG, messageName(text.err, input));
    else if (run == DropTool::notStarted)
        messagePrint(text.err, MSG_DROP_TOOL_FAILED, messageName(text.err, tool));
    // A refused input leaves nothing behind: the file made for it is
    // still empty. One that sidehush.exe began to write stays, as it
    // leaves one when run by hand.
    if (dropOutputRemoveIfEmpty(output) != 0)
        messagePrint(text.err, MSG_DROP_REMOVE_FAILED, messageName(text.err, output));
    ++counts->failed;
}

// The window Explorer opened closes with the process: it waits for a key.
void keyWait(const TextStreams& text)
{
    messagePrint(text.out, MSG_DROP_KEY_WAIT);
    std::fflush(stdout);
    std::fflush(stderr);
    dropKeyWait();
}

// The run: every name given, the summary, the key; the exit status, 0 when
// no file failed (a skipped one is not a failure), -1 otherwise, as
// sidehush.exe's.
int dropRun(int argc, char** argv)
{
    stdStreamsEnsureOpen();
    const TextStreams text = textStreamsDetect();
    if (argv == nullptr || argc < 2) {
        messagePrint(text.err, MSG_DROP_USAGE);
        keyWait(text);
        return -1;
    }
    DropCounts counts = {0, 0, 0};
    char tool[kWinPathBytes];
    const bool found = dropToolPath(tool, sizeof tool);
    for (int i = 1; i < argc; ++i) {
        if (found) {
            dropOne(text, tool, argv[i], &counts);
        } else {
            messagePrint(text.err, MSG_DROP_TOOL_FAILED, "sidehush.exe");
            ++counts.failed;
        }
    }
    messagePrint(text.out, MSG_DROP_SUMMARY, counts.converted, counts.skipped, counts.failed);
    keyWait(text);
    return counts.failed == 0 ? 0 : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    return dropRun(argc, hostArgs(argc, argv));
}
