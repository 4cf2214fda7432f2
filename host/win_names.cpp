/*
 * Converts between Windows' UTF-16 names and the tool's WTF-8 text, maps names to code page 932
 * for display, and rewrites paths into prefixed forms for opening and renaming. winNameNarrow
 * pairs surrogates where both halves stand and keeps a lone one as three bytes of its own;
 * winNameWiden and winTextWiden decode through codePointDecode and utf16Encode, the first refusing
 * any bad sequence and the second putting U+FFFD in its place. winNameShown sends each decoded
 * code point through cp932Encode. The path functions share startsWith and joined, which writes
 * only when the whole result and its NUL fit.
 */
#include "host/win_names.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

// UTF-16 ranges: high surrogates start at 0xD800, low ones at 0xDC00, and both end before 0xE000.
constexpr std::uint32_t kSurrogateFirst = 0xD800;
constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
constexpr std::uint32_t kSurrogateEnd = 0xE000;
constexpr UINT kCodePage932 = 932;

bool isHighSurrogate(std::uint32_t unit)
{
    return unit >= kSurrogateFirst && unit < kLowSurrogateFirst;
}

bool isLowSurrogate(std::uint32_t unit)
{
    return unit >= kLowSurrogateFirst && unit < kSurrogateEnd;
}

std::uint32_t unitAt(const wchar_t* s, std::size_t i)
{
    // The cast keeps each unit in 0 to 0xFFFF whatever the sign of wchar_t.
    return static_cast<std::uint16_t>(s[i]);
}

// The 1 to 4 bytes of a code point up to U+10FFFF (a lone surrogate
// included, as WTF-8 allows).
int utf8Encode(std::uint32_t c, unsigned char* bytes)
{
    if (c < 0x80) {
        bytes[0] = static_cast<unsigned char>(c);
        return 1;
    }
    // Two bytes carry 11 bits: U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (c < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    // Callers pass at most 0x10FFFF (the largest surrogate pair), which fills the four bytes' 21
    // bits.
    bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

// The code point the WTF-8 sequence at s starts with, its length in
// *length; -1 for bytes that start no valid sequence (an overlong form, a
// stray continuation byte, a sequence cut short), *length then covering the
// bytes that cannot be part of one.
long codePointDecode(const unsigned char* s, int* length)
{
    const unsigned char lead = s[0];
    int count = 0;
    std::uint32_t c = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        *length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 2, c = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, c = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, c = lead & 0x07u, least = 0x10000;
    } else {
        *length = 1;
        return -1;
    }
    // Each continuation byte adds six bits below those already gathered.
    for (int k = 1; k < count; ++k) {
        if ((s[k] & 0xC0) != 0x80) {  // the terminating NUL stops here too
            *length = k;
            return -1;
        }
        c = (c << 6) | (s[k] & 0x3Fu);
    }
    *length = count;
    // A rejected whole sequence still reports its full length: C0 80 decodes to 0, below 0x80, and
    // F4 90 80 80 to 0x110000, above the limit. Surrogate values pass, as WTF-8 needs.
    return c < least || c > 0x10FFFF ? -1 : static_cast<long>(c);
}

// The UTF-16 units of a code point; their count.
int utf16Encode(std::uint32_t c, wchar_t* units)
{
    if (c < 0x10000) {
        units[0] = static_cast<wchar_t>(c);
        return 1;
    }
    // U+1F600 leaves 0xF600: 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
    c -= 0x10000;
    units[0] = static_cast<wchar_t>(kSurrogateFirst + (c >> 10));
    units[1] = static_cast<wchar_t>(kLowSurrogateFirst + (c & 0x3FF));
    return 2;
}

// The code page 932 bytes of one code point, or a lone '?' where that code
// page has none. Windows' best-fit table would map many characters it lacks
// to a look-alike (é to e, ¥ to the backslash byte 0x5C):
// WC_NO_BEST_FIT_CHARS refuses those, and the round trip back to the same
// code point is checked besides.
int cp932Encode(long c, char* bytes)
{
    // ASCII, the backslash byte 0x5C included, stands for itself.
    if (c >= 0 && c < 0x80) {
        bytes[0] = static_cast<char>(c);
        return 1;
    }
    // The '?' is written first, so every early return below leaves it as the one byte.
    bytes[0] = '?';
    const std::uint32_t code = static_cast<std::uint32_t>(c);
    // An undecodable sequence and a lone surrogate have no code page 932 character.
    if (c < 0 || (code >= kSurrogateFirst && code < kSurrogateEnd))
        return 1;
    wchar_t units[2];
    const int unitCount = utf16Encode(code, units);
    char encoded[4];
    BOOL usedDefault = FALSE;
    const int count = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, units, unitCount,
                                          encoded, sizeof encoded, "?", &usedDefault);
    // Code page 932 characters take one or two bytes, so a longer result or a substituted default
    // counts as none.
    if (count <= 0 || count > 2 || usedDefault)
        return 1;
    wchar_t back[2] = {};
    const int backCount = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, encoded,
                                              count, back, 2);
    // A byte pair that decodes to other units is refused, so a character that converts only to a
    // different one still shows as '?'.
    if (backCount != unitCount || back[0] != units[0] ||
        (unitCount == 2 && back[1] != units[1]))
        return 1;
    std::memcpy(bytes, encoded, static_cast<std::size_t>(count));
    return count;
}

bool startsWith(const wchar_t* s, const wchar_t* prefix)
{
    // A shorter s fails at its NUL, which matches no character of a non-empty prefix.
    while (*prefix != L'\0') {
        if (*s++ != *prefix++)
            return false;
    }
    return true;
}

// prefix then rest into out; false when it does not fit.
bool joined(const wchar_t* prefix, const wchar_t* rest, wchar_t* out, std::size_t capacity)
{
    const std::size_t prefixLength = std::wcslen(prefix);
    const std::size_t restLength = std::wcslen(rest);
    // The 1 is the NUL; with an empty prefix this is a plain checked copy.
    if (prefixLength + restLength + 1 > capacity)
        return false;
    std::wmemcpy(out, prefix, prefixLength);
    std::wmemcpy(out + prefixLength, rest, restLength + 1);
    return true;
}

}  // namespace

// Returns the byte count without the NUL, or -1 when out is too small, out then unterminated.
long winNameNarrow(const wchar_t* name, char* out, std::size_t capacity)
{
    std::size_t length = 0;
    for (std::size_t i = 0; name[i] != L'\0'; ++i) {
        std::uint32_t c = unitAt(name, i);
        // Reading i + 1 stays within the string, since name[i] is not its NUL.
        if (isHighSurrogate(c) && isLowSurrogate(unitAt(name, i + 1))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - kSurrogateFirst) << 10) + (unitAt(name, i + 1) - kLowSurrogateFirst);
            ++i;
        }
        unsigned char bytes[4];
        const int count = utf8Encode(c, bytes);
        // Room is kept for these bytes and the final NUL.
        if (length + static_cast<std::size_t>(count) + 1 > capacity)
            return -1;
        std::memcpy(out + length, bytes, static_cast<std::size_t>(count));
        length += static_cast<std::size_t>(count);
    }
    // Reached with no characters only for an empty name, which still needs one byte.
    if (length + 1 > capacity)
        return -1;
    out[length] = '\0';
    return static_cast<long>(length);
}

bool winNameWiden(const char* name, wchar_t* out, std::size_t capacity)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(name);
    std::size_t length = 0;
    while (*s != 0) {
        int byteCount = 0;
        const long c = codePointDecode(s, &byteCount);
        // Any invalid sequence fails the whole name, so nothing is substituted in a name to be
        // opened.
        if (c < 0)
            return false;
        s += byteCount;
        wchar_t units[2];
        const int unitCount = utf16Encode(static_cast<std::uint32_t>(c), units);
        if (length + static_cast<std::size_t>(unitCount) + 1 > capacity)
            return false;
        std::wmemcpy(out + length, units, static_cast<std::size_t>(unitCount));
        length += static_cast<std::size_t>(unitCount);
    }
    if (length + 1 > capacity)
        return false;
    out[length] = L'\0';
    return true;
}

bool winPathForOpen(const wchar_t* path, wchar_t* out, std::size_t capacity)
{
    if (startsWith(path, L"\\\\?\\") || startsWith(path, L"\\??\\"))
        return joined(L"", path, out, capacity);
    wchar_t full[kWinPathUnits];
    // GetFullPathNameW returns the size it needs when the buffer is short, so a length this large
    // means the full path did not fit.
    const DWORD length = GetFullPathNameW(path, kWinPathUnits, full, nullptr);
    if (length >= kWinPathUnits)
        return false;
    // No full path (an empty name, say): the open that follows fails on
    // the name itself.
    if (length == 0 || length < MAX_PATH)
        return joined(L"", path, out, capacity);
    // The full path is normalised (separators, "." and ".." resolved), as
    // the \\?\ form, which Windows passes on untouched, needs.
    if (full[0] != L'\0' && full[1] == L':' && full[2] == L'\\')
        return joined(L"\\\\?\\", full, out, capacity);
    if (startsWith(full, L"\\\\.\\"))
        return joined(L"\\\\?\\", full + 4, out, capacity);
    // A full path already in a literal form needs no further prefix.
    if (startsWith(full, L"\\\\?\\") || startsWith(full, L"\\??\\"))
        return joined(L"", full, out, capacity);
    // A UNC path \\server\share\f becomes \\?\UNC\server\share\f.
    if (startsWith(full, L"\\\\"))
        return joined(L"\\\\?\\UNC\\", full + 2, out, capacity);
    // Any other full path is passed on without a prefix.
    return joined(L"", full, out, capacity);
}

bool winPathForRename(const wchar_t* path, wchar_t* out, std::size_t capacity)
{
    if (startsWith(path, L"\\??\\") || startsWith(path, L"\\\\?\\"))
        return joined(L"\\??\\", path + 4, out, capacity);
    wchar_t full[kWinPathUnits];
    const DWORD length = GetFullPathNameW(path, kWinPathUnits, full, nullptr);
    // Without a full path there is nothing to prefix, so this fails.
    if (length == 0 || length >= kWinPathUnits)
        return false;
    if (full[0] != L'\0' && full[1] == L':')
        return joined(L"\\??\\", full, out, capacity);
    if (startsWith(full, L"\\\\.\\") || startsWith(full, L"\\\\?\\"))
        return joined(L"\\??\\", full + 4, out, capacity);
    if (startsWith(full, L"\\\\"))
        return joined(L"\\??\\UNC\\", full + 2, out, capacity);
    return false;
}

void winNameShown(const char* name, char* out, std::size_t capacity)
{
    // With no room even for the NUL, out is left untouched.
    if (capacity == 0)
        return;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(name);
    std::size_t length = 0;
    while (*s != 0) {
        int byteCount = 0;
        // Bytes that start no valid sequence become a single '?' for the run codePointDecode
        // covers.
        const long c = codePointDecode(s, &byteCount);
        s += byteCount;
        char bytes[2];
        const int count = cp932Encode(c, bytes);
        // The output stops before a character that does not fit, so a two-byte character is never
        // cut in half.
        if (length + static_cast<std::size_t>(count) + 1 > capacity)
            break;
        std::memcpy(out + length, bytes, static_cast<std::size_t>(count));
        length += static_cast<std::size_t>(count);
    }
    out[length] = '\0';
}

// Widens up to length bytes with no NUL needed or written, and sets *used to the bytes consumed,
// so a caller whose out filled up can go on from text + *used.
std::size_t winTextWiden(const char* text, std::size_t length, std::size_t* used, wchar_t* out,
                         std::size_t capacity)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t taken = 0;
    std::size_t units = 0;
    // Two units are kept free before decoding, room for a surrogate pair, so out never overflows;
    // each pass consumes at least one byte.
    while (taken < length && units + 2 <= capacity) {
        int byteCount = 0;
        const long c = codePointDecode(s + taken, &byteCount);
        // A sequence cut short by the end of length counts only the bytes up to it, so taken never
        // passes length.
        if (taken + static_cast<std::size_t>(byteCount) > length)
            byteCount = static_cast<int>(length - taken);
        taken += static_cast<std::size_t>(byteCount);
        // An invalid sequence becomes one U+FFFD.
        units += static_cast<std::size_t>(
            utf16Encode(c < 0 ? 0xFFFDu : static_cast<std::uint32_t>(c), out + units));
    }
    *used = taken;
    return units;
}
