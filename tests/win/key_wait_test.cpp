// Test-only, run on a console under wine by a row of the end-to-end topic
// drop_zip (tests/e2e/rows/drop_zip.py): a key typed while the drop
// targets convert must not end their final wait. On
// Windows the console reads the keyboard as keys are pressed, so a key
// typed early waits in the console's input buffer; wine's console reads its
// terminal only when the program asks for input, so keys typed on the
// terminal early are not in that buffer yet. This program puts one there
// itself (WriteConsoleInputW), as a key pressed early would be, checks that
// it is there, prints "ready" and calls the targets' own wait
// (host/desktop_windows.cpp), which must discard it and wait for the next key,
// and give the console back in the input mode it found (line input and
// echo, for whatever runs in that console next); then prints "done", or
// the two modes when they differ. Exit status 0; 3 when the key could not
// be put there; 4 when the mode was not given back.
#include <windows.h>

#include <cstdio>

#include "host/desktop_windows.h"

int wmain()
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    INPUT_RECORD key[2] = {};
    for (int i = 0; i < 2; ++i) {
        key[i].EventType = KEY_EVENT;
        key[i].Event.KeyEvent.bKeyDown = i == 0 ? TRUE : FALSE;
        key[i].Event.KeyEvent.wRepeatCount = 1;
        key[i].Event.KeyEvent.wVirtualKeyCode = 'Q';
        key[i].Event.KeyEvent.uChar.UnicodeChar = L'q';
    }
    DWORD written = 0;
    DWORD waiting = 0;
    if (WriteConsoleInputW(in, key, 2, &written) == 0 || written != 2 ||
        GetNumberOfConsoleInputEvents(in, &waiting) == 0 || waiting < 2) {
        std::printf("no key in the console's input buffer\n");
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    DWORD before = 0;
    DWORD after = 0;
    GetConsoleMode(in, &before);
    keyRead();
    GetConsoleMode(in, &after);
    if (after != before) {
        std::printf("console input mode %#lx after the wait, %#lx before\n",
                    static_cast<unsigned long>(after), static_cast<unsigned long>(before));
        return 4;
    }
    std::printf("done\n");
    return 0;
}
