// sidehush-silence-left.exe and sidehush-silence-right.exe, Windows only:
// drop targets. Each file dropped on one is converted, by the run every
// entry shares, into a new file beside it that appears only complete
// (OutputMode::newWhenComplete): "NAME.wav" becomes "NAME-right-only.wav"
// (the left target) or "NAME-left-only.wav". The manual page tells the rest.
// A program, not a batch file: cmd would split and expand the names.
#include <cstdio>
#include <cstring>

#include "cli/window_wait.h"
#include "convert/conversion_run.h"
#include "host/args.h"
#include "host/file_io.h"
#include "host/progress_windows.h"
#include "host/std_streams.h"
#include "host/text_out.h"
#include "host/win_names.h"
#include "text/messages.h"

#if !defined(SIDEHUSH_DROP_SILENCE_RIGHT)
#error "SIDEHUSH_DROP_SILENCE_RIGHT must be 0 (the left channel silenced) or 1 (the right)"
#endif

namespace {

// The endings of both targets' outputs: the left target's, then the right's.
constexpr const char* kTargetSuffixes[] = {"-right-only.wav", "-left-only.wav"};

// The channel this target silences, and the side the output's name says is
// kept.
#if SIDEHUSH_DROP_SILENCE_RIGHT
constexpr Channel kChannel = Channel::right;
#define MSG_DROP_USAGE MSG_DROP_USAGE_RIGHT
#else
constexpr Channel kChannel = Channel::left;
#define MSG_DROP_USAGE MSG_DROP_USAGE_LEFT
#endif
constexpr const char* kOutputSuffix = kTargetSuffixes[SIDEHUSH_DROP_SILENCE_RIGHT ? 1 : 0];

// What became of one dropped file.
enum class DropOutcome : unsigned char { converted, skipped, failed };

bool asciiLowerIs(char c, char lower)
{
    return c == lower || (lower >= 'a' && lower <= 'z' && c == lower - 'a' + 'A');
}

// Whether the first length bytes of name end in ending (ASCII letters in
// any case). In WTF-8 the bytes of an ASCII ending are never part of a
// longer character, so the comparison is made on bytes.
bool endsWithFolded(const char* name, std::size_t length, const char* ending)
{
    const std::size_t endingLength = std::strlen(ending);
    if (length < endingLength)
        return false;
    const char* tail = name + length - endingLength;
    for (std::size_t i = 0; i < endingLength; ++i) {
        if (!asciiLowerIs(tail[i], ending[i]))
            return false;
    }
    return true;
}

bool targetOutputNamed(const char* input)
{
    for (const char* suffix : kTargetSuffixes) {
        if (endsWithFolded(input, std::strlen(input), suffix))
            return true;
    }
    return false;
}

// The output's name: the input's without a final ".wav" in any letter case,
// then the suffix. A file named just ".wav" thus gives "-right-only.wav"
// (or "-left-only.wav"): the ending goes whatever precedes it, so that no
// output's name holds ".wav" before its suffix. false when the name does
// not fit.
bool outputNameMake(const char* input, char* out, std::size_t capacity)
{
    std::size_t length = std::strlen(input);
    if (endsWithFolded(input, length, ".wav"))
        length -= 4;
    const std::size_t suffixLength = std::strlen(kOutputSuffix);
    if (length + suffixLength + 1 > capacity)
        return false;
    std::memcpy(out, input, length);
    std::memcpy(out + length, kOutputSuffix, suffixLength + 1);
    return outputNameFits(out);
}

// A file under the output's name is left as it is, and its input skipped.
DropOutcome outputExistsSkip(const TextStreams& text, const char* output)
{
    messagePrint(text.err, MSG_DROP_EXISTS, messageName(text.err, output));
    return DropOutcome::skipped;
}

// One dropped file: converted, skipped or failed, each failure reported
// once, by the stage that meets it. The output's name is looked up before
// anything is printed for the file, so a skipped one gets one line and no
// report; a file that comes to stand there later is found by the
// conversion's end, which never replaces it.
DropOutcome dropOne(const TextStreams& text, const char* input, const CopyProgress& progress)
{
    if (targetOutputNamed(input)) {
        messagePrint(text.err, MSG_DROP_ALREADY_CONVERTED, messageName(text.err, input));
        return DropOutcome::skipped;
    }
    char output[kWinPathBytes];
    if (!outputNameMake(input, output, sizeof output)) {
        messagePrint(text.err, MSG_DROP_TOO_LONG, messageName(text.err, input));
        return DropOutcome::failed;
    }
    switch (outputNameUse(output)) {
    case NameUse::taken:
        return outputExistsSkip(text, output);
    case NameUse::unknown:
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, output));
        return DropOutcome::failed;
    case NameUse::free:
        break;
    }
    const ConversionRequest request = {input, output, OutputMode::newWhenComplete, kChannel,
                                       progress};
    switch (wavConversionRun(text, request)) {
    case OutputEnd::written:
        return DropOutcome::converted;
    case OutputEnd::nameTaken:
        return outputExistsSkip(text, output);
    case OutputEnd::failed:
        break;
    }
    return DropOutcome::failed;
}

// The dropped files that were skipped, or those that failed, under their
// heading; nothing when there are none.
void outcomeListPrint(const TextStreams& text, char** names, const DropOutcome* outcomes,
                      int count, DropOutcome listed)
{
    bool headed = false;
    for (int i = 0; i < count; ++i) {
        if (outcomes[i] != listed)
            continue;
        if (!headed && listed == DropOutcome::failed)
            messagePrint(text.out, MSG_DROP_FAILED_HEADING);
        else if (!headed)
            messagePrint(text.out, MSG_DROP_SKIPPED_HEADING);
        headed = true;
        messagePrint(text.out, MSG_DROP_LISTED_FILE, messageName(text.out, names[i]));
    }
}

// The run: every name given, the summary and the lists, the key; the exit
// status, 0 when no file failed (a skipped one is not a failure), -1
// otherwise, as sidehush.exe's. Started with no file (a double click) it
// shows how it is used, which is what was asked for: nothing failed, 0. A
// command line too long to hold brought files that were not converted: -1.
int dropRun(int argc, char** argv)
{
    const TextStreams text = processStart();
    if (argv == nullptr || argc < 2) {
        messagePrint(text.err, MSG_DROP_USAGE);
        windowCloseWait(text);
        return argc < 2 ? 0 : -1;
    }
    char** names = argv + 1;
    const int count = argc - 1;
    DropOutcome outcomes[kHostArgsMost];
    int counts[3] = {0, 0, 0};
    // While a file converts, its progress on the console (which file, how
    // far, the time left); gone before anything is printed about the copy.
    ConsoleProgress shown;
    progressBegin(&shown, {MSG_UTF8(MSG_DROP_PROGRESS), MSG_UTF8(MSG_DROP_PROGRESS_TIME_LEFT)});
    const CopyProgress progress = {progressReport, progressClear, &shown};
    for (int i = 0; i < count; ++i) {
        progressFileStart(&shown, i + 1, count);
        outcomes[i] = dropOne(text, names[i], progress);
        ++counts[static_cast<int>(outcomes[i])];
        // Each file's report ahead of the next file's messages, should both
        // streams go to one place.
        std::fflush(stdout);
    }
    progressEnd(&shown);
    const int converted = counts[static_cast<int>(DropOutcome::converted)];
    const int skipped = counts[static_cast<int>(DropOutcome::skipped)];
    const int failed = counts[static_cast<int>(DropOutcome::failed)];
    messagePrint(text.out, MSG_DROP_SUMMARY, converted, skipped, failed);
    outcomeListPrint(text, names, outcomes, count, DropOutcome::skipped);
    outcomeListPrint(text, names, outcomes, count, DropOutcome::failed);
    windowCloseWait(text);
    return failed == 0 ? 0 : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    return dropRun(argc, hostArgs(argc, argv));
}
