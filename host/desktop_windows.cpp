// What the programs started from a file manager ask of Windows: the key
// that closes the window, and whether a file manager started them.
#include "host/desktop_windows.h"

#include <windows.h>

wchar_t keyRead()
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
        if (ReadConsoleW(in, &key, 1, &count, nullptr) == 0 || count != 1)
            key = 0;
        SetConsoleMode(in, mode);
        return key;
    }
    unsigned char byte = 0;
    DWORD count = 0;
    if (ReadFile(in, &byte, 1, &count, nullptr) == 0 || count != 1)
        return 0;
    return static_cast<wchar_t>(byte);
}

// A file manager is a window program without a console: Windows gives the
// console program it starts a console of its own, which only that program
// is attached to. A command prompt, a script's cmd.exe, or any program run
// from a console shares its console with the program it starts. The
// question is asked of the console, never of the parent: Windows keeps of
// a parent only its process id, which another process may have taken over
// by now. A console of its own whose output a program redirected to a file
// or a pipe is a program's run, not a user's double click.
bool consoleOwnStarted()
{
    DWORD ids[2];
    if (GetConsoleProcessList(ids, 2) != 1)
        return false;
    return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
}
