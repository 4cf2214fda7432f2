// The file services on a POSIX host: names are the bytes given, identities
// are device and inode numbers, and every check is made with fstat on the
// descriptor that is then used.
#include "host/file_io_host.h"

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

// Whether the output, open as outFd, is the file inputPath names.
SameFile outputSameAsInput(int outFd, const char* inputPath)
{
    struct stat out;
    if (fstat(outFd, &out) != 0)
        return SameFile::unknown;
    const int inFd = identityOpen(inputPath);
    if (inFd < 0)
        return errno == ENOENT || errno == ENOTDIR ? SameFile::no : SameFile::unknown;
    struct stat in;
    const bool known = fstat(inFd, &in) == 0;
    close(inFd);
    if (!known)
        return SameFile::unknown;
    return sameFile(in, out) ? SameFile::yes : SameFile::no;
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

// The output's descriptor as a C stream; on failure it is closed.
OutputOpen outputStreamMake(int fd, std::FILE** stream)
{
    *stream = fdopen(fd, "wb");
    if (*stream != nullptr)
        return OutputOpen::opened;
    close(fd);
    return OutputOpen::failed;
}

// Whether the name stands for a symbolic link (which an open of an existing
// output followed to nothing).
bool nameIsLink(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

// Chunks can lie beyond 2 and 4 GiB: on a 32-bit host fseeko and ftello
// reach them only with the 64-bit off_t that _FILE_OFFSET_BITS=64 selects
// (the build defines it); without it they would fail or wrap.
static_assert(sizeof(off_t) >= 8, "file positions need a 64-bit off_t: define _FILE_OFFSET_BITS=64");

int fileSeek(std::FILE* stream, std::int64_t position)
{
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

// As fopen's "wb" opens it, but for O_TRUNC: a FIFO waits here for its
// reader, as any writer of a FIFO does.
OutputOpen existingOutputOpen(const char* outputPath, const char* inputPath, std::FILE** stream)
{
    const int fd = open(outputPath, O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? OutputOpen::nameFree : OutputOpen::failed;
    const SameFile same = outputSameAsInput(fd, inputPath);
    if (same == SameFile::no && outputEmpty(fd) == 0)
        return outputStreamMake(fd, stream);
    close(fd);
    return same == SameFile::no ? OutputOpen::failed : outputRefusal(same);
}

// O_EXCL: a new output cannot be the input or any other file, and a
// symbolic link under the name is never followed. Mode 0666 less the umask,
// as fopen creates files.
OutputOpen newOutputCreate(const char* outputPath, const char*, std::FILE** stream)
{
    const int fd = open(outputPath, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (fd >= 0)
        return outputStreamMake(fd, stream);
    if (errno != EEXIST || nameIsLink(outputPath))
        return OutputOpen::failed;
    return OutputOpen::nameTaken;
}
