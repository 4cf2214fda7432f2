// The file services on Windows: names arrive as WTF-8 (host/win_names.h)
// and are widened only to open, through the form that lifts the MAX_PATH
// limit; identities are the volume serial number and the file index, read
// from the handle that is then used, and the handle becomes a C stream.
#include "host/file_io.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "host/win_names.h"

namespace {

// Room for the longest name in code page 932 (at most 2 bytes a unit).
constexpr std::size_t kShownBytes = 2 * (kWinPathUnits - 1) + 1;

// CreateFileW on the file the WTF-8 name stands for, opened through the same
// form whatever the purpose, so that the identity check and the open that
// follows it resolve a name alike.
HANDLE fileOpen(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    wchar_t wide[kWinPathUnits];
    wchar_t name[kWinPathUnits];
    if (!winNameWiden(path, wide, kWinPathUnits) || !winPathForOpen(wide, name, kWinPathUnits)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(name, access, share, nullptr, disposition, flags, nullptr);
}

// Windows has no inode numbers: the volume serial number and the file index
// identify a file whatever the spelling, letter case or link used to reach it.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Whether the output, an open disk file, is the file inputPath names: one
// of kOutputOpened (it is not), kOutputIsInput, kOutputIdentityUnknown. The
// input is opened only to be identified: no access rights, every sharing
// mode, and directories allowed. A name that stands for nothing now cannot
// be the output; any other failure to read either identity leaves the
// question open.
int outputIdentityCheck(HANDLE out, const char* inputPath)
{
    BY_HANDLE_FILE_INFORMATION outInfo;
    if (GetFileInformationByHandle(out, &outInfo) == 0)
        return kOutputIdentityUnknown;
    HANDLE in = fileOpen(inputPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (in == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? kOutputOpened
                   : kOutputIdentityUnknown;
    }
    BY_HANDLE_FILE_INFORMATION inInfo;
    const bool known = GetFileInformationByHandle(in, &inInfo) != 0;
    CloseHandle(in);
    if (!known)
        return kOutputIdentityUnknown;
    return sameFile(inInfo, outInfo) ? kOutputIsInput : kOutputOpened;
}

// How often the open of an existing output and the creation of a new one
// are tried in turn, should the name keep appearing and vanishing between
// the two; after that the open fails.
constexpr int kOutputOpenTries = 8;

// Found on the way, besides the results of outputFileOpen: the name stands
// for nothing (to be created), or for a file again (to be opened).
constexpr int kOutputAbsent = 1;
constexpr int kOutputPresent = 2;

// An existing output, opened without creating or emptying anything
// (OPEN_EXISTING), and emptied only once it is known not to be the input.
// A device (NUL) or a pipe cannot be the input, a disk file, and has
// nothing to empty. kOutputAbsent when the name stands for nothing.
int existingOutputOpen(const char* outputPath, const char* inputPath, HANDLE* h)
{
    *h = fileOpen(outputPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL);
    if (*h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? kOutputAbsent : kOutputOpenFailed;
    // A kind that cannot be read may be a disk file's, which written as a
    // device would keep its old tail: a failure, as a failed fstat is on POSIX.
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(*h);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
        CloseHandle(*h);
        return kOutputOpenFailed;
    }
    if (type != FILE_TYPE_DISK)
        return kOutputOpened;
    int found = outputIdentityCheck(*h, inputPath);
    if (found == kOutputOpened && SetEndOfFile(*h) == 0)  // at 0, where the open left it
        found = kOutputOpenFailed;
    if (found != kOutputOpened)
        CloseHandle(*h);
    return found;
}

// A new output, created only if the name stands for nothing (CREATE_NEW).
// A new file cannot be the input, but a new stream of one can: "in.wav:x"
// is a named stream of the input's own file, with its identity. So what was
// created is checked all the same and, if refused, deleted through its
// handle before it is closed: the refusal leaves the input's file as it
// was. kOutputPresent when the name has come to stand for a file since it
// was looked up.
int newOutputCreate(const char* outputPath, const char* inputPath, HANDLE* h)
{
    *h = fileOpen(outputPath, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (*h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS ? kOutputPresent : kOutputOpenFailed;
    const int found = outputIdentityCheck(*h, inputPath);
    if (found != kOutputOpened) {
        FILE_DISPOSITION_INFO gone = {TRUE};
        SetFileInformationByHandle(*h, FileDispositionInfo, &gone, sizeof gone);
        CloseHandle(*h);
    }
    return found;
}

// The handle as a C stream; on failure the handle is closed.
std::FILE* streamFromHandle(HANDLE h, int flags, const char* mode)
{
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), flags);
    if (fd == -1) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, mode);
    if (stream == nullptr)
        _close(fd);  // closes the handle with it
    return stream;
}

}  // namespace

int fileSeek(std::FILE* stream, std::int64_t position)
{
    return _fseeki64(stream, position, SEEK_SET) == 0 ? 0 : -1;
}

std::int64_t fileTell(std::FILE* stream)
{
    return _ftelli64(stream);
}

std::FILE* inputFileOpen(const char* path)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open at all;
    // the sharing modes are those the C runtime's fopen gives.
    HANDLE h = fileOpen(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || GetFileInformationByHandle(h, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(h);
        return nullptr;
    }
    return streamFromHandle(h, _O_RDONLY | _O_BINARY, "rb");
}

int outputFileOpen(const char* outputPath, const char* inputPath, std::FILE** out)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    int found = kOutputPresent;
    for (int tries = 0; tries < kOutputOpenTries && found == kOutputPresent; ++tries) {
        found = existingOutputOpen(outputPath, inputPath, &h);
        if (found == kOutputAbsent)
            found = newOutputCreate(outputPath, inputPath, &h);
    }
    if (found != kOutputOpened)
        return found < 0 ? found : kOutputOpenFailed;
    std::FILE* stream = streamFromHandle(h, _O_WRONLY | _O_BINARY, "wb");
    if (stream == nullptr)
        return kOutputOpenFailed;
    *out = stream;
    return kOutputOpened;
}

const char* fileNameShown(const char* path)
{
    static char shown[2][kShownBytes];
    static int next = 0;
    char* slot = shown[next];
    next = 1 - next;
    winNameShown(path, slot, kShownBytes);
    return slot;
}
