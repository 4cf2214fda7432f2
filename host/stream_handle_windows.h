// Windows only, inside host/: the handle under a C stream.
#ifndef SIDEHUSH_HOST_STREAM_HANDLE_WINDOWS_H
#define SIDEHUSH_HOST_STREAM_HANDLE_WINDOWS_H

#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

// The handle the stream reads or writes through; null when it has none: a
// standard stream of a process started without that handle has no
// descriptor (msvcrt), or a descriptor without a handle. A descriptor may
// also hold the placeholder -2 the C runtime gives a standard stream it
// found no handle for: every call on that one fails.
inline HANDLE streamHandle(std::FILE* stream)
{
    const int fd = _fileno(stream);
    if (fd < 0)
        return nullptr;
    const std::intptr_t h = _get_osfhandle(fd);
    return h == -1 ? nullptr : reinterpret_cast<HANDLE>(h);
}

#endif
