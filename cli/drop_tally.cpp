/*
 * Keeps what a drop says of its files and prints it at the end. dropFailed prints one failed
 * file's line and gives the result that tallyAdd then counts by outcome. tallyAdd also files each
 * skipped or failed name into a fixed NameList, packed as a reason byte, the name and its NUL.
 * tallyPrint prints the three counts, then the skipped list, then the failed one.
 */
#include "cli/drop_tally.h"

#include <cstring>

#include "text/messages.h"

namespace {

// Failure::none and Failure::other share the general reason, so every failed line gets some
// reason.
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
    case Failure::folderUnreadable: messagePrint(out, MSG_REASON_FOLDER); return;
    case Failure::none:
    case Failure::other: messagePrint(out, MSG_REASON_OTHER); return;
    }
}

void nameListAdd(NameList* list, const char* name, Failure why)
{
    const std::size_t length = std::strlen(name) + 1;
    // An entry takes one reason byte plus the name and its NUL: "a.wav" takes 1 + 6 = 7 bytes. A
    // name that does not fit is only counted in leftOut, and a later, shorter name can still be
    // kept.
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
void nameListPrint(const TextSink& out, const NameList& list, DropOutcome listed)
{
    // leftOut counts here too, so a list whose names were all counted by tallyUnnamedFailures
    // still gets its heading and its left-out line.
    if (list.kept + list.leftOut == 0)
        return;
    if (listed == DropOutcome::failed)
        messagePrint(out, MSG_DROP_FAILED_HEADING);
    else
        messagePrint(out, MSG_DROP_SKIPPED_HEADING);
    // Each entry is walked as reason byte, name, NUL, so the step is 2 + strlen(name). Skipped
    // names hold Failure::none and print without a reason.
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

}  // namespace

DropResult dropFailed(const TextSink& out, const char* name, Failure why)
{
    messagePrint(out, MSG_DROP_FAILED, messageName(out, name));
    reasonPrint(out, why);
    return {DropOutcome::failed, why};
}

void tallyAdd(DropTally* tally, const char* name, DropResult result)
{
    // counts is indexed by the DropOutcome's value (converted 0, skipped 1, failed 2); a converted
    // file adds to no list.
    ++tally->counts[static_cast<int>(result.outcome)];
    if (result.outcome == DropOutcome::skipped)
        nameListAdd(&tally->skipped, name, Failure::none);
    else if (result.outcome == DropOutcome::failed)
        nameListAdd(&tally->failed, name, result.failure);
}

void tallyUnnamedFailures(DropTally* tally, long count)
{
    // The failures join the summary's count and the failed list's leftOut without any bytes of the
    // list.
    tally->counts[static_cast<int>(DropOutcome::failed)] += count;
    tally->failed.leftOut += count;
}

void tallyPrint(const TextSink& out, const DropTally& tally)
{
    messagePrint(out, MSG_DROP_SUMMARY, tally.counts[static_cast<int>(DropOutcome::converted)],
                 tally.counts[static_cast<int>(DropOutcome::skipped)],
                 tally.counts[static_cast<int>(DropOutcome::failed)]);
    nameListPrint(out, tally.skipped, DropOutcome::skipped);
    nameListPrint(out, tally.failed, DropOutcome::failed);
}
