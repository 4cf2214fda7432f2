// Unit test of host/win_names.cpp, run under wine: the forms a file name
// takes on Windows. Prints one line for each failed check and exits 1 if
// there was any.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "checks.h"
#include "host/win_names.h"

namespace {

// wide as UTF-8 for the failure line (ASCII here is enough to tell).
void checkWide(const wchar_t* got, const wchar_t* want, const char* what)
{
    if (std::wcscmp(got, want) == 0)
        return;
    static char gotText[kWinPathBytes];
    static char wantText[kWinPathBytes];
    winNameNarrow(got, gotText, sizeof gotText);
    winNameNarrow(want, wantText, sizeof wantText);
    std::printf("FAIL %s\n  got  %s\n  want %s\n", what, gotText, wantText);
    ++gFailures;
}

// A path of at least length characters: prefix, then "d\" folders of
// twenty letters each, then "in.wav".
void longPath(const wchar_t* prefix, std::size_t length, wchar_t* out)
{
    std::wcscpy(out, prefix);
    while (std::wcslen(out) + 6 < length)
        std::wcscat(out, L"dddddddddddddddddddd\\");
    std::wcscat(out, L"in.wav");
}

void pathForOpenTests()
{
    static wchar_t path[kWinPathUnits];
    static wchar_t want[kWinPathUnits];
    static wchar_t got[kWinPathUnits];

    // Short names are opened as given, whatever their form.
    const wchar_t* shortOnes[] = {L"C:\\music\\in.wav", L"in.wav", L".\\in.wav",
                                  L"\\\\server\\share\\in.wav", L"NUL"};
    for (const wchar_t* name : shortOnes) {
        check(winPathForOpen(name, got, kWinPathUnits), "short name converts");
        checkWide(got, name, "short name as given");
    }

    // Drive-absolute, 300 characters: the full path behind \\?\.
    longPath(L"C:\\", 300, path);
    std::wcscpy(want, L"\\\\?\\");
    std::wcscat(want, path);
    check(winPathForOpen(path, got, kWinPathUnits), "long drive path converts");
    checkWide(got, want, "long drive path gets \\\\?\\");

    // \\?\ turns off the normalisation, so the prefixed form must already
    // be normal: forward slashes turned, "." and ".." resolved.
    std::wcscpy(path, L"C:/x/../");
    std::wcscpy(want, L"\\\\?\\C:\\");
    for (int i = 0; i < 15; ++i) {
        std::wcscat(path, L"dddddddddddddddddddd/./");
        std::wcscat(want, L"dddddddddddddddddddd\\");
    }
    std::wcscat(path, L"in.wav");
    std::wcscat(want, L"in.wav");
    check(winPathForOpen(path, got, kWinPathUnits), "long unnormal path converts");
    checkWide(got, want, "long unnormal path: normalised behind \\\\?\\");

    // Relative, long: the current folder in front, then \\?\.
    longPath(L"", 280, path);
    wchar_t cwd[MAX_PATH];
    const DWORD cwdLength = GetCurrentDirectoryW(MAX_PATH, cwd);
    check(cwdLength > 0 && cwdLength < MAX_PATH, "current folder known");
    std::wcscpy(want, L"\\\\?\\");
    std::wcscat(want, cwd);
    if (want[std::wcslen(want) - 1] != L'\\')
        std::wcscat(want, L"\\");
    std::wcscat(want, path);
    check(winPathForOpen(path, got, kWinPathUnits), "long relative path converts");
    checkWide(got, want, "long relative path: full path behind \\\\?\\");

    // A relative name short in itself but long in full also gets the form.
    check(std::wcslen(cwd) + 2 < MAX_PATH, "current folder short");
    std::wcscpy(path, L"in.wav");
    check(winPathForOpen(path, got, kWinPathUnits), "short relative converts");
    checkWide(got, path, "short relative stays as given");

    // UNC, long: \\server\share becomes \\?\UNC\server\share.
    longPath(L"\\\\server\\share\\", 300, path);
    std::wcscpy(want, L"\\\\?\\UNC\\");
    std::wcscat(want, path + 2);
    check(winPathForOpen(path, got, kWinPathUnits), "long UNC path converts");
    checkWide(got, want, "long UNC path gets \\\\?\\UNC\\");

    // Already prefixed, long or short: untouched, even where unnormal.
    const wchar_t* prefixed[] = {L"\\\\?\\C:\\a\\..\\in.wav", L"\\??\\C:\\in.wav"};
    for (const wchar_t* name : prefixed) {
        check(winPathForOpen(name, got, kWinPathUnits), "prefixed converts");
        checkWide(got, name, "prefixed name untouched");
    }
    longPath(L"\\\\?\\C:\\", 400, path);
    check(winPathForOpen(path, got, kWinPathUnits), "long prefixed converts");
    checkWide(got, path, "long prefixed name untouched");

    // The edge: a full path of 259 characters is opened as given, one of
    // 260 through \\?\.
    const std::size_t edges[] = {259, 260};
    for (std::size_t length : edges) {
        std::wcscpy(path, L"C:\\");
        while (std::wcslen(path) < length - 6)
            std::wcscat(path, L"e");
        std::wcscat(path, L"in.wav");
        check(std::wcslen(path) == length, "edge path length");
        check(winPathForOpen(path, got, kWinPathUnits), "edge path converts");
        std::wcscpy(want, length < MAX_PATH ? L"" : L"\\\\?\\");
        std::wcscat(want, path);
        checkWide(got, want, length < MAX_PATH ? "259 as given" : "260 prefixed");
    }

    // Too long for the buffer given: refused, not cut.
    longPath(L"C:\\", 300, path);
    check(!winPathForOpen(path, got, 200), "too long for the buffer: refused");
}

// A rename through a handle takes the NT form of a full name: a drive
// path, a UNC path and a prefixed one each behind \??\, a relative one
// resolved first.
void pathForRenameTests()
{
    static wchar_t got[kWinPathUnits];
    static wchar_t want[kWinPathUnits];
    const struct {
        const wchar_t* path;
        const wchar_t* want;
    } rows[] = {
        {L"C:\\rec\\in-right-only.wav", L"\\??\\C:\\rec\\in-right-only.wav"},
        {L"C:\\rec\\..\\in.wav", L"\\??\\C:\\in.wav"},
        {L"\\\\server\\share\\in.wav", L"\\??\\UNC\\server\\share\\in.wav"},
        {L"\\\\?\\C:\\in.wav", L"\\??\\C:\\in.wav"},
        {L"\\??\\C:\\in.wav", L"\\??\\C:\\in.wav"},
    };
    for (const auto& row : rows) {
        check(winPathForRename(row.path, got, kWinPathUnits), "rename form made");
        checkWide(got, row.want, "rename form");
    }
    // A relative name: the current folder's full name in front of it.
    GetCurrentDirectoryW(kWinPathUnits, want);
    const wchar_t* base = want[1] == L':' ? L"\\??\\" : L"";
    static wchar_t folder[kWinPathUnits];
    std::wcscpy(folder, want);
    std::wcscpy(want, base);
    std::wcscat(want, folder);
    if (want[std::wcslen(want) - 1] != L'\\')
        std::wcscat(want, L"\\");
    std::wcscat(want, L"in.wav");
    check(winPathForRename(L"in.wav", got, kWinPathUnits), "relative rename form made");
    checkWide(got, want, "relative name resolved behind \\??\\");
    check(!winPathForRename(L"C:\\rec\\in.wav", got, 10), "too long for the buffer: refused");
}

void nameTests()
{
    static char narrow[kWinPathBytes];
    static wchar_t wide[kWinPathUnits];

    // UTF-16 to WTF-8 and back: accents, the yen sign, Hangul, an emoji
    // (a surrogate pair) and a lone surrogate, which a Windows name may hold.
    const wchar_t* names[] = {L"caf\u00e9.wav", L"a\u00a5b.wav", L"\uB178\uB798.wav",
                              L"\U0001F3B5.wav", L"x\xD800y.wav", L"\xDC00"};
    const char* utf8[] = {"caf\xc3\xa9.wav", "a\xc2\xa5" "b.wav",
                          "\xeb\x85\xb8\xeb\x9e\x98.wav", "\xf0\x9f\x8e\xb5.wav",
                          "x\xed\xa0\x80y.wav", "\xed\xb0\x80"};
    for (std::size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        const long length = winNameNarrow(names[i], narrow, sizeof narrow);
        check(length == static_cast<long>(std::strlen(utf8[i])) &&
                  std::strcmp(narrow, utf8[i]) == 0,
              "narrowed to WTF-8");
        check(winNameWiden(narrow, wide, kWinPathUnits), "widened back");
        checkWide(wide, names[i], "round trip");
    }
    // The first and the last character of each UTF-8 length past one byte:
    // U+0080 and U+07FF (two bytes), U+0800 and U+FFFF (three), U+10000 and
    // U+10FFFF (four; a surrogate pair in UTF-16).
    const wchar_t* edges[] = {L"\x0080.wav", L"\x07FF.wav", L"\x0800.wav",
                              L"\xFFFF.wav", L"\xD800\xDC00.wav", L"\xDBFF\xDFFF.wav"};
    const char* edgesUtf8[] = {"\xc2\x80.wav", "\xdf\xbf.wav", "\xe0\xa0\x80.wav",
                               "\xef\xbf\xbf.wav", "\xf0\x90\x80\x80.wav",
                               "\xf4\x8f\xbf\xbf.wav"};
    for (std::size_t i = 0; i < sizeof edges / sizeof edges[0]; ++i) {
        const long length = winNameNarrow(edges[i], narrow, sizeof narrow);
        check(length == static_cast<long>(std::strlen(edgesUtf8[i])) &&
                  std::strcmp(narrow, edgesUtf8[i]) == 0,
              "edge narrowed to UTF-8");
        check(winNameWiden(edgesUtf8[i], wide, kWinPathUnits), "edge widened");
        checkWide(wide, edges[i], "edge round trip");
    }
    // Just past the edges: overlong forms of U+007F, U+07FF and U+FFFF, and
    // what lies beyond U+10FFFF, are no UTF-8.
    const char* notUtf8[] = {"\xc1\xbf", "\xe0\x9f\xbf", "\xf0\x8f\xbf\xbf",
                             "\xf4\x90\x80\x80"};
    for (const char* name : notUtf8)
        check(!winNameWiden(name, wide, kWinPathUnits), "past an edge: refused");
    check(winNameNarrow(L"caf\u00e9", narrow, 5) == -1, "narrow: too long refused");
    check(winNameNarrow(L"caf\u00e9", narrow, 6) == 5, "narrow: exact fit");
    check(!winNameWiden("\xc3", wide, kWinPathUnits), "widen: cut sequence refused");
    check(!winNameWiden("\xc0\xaf", wide, kWinPathUnits), "widen: overlong refused");
    check(!winNameWiden("\x80", wide, kWinPathUnits), "widen: stray continuation refused");

    // Printed in code page 932: '?' for each character it lacks, never a
    // look-alike; what it holds, as its bytes.
    struct Shown {
        const char* name;
        const char* want;
    } shown[] = {
        {"caf\xc3\xa9.wav", "caf?.wav"},                    // not "cafe.wav"
        {"a\xc2\xa5" "b.wav", "a?b.wav"},                   // not "a\\b.wav"
        {"na\xc3\xafve", "na?ve"},                          // not "naive"
        {"\xeb\x85\xb8\xeb\x9e\x98.wav", "??.wav"},         // two Hangul syllables
        {"\xf0\x9f\x8e\xb5.wav", "?.wav"},                  // one emoji, one '?'
        {"x\xed\xa0\x80y", "x?y"},                          // a lone surrogate
        {"in put \xe3\x82\xbd.wav", "in put \x83\x5c.wav"},  // "ソ" ends in 0x5C
        {"\xe5\x87\xba\xe5\x8a\x9b.wav", "\x8f\x6f\x97\xcd.wav"},  // "出力"
        {"a\\b/c.wav", "a\\b/c.wav"},
    };
    char printed[64];
    for (const Shown& s : shown) {
        winNameShown(s.name, printed, sizeof printed);
        if (std::strcmp(printed, s.want) != 0) {
            std::printf("FAIL shown %s: got %s\n", s.want, printed);
            ++gFailures;
        }
    }
    winNameShown("caf\xc3\xa9.wav", printed, 4);
    check(std::strcmp(printed, "caf") == 0, "shown: cut to fit");
}

// The text a console gets: a message's UTF-8 with names in WTF-8, bytes
// that are neither (a chunk's code, say) as U+FFFD, taken in pieces that
// never split a character.
void consoleTextTests()
{
    const struct {
        const char* text;
        std::size_t length;
        std::size_t capacity;
        const wchar_t* want;
        std::size_t wantCount;
        std::size_t used;
        const char* what;
    } rows[] = {
        {"\xe6\x9b\xb2 caf\xc3\xa9\n", 10, 16, L"\u66f2 caf\u00e9\n", 7, 10,
         "text: kanji and accent"},
        {"\xf0\x9f\x8e\xb5", 4, 16, L"\xd83c\xdfb5", 2, 4, "text: a pair of surrogates"},
        {"\xed\xa0\x80.", 4, 16, L"\xd800.", 2, 4, "text: a lone surrogate kept (WTF-8)"},
        {"\"\xff\x80" "A\"", 5, 16, L"\"\xfffd\xfffd" L"A\"", 5, 5,
         "text: bytes of no character as U+FFFD"},
        {"a\0b", 3, 16, L"a\0b", 3, 3, "text: a NUL byte passes"},
        {"ab\xe6\x9b\xb2", 5, 3, L"ab", 2, 2, "text: a character that does not fit waits"},
        {"\xe6\x9b", 2, 16, L"\xfffd", 1, 2, "text: a character cut short by the end"},
    };
    for (const auto& row : rows) {
        wchar_t units[16] = {};
        std::size_t used = 0;
        const std::size_t count = winTextWiden(row.text, row.length, &used, units, row.capacity);
        check(count == row.wantCount && used == row.used &&
                  std::wmemcmp(units, row.want, row.wantCount) == 0,
              row.what);
    }
}

}  // namespace

int main()
{
    pathForOpenTests();
    pathForRenameTests();
    nameTests();
    consoleTextTests();
    return checksStatus();
}
