#include "cli/std_streams.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>

void stdStreamsEnsureOpen()
{
    // The C runtime of Windows gives a program without a console or
    // redirection invalid standard handles, never a descriptor that the
    // next open would reuse for the output file.
}

#else
#include <unistd.h>

void stdStreamsEnsureOpen()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        // open() takes the lowest free descriptor, which is fd itself.
        const int nullFd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (nullFd > 2)
            close(nullFd);
    }
}

#endif
