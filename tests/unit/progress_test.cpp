// The arithmetic of the drop targets' progress display (host/progress.h):
// when it updates, the per cent, the time left, the whole run's share.
#include "host/progress.h"

#include <gtest/gtest.h>

namespace {

// One row of progressDue's inputs and the expected answer; from the rows, the first display waits
// 1000 after started, and later ones 250 after shownAt.
struct DueCase {
    const char* name;
    std::uint64_t now, started;
    bool shown;
    std::uint64_t shownAt;
    bool due;
};

TEST(ProgressDue, QuietFirstThenAFewTimesASecond)
{
    // Traced: 5999 - 5000 = 999 is not due, 6000 is; once shown, 6500 - 6250 = 250 is due, 249 is
    // not. In the last row, the unsigned difference 100 - (UINT64_MAX - 999) is 1100, so it is
    // due.
    const DueCase cases[] = {
        {"at the start", 5000, 5000, false, 0, false},
        {"just inside the quiet second", 5999, 5000, false, 0, false},
        {"the quiet second over", 6000, 5000, false, 0, true},
        {"a quarter second after the last", 6500, 5000, true, 6250, true},
        {"just inside a quarter second", 6499, 5000, true, 6250, false},
        {"right after the last", 6250, 5000, true, 6250, false},
        {"a clock that started near its end wraps", 100, UINT64_MAX - 999, false, 0, true},
    };
    for (const DueCase& c : cases)
        EXPECT_EQ(progressDue(c.now, c.started, c.shown, c.shownAt), c.due) << c.name;
}

TEST(ProgressPercent, WholePerCentRoundedDown)
{
    EXPECT_EQ(progressPercent(0, 1000), 0u);
    EXPECT_EQ(progressPercent(9, 1000), 0u);
    EXPECT_EQ(progressPercent(999, 1000), 99u);
    EXPECT_EQ(progressPercent(1000, 1000), 100u);
    // A zero total counts as complete (100), with no division by zero.
    EXPECT_EQ(progressPercent(0, 0), 100u);
    // A WAV file's largest data size: no overflow.
    EXPECT_EQ(progressPercent(0xFFFFFFF0u / 2, 0xFFFFFFF0u), 50u);
}

TEST(ProgressSecondsLeft, FromTheRateSoFarOnceItCanBeTold)
{
    // Elapsed is in the unit where 1000 makes a second; the answer is whole seconds. Example: a
    // quarter done in 10000 leaves 750 at that rate, 30000, which is 30 s.
    struct Case {
        const char* name;
        std::uint64_t done, total, elapsed, left;
    } const cases[] = {
        {"too early to tell", 500, 1000, 999, kProgressNoEstimate},
        {"nothing done yet", 0, 1000, 5000, kProgressNoEstimate},
        {"half in two seconds: two more", 500, 1000, 2000, 2},
        {"a quarter in 10 s: 30 more", 250, 1000, 10000, 30},
        {"a part of a second rounds up", 999, 1000, 1000, 1},
        {"all done", 1000, 1000, 4000, 0},
        {"4 GB at 30 MB/s, 1 % in 1.4 s", 42949672, 4294967295u, 1400, 139},
        {"hours in, no overflow", 1, 0xFFFFFFFFu, 86400000, 371085174201600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressSecondsLeft(c.done, c.total, c.elapsed), c.left) << c.name;
}

TEST(ProgressOverall, EachFileCountsAlike)
{
    EXPECT_EQ(progressOverall(1, 1, 0), 0u);
    EXPECT_EQ(progressOverall(1, 1, 45), 45u);
    EXPECT_EQ(progressOverall(1, 4, 100), 25u);
    // The rows fit ((file - 1) * 100 + percent) / files, rounded down. Here (2 * 100 + 50) / 4 =
    // 62.5, which becomes 62.
    EXPECT_EQ(progressOverall(3, 4, 50), 62u);
    EXPECT_EQ(progressOverall(150, 150, 100), 100u);
    // (2 * 100 + 0) / 150 = 1.33, which becomes 1.
    EXPECT_EQ(progressOverall(3, 150, 0), 1u);
}

}  // namespace
