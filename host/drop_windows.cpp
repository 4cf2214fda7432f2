// The drop targets' calls into Windows: the new output created only where
// no file is, the empty one deleted again, sidehush.exe found and started
// with a command line its start-up code splits back into the same names,
// and the key that closes the window.
#include "host/drop_windows.h"

#include <windows.h>

#include <cwchar>

#include "host/win_names.h"

namespace {

// The longest command line CreateProcessW takes, in UTF-16 units with the
// terminating NUL.
constexpr std::size_t kCommandLineUnits = 32767;

constexpr wchar_t kToolName[] = L"sidehush.exe";

// The UTF-16 form of the WTF-8 name that opens the file it names, past
// MAX_PATH too (host/win_names.h); false when it does not fit.
bool nameForOpen(const char* path, wchar_t* out)
{
    wchar_t wide[kWinPathUnits];
    return winNameWiden(path, wide, kWinPathUnits) && winPathForOpen(wide, out, kWinPathUnits);
}

bool unitPut(wchar_t unit, std::size_t count, wchar_t* line, std::size_t* used,
             std::size_t capacity)
{
    if (*used + count + 1 > capacity)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        line[(*used)++] = unit;
    line[*used] = L'\0';
    return true;
}

// Appends the argument to the command line in quotes, as the C runtime's
// start-up code (and CommandLineToArgvW) splits it back: backslashes are
// literal unless a quote follows them, so those before a quote of the name,
// and those before the closing quote ("C:\" is "C:\\"), are doubled, and
// the quote itself escaped. The program's name, split by other rules (up to
// the next quote, backslashes literal), comes through the same: it holds
// no quote and ends in ".exe". false when the line would exceed capacity.
bool argumentAppend(const wchar_t* arg, wchar_t* line, std::size_t* used, std::size_t capacity)
{
    if (*used > 0 && !unitPut(L' ', 1, line, used, capacity))
        return false;
    if (!unitPut(L'"', 1, line, used, capacity))
        return false;
    std::size_t backslashes = 0;
    for (const wchar_t* p = arg; *p != L'\0'; ++p) {
        if (*p == L'\\') {
            ++backslashes;
            continue;
        }
        const std::size_t escapes = *p == L'"' ? backslashes + 1 : 0;
        if (!unitPut(L'\\', backslashes + escapes, line, used, capacity) ||
            !unitPut(*p, 1, line, used, capacity))
            return false;
        backslashes = 0;
    }
    return unitPut(L'\\', 2 * backslashes, line, used, capacity) &&
           unitPut(L'"', 1, line, used, capacity);
}

// The WTF-8 argument widened and appended.
bool namedArgumentAppend(const char* arg, wchar_t* line, std::size_t* used)
{
    wchar_t wide[kWinPathUnits];
    return winNameWiden(arg, wide, kWinPathUnits) &&
           argumentAppend(wide, line, used, kCommandLineUnits);
}

// A copy of a standard handle the child can inherit (the one this process
// was given may not be inheritable); null where there is none.
HANDLE inheritableStdHandle(DWORD which)
{
    HANDLE self = GetCurrentProcess();
    HANDLE copy = nullptr;
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE ||
        DuplicateHandle(self, h, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS) == 0)
        return nullptr;
    return copy;
}

void handleClose(HANDLE h)
{
    if (h != nullptr)
        CloseHandle(h);
}

}  // namespace

DropOutput dropOutputCreate(const char* path)
{
    wchar_t name[kWinPathUnits];
    if (!nameForOpen(path, name))
        return DropOutput::failed;
    HANDLE h = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? DropOutput::exists
                                                                           : DropOutput::failed;
    }
    CloseHandle(h);
    return DropOutput::created;
}

int dropOutputRemoveIfEmpty(const char* path)
{
    wchar_t name[kWinPathUnits];
    if (!nameForOpen(path, name))
        return -1;
    HANDLE h = CreateFileW(name, DELETE | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;
    LARGE_INTEGER size = {};
    bool removed = GetFileSizeEx(h, &size) != 0;
    if (removed && size.QuadPart == 0) {
        FILE_DISPOSITION_INFO gone = {TRUE};
        removed = SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone) != 0;
    }
    CloseHandle(h);
    return removed ? 0 : -1;
}

bool dropToolPath(char* out, std::size_t capacity)
{
    wchar_t path[kWinPathUnits];
    const DWORD length = GetModuleFileNameW(nullptr, path, kWinPathUnits);
    if (length == 0 || length >= kWinPathUnits)
        return false;
    std::size_t folder = length;
    while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/')
        --folder;
    const std::size_t nameUnits = sizeof kToolName / sizeof kToolName[0];
    if (folder + nameUnits > kWinPathUnits)
        return false;
    std::wmemcpy(path + folder, kToolName, nameUnits);
    return winNameNarrow(path, out, capacity) >= 0;
}

DropTool dropToolRun(const char* tool, const char* input, const char* output, char letter)
{
    wchar_t application[kWinPathUnits];
    if (!winNameWiden(tool, application, kWinPathUnits))
        return DropTool::notStarted;
    wchar_t line[kCommandLineUnits];
    std::size_t used = 0;
    const wchar_t channel[] = {static_cast<wchar_t>(letter), L'\0'};
    if (!argumentAppend(application, line, &used, kCommandLineUnits) ||
        !namedArgumentAppend(input, line, &used) || !namedArgumentAppend(output, line, &used) ||
        !argumentAppend(channel, line, &used, kCommandLineUnits))
        return DropTool::tooLong;

    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inheritableStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = inheritableStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = inheritableStdHandle(STD_ERROR_HANDLE);
    // The program is named apart from the line, so that no search path is
    // consulted. Nothing else this process holds is inheritable.
    PROCESS_INFORMATION child = {};
    const bool started = CreateProcessW(application, line, nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &start, &child) != 0;
    handleClose(start.hStdInput);
    handleClose(start.hStdOutput);
    handleClose(start.hStdError);
    if (!started)
        return DropTool::notStarted;
    CloseHandle(child.hThread);
    DWORD status = 1;
    const bool ended = WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(child.hProcess, &status) != 0;
    CloseHandle(child.hProcess);
    return ended && status == 0 ? DropTool::succeeded : DropTool::failed;
}

void dropKeyWait()
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(in, &mode) != 0) {
        // One key, without waiting for Enter and without echoing it; the
        // console's own mode is put back for whoever uses it next.
        SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
        wchar_t key = 0;
        DWORD count = 0;
        ReadConsoleW(in, &key, 1, &count, nullptr);
        SetConsoleMode(in, mode);
        return;
    }
    char byte = 0;
    DWORD count = 0;
    ReadFile(in, &byte, 1, &count, nullptr);
}
