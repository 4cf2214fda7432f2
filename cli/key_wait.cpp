#include "cli/key_wait.h"

#include <cstdio>

#include "host/desktop_windows.h"
#include "text/messages.h"

namespace {

// A key, read once every message has gone out: a stream buffered on a pipe
// or a file would otherwise hold them while the program waits.
wchar_t keyReadAfterMessages()
{
    std::fflush(stdout);
    std::fflush(stderr);
    return keyRead();
}

}  // namespace

void keyWait(const TextStreams& text)
{
    messagePrint(text.out, MSG_KEY_WAIT);
    keyReadAfterMessages();
}

bool keyYesRead()
{
    const wchar_t key = keyReadAfterMessages();
    return key == L'Y' || key == L'y';
}
