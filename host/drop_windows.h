// Windows only: what the drop targets (cli/drop_main.cpp) ask of the
// system. Names are WTF-8, as they travel inside the tool (host/args.h).
#ifndef SIDEHUSH_HOST_DROP_WINDOWS_H
#define SIDEHUSH_HOST_DROP_WINDOWS_H

#include <cstddef>

// What dropOutputCreate found: the file made, or a file already there
// (nothing was changed), or a failure.
enum class DropOutput { created, exists, failed };

// Creates the output as a new, empty file, only if its name stands for
// nothing (CREATE_NEW): a file already there, whatever it holds, is left as
// it is. The file is closed again at once; sidehush.exe opens it by name.
DropOutput dropOutputCreate(const char* path);

// Deletes the file if it is empty: what dropOutputCreate made for a
// conversion that then wrote nothing. The size is read through the handle
// that deletes, so a file holding anything is never deleted. 0 when the
// file is gone or holds something; -1 when an empty file could not be
// deleted.
int dropOutputRemoveIfEmpty(const char* path);

// The full name of sidehush.exe in this program's own folder, into out
// (capacity bytes). false when it does not fit.
bool dropToolPath(char* out, std::size_t capacity);

// What dropToolRun found: exit status 0, any other exit status, a command
// line beyond Windows' limit, or a tool that could not be started.
enum class DropTool { succeeded, failed, tooLong, notStarted };

// Runs `tool input output letter` with this process's standard handles and
// waits for it to end. It writes to those handles itself, so whatever this
// process still buffers must be flushed first.
DropTool dropToolRun(const char* tool, const char* input, const char* output, char letter);

// Waits for a key on standard input: on a console, one key press, not
// echoed; otherwise one byte, or the end of the input.
void dropKeyWait();

#endif
