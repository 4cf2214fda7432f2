// Windows only: the end of a program that Explorer started in a console
// window of its own, which closes with the process.
#ifndef SIDEHUSH_CLI_WINDOW_WAIT_H
#define SIDEHUSH_CLI_WINDOW_WAIT_H

#include "host/text_out.h"

// Prints the key prompt and waits for a key (host/drop_windows.h), every
// message sent first, so that the window stays open until they are read.
void windowCloseWait(const TextStreams& text);

#endif
