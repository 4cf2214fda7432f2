// The file services on Windows: names arrive as WTF-8 (host/win_names.h)
// and are widened only to open, through the form that lifts the MAX_PATH
// limit; identities are the volume serial number and the file index, read
// from the handle that is then used, and the handle becomes a C stream.
#include "host/file_io_host.h"

#include "host/failure.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "host/stream_handle_windows.h"
#include "host/win_names.h"

namespace {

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
// identify a file whatever the spelling, letter case or link used to reach
// it. The time is a FILETIME, in 100 ns units since 1601.
FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    const std::uint64_t ticks = std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                info.ftLastWriteTime.dwLowDateTime;
    return {info.dwVolumeSerialNumber,
            std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
            std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
            static_cast<std::int64_t>(ticks / 10000000),
            static_cast<std::int64_t>(ticks % 10000000 * 100)};
}

// Whether the output, an open disk file, may be written: opened when it is
// not the input.
OutputOpen outputCheck(HANDLE out, const FileIdentity& input)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(out, &info) == 0)
        return outputIdentityCheck(nullptr, input);
    const FileIdentity identity = identityOf(info);
    return outputIdentityCheck(&identity, input);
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

// The output's handle as a C stream; on failure it is closed.
OutputOpen outputStreamMake(HANDLE h, std::FILE** stream)
{
    *stream = streamFromHandle(h, _O_WRONLY | _O_BINARY, "wb");
    return *stream != nullptr ? OutputOpen::opened : OutputOpen::failed;
}

// Marks the file for deletion at the close of its last handle (gone), or
// takes the mark back. The handle needs DELETE access, which newFileCreate
// asks for. A process that ends, even killed or with its console window
// closed, has its handles closed: a marked file never outlives it.
bool deletionMark(HANDLE h, bool gone)
{
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = gone ? TRUE : FALSE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// CREATE_NEW, with the DELETE access that deletionMark needs.
HANDLE newFileCreate(const char* path)
{
    return fileOpen(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL);
}

// The new file, created open as h, as the output's stream once it is known
// not to be the input. A new file cannot be the input, but a new stream of
// one can: "in.wav:x" is a named stream of the input's own file, with its
// identity. So what was created is checked all the same and, if refused,
// deleted through its handle (marked, then closed): the refusal leaves the
// input's file as it was.
OutputOpen newFileCheck(HANDLE h, const FileIdentity& input, std::FILE** stream)
{
    const OutputOpen checked = outputCheck(h, input);
    if (checked == OutputOpen::opened)
        return outputStreamMake(h, stream);
    deletionMark(h, true);
    CloseHandle(h);
    return checked;
}

}  // namespace

namespace {

// What the last error means for either file (the C runtime's writes leave
// WriteFile's); fallback for the rest.
Failure failureOfLastError(Failure denied, Failure fallback)
{
    switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return Failure::inUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Failure::diskFull;
    case ERROR_FILENAME_EXCED_RANGE:
        return Failure::nameTooLong;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return denied;
    default:
        return fallback;
    }
}

}  // namespace

Failure inputFailureOfSystem()
{
    return failureOfLastError(Failure::unreadable, Failure::unreadable);
}

Failure outputFailureOfSystem()
{
    return failureOfLastError(Failure::notWritable, Failure::other);
}

int fileSeek(std::FILE* stream, std::int64_t position)
{
    return _fseeki64(stream, position, SEEK_SET) == 0 ? 0 : -1;
}

std::int64_t fileTell(std::FILE* stream)
{
    return _ftelli64(stream);
}

std::FILE* inputFileOpen(const char* path, FileIdentity* identity)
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
    *identity = identityOf(info);
    return streamFromHandle(h, _O_RDONLY | _O_BINARY, "rb");
}

// OPEN_EXISTING. A device (NUL) or a pipe cannot be the input, a disk
// file, and has nothing to empty.
std::optional<OutputOpen> existingOutputOpen(const char* outputPath, const FileIdentity& input,
                                             std::FILE** stream)
{
    HANDLE h = fileOpen(outputPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        return OutputOpen::failed;
    }
    // A kind that cannot be read may be a disk file's, which written as a
    // device would keep its old tail: a failure, as a failed fstat is on POSIX.
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(h);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
        CloseHandle(h);
        return OutputOpen::failed;
    }
    if (type != FILE_TYPE_DISK)
        return outputStreamMake(h, stream);
    OutputOpen checked = outputCheck(h, input);
    if (checked == OutputOpen::opened && SetEndOfFile(h) == 0)  // at 0, where the open left it
        checked = OutputOpen::failed;
    if (checked == OutputOpen::opened)
        return outputStreamMake(h, stream);
    CloseHandle(h);
    return checked;
}

std::optional<OutputOpen> newOutputCreate(const char* outputPath, const FileIdentity& input,
                                          std::FILE** stream)
{
    HANDLE h = newFileCreate(outputPath);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS)
            return std::nullopt;
        return OutputOpen::failed;
    }
    return newFileCheck(h, input, stream);
}

namespace {

// Deletes the closed temporary by its name, where no mark does it: opened
// for deletion at its close, and closed.
void temporaryRemoveByName(const char* temporaryPath)
{
    HANDLE h = fileOpen(temporaryPath, DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                        FILE_FLAG_DELETE_ON_CLOSE);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

// A file under the temporary's name that nothing holds open is what a power
// cut left of an earlier conversion: deleted (opened sharing nothing, so
// that one another conversion holds is not). true when it is gone.
bool leftoverRemove(const char* temporaryPath)
{
    HANDLE h = fileOpen(temporaryPath, DELETE, 0, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// Whether the name stands in its folder's listing, where a file shows
// until its last handle closes, even once marked for deletion, when it no
// longer opens.
bool nameListed(const char* path)
{
    wchar_t wide[kWinPathUnits];
    wchar_t name[kWinPathUnits];
    if (!winNameWiden(path, wide, kWinPathUnits) || !winPathForOpen(wide, name, kWinPathUnits))
        return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(name, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// The WTF-8 name in the form FileRenameInfo takes (host/win_names.h).
bool nameForRename(const char* path, wchar_t* out)
{
    wchar_t wide[kWinPathUnits];
    return winNameWiden(path, wide, kWinPathUnits) && winPathForRename(wide, out, kWinPathUnits);
}

// Renames the open file to the output's name, never replacing a file there
// (ReplaceIfExists FALSE: the call fails with ERROR_ALREADY_EXISTS).
bool renameWithoutReplacing(HANDLE h, const char* outputPath)
{
    // The name is made in place, in the record's trailing array, which the
    // buffer extends to a whole name's room.
    alignas(FILE_RENAME_INFO) unsigned char buffer[sizeof(FILE_RENAME_INFO) +
                                                   kWinPathUnits * sizeof(wchar_t)];
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer);
    if (!nameForRename(outputPath, rename->FileName)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength =
        static_cast<DWORD>(std::wcslen(rename->FileName) * sizeof(wchar_t));
    return SetFileInformationByHandle(h, FileRenameInfo, rename, sizeof buffer) != 0;
}

// The temporary's name: the output's name followed by
// kOutputTemporarySuffix, into out (capacity bytes). false when it does not
// fit.
bool temporaryNameMake(const char* outputPath, char* out, std::size_t capacity)
{
    const std::size_t length = std::strlen(outputPath);
    if (length + sizeof kOutputTemporarySuffix > capacity)
        return false;
    std::memcpy(out, outputPath, length);
    std::memcpy(out + length, kOutputTemporarySuffix, sizeof kOutputTemporarySuffix);
    return true;
}

}  // namespace

// Opened for no access, sharing everything, a folder too.
NameUse outputNameUse(const char* path)
{
    HANDLE h = fileOpen(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return NameUse::taken;
    }
    return GetLastError() == ERROR_FILE_NOT_FOUND ? NameUse::free : NameUse::unknown;
}

bool outputNameFits(const char* path)
{
    wchar_t wide[kWinPathUnits];
    return winNameWiden(path, wide, kWinPathUnits - (sizeof kOutputTemporarySuffix - 1));
}

// The temporary is created new and marked for deletion at once, before
// anything else is asked of it: from then on no end of the process leaves
// it behind. Should the mark fail, it is deleted again by its name. One
// refused by the check is marked already: its close deletes it. The
// output's name is not looked up here: a file standing there is found by
// the rename at the close, which never replaces it. A leftover under the
// temporary's name is taken away first; one still held is another
// conversion's, of the same output, still running (busy).
OutputOpen temporaryOpen(const FileIdentity& input, OutputFile* output)
{
    if (!temporaryNameMake(output->name, output->temporaryName, sizeof output->temporaryName))
        return OutputOpen::failed;
    HANDLE h = newFileCreate(output->temporaryName);
    const DWORD createError = GetLastError();
    if (h == INVALID_HANDLE_VALUE && leftoverRemove(output->temporaryName))
        h = newFileCreate(output->temporaryName);
    if (h == INVALID_HANDLE_VALUE) {
        if (nameListed(output->temporaryName))
            return OutputOpen::busy;
        SetLastError(createError);  // why the temporary could not be made
        return OutputOpen::failed;
    }
    if (!deletionMark(h, true)) {
        const DWORD markError = GetLastError();
        CloseHandle(h);
        temporaryRemoveByName(output->temporaryName);
        SetLastError(markError);
        return OutputOpen::failed;
    }
    return newFileCheck(h, input, &output->stream);
}

// Marked: the close deletes it.
void temporaryDiscard(const OutputFile& output)
{
    std::fclose(output.stream);
}

// Every byte reaches the disk (FlushFileBuffers) before the mark is taken
// back and the name given. Until both have succeeded the file is still
// marked, so that its close deletes it; a rename that fails puts the mark
// back, or, should that fail too, the temporary is deleted by its name once
// closed. Once the name is given the file is complete: the close that
// follows can change nothing of it, and is not checked.
OutputEnd temporaryClose(const OutputFile& output, bool flushed)
{
    HANDLE h = streamHandle(output.stream);
    if (!flushed || FlushFileBuffers(h) == 0 || !deletionMark(h, false)) {
        const DWORD error = GetLastError();
        std::fclose(output.stream);
        SetLastError(error);  // why, for outputFailureOfSystem
        return OutputEnd::failed;
    }
    if (renameWithoutReplacing(h, output.name)) {
        std::fclose(output.stream);
        return OutputEnd::written;
    }
    const DWORD error = GetLastError();
    const bool marked = deletionMark(h, true);
    std::fclose(output.stream);
    if (!marked)
        temporaryRemoveByName(output.temporaryName);
    SetLastError(error);
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? OutputEnd::nameTaken
                                                                       : OutputEnd::failed;
}
