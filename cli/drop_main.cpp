// sidehush-silence-left.exe and sidehush-silence-right.exe, Windows only:
// drop targets. Each file dropped on one is converted, by the run every
// entry shares, into a new file beside it that appears only complete
// (OutputMode::newWhenComplete): "NAME.wav" becomes "NAME-right-only.wav"
// (the left target) or "NAME-left-only.wav". The manual page tells the rest.
// A program, not a batch file: cmd would split and expand the names.
#include <cstdio>
#include <cstring>

#include "cli/key_wait.h"
#include "convert/conversion_run.h"
#include "host/args.h"
#include "host/desktop_windows.h"
#include "host/failure.h"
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

// What became of one dropped file, and why, when it failed.
struct DropResult {
    DropOutcome outcome;
    Failure failure;
};

// A failure's line: the name, and the reason in plain words.
void reasonPrint(const TextSink& out, Failure why)
{
    switch (why) {
    case Failure::notWav: messagePrint(out, MSG_REASON_NOT_WAV); return;
    case Failure::notStereo: messagePrint(out, MSG_REASON_NOT_STEREO); return;
    case Failure::sampleSize: messagePrint(out, MSG_REASON_SAMPLE_SIZE); return;
    case Failure::compressed: messagePrint(out, MSG_REASON_COMPRESSED); return;
    case Failure::inUse: messagePrint(out, MSG_REASON_IN_USE); return;
    case Failure::notWritable: messagePrint(out, MSG_REASON_NOT_WRITABLE); return;
    case Failure::nameTooLong: messagePrint(out, MSG_REASON_NAME_TOO_LONG); return;
    case Failure::cutShort: messagePrint(out, MSG_REASON_CUT_SHORT); return;
    case Failure::diskFull: messagePrint(out, MSG_REASON_DISK_FULL); return;
    case Failure::unreadable: messagePrint(out, MSG_REASON_UNREADABLE); return;
    case Failure::none:
    case Failure::other: messagePrint(out, MSG_REASON_OTHER); return;
    }
}

DropResult failed(const TextStreams& text, const char* input, Failure why)
{
    messagePrint(text.out, MSG_DROP_FAILED, messageName(text.out, input));
    reasonPrint(text.out, why);
    return {DropOutcome::failed, why};
}

DropResult skipped()
{
    return {DropOutcome::skipped, Failure::none};
}

// One dropped file: one line for it, converted (into which file), skipped
// (and why) or failed (after the failure's own message, with its reason).
// The output's name is looked up before anything is printed for the file;
// a file that comes to stand there later is found by the conversion's end,
// which never replaces it.
DropResult dropOne(const TextStreams& text, const char* input, const CopyProgress& progress)
{
    if (targetOutputNamed(input)) {
        messagePrint(text.out, MSG_DROP_ALREADY_CONVERTED, messageName(text.out, input));
        return skipped();
    }
    char output[kWinPathBytes];
    if (!outputNameMake(input, output, sizeof output))
        return failed(text, input, Failure::nameTooLong);
    const char* shownInput = messageName(text.out, input);
    const char* shownOutput = messageName(text.out, output);
    switch (outputNameUse(output)) {
    case NameUse::taken:
        messagePrint(text.out, MSG_DROP_EXISTS, shownInput, shownOutput);
        return skipped();
    case NameUse::unknown:
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, output));
        return failed(text, input, Failure::other);
    case NameUse::free:
        break;
    }
    const ConversionRequest request = {input,           output, OutputMode::newWhenComplete,
                                       kChannel,        true,   progress};
    WavInfo info;
    const ConversionEnd end = wavConversionRun(text, request, &info);
    shownInput = messageName(text.out, input);
    shownOutput = messageName(text.out, output);
    switch (end.output) {
    case OutputEnd::written:
        if (info.headerUnfinished)
            messagePrint(text.out, MSG_DROP_UNFINISHED, shownInput, shownOutput);
        else
            messagePrint(text.out, MSG_DROP_CONVERTED, shownInput, shownOutput);
        return {DropOutcome::converted, Failure::none};
    case OutputEnd::nameTaken:
        messagePrint(text.out, MSG_DROP_EXISTS, shownInput, shownOutput);
        return skipped();
    case OutputEnd::busy:
        messagePrint(text.out, MSG_DROP_BUSY, shownInput, shownOutput);
        return skipped();
    case OutputEnd::failed:
        break;
    }
    return failed(text, input, end.failure);
}

// The names of the files skipped, or of those that failed with their
// reasons, for the lists after the summary: as many as the room holds in
// the order they came, the others counted.
struct NameList {
    char bytes[64 * 1024];  // each: the reason, the name, its NUL
    std::size_t used;
    int kept;
    int leftOut;
};

void nameListAdd(NameList* list, const char* name, Failure why)
{
    const std::size_t length = std::strlen(name) + 1;
    if (1 + length > sizeof list->bytes - list->used) {
        ++list->leftOut;
        return;
    }
    list->bytes[list->used] = static_cast<char>(why);
    std::memcpy(list->bytes + list->used + 1, name, length);
    list->used += 1 + length;
    ++list->kept;
}

// The list under its heading, each failure with its reason; nothing when it
// is empty.
void nameListPrint(const TextSink& out, const NameList& list, const char* headingShiftJis,
                   const char* headingUtf8)
{
    if (list.kept + list.leftOut == 0)
        return;
    messagePrint(out, headingShiftJis, headingUtf8);
    for (std::size_t at = 0; at < list.used;) {
        const auto why = static_cast<Failure>(list.bytes[at]);
        const char* name = list.bytes + at + 1;
        if (why == Failure::none) {
            messagePrint(out, MSG_DROP_LISTED_FILE, messageName(out, name));
        } else {
            messagePrint(out, MSG_DROP_LISTED_FAILED, messageName(out, name));
            reasonPrint(out, why);
        }
        at += 2 + std::strlen(name);
    }
    if (list.leftOut > 0)
        messagePrint(out, MSG_DROP_LIST_LEFT_OUT, list.leftOut);
}

// What a drop came to: the counts, and the lists.
struct DropTally {
    int counts[3];
    NameList skipped;
    NameList failed;
};

void tallyAdd(DropTally* tally, const char* name, DropResult result)
{
    ++tally->counts[static_cast<int>(result.outcome)];
    if (result.outcome == DropOutcome::skipped)
        nameListAdd(&tally->skipped, name, Failure::none);
    else if (result.outcome == DropOutcome::failed)
        nameListAdd(&tally->failed, name, result.failure);
}

// The summary line, the skipped files, then, right above the key prompt,
// the failed ones with their reasons, which the user must act on.
void tallyPrint(const TextSink& out, const DropTally& tally)
{
    messagePrint(out, MSG_DROP_SUMMARY, tally.counts[static_cast<int>(DropOutcome::converted)],
                 tally.counts[static_cast<int>(DropOutcome::skipped)],
                 tally.counts[static_cast<int>(DropOutcome::failed)]);
    nameListPrint(out, tally.skipped, MSG_DROP_SKIPPED_HEADING);
    nameListPrint(out, tally.failed, MSG_DROP_FAILED_HEADING);
}

// Started with no file (a double click): how the target is used, then the
// offer to put it into the user's 「送る」 menu, or, when it is there, to
// take it out or point it at this copy. Y answers yes and the change is
// said; any other key closes, changing nothing. The exit status: 0, or -1
// when the change asked for failed.
int startWithoutFiles(const TextStreams& text)
{
    messagePrint(text.err, MSG_DROP_USAGE);
    const SendToState state = sendToState();
    if (state == SendToState::unknown) {
        keyWait(text);
        return 0;
    }
    if (state == SendToState::absent)
        messagePrint(text.out, MSG_SEND_TO_OFFER_PUT);
    else if (state == SendToState::here)
        messagePrint(text.out, MSG_SEND_TO_OFFER_REMOVE);
    else
        messagePrint(text.out, MSG_SEND_TO_OFFER_REPOINT);
    if (!keyYesRead())
        return 0;
    const bool removing = state == SendToState::here;
    if (!(removing ? sendToRemove() : sendToPut())) {
        messagePrint(text.err, MSG_SEND_TO_FAILED);
        keyWait(text);
        return -1;
    }
    if (removing)
        messagePrint(text.out, MSG_SEND_TO_REMOVED);
    else
        messagePrint(text.out, MSG_SEND_TO_PUT);
    keyWait(text);
    return 0;
}

// The run: every name given, the summary and the lists, the key; the exit
// status, 0 when no file failed (a skipped one is not a failure), -1
// otherwise, as sidehush.exe's. A command line too long to hold brought
// files that were not converted: -1.
int dropRun(int argc, char** argv)
{
    TextStreams text = processStart();
    if (argc < 2)
        return startWithoutFiles(text);
    if (argv == nullptr) {
        messagePrint(text.err, MSG_DROP_USAGE);
        keyWait(text);
        return -1;
    }
    text.report.stream = nullptr;  // one line a file instead
    // While a file converts, its progress on the console (which file, how
    // far, the time left); gone before anything is printed about the copy.
    ConsoleProgress shown;
    progressBegin(&shown, {MSG_UTF8(MSG_DROP_PROGRESS), MSG_UTF8(MSG_DROP_PROGRESS_TIME_LEFT)});
    const CopyProgress progress = {progressReport, progressClear, &shown};
    DropTally tally = {};
    for (int i = 1; i < argc; ++i) {
        progressFileStart(&shown, i, argc - 1);
        tallyAdd(&tally, argv[i], dropOne(text, argv[i], progress));
        // Each file's lines ahead of the next file's, should both streams
        // go to one place.
        std::fflush(stdout);
    }
    progressEnd(&shown);
    tallyPrint(text.out, tally);
    keyWait(text);
    return tally.counts[static_cast<int>(DropOutcome::failed)] == 0 ? 0 : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    return dropRun(argc, hostArgs(argc, argv));
}
