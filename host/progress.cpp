#include "host/progress.h"

bool progressDue(std::uint64_t now, std::uint64_t started, bool shown, std::uint64_t shownAt)
{
    if (now - started < kProgressQuietMs)
        return false;
    return !shown || now - shownAt >= kProgressEveryMs;
}

unsigned progressPercent(std::uint64_t done, std::uint64_t total)
{
    if (total == 0 || done >= total)
        return 100;
    // A copy's total is a WAV file's data size, under 2^32: no overflow.
    return static_cast<unsigned>(done * 100 / total);
}

std::uint64_t progressSecondsLeft(std::uint64_t done, std::uint64_t total, std::uint64_t elapsed)
{
    if (elapsed < kProgressEstimateMs || done == 0)
        return kProgressNoEstimate;
    if (done >= total)
        return 0;
    // In floating point: elapsed times the bytes left may exceed 64 bits.
    const double left = static_cast<double>(elapsed) * static_cast<double>(total - done) /
                        static_cast<double>(done);
    const std::uint64_t milliseconds = static_cast<std::uint64_t>(left);
    return (milliseconds + 999) / 1000;
}

unsigned progressOverall(int file, int count, unsigned percent)
{
    if (count <= 0)
        return 100;
    return static_cast<unsigned>(((file - 1) * 100LL + percent) / count);
}
