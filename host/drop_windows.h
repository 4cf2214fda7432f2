// Windows only: what the programs a user starts from Explorer (the drop
// targets, cli/drop_main.cpp, and sidehush.exe double-clicked or dropped
// on) ask of the system beyond the conversion's own calls.
#ifndef SIDEHUSH_HOST_DROP_WINDOWS_H
#define SIDEHUSH_HOST_DROP_WINDOWS_H

// Waits for a key on standard input: on a console, one key press, not
// echoed, typed after this call (keys typed before it, while files were
// converted, are discarded); otherwise one byte, or the end of the input.
void dropKeyWait();

// Whether Explorer started this process: its parent's image is named
// explorer.exe (base name, any letter case). false whenever that cannot be
// told (the parent ended, the process list unreadable).
bool explorerStarted();

#endif
