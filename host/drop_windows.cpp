// What the programs started from Explorer ask of Windows: the key that
// closes the window, and whether Explorer started them.
#include "host/drop_windows.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cwchar>

void dropKeyWait()
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(in, &mode) != 0) {
        // A key pressed while the files were converted waits in the
        // console's input buffer and would end the wait at once, before the
        // summary could be read: it goes. Then one key, without waiting for
        // Enter and without echoing it; the console's own mode is put back
        // for whoever uses it next.
        FlushConsoleInputBuffer(in);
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

namespace {

// The entry of process id in the snapshot; false when it holds none.
bool processFind(HANDLE snapshot, DWORD id, PROCESSENTRY32W* entry)
{
    entry->dwSize = sizeof *entry;
    for (BOOL more = Process32FirstW(snapshot, entry); more != 0;
         more = Process32NextW(snapshot, entry)) {
        if (entry->th32ProcessID == id)
            return true;
    }
    return false;
}

// The file name after the last folder separator.
const wchar_t* baseName(const wchar_t* path)
{
    const wchar_t* base = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/')
            base = p + 1;
    }
    return base;
}

}  // namespace

// Windows keeps no link to a parent beyond its process id: the parent's
// image name is read from one snapshot of the process list, which names
// each process by its image's file name.
bool explorerStarted()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry;
    const bool found = processFind(snapshot, GetCurrentProcessId(), &entry) &&
                       processFind(snapshot, entry.th32ParentProcessID, &entry);
    CloseHandle(snapshot);
    return found && _wcsicmp(baseName(entry.szExeFile), L"explorer.exe") == 0;
}
