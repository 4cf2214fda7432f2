// Windows only: the key wait, the end of a program that a file manager
// started in a console window of its own, which closes with the process.
#ifndef SIDEHUSH_CLI_KEY_WAIT_H
#define SIDEHUSH_CLI_KEY_WAIT_H

#include "host/text_out.h"

// Prints the key wait's prompt and reads a key (host/desktop_windows.h),
// every message sent first, so that the window stays open until they are
// read.
void keyWait(const TextStreams& text);

// Sends every message, then reads a key (host/desktop_windows.h): whether
// it was Y, in either case, the one key that answers yes to a question.
bool keyYesRead();

#endif
