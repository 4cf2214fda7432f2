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
