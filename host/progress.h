// The arithmetic of a progress display, the same on every host: when it is
// due an update, how far one file has come, how long it still needs, and
// how far the whole run has come. Times are milliseconds of a monotonic
// clock. The drop targets' display (host/progress_windows.h) uses it.
#ifndef SIDEHUSH_HOST_PROGRESS_H
#define SIDEHUSH_HOST_PROGRESS_H

#include <cstdint>

// Nothing is shown in a run's first second: a short run needs no progress,
// and a display that flashed up only to be erased would be noise. Then at
// most one update each quarter of a second, which a reader still sees move
// and which costs the copy nothing.
constexpr std::uint64_t kProgressQuietMs = 1000;
constexpr std::uint64_t kProgressEveryMs = 250;
// The time left is estimated from the rate so far, once a file's copy has
// run this long: before that, the rate is mostly the cache's.
constexpr std::uint64_t kProgressEstimateMs = 1000;

// What progressSecondsLeft gives when it cannot tell yet.
constexpr std::uint64_t kProgressNoEstimate = UINT64_MAX;

// Whether an update is due at now, in a run that started at started, whose
// last update was at shownAt (shown false: none yet).
bool progressDue(std::uint64_t now, std::uint64_t started, bool shown, std::uint64_t shownAt);

// The whole per cent of total that done is (100 for an empty total).
unsigned progressPercent(std::uint64_t done, std::uint64_t total);

// The seconds the rest of total needs at the rate done took elapsed
// milliseconds, rounded up; kProgressNoEstimate before kProgressEstimateMs
// or before anything is done.
std::uint64_t progressSecondsLeft(std::uint64_t done, std::uint64_t total, std::uint64_t elapsed);

// The whole per cent of a run of count files that file (1 to count) at its
// own percent makes, each file counted alike.
unsigned progressOverall(int file, int count, unsigned percent);

#endif
