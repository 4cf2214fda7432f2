// Windows only: what the programs a user starts from a file manager (the
// drop targets, cli/drop_main.cpp, and sidehush.exe double-clicked or
// dropped on) ask of the system beyond the conversion's own calls.
#ifndef SIDEHUSH_HOST_DESKTOP_WINDOWS_H
#define SIDEHUSH_HOST_DESKTOP_WINDOWS_H

// Reads one key from standard input: on a console, one key press, not
// echoed, typed after this call (keys typed before it, while files were
// converted, are discarded); otherwise one byte, or the end of the input.
// The key's character; 0 at the end of the input or on a failed read.
wchar_t keyRead();

// This program's shortcut in the user's SendTo folder (the 「送る」 menu of
// Explorer's context menu): absent, pointing at this program where it
// stands, pointing at another file, or unknown (the folder or the shortcut
// unreadable).
enum class SendToState : unsigned char { absent, here, elsewhere, unknown };

// The shortcut is named after the program's file (sidehush-silence-left.exe
// gets sidehush-silence-left.lnk) and carries its icon.
SendToState sendToState();

// Puts the shortcut there, pointing at this program with its icon (over
// one that pointed elsewhere); false when it could not.
bool sendToPut();

// Takes the shortcut out; false when it could not.
bool sendToRemove();

// Whether this process was started in a console window of its own with its
// output on it, as a file manager (Explorer or any other) starts a console
// program for a double click or a drop: no other process shares its
// console, and its standard output is no file or pipe. A command prompt,
// a script or a program that started it from its own console shares that
// console; a program that captures its output has it on a pipe or a file.
bool consoleOwnStarted();

#endif
