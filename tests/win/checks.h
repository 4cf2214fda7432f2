// The checks of a test that is one program under wine: a line for each
// failed check, and at the end a status that says whether any failed.
#ifndef SIDEHUSH_TESTS_WIN_CHECKS_H
#define SIDEHUSH_TESTS_WIN_CHECKS_H

#include <cstdio>

inline int gFailures = 0;

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::printf("FAIL %s\n", what);
        ++gFailures;
    }
}

inline int checksStatus()
{
    if (gFailures == 0)
        std::printf("all checks passed\n");
    return gFailures == 0 ? 0 : 1;
}

#endif
