#include "host/std_streams.h"

#include <fcntl.h>
#include <signal.h>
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

void fileSizeSignalIgnore()
{
    signal(SIGXFSZ, SIG_IGN);
}

bool stdOutputGiven()
{
    return true;  // stdStreamsEnsureOpen put the null device where there was none
}
