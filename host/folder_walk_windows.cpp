#include "host/folder_walk.h"

#include <windows.h>

#include <shlwapi.h>

#include <cstddef>
#include <cwchar>

#include "host/win_names.h"

// The walk holds no list of a folder's names and no stack of folders: one
// path, the current entry's, and the name the next step starts after. A
// listing of the current folder keeps the least names greater than that
// one, a batch of at most kBatchEntries, so a folder of n entries costs
// about n / kBatchEntries listings of it; a subfolder is entered at its
// least name and left, back to its own name in its parent, when no name in
// it is greater.

namespace {

constexpr int kBatchEntries = 64;

// The least entries of a folder after a name: entries[order[0]] first.
struct Batch {
    WIN32_FIND_DATAW entries[kBatchEntries];
    unsigned char order[kBatchEntries];
    int count;
    int next;       // the next to take, in order
    bool complete;  // no entry of the folder comes after the last
    FILETIME listedAt;  // when the listing the entries come from ended
};

// Explorer's order: StrCmpLogicalW, which compares runs of digits by value
// and letters without regard to case; names it holds equal ("a" and "A" in
// a case-sensitive folder) by their UTF-16 units, so that every name has
// one place.
int nameOrder(const wchar_t* a, const wchar_t* b)
{
    const int logical = StrCmpLogicalW(a, b);
    return logical != 0 ? logical : std::wcscmp(a, b);
}

bool isDotName(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

wchar_t lower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool isWavName(const wchar_t* name, std::size_t length)
{
    const wchar_t* end = name + length;
    return length >= 4 && end[-4] == L'.' && lower(end[-3]) == L'w' && lower(end[-2]) == L'a' &&
           lower(end[-1]) == L'v';
}

// A symbolic link, a junction or a mount point: the entry stands for
// another name. The placeholders of cloud services and deduplicated files
// are reparse points of other kinds, whose contents are here.
bool isLink(const WIN32_FIND_DATAW& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(entry.dwReserved0);
}

bool isFolderWide(const wchar_t* path)
{
    wchar_t openable[kWinPathUnits];
    if (!winPathForOpen(path, openable, kWinPathUnits))
        return false;
    const DWORD attributes = GetFileAttributesW(openable);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Keeps the entry in the batch, in its order, if it is among the least
// kBatchEntries listed so far.
void batchKept(Batch* batch, const WIN32_FIND_DATAW& entry)
{
    int kept = batch->count;
    int slot = kept;
    if (kept == kBatchEntries) {
        batch->complete = false;
        slot = batch->order[kept - 1];
        if (nameOrder(entry.cFileName, batch->entries[slot].cFileName) >= 0)
            return;
        --kept;  // the greatest leaves
    } else {
        ++batch->count;
    }
    int at = kept;
    while (at > 0 &&
           nameOrder(entry.cFileName, batch->entries[batch->order[at - 1]].cFileName) < 0) {
        batch->order[at] = batch->order[at - 1];
        --at;
    }
    batch->entries[slot] = entry;
    batch->order[at] = static_cast<unsigned char>(slot);
}

// The least entries of the folder that path names up to nameStart (its
// separator included) whose names are greater than after ("" for the least
// of all). path[nameStart] and the unit after it are used for the pattern.
// false when the folder cannot be listed.
bool batchRead(wchar_t* path, std::size_t nameStart, const wchar_t* after, Batch* batch)
{
    batch->count = 0;
    batch->next = 0;
    batch->complete = true;
    if (nameStart + 1 > kWinMaxUnits)
        return false;
    path[nameStart] = L'*';
    path[nameStart + 1] = L'\0';
    wchar_t pattern[kWinPathUnits];
    if (!winPathForOpen(path, pattern, kWinPathUnits))
        return false;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(pattern, FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    // A drive's root holds no "." or "..": empty, it matches nothing.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (!isDotName(entry.cFileName) && nameOrder(entry.cFileName, after) > 0)
            batchKept(batch, entry);
    } while (FindNextFileW(search, &entry));
    const bool listed = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    GetSystemTimeAsFileTime(&batch->listedAt);
    if (!listed)
        batch->count = 0;
    return listed;
}

// Whether the entry was made from began to listedAt. A file stamped later
// than its own listing was not made then (a recorder's clock ahead, a file
// server's): it is the user's, and handed on.
bool madeBetween(const WIN32_FIND_DATAW& entry, const FILETIME& began, const FILETIME& listedAt)
{
    return CompareFileTime(&entry.ftCreationTime, &began) >= 0 &&
           CompareFileTime(&entry.ftCreationTime, &listedAt) <= 0;
}

// Where the name of the folder whose entries start at nameStart begins: at
// the separator before it, or at the walk's first name.
std::size_t folderNameStart(const wchar_t* path, std::size_t rootStart, std::size_t nameStart)
{
    std::size_t i = nameStart - 1;
    while (i > rootStart && path[i - 1] != L'\\')
        --i;
    return i;
}

bool wavHandedOn(const wchar_t* path, FolderWalk* walk)
{
    char name[kWinPathBytes];
    if (winNameNarrow(path, name, sizeof name) < 0)
        return false;
    walk->wavFile(walk->context, name);
    ++walk->wavFiles;
    return true;
}

}  // namespace

bool nameIsFolder(const char* path)
{
    wchar_t wide[kWinPathUnits];
    return winNameWiden(path, wide, kWinPathUnits) && isFolderWide(wide);
}

bool folderWalk(const char* folder, FolderWalk* walk)
{
    // A file made after this is no file the user dropped: an output written
    // beside its input while the walk goes on, met or not in a later batch.
    FILETIME began;
    GetSystemTimeAsFileTime(&began);
    wchar_t path[kWinPathUnits];
    if (!winNameWiden(folder, path, kWinPathUnits) || !isFolderWide(path))
        return false;
    std::size_t rootStart = std::wcslen(path);
    if (rootStart == 0 || !isSeparator(path[rootStart - 1]))
        path[rootStart++] = L'\\';
    std::size_t nameStart = rootStart;
    wchar_t after[MAX_PATH] = L"";
    Batch batch;
    batch.count = 0;
    batch.next = 0;
    batch.complete = false;
    for (;;) {
        const bool read = batch.next < batch.count || batch.complete ||
                          batchRead(path, nameStart, after, &batch);
        if (!read && nameStart == rootStart)
            return false;
        if (batch.next == batch.count) {
            if (nameStart == rootStart)
                return true;
            if (!read)
                ++walk->unread;
            // Back to this folder's own name, in its parent.
            const std::size_t parentStart = folderNameStart(path, rootStart, nameStart);
            const std::size_t nameLength = nameStart - 1 - parentStart;
            std::wmemcpy(after, path + parentStart, nameLength);
            after[nameLength] = L'\0';
            nameStart = parentStart;
            batch.count = batch.next = 0;
            batch.complete = false;
            continue;
        }
        const WIN32_FIND_DATAW& entry = batch.entries[batch.order[batch.next++]];
        const std::size_t nameLength = std::wcslen(entry.cFileName);
        std::wmemcpy(after, entry.cFileName, nameLength + 1);
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A folder's path needs room for its entries' separator and the
        // pattern's '*'.
        const std::size_t pathLength = nameStart + nameLength + (isFolder ? 2 : 0);
        if (isLink(entry)) {
            ++walk->links;
        } else if (pathLength > kWinMaxUnits) {
            ++walk->unread;
        } else if (isFolder) {
            std::wmemcpy(path + nameStart, entry.cFileName, nameLength);
            path[nameStart + nameLength] = L'\\';
            nameStart += nameLength + 1;
            after[0] = L'\0';
            batch.count = batch.next = 0;
            batch.complete = false;
        } else if (madeBetween(entry, began, batch.listedAt)) {
            ++walk->madeDuring;
        } else if (!isWavName(entry.cFileName, nameLength)) {
            ++walk->otherFiles;
        } else {
            std::wmemcpy(path + nameStart, entry.cFileName, nameLength + 1);
            if (!wavHandedOn(path, walk))
                ++walk->unread;
        }
    }
}
