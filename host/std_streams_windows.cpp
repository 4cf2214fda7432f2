#include "host/std_streams.h"

#include <windows.h>

#include <cstdio>

#include "host/stream_handle_windows.h"

void stdStreamsEnsureOpen()
{
    // Nothing to do: the C runtime's start-up code marks descriptors 0, 1
    // and 2 as open whether or not the process was given a handle for them
    // (one without gets the placeholder handle -2, and writes to it fail),
    // so _open never hands out 0-2 and the output file cannot take a
    // standard stream's number. Under wine, a child started without
    // standard handles sees _get_osfhandle(1) == -2 and gets 3 from its
    // first _open; the end-to-end cases "started without ..." run the tool
    // that way and check that the output file holds only the WAV bytes.
}

void fileSizeSignalIgnore()
{
}

bool stdOutputGiven()
{
    // Started without a standard output handle, the C runtime (msvcrt)
    // leaves stdout with no descriptor at all (_fileno gives -2), and
    // freopen cannot mend such a stream.
    const HANDLE h = streamHandle(stdout);
    if (h == nullptr)
        return false;
    // Wine, started from a POSIX shell with standard output closed (`>&-`),
    // opens the folder it starts in onto that free descriptor and hands the
    // process that as its standard output: a directory, which no caller
    // can give as a place for text, and every write to it fails.
    FILE_STANDARD_INFO info;
    return GetFileInformationByHandleEx(h, FileStandardInfo, &info,
                                        sizeof info) == 0 ||
           !info.Directory;
}
