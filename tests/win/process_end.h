// The end of a program a test's launcher started and waited for.
#ifndef SIDEHUSH_TESTS_WIN_PROCESS_END_H
#define SIDEHUSH_TESTS_WIN_PROCESS_END_H

#include <windows.h>

// The status a launcher gives when it could not start or finish the run.
constexpr int kCannotStart = 124;

// The ended process's exit code; its handles closed.
inline int processExitCode(const PROCESS_INFORMATION& process)
{
    DWORD code = kCannotStart;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

#endif
