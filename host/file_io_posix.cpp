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
OutputTry outputStreamMake(int fd, std::FILE** out, OutputOpen* opened)
{
    *out = fdopen(fd, "wb");
    if (*out == nullptr)
        close(fd);
    *opened = *out != nullptr ? OutputOpen::opened : OutputOpen::failed;
    return OutputTry::settled;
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

// As fopen's "wb" opens it, but for O_TRUNC: a FIFO waits here for its
// reader, as any writer of a FIFO does.
OutputTry existingOutputOpen(const char* outputPath, const char* inputPath, std::FILE** out,
                             OutputOpen* opened)
{
    const int fd = open(outputPath, O_WRONLY | O_NOCTTY);
    if (fd < 0 && errno == ENOENT)
        return OutputTry::nameFree;
    *opened = OutputOpen::failed;
    if (fd < 0)
        return OutputTry::settled;
    const SameFile same = outputSameAsInput(fd, inputPath);
    if (same == SameFile::no && outputEmpty(fd) == 0)
        return outputStreamMake(fd, out, opened);
    if (same != SameFile::no)
        *opened = outputRefusal(same);
    close(fd);
    return OutputTry::settled;
}

// O_EXCL: a new output cannot be the input or any other file. Mode 0666
// less the umask, as fopen creates files.
OutputTry newOutputCreate(const char* outputPath, const char*, std::FILE** out,
                          OutputOpen* opened)
{
    const int fd = open(outputPath, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (fd < 0 && errno == EEXIST)
        return OutputTry::nameTaken;
    *opened = OutputOpen::failed;
    if (fd < 0)
        return OutputTry::settled;
    return outputStreamMake(fd, out, opened);
}

NameUse outputNameUse(const char* path)
{
    struct stat st;
    if (lstat(path, &st) == 0)
        return NameUse::taken;
    return errno == ENOENT ? NameUse::free : NameUse::unknown;
}

// No entry of a POSIX host writes this way; the temporary is an ordinary
// file under its own name until it is published. So, unlike on Windows, a
// process killed while it writes leaves the temporary behind (never under
// the output's name), and a file system without hard links (FAT) cannot
// publish it.
OutputOpen temporaryCreate(const char* temporaryPath, const char* inputPath, std::FILE** out)
{
    OutputOpen opened = OutputOpen::failed;
    if (newOutputCreate(temporaryPath, inputPath, out, &opened) == OutputTry::nameTaken)
        return OutputOpen::failed;
    return opened;
}

void temporaryDiscard(std::FILE* out, const char* temporaryPath)
{
    std::fclose(out);
    unlink(temporaryPath);
}

// link(2) never replaces: a name taken meanwhile fails it with EEXIST. The
// data reaches the disk (fsync) and the stream is closed before the name is
// given, so that neither a crash nor a failed close can leave the output's
// name on a file that lacks some of them.
OutputClose temporaryPublish(std::FILE* out, const char* temporaryPath, const char* outputPath)
{
    const bool synced = fsync(fileno(out)) == 0;
    const bool closed = std::fclose(out) == 0;
    OutputClose result = OutputClose::failed;
    if (synced && closed) {
        if (link(temporaryPath, outputPath) == 0)
            result = OutputClose::closed;
        else if (errno == EEXIST)
            result = OutputClose::nameTaken;
    }
    unlink(temporaryPath);
    return result;
}
