// Test helper for the Windows build: starts a command line the way another
// Windows program would, and exits with the command's exit code (124 when
// it cannot start it: a bad switch, a command line too long, a file it
// cannot hold, a failed CreateProcessW).
//
//   win_launch.exe [--without LETTERS] [--hold-for-writing NAME]
//                  [--hold-as-temporary NAME] "COMMAND LINE"
//
// --without LETTERS: the command gets no handle for the standard streams
// LETTERS names, i (input), o (output), e (error), as a program started
// without a console or a redirection gets none; the others are this
// helper's own.
// --hold-for-writing NAME: NAME is held open for writing while the command
// runs, sharing reading and writing, as a program recording into the file
// holds it.
// --hold-as-temporary NAME: NAME is created new and held, marked for
// deletion, while the command runs, as a drop target holds the temporary
// it writes an output under; it goes with the helper.
// In the command line, {U+XXXX} stands for that UTF-16 unit: a name holding
// an unpaired surrogate cannot come through wine's start from a POSIX
// command line, which is UTF-8.
#include <windows.h>

#include <cwchar>

#include "host/win_names.h"
#include "process_end.h"

namespace {

constexpr std::size_t kCommandUnits = kWinMaxUnits + 1;

// The command line with each {U+XXXX} made the unit; false when too long.
bool unescaped(const wchar_t* in, wchar_t* out, std::size_t capacity)
{
    std::size_t used = 0;
    while (*in != L'\0') {
        if (used + 1 >= capacity)
            return false;
        unsigned unit = 0;
        int length = 0;
        if (std::swscanf(in, L"{U+%4x}%n", &unit, &length) == 1 && length == 8) {
            out[used++] = static_cast<wchar_t>(unit);
            in += length;
        } else {
            out[used++] = *in++;
        }
    }
    out[used] = L'\0';
    return true;
}

HANDLE handleUnlessLeftOut(const wchar_t* without, wchar_t letter, DWORD which)
{
    return std::wcschr(without, letter) != nullptr ? nullptr : GetStdHandle(which);
}

// Starts the command (its std handles replaced when without is given),
// waits for it, and returns its exit code.
int exitCodeOfRun(wchar_t* command, const wchar_t* without)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (without != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = handleUnlessLeftOut(without, L'i', STD_INPUT_HANDLE);
        startup.hStdOutput = handleUnlessLeftOut(without, L'o', STD_OUTPUT_HANDLE);
        startup.hStdError = handleUnlessLeftOut(without, L'e', STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return kCannotStart;
    WaitForSingleObject(process.hProcess, INFINITE);
    return processExitCode(process);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    wchar_t command[kCommandUnits];
    const wchar_t* without = nullptr;
    const wchar_t* held = nullptr;
    const wchar_t* temporary = nullptr;
    int next = 1;
    for (; next + 1 < argc; next += 2) {
        if (std::wcscmp(argv[next], L"--without") == 0)
            without = argv[next + 1];
        else if (std::wcscmp(argv[next], L"--hold-for-writing") == 0)
            held = argv[next + 1];
        else if (std::wcscmp(argv[next], L"--hold-as-temporary") == 0)
            temporary = argv[next + 1];
        else
            return kCannotStart;
    }
    if (argc != next + 1 || !unescaped(argv[next], command, kCommandUnits))
        return kCannotStart;
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (held != nullptr) {
        holder = CreateFileW(held, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (holder == INVALID_HANDLE_VALUE)
            return kCannotStart;
    }
    HANDLE marked = INVALID_HANDLE_VALUE;
    if (temporary != nullptr) {
        marked = CreateFileW(temporary, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        FILE_DISPOSITION_INFO gone = {};
        gone.DeleteFile = TRUE;
        if (marked == INVALID_HANDLE_VALUE ||
            !SetFileInformationByHandle(marked, FileDispositionInfo, &gone, sizeof gone))
            return kCannotStart;
    }
    int code = exitCodeOfRun(command, without);
    if (holder != INVALID_HANDLE_VALUE)
        CloseHandle(holder);
    if (marked != INVALID_HANDLE_VALUE)
        CloseHandle(marked);
    return code;
}
