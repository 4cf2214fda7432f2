// The file services on a POSIX host: names are the bytes given, identities
// are device and inode numbers, and every check is made with fstat on the
// descriptor that is then used.
#include "host/file_io_host.h"

#include "host/failure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

FileIdentity identityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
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

namespace {

// What errno means for either file; fallback for the rest.
Failure failureOfErrno(Failure denied, Failure fallback)
{
    switch (errno) {
    case EBUSY:
    case ETXTBSY:
        return Failure::inUse;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Failure::diskFull;
    case ENAMETOOLONG:
        return Failure::nameTooLong;
    case EACCES:
    case EPERM:
    case EROFS:
        return denied;
    default:
        return fallback;
    }
}

}  // namespace

Failure inputFailureOfSystem()
{
    return failureOfErrno(Failure::unreadable, Failure::unreadable);
}

Failure outputFailureOfSystem()
{
    return failureOfErrno(Failure::notWritable, Failure::other);
}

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

std::FILE* inputFileOpen(const char* path, FileIdentity* identity)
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
    else
        *identity = identityOf(st);
    return in;
}

// As fopen's "wb" opens it, but for O_TRUNC: a FIFO waits here for its
// reader, as any writer of a FIFO does.
std::optional<OutputOpen> existingOutputOpen(const char* outputPath, const FileIdentity& input,
                                             std::FILE** stream)
{
    const int fd = open(outputPath, O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional(OutputOpen::failed);
    struct stat st;
    const bool known = fstat(fd, &st) == 0;
    const FileIdentity identity = known ? identityOf(st) : FileIdentity{};
    OutputOpen checked = outputIdentityCheck(known ? &identity : nullptr, input);
    // A FIFO or a device is written as it is, as O_TRUNC would leave it.
    if (checked == OutputOpen::opened && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0)
        checked = OutputOpen::failed;
    if (checked == OutputOpen::opened)
        return outputStreamMake(fd, stream);
    close(fd);
    return checked;
}

// O_EXCL: a new output cannot be the input, and a symbolic link under the
// name is never followed: one that led nowhere made the open above find
// nothing, and is refused here. Mode 0666 less the umask, as fopen creates
// files.
std::optional<OutputOpen> newOutputCreate(const char* outputPath, const FileIdentity&,
                                          std::FILE** stream)
{
    const int fd = open(outputPath, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (fd >= 0)
        return outputStreamMake(fd, stream);
    if (errno != EEXIST || nameIsLink(outputPath))
        return OutputOpen::failed;
    return std::nullopt;
}
