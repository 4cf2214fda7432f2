// Test helper for the Windows build: runs a command line the way another
// Windows program would, and exits with the command's exit code.
//
//   win_start.exe [--hold-for-writing NAME] "COMMAND LINE"
//
// --hold-for-writing keeps NAME open for writing while the command runs,
// sharing reading and writing, as a program recording into the file does.
// In the command line, {U+XXXX} stands for that UTF-16 unit: a name holding
// an unpaired surrogate cannot come through wine's start from a POSIX
// command line, which is UTF-8.
#include <windows.h>

#include <cwchar>

namespace {

constexpr std::size_t kCommandUnits = 32768;
wchar_t gCommand[kCommandUnits];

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

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    HANDLE held = INVALID_HANDLE_VALUE;
    int next = 1;
    if (argc == 4 && std::wcscmp(argv[1], L"--hold-for-writing") == 0) {
        held = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE)
            return 124;
        next = 3;
    }
    if (argc != next + 1 || !unescaped(argv[next], gCommand, kCommandUnits))
        return 124;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, gCommand, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return 124;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 124;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    return static_cast<int>(code);
}
