#include "cli/key_wait.h"

#include <cstdio>

#include "host/desktop_windows.h"
#include "text/messages.h"

void keyWait(const TextStreams& text)
{
    messagePrint(text.out, MSG_KEY_WAIT);
    std::fflush(stdout);
    std::fflush(stderr);
    keyRead();
}

bool keyYesRead()
{
    std::fflush(stdout);
    std::fflush(stderr);
    const wchar_t key = keyRead();
    return key == L'Y' || key == L'y';
}
