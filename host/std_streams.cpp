/*
 * Opens any closed standard descriptor and ignores the file-size signal before the streams' forms
 * are detected.
 */
#include "host/std_streams.h"

TextStreams processStart()
{
    stdStreamsEnsureOpen();
    fileSizeSignalIgnore();
    return textStreamsDetect();
}
