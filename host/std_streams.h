#ifndef SIDEHUSH_HOST_STD_STREAMS_H
#define SIDEHUSH_HOST_STD_STREAMS_H

#include "host/text_out.h"

// The start every entry makes before anything else: the standard
// descriptors made sure of (stdStreamsEnsureOpen), a write past the
// file-size limit made a failure (fileSizeSignalIgnore), and the forms of
// standard output and standard error found (textStreamsDetect).
TextStreams processStart();

// Makes sure descriptors 0, 1 and 2 are open, onto the null device where
// they are not. Started with one of them closed (`2>&-`), the tool would
// otherwise be handed that number for its output file, and its messages
// would be written into the WAV data.
void stdStreamsEnsureOpen();

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, to be
// reported as any failed write, instead of ending the process by SIGXFSZ
// with no word and a partial output. Nothing to do where no such signal
// exists.
void fileSizeSignalIgnore();

// Whether the process has a standard output to write to. One started
// without it (`>&-`, or on Windows without the handle; wine gives a
// directory there) discards its report by its caller's choice, as onto the
// null device: its failed writes do not fail the run.
bool stdOutputGiven();

#endif
