#ifndef SIDEHUSH_CLI_MAIN_H
#define SIDEHUSH_CLI_MAIN_H

// The run: the command line, the header read and the conversion, each
// failure reported once; the exit status. The names in argv are as the tool
// carries them (host/file_io.h); the host's entry (host/entry.cpp) calls it.
int sidehushMain(int argc, char** argv);

#endif
