// The file services on a POSIX host: names are the bytes given, identities
// are device and inode numbers, and every check is made with fstat on the
// descriptor that is then used.
#include "host/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor on the file the input name stands for, only to learn its
// identity: O_PATH needs no read permission and neither blocks on a FIFO
// nor wakes a device; without it, a non-blocking read-only open. -1 with
// errno set when it cannot be opened.
int identityOpen(const char* path)
{
#ifdef O_PATH
    return open(path, O_PATH | O_CLOEXEC);
#else
    return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
}

// Whether the output, open as outFd, is the file inputPath names: one of
// kOutputOpened (it is not), kOutputIsInput, kOutputIdentityUnknown. A name
// that stands for nothing now cannot be the output; any other failure to
// read either identity (EIO, say) leaves the question open.
int outputIdentityCheck(int outFd, const char* inputPath)
{
    struct stat out;
    if (fstat(outFd, &out) != 0)
        return kOutputIdentityUnknown;
    const int inFd = identityOpen(inputPath);
    if (inFd < 0)
        return errno == ENOENT || errno == ENOTDIR ? kOutputOpened : kOutputIdentityUnknown;
    struct stat in;
    const bool known = fstat(inFd, &in) == 0;
    close(inFd);
    if (!known)
        return kOutputIdentityUnknown;
    return sameFile(in, out) ? kOutputIsInput : kOutputOpened;
}

// Empties the output if it is a regular file; a FIFO or a device is written
// as it is, as an open with O_TRUNC would leave it.
int outputEmpty(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
        return 0;
    return ftruncate(fd, 0) == 0 ? 0 : -1;
}

// How often the open of an existing output and the creation of a new one
// are tried in turn, should the name keep appearing and vanishing between
// the two; after that the open fails.
constexpr int kOutputOpenTries = 8;

// Found on the way, besides the results of outputFileOpen: the name stands
// for nothing (to be created), or for a file again (to be opened).
constexpr int kOutputAbsent = 1;
constexpr int kOutputPresent = 2;

// An existing output, opened without creating or emptying anything, and
// emptied only once it is known not to be the input. As fopen's "wb" opens
// it, but for O_TRUNC: a FIFO still waits for its reader here, as it always
// did. kOutputAbsent when the name stands for nothing.
int existingOutputOpen(const char* outputPath, const char* inputPath, int* fd)
{
    *fd = open(outputPath, O_WRONLY | O_NOCTTY);
    if (*fd < 0)
        return errno == ENOENT ? kOutputAbsent : kOutputOpenFailed;
    int found = outputIdentityCheck(*fd, inputPath);
    if (found == kOutputOpened && outputEmpty(*fd) != 0)
        found = kOutputOpenFailed;
    if (found != kOutputOpened)
        close(*fd);
    return found;
}

// A new output: created only if the name stands for nothing (O_EXCL), so
// it cannot be the input or any other file. Mode 0666 less the umask, as
// fopen creates files. kOutputPresent when the name has come to stand for
// a file since it was looked up.
int newOutputCreate(const char* outputPath, int* fd)
{
    *fd = open(outputPath, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (*fd >= 0)
        return kOutputOpened;
    return errno == EEXIST ? kOutputPresent : kOutputOpenFailed;
}

}  // namespace

// Chunks can lie beyond 2 and 4 GiB: on a 32-bit host fseeko and ftello
// reach them only with the 64-bit off_t that _FILE_OFFSET_BITS=64 selects
// (the build defines it); without it they would fail or wrap.
static_assert(sizeof(off_t) >= 8, "file positions need a 64-bit off_t: define _FILE_OFFSET_BITS=64");

int fileSeek(std::FILE* stream, std::int64_t position)
{
    if (position < 0)
        return -1;
    return fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0 ? 0 : -1;
}

std::int64_t fileTell(std::FILE* stream)
{
    return static_cast<std::int64_t>(ftello(stream));
}

std::FILE* inputFileOpen(const char* path)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags == -1 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* in = fdopen(fd, "rb");
    if (in == nullptr)
        close(fd);
    return in;
}

int outputFileOpen(const char* outputPath, const char* inputPath, std::FILE** out)
{
    int fd = -1;
    int found = kOutputPresent;
    for (int tries = 0; tries < kOutputOpenTries && found == kOutputPresent; ++tries) {
        found = existingOutputOpen(outputPath, inputPath, &fd);
        if (found == kOutputAbsent)
            found = newOutputCreate(outputPath, &fd);
    }
    if (found != kOutputOpened)
        return found < 0 ? found : kOutputOpenFailed;
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        close(fd);
        return kOutputOpenFailed;
    }
    *out = stream;
    return kOutputOpened;
}

const char* fileNameShown(const char* path)
{
    return path;
}
