// Windows only: file names between the forms they take. Windows hands the
// program its arguments as UTF-16 and opens files by UTF-16 names; inside,
// the tool carries them as 8-bit strings in WTF-8, which is UTF-8 extended
// to the unpaired surrogates a Windows name may hold, so that every name
// converts there and back exactly; messages print them in code page 932.
#ifndef SIDEHUSH_HOST_WIN_NAMES_H
#define SIDEHUSH_HOST_WIN_NAMES_H

#include <cstddef>

// The most UTF-16 units Windows takes in a path, and in a command line,
// without the terminating NUL.
constexpr std::size_t kWinMaxUnits = 32767;
// The longest path with its NUL.
constexpr std::size_t kWinPathUnits = kWinMaxUnits + 1;
// The same path in WTF-8 (at most 3 bytes for each UTF-16 unit: a surrogate
// pair of two units takes 4), or in code page 932 (at most 2 bytes for each
// unit), with the NUL.
constexpr std::size_t kWinPathBytes = 3 * kWinMaxUnits + 1;

// UTF-16 to WTF-8, into out (capacity bytes, NUL included). The length
// written, or -1 when it does not fit.
long winNameNarrow(const wchar_t* name, char* out, std::size_t capacity);

// WTF-8 to UTF-16, into out (capacity units, NUL included). false when the
// name is not WTF-8 or does not fit.
bool winNameWiden(const char* name, wchar_t* out, std::size_t capacity);

// The form of the UTF-16 path that opens the file it names: the path as
// given while its full path is shorter than MAX_PATH (260) characters,
// beyond that the full path (GetFullPathNameW) behind the \\?\ prefix
// (\\?\UNC\ for \\server\share), which lifts the limit without a manifest
// or a registry setting. A path that already starts with \\?\ or \??\ is
// taken as it is. false when the result does not fit in capacity units.
bool winPathForOpen(const wchar_t* path, wchar_t* out, std::size_t capacity);

// The NT form of the UTF-16 path's full name (\??\C:\..., \??\UNC\...), the
// one form a rename through a handle (FileRenameInfo) takes for a full
// name: the kernel gets it as it is, and takes none of the Win32 forms. A
// path that starts with \\?\ or \??\ keeps what follows, behind \??\. false
// when it cannot be made or does not fit in capacity units.
bool winPathForRename(const wchar_t* path, wchar_t* out, std::size_t capacity);

// The WTF-8 name as code page 932 bytes, '?' for each character that code
// page cannot hold exactly (no best-fit look-alike), NUL-terminated and cut
// to fit capacity bytes.
void winNameShown(const char* name, char* out, std::size_t capacity);

// WTF-8 text of length bytes (NULs included, the byte after them readable)
// to UTF-16, as much as fits in capacity units (at least 2) without
// splitting a character; a sequence broken off, and each byte that starts
// none, becomes U+FFFD. The units written; *used is set to the bytes taken.
std::size_t winTextWiden(const char* text, std::size_t length, std::size_t* used, wchar_t* out,
                         std::size_t capacity);

#endif
