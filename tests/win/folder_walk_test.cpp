// Unit test of host/folder_walk_windows.cpp, run under wine: a tree laid
// out in a temporary folder in an order of its own, walked; the exact
// paths handed on, in order, and the counts. Prints one line for each
// failed check and exits 1 if there was any; removes what it made.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "checks.h"
#include "host/folder_walk.h"
#include "host/win_names.h"

namespace {

enum class Kind { file, folder, folderLink, fileLink };

struct Entry {
    const wchar_t* name;  // below the tree's folder
    Kind kind;
    const wchar_t* target;  // a link's, below the tree's folder
};

// Made in this order, which is not the walk's: a listing that comes back
// in the order of creation, or of the units, is not taken for sorted.
const Entry kTree[] = {
    {L"sub", Kind::folder, nullptr},
    {L"take 10.wav", Kind::file, nullptr},
    {L"sub\\z.wav", Kind::file, nullptr},
    {L"notes.txt", Kind::file, nullptr},
    {L"\u66f2 1.wav", Kind::file, nullptr},
    {L"sub\\deeper", Kind::folder, nullptr},
    {L"B.WAV", Kind::file, nullptr},
    {L"sub\\deeper\\readme.txt", Kind::file, nullptr},
    {L"nowav", Kind::folder, nullptr},
    {L"edge", Kind::folder, nullptr},
    {L"c.wave", Kind::file, nullptr},
    {L"edge\\ab.wav", Kind::file, nullptr},
    {L"take 2.wav", Kind::file, nullptr},
    {L"sub\\empty", Kind::folder, nullptr},
    {L"folder.wav", Kind::folder, nullptr},
    {L"edge\\abcd", Kind::folder, nullptr},
    {L"edge\\abc", Kind::folder, nullptr},
    {L"nowav\\cover.jpg", Kind::file, nullptr},
    {L"caf\u00e9.wav", Kind::file, nullptr},
    {L"sub\\deeper\\x.wav", Kind::file, nullptr},
    {L"edge\\a.wav", Kind::file, nullptr},
    {L"folder.wav\\inner.wav", Kind::file, nullptr},
    {L"future.wav", Kind::file, nullptr},
    {L"edge\\abc\\x", Kind::file, nullptr},
    {L"sub\\a.wav", Kind::file, nullptr},
    {L"a.Wav", Kind::file, nullptr},
    {L"take 2.wav.txt", Kind::file, nullptr},
    {L"symlink", Kind::folder, nullptr},
    {L"cloud.wav", Kind::file, nullptr},
    {L"junction", Kind::folder, nullptr},
    {L"symlink\\inside.wav", Kind::file, nullptr},
    {L"cloud", Kind::folder, nullptr},
    {L"junction\\inside.wav", Kind::file, nullptr},
    {L"symlink.wav", Kind::file, nullptr},
    {L"cloud\\kept.wav", Kind::file, nullptr},
    {L"locked", Kind::folder, nullptr},
    {L"locked\\inside.wav", Kind::file, nullptr},
    {L"broken", Kind::folder, nullptr},
    {L"broken\\b.wav", Kind::file, nullptr},
    {L"broken\\a.wav", Kind::file, nullptr},
    // Followed, the first would hand on sub's three files again, the second
    // itself.
    {L"link", Kind::folderLink, L"sub"},
    {L"linked.wav", Kind::fileLink, L"a.Wav"},
};
constexpr std::size_t kTreeSize = sizeof kTree / sizeof kTree[0];

// Plain files and folders of the tree that the walk is shown as reparse
// points of these kinds (tests/win/folder_walk_shim.h): the links are passed
// over, what a cloud service or deduplication keeps is walked.
const struct {
    const wchar_t* name;
    DWORD tag;
} kShownAs[] = {
    {L"symlink", IO_REPARSE_TAG_SYMLINK},
    {L"symlink.wav", IO_REPARSE_TAG_SYMLINK},
    {L"junction", IO_REPARSE_TAG_MOUNT_POINT},
    {L"cloud", IO_REPARSE_TAG_CLOUD_6},
    {L"cloud.wav", IO_REPARSE_TAG_DEDUP},
};
constexpr long kShownAsLinks = 3;

// A file the walk is shown as made a day from now (a recorder's clock
// ahead), which wine cannot stamp: no file made during the walk, handed on.
constexpr wchar_t kShownFuture[] = L"future.wav";
constexpr ULONGLONG kDay = 24ULL * 60 * 60 * 10000000;  // in FILETIME's 100 ns

void shownFuture(WIN32_FIND_DATAW* entry)
{
    if (std::wcscmp(entry->cFileName, kShownFuture) != 0)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time;
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart += kDay;
    entry->ftCreationTime.dwLowDateTime = time.LowPart;
    entry->ftCreationTime.dwHighDateTime = time.HighPart;
}

void shownAs(WIN32_FIND_DATAW* entry)
{
    shownFuture(entry);
    for (const auto& shown : kShownAs) {
        if (std::wcscmp(entry->cFileName, shown.name) == 0) {
            entry->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
            entry->dwReserved0 = shown.tag;
        }
    }
}

// The folder many holds more files than the walk reads from a folder at a
// time: take 1.wav to take 150.wav, made in an order of their own.
constexpr int kManyFiles = 150;

struct Tree {
    wchar_t root[MAX_PATH];
    bool rootMade;
    bool made[kTreeSize];
    long links;  // the links made
    bool manyMade;
    int manyFilesMade;
};

void manyFileName(int number, wchar_t* out)
{
    std::swprintf(out, 32, L"many\\take %d.wav", number);
}

void pathIn(const Tree& tree, const wchar_t* name, wchar_t* out)
{
    std::swprintf(out, MAX_PATH, L"%ls\\%ls", tree.root, name);
}

bool isReparsePoint(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A junction: a folder holding a mount point's reparse data, the target's
// NT name (\??\C:\...) twice, as substitute and as print name.
bool junctionMade(const wchar_t* path, const wchar_t* target)
{
    if (!CreateDirectoryW(path, nullptr))
        return false;
    wchar_t ntName[MAX_PATH + 8];
    std::swprintf(ntName, MAX_PATH + 8, L"\\??\\%ls", target);
    const std::size_t bytes = std::wcslen(ntName) * sizeof(wchar_t);
    // REPARSE_DATA_BUFFER's MountPointReparseBuffer: tag, data length,
    // reserved, then four offsets and lengths in bytes, then the names.
    unsigned char data[16 + 2 * sizeof ntName + 4] = {};
    auto put16 = [&](std::size_t at, std::size_t value) {
        data[at] = static_cast<unsigned char>(value);
        data[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(data, &tag, 4);
    const std::size_t nameBytes = 2 * bytes + 2 * sizeof(wchar_t);
    put16(4, 8 + nameBytes);
    put16(8, 0);
    put16(10, bytes);
    put16(12, bytes + sizeof(wchar_t));
    put16(14, bytes);
    std::memcpy(data + 16, ntName, bytes);
    std::memcpy(data + 16 + bytes + sizeof(wchar_t), ntName, bytes);
    const HANDLE folder = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr);
    DWORD returned = 0;
    const bool set = folder != INVALID_HANDLE_VALUE &&
                     DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, data,
                                     static_cast<DWORD>(16 + nameBytes), nullptr, 0, &returned,
                                     nullptr);
    if (folder != INVALID_HANDLE_VALUE)
        CloseHandle(folder);
    if (!set || !isReparsePoint(path)) {
        RemoveDirectoryW(path);
        return false;
    }
    return true;
}

// A symbolic link (as a user without privilege may make one in developer
// mode), else for a folder a junction. Wine may report success without
// making one: the link counts only when it is there as a reparse point.
bool linkMade(const wchar_t* path, const wchar_t* target, bool folder)
{
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                        (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    if (CreateSymbolicLinkW(path, target, flags) && isReparsePoint(path))
        return true;
    return folder && junctionMade(path, target);
}

bool entryMade(const Tree& tree, const Entry& entry)
{
    wchar_t path[MAX_PATH];
    pathIn(tree, entry.name, path);
    wchar_t target[MAX_PATH];
    if (entry.target != nullptr)
        pathIn(tree, entry.target, target);
    switch (entry.kind) {
    case Kind::folder:
        return CreateDirectoryW(path, nullptr) != 0;
    case Kind::folderLink:
        return linkMade(path, target, true);
    case Kind::fileLink:
        return linkMade(path, target, false);
    case Kind::file:
        break;
    }
    const HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// A file, or a folder (or a link that stands for one) already empty; a
// failure counts unless what is removed is a leftover that may be gone.
void entryRemoved(const wchar_t* path, bool isFolder, bool leftover)
{
    if (!(isFolder ? RemoveDirectoryW(path) : DeleteFileW(path)) && !leftover) {
        std::printf("FAIL removed %ls\n", path);
        ++gFailures;
    }
}

// In the reverse of the order of making: each folder empty by its turn.
void treeRemoved(const Tree& tree, bool leftover)
{
    if (!tree.rootMade)
        return;
    for (int k = tree.manyFilesMade; k-- > 0;) {
        wchar_t name[32];
        manyFileName(k * 37 % kManyFiles + 1, name);
        wchar_t path[MAX_PATH];
        pathIn(tree, name, path);
        entryRemoved(path, false, leftover);
    }
    wchar_t path[MAX_PATH];
    pathIn(tree, L"many", path);
    if (tree.manyMade)
        entryRemoved(path, true, leftover);
    for (std::size_t i = kTreeSize; i-- > 0;) {
        pathIn(tree, kTree[i].name, path);
        if (tree.made[i])
            entryRemoved(path, kTree[i].kind == Kind::folder || kTree[i].kind == Kind::folderLink,
                         leftover);
    }
    entryRemoved(tree.root, true, leftover);
}

// What a run stopped at its time limit left: one name for every run of the
// test (each build has a wine prefix of its own), so that nothing is left
// for long.
void leftoverRemoved(const Tree& tree)
{
    static Tree left;
    left = tree;
    left.rootMade = true;
    left.manyMade = true;
    left.manyFilesMade = kManyFiles;
    for (bool& made : left.made)
        made = true;
    treeRemoved(left, true);
}

bool treeMade(Tree* tree)
{
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length > MAX_PATH - 40)
        return false;
    std::swprintf(tree->root, MAX_PATH, L"%lssidehush-folder-walk-test", temp);
    if (GetFileAttributesW(tree->root) != INVALID_FILE_ATTRIBUTES)
        leftoverRemoved(*tree);
    tree->rootMade = CreateDirectoryW(tree->root, nullptr) != 0;
    if (!tree->rootMade)
        return false;
    tree->links = 0;
    for (std::size_t i = 0; i < kTreeSize; ++i) {
        tree->made[i] = entryMade(*tree, kTree[i]);
        const bool isLink = kTree[i].kind == Kind::folderLink || kTree[i].kind == Kind::fileLink;
        if (isLink && tree->made[i])
            ++tree->links;
        else if (isLink)
            std::printf("SKIP real link %ls: this host made neither a symbolic link nor a"
                        " junction; the names shown as links are walked all the same\n",
                        kTree[i].name);
        else if (!tree->made[i])
            return false;
    }
    tree->manyMade = entryMade(*tree, {L"many", Kind::folder, nullptr});
    for (int k = 0; tree->manyMade && k < kManyFiles; ++k) {
        wchar_t name[32];
        manyFileName(k * 37 % kManyFiles + 1, name);
        if (!entryMade(*tree, {name, Kind::file, nullptr}))
            return false;
        tree->manyFilesMade = k + 1;
    }
    return tree->manyMade;
}

// What the walk must hand on: the folder's name as given, then each name.
struct Expected {
    const char* prefix;
    const char* const* names;
    std::size_t count;
    std::size_t seen;
    const char* what;
};

void wavFileChecked(void* context, const char* path)
{
    Expected* expected = static_cast<Expected*>(context);
    const std::size_t prefixLength = std::strlen(expected->prefix);
    const bool ok = expected->seen < expected->count &&
                    std::strncmp(path, expected->prefix, prefixLength) == 0 &&
                    std::strcmp(path + prefixLength, expected->names[expected->seen]) == 0;
    if (!ok) {
        const char* want = expected->seen < expected->count ? expected->names[expected->seen]
                                                            : "(nothing more)";
        const char* got = std::strlen(path) > prefixLength ? path + prefixLength : path;
        std::printf("FAIL %s: handed on #%zu\n  got  %s\n  want %s\n", expected->what,
                    expected->seen + 1, got, want);
        ++gFailures;
    }
    ++expected->seen;
}

struct Walked {
    bool result;
    long wavFiles, otherFiles, links, unread;
};

void walkChecked(const char* folder, Expected* expected, const Walked& want)
{
    FolderWalk walk = {wavFileChecked, expected, 0, 0, 0, 0, 0};
    const bool result = folderWalk(folder, &walk);
    if (result != want.result || walk.wavFiles != want.wavFiles ||
        walk.otherFiles != want.otherFiles || walk.links != want.links ||
        walk.unread != want.unread || expected->seen != expected->count) {
        std::printf("FAIL %s: walked %d, wav %ld, other %ld, links %ld, unread %ld, seen %zu;"
                    " want %d, %ld, %ld, %ld, %ld, %zu\n",
                    expected->what, result, walk.wavFiles, walk.otherFiles, walk.links,
                    walk.unread, expected->seen, want.result, want.wavFiles, want.otherFiles,
                    want.links, want.unread, expected->count);
        ++gFailures;
    }
}

void walkTests(const Tree& tree)
{
    static char root[kWinPathBytes];
    static char folder[kWinPathBytes];
    check(winNameNarrow(tree.root, root, sizeof root) > 0, "root narrowed");

    // Explorer's order: letter case aside ("a" before "B"), numbers by
    // value ("take 2" before "take 10"), a folder among the files by its
    // name and walked there, even one named .wav; locked and broken
    // counted as unread, nothing handed on of broken's part listing;
    // many's files, read in batches, in their order.
    const char* const everything[] = {
        "a.Wav",
        "B.WAV",
        "caf\xc3\xa9.wav",
        "cloud\\kept.wav",
        "cloud.wav",
        "edge\\a.wav",
        "edge\\ab.wav",
        "folder.wav\\inner.wav",
        "future.wav",
        nullptr,  // many's
        "sub\\a.wav",
        "sub\\deeper\\x.wav",
        "sub\\z.wav",
        "take 2.wav",
        "take 10.wav",
        "\xe6\x9b\xb2 1.wav",
    };
    static char manyNames[kManyFiles][32];
    static const char* allNames[sizeof everything / sizeof everything[0] + kManyFiles];
    std::size_t count = 0;
    for (const char* name : everything) {
        for (int number = 1; name == nullptr && number <= kManyFiles; ++number) {
            std::snprintf(manyNames[number - 1], sizeof manyNames[0], "many\\take %d.wav", number);
            allNames[count++] = manyNames[number - 1];
        }
        if (name != nullptr)
            allNames[count++] = name;
    }
    std::snprintf(folder, sizeof folder, "%s\\", root);
    Expected all = {folder, allNames, count, 0, "the whole tree"};
    walkChecked(root, &all, {true, 15 + kManyFiles, 6, tree.links + kShownAsLinks, 2});

    // Given with its separator, the folder's name keeps it, once.
    const char* const inSub[] = {"a.wav", "deeper\\x.wav", "z.wav"};
    std::snprintf(folder, sizeof folder, "%s\\sub\\", root);
    Expected sub = {folder, inSub, 3, 0, "a subfolder given with its separator"};
    walkChecked(folder, &sub, {true, 3, 1, 0, 0});

    std::snprintf(folder, sizeof folder, "%s\\nowav", root);
    Expected noWav = {folder, nullptr, 0, 0, "a folder without a WAV file"};
    walkChecked(folder, &noWav, {true, 0, 1, 0, 0});

    std::snprintf(folder, sizeof folder, "%s\\sub\\empty", root);
    Expected empty = {folder, nullptr, 0, 0, "an empty folder"};
    walkChecked(folder, &empty, {true, 0, 0, 0, 0});

    // Not a folder: the walk fails and hands on nothing.
    const char* notFolders[] = {"%s\\a.Wav", "%s\\missing", "%s\\missing\\deeper"};
    for (const char* form : notFolders) {
        std::snprintf(folder, sizeof folder, form, root);
        Expected none = {folder, nullptr, 0, 0, "not a folder"};
        walkChecked(folder, &none, {false, 0, 0, 0, 0});
        check(!nameIsFolder(folder), "a file or nothing is no folder");
    }
    check(nameIsFolder(root), "the tree is a folder");
    std::snprintf(folder, sizeof folder, "%s\\sub\\", root);
    check(nameIsFolder(folder), "a folder given with its separator");
    if (tree.links > 0) {
        std::snprintf(folder, sizeof folder, "%s\\link", root);
        check(nameIsFolder(folder), "a link to a folder, given itself, is one");
    }
}

// The longest path: the folder edge named with "\." repeated so that its
// entries start at unit kWinMaxUnits - 5. a.wav then ends at the last unit
// a path may hold, and is handed on; ab.wav would pass it. The folder abc
// leaves room for its separator and a name of one unit, listed as abc\*,
// and x is met there; the folder abcd, empty, cannot be listed: counted.
void longestPathTests(const Tree& tree)
{
    static wchar_t wide[kWinPathUnits];
    static char folder[kWinPathBytes];
    static char prefix[kWinPathBytes];
    const std::size_t entriesStart = kWinMaxUnits - 5;
    // The walk adds the separator: the name must be one unit short of the
    // entries' start, by "\." two at a time, so its parity is set first.
    std::swprintf(wide, kWinPathUnits, L"%ls\\edge", tree.root);
    std::size_t length = std::wcslen(wide);
    if ((entriesStart - length - 1) % 2 != 0) {
        std::swprintf(wide, kWinPathUnits, L"%ls\\sub\\..\\edge", tree.root);
        length = std::wcslen(wide);
    }
    while (length + 1 < entriesStart) {
        wide[length++] = L'\\';
        wide[length++] = L'.';
    }
    wide[length] = L'\0';
    check(length + 1 == entriesStart, "edge name's length");
    check(winNameNarrow(wide, folder, sizeof folder) > 0, "edge narrowed");
    std::snprintf(prefix, sizeof prefix, "%s\\", folder);
    const char* const edge[] = {"a.wav"};
    Expected longest = {prefix, edge, 1, 0, "the longest path"};
    walkChecked(folder, &longest, {true, 1, 1, 0, 2});
}

}  // namespace

namespace {

bool patternEndsIn(const wchar_t* pattern, const wchar_t* end)
{
    const std::size_t length = std::wcslen(pattern);
    const std::size_t endLength = std::wcslen(end);
    return length >= endLength && std::wcscmp(pattern + length - endLength, end) == 0;
}

// The listing of broken, which fails once it has given a name.
HANDLE gBrokenSearch = INVALID_HANDLE_VALUE;
bool gBrokenNamed = false;

void brokenNamed(const WIN32_FIND_DATAW* found)
{
    const wchar_t* name = found->cFileName;
    if (!(name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))))
        gBrokenNamed = true;
}

}  // namespace

// The stand-ins the walk's copy calls (tests/win/folder_walk_shim.h): the
// folder locked cannot be listed, as one whose access is denied; the
// listing of broken fails part way.
HANDLE WINAPI shimFindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found,
                                   FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags)
{
    if (patternEndsIn(pattern, L"\\locked\\*")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = FindFirstFileExW(pattern, level, found, search, filter, flags);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    shownAs(static_cast<WIN32_FIND_DATAW*>(found));
    if (patternEndsIn(pattern, L"\\broken\\*")) {
        gBrokenSearch = handle;
        gBrokenNamed = false;
        brokenNamed(static_cast<WIN32_FIND_DATAW*>(found));
    } else if (handle == gBrokenSearch) {
        gBrokenSearch = INVALID_HANDLE_VALUE;  // closed, its value given again
    }
    return handle;
}

BOOL WINAPI shimFindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found)
{
    if (search == gBrokenSearch && gBrokenNamed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const BOOL more = FindNextFileW(search, found);
    if (more)
        shownAs(found);
    if (more && search == gBrokenSearch)
        brokenNamed(found);
    return more;
}

// A file made in a folder while it is walked, where a later listing of the
// folder meets it (as a conversion's output, written beside its input, is
// met where names sort as Explorer's do on Windows): no file handed over,
// passed over and counted as made meanwhile.
constexpr DWORD kFileClockTickMs = 20;

struct Making {
    Expected* expected;
    const wchar_t* made;  // full name, made at the first file handed on
    bool done;
};

void wavFileMaking(void* context, const char* path)
{
    Making* making = static_cast<Making*>(context);
    if (!making->done) {
        making->done = true;
        // Linux stamps a file from a clock that lags the one the walk reads
        // by up to a tick (10 ms at most): wine's files made in the walk's
        // first tick would seem older than the walk.
        Sleep(kFileClockTickMs);
        const HANDLE h = CreateFileW(making->made, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        check(h != INVALID_HANDLE_VALUE, "a file made during the walk");
        CloseHandle(h);
    }
    wavFileChecked(making->expected, path);
}

void madeDuringTests(const Tree& tree)
{
    static char folder[kWinPathBytes];
    static char root[kWinPathBytes];
    check(winNameNarrow(tree.root, root, sizeof root) > 0, "root narrowed");
    std::snprintf(folder, sizeof folder, "%s\\many", root);
    static char names[kManyFiles][32];
    static const char* wanted[kManyFiles];
    for (int number = 1; number <= kManyFiles; ++number) {
        std::snprintf(names[number - 1], sizeof names[0], "take %d.wav", number);
        wanted[number - 1] = names[number - 1];
    }
    static char prefix[kWinPathBytes];
    std::snprintf(prefix, sizeof prefix, "%s\\", folder);
    Expected expected = {prefix, wanted, kManyFiles, 0, "a file made during the walk"};
    wchar_t made[kWinPathUnits];
    pathIn(tree, L"many\\take 99x.wav", made);
    Making making = {&expected, made, false};
    FolderWalk walk = {wavFileMaking, &making, 0, 0, 0, 0, 0};
    const bool result = folderWalk(folder, &walk);
    if (!result || walk.wavFiles != kManyFiles || walk.madeDuring != 1 ||
        expected.seen != expected.count) {
        std::printf("FAIL a file made during the walk: walked %d, wav %ld, made during %ld,"
                    " seen %zu\n", result, walk.wavFiles, walk.madeDuring, expected.seen);
        ++gFailures;
    }
    check(DeleteFileW(made) != 0, "the file made during the walk removed");
}

int main()
{
    static Tree tree;
    if (!treeMade(&tree)) {
        std::printf("FAIL the tree could not be made in %ls (error %lu)\n", tree.root,
                    static_cast<unsigned long>(GetLastError()));
        treeRemoved(tree, false);
        return 1;
    }
    walkTests(tree);
    madeDuringTests(tree);
    longestPathTests(tree);
    treeRemoved(tree, false);
    return checksStatus();
}
