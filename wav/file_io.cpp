#include "wav/file_io.h"

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32

int fileSeek(std::FILE* stream, std::int64_t position)
{
    return _fseeki64(stream, position, SEEK_SET) == 0 ? 0 : -1;
}

std::int64_t fileTell(std::FILE* stream)
{
    return _ftelli64(stream);
}

static bool pathIsRegularFile(const char* path)
{
    struct _stat64 st;
    return _stat64(path, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}

// Windows has no inode numbers: the volume serial number and the file index
// identify a file whatever the spelling, letter case or link used to reach it.
static bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info)
{
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = GetFileInformationByHandle(h, info) != 0;
    CloseHandle(h);
    return ok;
}

bool filesAreSame(const char* pathA, const char* pathB)
{
    BY_HANDLE_FILE_INFORMATION a, b;
    if (!fileIdentity(pathA, &a) || !fileIdentity(pathB, &b))
        return false;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

#else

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

static bool pathIsRegularFile(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool filesAreSame(const char* pathA, const char* pathB)
{
    struct stat a, b;
    if (stat(pathA, &a) != 0 || stat(pathB, &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#endif

std::FILE* inputFileOpen(const char* path)
{
    if (!pathIsRegularFile(path))
        return nullptr;
    return std::fopen(path, "rb");
}
