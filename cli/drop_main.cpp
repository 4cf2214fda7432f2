// sidehush-silence-left.exe and sidehush-silence-right.exe, Windows only:
// drop targets. Each file dropped on one is converted, by the run every
// entry shares, into a new file beside it that appears only complete
// (OutputMode::newWhenComplete): "NAME.wav" becomes "NAME-right-only.wav"
// (the left target) or "NAME-left-only.wav". The manual page tells the rest.
// A program, not a batch file: cmd would split and expand the names.
#include <cstdio>
#include <cstring>

#include "cli/drop_tally.h"
#include "cli/key_wait.h"
#include "convert/conversion_run.h"
#include "host/args.h"
#include "host/desktop_windows.h"
#include "host/failure.h"
#include "host/file_io.h"
#include "host/folder_walk.h"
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

// One dropped file: one line for it, converted (into which file), skipped
// (and why) or failed (after the failure's own message, with its reason).
// The output's name is looked up before anything is printed for the file;
// a file that comes to stand there later is found by the conversion's end,
// which never replaces it.
DropResult dropOne(const TextStreams& text, const char* input, const CopyProgress& progress)
{
    if (targetOutputNamed(input)) {
        messagePrint(text.out, MSG_DROP_ALREADY_CONVERTED, messageName(text.out, input));
        return {DropOutcome::skipped, Failure::none};
    }
    char output[kWinPathBytes];
    if (!outputNameMake(input, output, sizeof output))
        return dropFailed(text.out, input, Failure::nameTooLong);
    const char* shownInput = messageName(text.out, input);
    const char* shownOutput = messageName(text.out, output);
    switch (outputNameUse(output)) {
    case NameUse::taken:
        messagePrint(text.out, MSG_DROP_EXISTS, shownInput, shownOutput);
        return {DropOutcome::skipped, Failure::none};
    case NameUse::unknown:
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, output));
        return dropFailed(text.out, input, Failure::other);
    case NameUse::free:
        break;
    }
    const ConversionRequest request = {input, output, OutputMode::newWhenComplete,
                                       kChannel, true, progress};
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
        return {DropOutcome::skipped, Failure::none};
    case OutputEnd::busy:
        messagePrint(text.out, MSG_DROP_BUSY, shownInput, shownOutput);
        return {DropOutcome::skipped, Failure::none};
    case OutputEnd::failed:
        break;
    }
    return dropFailed(text.out, input, end.failure);
}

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

// A drop under way: what each file's conversion is given, and what is told
// at the end.
struct Drop {
    TextStreams text;
    ConsoleProgress* shown;
    CopyProgress progress;
    DropTally* tally;
    int file;   // the file at hand, counted from 1
    int count;  // the files handed over, folders' WAV files counted
};

void fileDrop(void* context, const char* path)
{
    auto* drop = static_cast<Drop*>(context);
    ++drop->file;
    progressFileStart(drop->shown, drop->file, drop->file > drop->count ? drop->file : drop->count);
    tallyAdd(drop->tally, path, dropOne(drop->text, path, drop->progress));
    // Each file's lines ahead of the next file's, should both streams go
    // to one place.
    std::fflush(stdout);
}

void wavFileCount(void* context, const char*)
{
    ++*static_cast<int*>(context);
}

// The files a drop hands over: each dropped file, and each dropped
// folder's WAV files, for the progress's "3/150".
int dropFilesCount(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        FolderWalk walk = {wavFileCount, &count, 0, 0, 0, 0, 0};
        if (!nameIsFolder(argv[i]) || !folderWalk(argv[i], &walk))
            ++count;
    }
    return count;
}

// A dropped folder: each WAV file in it and below converted as a dropped
// one; then one line for each kind of file passed over.
void folderDrop(Drop* drop, const char* folder)
{
    FolderWalk walk = {fileDrop, drop, 0, 0, 0, 0, 0};
    const bool read = folderWalk(folder, &walk);
    const TextSink& out = drop->text.out;
    const char* shown = messageName(out, folder);
    if (walk.wavFiles == 0 && read)
        messagePrint(out, MSG_DROP_FOLDER_NO_WAV, shown);
    if (walk.otherFiles > 0)
        messagePrint(out, MSG_DROP_FOLDER_OTHERS, shown, walk.otherFiles);
    if (walk.links > 0)
        messagePrint(out, MSG_DROP_FOLDER_LINKS, shown, walk.links);
    if (walk.unread > 0) {
        messagePrint(out, MSG_DROP_FOLDER_UNREAD, shown, walk.unread);
        tallyUnnamedFailures(drop->tally, walk.unread);
    }
    if (!read)
        tallyAdd(drop->tally, folder, dropFailed(out, folder, Failure::folderUnreadable));
}

// The run: every name given (a folder's WAV files for a folder), the
// summary and the lists, the key; the exit status, 0 when no file failed (a
// skipped one is not a failure), -1 otherwise, as sidehush.exe's. Started
// with no file (a double click) it shows how it is used and offers the
// 「送る」 menu. A command line too long to hold brought files that were
// not converted: -1.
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
    DropTally tally = {};
    Drop drop = {text, &shown, {progressReport, progressClear, &shown}, &tally, 0,
                 dropFilesCount(argc, argv)};
    for (int i = 1; i < argc; ++i) {
        if (nameIsFolder(argv[i]))
            folderDrop(&drop, argv[i]);
        else
            fileDrop(&drop, argv[i]);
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
