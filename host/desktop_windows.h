// Windows only: what the programs a user starts from a file manager (the
// drop targets, cli/drop_main.cpp, and sidehush.exe double-clicked or
// dropped on) ask of the system beyond the conversion's own calls.
#ifndef SIDEHUSH_HOST_DESKTOP_WINDOWS_H
#define SIDEHUSH_HOST_DESKTOP_WINDOWS_H

// Reads one key from standard input: on a console, one key press, not
// echoed, typed after this call (keys typed before it, while files were
// converted, are discarded); otherwise one byte, or the end of the input.
void keyRead();

// Whether this process was started in a console window of its own with its
// output on it, as a file manager (Explorer or any other) starts a console
// program for a double click or a drop: no other process shares its
// console, and its standard output is no file or pipe. A command prompt,
// a script or a program that started it from its own console shares that
// console; a program that captures its output has it on a pipe or a file.
bool consoleOwnStarted();

#endif
