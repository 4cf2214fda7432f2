// The file services on Windows: names arrive as WTF-8 (host/win_names.h)
// and are widened only to open, through the form that lifts the MAX_PATH
// limit; identities are the volume serial number and the file index, read
// from the handle that is then used, and the handle becomes a C stream.
#include "host/file_io_host.h"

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
// identify a file whatever the spelling, letter case or link used to reach it.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Whether the output, an open disk file, is the file inputPath names. The
// input is opened only to be identified: no access rights, every sharing
// mode, and directories allowed.
SameFile outputSameAsInput(HANDLE out, const char* inputPath)
{
    BY_HANDLE_FILE_INFORMATION outInfo;
    if (GetFileInformationByHandle(out, &outInfo) == 0)
        return SameFile::unknown;
    HANDLE in = fileOpen(inputPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (in == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? SameFile::no
                                                                             : SameFile::unknown;
    }
    BY_HANDLE_FILE_INFORMATION inInfo;
    const bool known = GetFileInformationByHandle(in, &inInfo) != 0;
    CloseHandle(in);
    if (!known)
        return SameFile::unknown;
    return sameFile(inInfo, outInfo) ? SameFile::yes : SameFile::no;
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
OutputOpen newFileCheck(HANDLE h, const char* inputPath, std::FILE** stream)
{
    const SameFile same = outputSameAsInput(h, inputPath);
    if (same == SameFile::no)
        return outputStreamMake(h, stream);
    deletionMark(h, true);
    CloseHandle(h);
    return outputRefusal(same);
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

// OPEN_EXISTING. A device (NUL) or a pipe cannot be the input, a disk
// file, and has nothing to empty.
OutputOpen existingOutputOpen(const char* outputPath, const char* inputPath, std::FILE** stream)
{
    HANDLE h = fileOpen(outputPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? OutputOpen::nameFree : OutputOpen::failed;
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
    const SameFile same = outputSameAsInput(h, inputPath);
    if (same == SameFile::no && SetEndOfFile(h) != 0)  // at 0, where the open left it
        return outputStreamMake(h, stream);
    CloseHandle(h);
    return same == SameFile::no ? OutputOpen::failed : outputRefusal(same);
}

OutputOpen newOutputCreate(const char* outputPath, const char* inputPath, std::FILE** stream)
{
    HANDLE h = newFileCreate(outputPath);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS ? OutputOpen::nameTaken : OutputOpen::failed;
    return newFileCheck(h, inputPath, stream);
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

// The output's name looked up first, so that a conversion whose output is
// there already is not made in vain (should the name be taken between this
// look-up and the rename, the rename finds it so): opened for no access,
// sharing everything, a folder too. Then the temporary, created new, but
// marked for deletion at once, before anything else is asked of it: from
// then on no end of the process leaves it behind. Should the mark fail,
// the temporary is deleted again by its name and the open fails. One
// refused is marked already: its close deletes it.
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

OutputOpen temporaryOpen(const char* inputPath, OutputFile* output)
{
    const NameUse use = outputNameUse(output->name);
    if (use == NameUse::taken)
        return OutputOpen::nameTaken;
    if (use != NameUse::free ||
        !temporaryNameMake(output->name, output->temporaryName, sizeof output->temporaryName))
        return OutputOpen::failed;
    HANDLE h = newFileCreate(output->temporaryName);
    if (h == INVALID_HANDLE_VALUE)
        return OutputOpen::failed;
    if (!deletionMark(h, true)) {
        CloseHandle(h);
        temporaryRemoveByName(output->temporaryName);
        return OutputOpen::failed;
    }
    return newFileCheck(h, inputPath, &output->stream);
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
OutputClose temporaryClose(const OutputFile& output, bool flushed)
{
    HANDLE h = streamHandle(output.stream);
    if (!flushed || FlushFileBuffers(h) == 0 || !deletionMark(h, false)) {
        std::fclose(output.stream);
        return OutputClose::failed;
    }
    if (renameWithoutReplacing(h, output.name)) {
        std::fclose(output.stream);
        return OutputClose::closed;
    }
    const DWORD error = GetLastError();
    const bool marked = deletionMark(h, true);
    std::fclose(output.stream);
    if (!marked)
        temporaryRemoveByName(output.temporaryName);
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? OutputClose::nameTaken
                                                                       : OutputClose::failed;
}
