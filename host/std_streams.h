#ifndef SIDEHUSH_HOST_STD_STREAMS_H
#define SIDEHUSH_HOST_STD_STREAMS_H

// Makes sure descriptors 0, 1 and 2 are open, onto the null device where
// they are not. Started with one of them closed (`2>&-`), the tool would
// otherwise be handed that number for its output file, and its messages
// would be written into the WAV data.
void stdStreamsEnsureOpen();

#endif
