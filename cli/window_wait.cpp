/*
 * Prints the key prompt and flushes both streams before the wait, so no message is held back.
 */
#include "cli/window_wait.h"

#include <cstdio>

#include "host/drop_windows.h"
#include "text/messages.h"

void windowCloseWait(const TextStreams& text)
{
    messagePrint(text.out, MSG_DROP_KEY_WAIT);
    std::fflush(stdout);
    std::fflush(stderr);
    dropKeyWait();
}
