// The drop targets' own call into Windows: the key that closes the window.
#include "host/drop_windows.h"

#include <windows.h>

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
