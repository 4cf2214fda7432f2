// sidehush-silence-left.exe and sidehush-silence-right.exe, Windows only:
// drop targets. Each WAV file dragged onto one in Explorer is converted,
// by the same run of one conversion as sidehush.exe's (with its report and
// messages), into a new file beside the input: the left target keeps the
// right channel, "NAME.wav" (".wav" in any letter case) becomes
// "NAME-right-only.wav"; the right target writes "NAME-left-only.wav"; a
// name without that ending gets the suffix after the whole name. Each
// target is the whole program: it runs from any folder, alone.
//
// The output is new and appears only complete (OutputMode::newWhenComplete,
// host/file_io.h): a file already under its name is never replaced, that
// input is skipped, with one line and no report, since its output's name
// is looked up before anything is printed for it; a failed conversion, a
// closed window or a killed process leaves nothing under it. A name that
// already ends in either target's suffix is one of their outputs and is
// skipped too. A summary line follows, then the names of the files
// skipped and, last, right above the key prompt, of those that failed,
// which the user must act on; the window waits for a key, so that it stays
// open until the messages have been read.
//
// A program, not a batch file: Explorer starts a program dropped on by
// CreateProcess, with the names on its command line, quoted only where they
// hold a blank. A batch file would have cmd split and expand that line,
// where "&", "%", "^", "!", ",", ";", "=" and parentheses in a name are
// syntax and a name outside the console's code page is lost; this program
// gets each name intact in UTF-16 through wmain, as sidehush.exe does.
#include <cstdio>
#include <cstring>

#include "cli/key_wait.h"
#include "convert/conversion_run.h"
#include "host/args.h"
#include "host/desktop_windows.h"
#include "host/file_io.h"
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

// A command line holds at most kWinMaxUnits UTF-16 units, and each name
// takes at least one and a blank: no drop brings more names than this, as
// hostArgs refuses a longer command line.
constexpr int kDropsMost = static_cast<int>(kWinMaxUnits / 2);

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

// Whether the output's name, and its temporary's, fit the kWinMaxUnits
// UTF-16 units Windows takes for a name.
bool outputNameFits(const char* output)
{
    wchar_t wide[kWinPathUnits];
    return winNameWiden(output, wide, kWinPathUnits - (sizeof kOutputTemporarySuffix - 1));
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

// One dropped file: converted, skipped or failed, each failure reported
// once, by the stage that meets it.
DropOutcome dropOne(const TextStreams& text, const char* input)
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
        messagePrint(text.err, MSG_DROP_EXISTS, messageName(text.err, output));
        return DropOutcome::skipped;
    case NameUse::unknown:
        messagePrint(text.err, MSG_OPEN_FAILED, messageName(text.err, output));
        return DropOutcome::failed;
    case NameUse::free:
        break;
    }
    // Should a file come to stand under the output's name meanwhile, the
    // conversion finds it so when it gives the output its name.
    switch (wavConversionRun(text, input, output, OutputMode::newWhenComplete, kChannel)) {
    case ConversionResult::converted:
        return DropOutcome::converted;
    case ConversionResult::outputNameTaken:
        messagePrint(text.err, MSG_DROP_EXISTS, messageName(text.err, output));
        return DropOutcome::skipped;
    case ConversionResult::failed:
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
    const TextStreams text = processStart();
    if (argc < 2)
        return startWithoutFiles(text);
    if (argv == nullptr) {
        messagePrint(text.err, MSG_DROP_USAGE);
        keyWait(text);
        return -1;
    }
    char** names = argv + 1;
    const int count = argc - 1;
    DropOutcome outcomes[kDropsMost];
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        outcomes[i] = dropOne(text, names[i]);
        ++counts[static_cast<int>(outcomes[i])];
        // Each file's report ahead of the next file's messages, should both
        // streams go to one place.
        std::fflush(stdout);
    }
    const int converted = counts[static_cast<int>(DropOutcome::converted)];
    const int skipped = counts[static_cast<int>(DropOutcome::skipped)];
    const int failed = counts[static_cast<int>(DropOutcome::failed)];
    messagePrint(text.out, MSG_DROP_SUMMARY, converted, skipped, failed);
    outcomeListPrint(text, names, outcomes, count, DropOutcome::skipped);
    outcomeListPrint(text, names, outcomes, count, DropOutcome::failed);
    keyWait(text);
    return failed == 0 ? 0 : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    return dropRun(argc, hostArgs(argc, argv));
}
