// What a drop target says of each file it is handed, and of them all at
// the end: one line a file, the counts, and the lists of the skipped and
// the failed files with their reasons.
#ifndef SIDEHUSH_CLI_DROP_TALLY_H
#define SIDEHUSH_CLI_DROP_TALLY_H

#include <cstddef>

#include "host/failure.h"
#include "host/text_out.h"

enum class DropOutcome : unsigned char { converted, skipped, failed };

// What became of one dropped file, and why, when it failed.
struct DropResult {
    DropOutcome outcome;
    Failure failure;
};

// The file's line after the failure's own message: its name, that it
// failed, and why in plain words.
DropResult dropFailed(const TextSink& out, const char* name, Failure why);

// The names of the files skipped, or of those that failed with their
// reasons: as many as the room holds, in the order they came, the others
// counted (a name can be longer than the room: 3 bytes a UTF-16 unit).
struct NameList {
    char bytes[64 * 1024];  // each: the reason, the name, its NUL
    std::size_t used;
    long kept;
    long leftOut;
};

struct DropTally {
    long counts[3];  // by DropOutcome
    NameList skipped;
    NameList failed;
};

void tallyAdd(DropTally* tally, const char* name, DropResult result);

// Counts files failed that no name stands for (what a folder's walk could
// not read): in the summary, and as left out of the failed list.
void tallyUnnamedFailures(DropTally* tally, long count);

// The summary line, the skipped files, then, right above the key prompt,
// the failed ones with their reasons, which the user must act on.
void tallyPrint(const TextSink& out, const DropTally& tally);

#endif
