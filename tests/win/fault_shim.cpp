// Test-only stand-ins for the Windows calls tests/win/fault_shim.h renames
// in sidehush_faults.exe. Compiled without that header: the calls here are
// the real ones.
//
//   SIDEHUSH_FAULT=FUNCTION:WHEN:ACTION:NAME
//
// FUNCTION is one of the stood-in calls; NAME the file the call is about,
// as the last component of the name it opens (CreateFileW) or of the name
// its handle was opened by (it may hold ':', as "in.wav:x" does); WHEN
// counts the calls of FUNCTION on NAME: "3" is the third, "2+" the second
// and every one after. ACTION is what that call does instead:
//   ERROR_...       fails with that error (the names in kErrors)
//   link=TARGET     CreateFileW: NAME becomes a hard link to TARGET just
//                   before the call, as if another program made it so
//                   between two of the tool's opens; the call is then made
//   replace=SOURCE  CreateFileW: the file SOURCE (in the folder the run
//                   started in) is renamed over NAME just before the call,
//                   as an editor saves a file; the call is then made
//   same            GetFileInformationByHandle: made, then reports the
//                   identity the call before it read (of another file)
//   volume          as same, but on another volume (serial number + 1)
//   index-high      as same, but the high half of the file index + 1
//   make=FILE       SetFileInformationByHandle: a file FILE (in the folder
//                   the run started in) is made just before the call, as
//                   if another program made it meanwhile; the call is then
//                   made
//   written=0       WriteConsoleW (NAME "console", every console the same):
//                   succeeds without writing anything, as a console may
//                   report
//   _IOFBF          setvbuf (WHEN 1, NAME "stdout"): not a call of the
//                   tool's; standard output is made fully buffered before
//                   the tool starts, its formatted text kept in the buffer,
//                   as the Microsoft C runtime has it on a pipe or a file
//                   (wine's sends it at each line's end)
//   step=MS         GetTickCount64 (NAME "clock"): the clock the tool
//                   reads goes MS milliseconds further at each of the
//                   calls WHEN names (and stands still at the others),
//                   starting at a day: a slow copy, as the progress
//                   display sees it, without waiting for one
// and, with FUNCTION wmain (NAME empty): the tool is handed WHEN arguments
// "a" (args=WHEN), or an input name of WHEN characters U+3042 and the name
// "out.wav" (units=WHEN), after a program name of its own, "faults.exe", so
// that the room they take does not depend on the folder the build is in.
//
// WriteFile is the C runtime's: the stand-in is reached through the C
// runtime's import of it, pointed there as the program starts, and stands
// in only for the files the tool opened through CreateFileW (the writes of
// standard output are counted, those of the log itself pass untouched).
//
// SIDEHUSH_FAULT_LOG names a file that gets one line for each stood-in call
// on any file: the function, the name (characters beyond ASCII as {U+XXXX},
// each UTF-16 unit on its own), for CreateFileW the disposition and the
// access asked for (in hexadecimal, 8 digits), and what happened ("ok",
// "failed ERR", "injected ERROR_...", "forged same", ...), so that a test
// can check that the fault it asked for was met; a CreateFileW line then
// ends with the sharing it granted others, "share=" and the FILE_SHARE_
// flags as read, write, delete joined by "|" ("none" for 0), so that a test
// can check that the tool lets another program keep writing a file. A
// ReadFile of standard input (the drop targets' final wait on a pipe) is
// logged as "ReadFile stdin after N bytes to stdout", N the bytes standard
// output had been sent when the read began: the prompt before the wait
// must have gone out by then.
// SetConsoleTitleW is logged with the title (NAME "console") and its
// outcome, GetTickCount64 with the time it gave.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

int faultWmain(int argc, wchar_t** argv);

namespace {

struct ErrorName {
    const char* name;
    DWORD code;
};

const ErrorName kErrors[] = {
    {"ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND},
    {"ERROR_PATH_NOT_FOUND", ERROR_PATH_NOT_FOUND},
    {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED},
    {"ERROR_INVALID_HANDLE", ERROR_INVALID_HANDLE},
    {"ERROR_SHARING_VIOLATION", ERROR_SHARING_VIOLATION},
    {"ERROR_FILE_EXISTS", ERROR_FILE_EXISTS},
    {"ERROR_DISK_FULL", ERROR_DISK_FULL},
    {"ERROR_IO_DEVICE", ERROR_IO_DEVICE},
};

constexpr std::size_t kNameUnits = 512;

// The fault asked for, read once from the environment.
struct Fault {
    bool read;
    char function[64];
    unsigned long when;
    bool andAfter;
    char action[kNameUnits];
    wchar_t name[kNameUnits];
    unsigned long calls;  // of function on name so far
};
Fault gFault;

// Which name each handle the tool opened was opened by.
struct HandleName {
    HANDLE h;
    wchar_t name[kNameUnits];
};
HandleName gHandles[64];

// What the last GetFileInformationByHandle read, for the forged identities.
BY_HANDLE_FILE_INFORMATION gLastInfo;

void lastComponent(const wchar_t* path, wchar_t* out)
{
    const wchar_t* start = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/')
            start = p + 1;
    }
    std::wcsncpy(out, start, kNameUnits - 1);
    out[kNameUnits - 1] = L'\0';
}

const Fault& fault()
{
    if (gFault.read)
        return gFault;
    gFault.read = true;
    const char* request = std::getenv("SIDEHUSH_FAULT");
    if (request == nullptr)
        return gFault;
    // FUNCTION:WHEN:ACTION:NAME, NAME being all that follows.
    const char* fields[4] = {request, nullptr, nullptr, nullptr};
    for (int i = 1; i < 4; ++i) {
        const char* colon = std::strchr(fields[i - 1], ':');
        if (colon == nullptr) {
            std::fprintf(stderr, "SIDEHUSH_FAULT: not FUNCTION:WHEN:ACTION:NAME: %s\n", request);
            std::exit(125);
        }
        fields[i] = colon + 1;
    }
    const auto field = [&](int i, char* out, std::size_t size) {
        const std::size_t length = static_cast<std::size_t>(fields[i + 1] - fields[i] - 1);
        const std::size_t kept = length < size ? length : size - 1;
        std::memcpy(out, fields[i], kept);
        out[kept] = '\0';
    };
    field(0, gFault.function, sizeof gFault.function);
    char when[32];
    field(1, when, sizeof when);
    field(2, gFault.action, sizeof gFault.action);
    char* end = nullptr;
    gFault.when = std::strtoul(when, &end, 10);
    gFault.andAfter = *end == '+';
    MultiByteToWideChar(CP_UTF8, 0, fields[3], -1, gFault.name, kNameUnits);
    return gFault;
}

bool errorNamed(const char* name, DWORD* code)
{
    for (const ErrorName& e : kErrors) {
        if (std::strcmp(e.name, name) == 0) {
            *code = e.code;
            return true;
        }
    }
    return false;
}

const char* errorName(DWORD code)
{
    for (const ErrorName& e : kErrors) {
        if (e.code == code)
            return e.name;
    }
    return nullptr;
}

// Whether this call of function on name is the one the fault is about.
bool faultDue(const char* function, const wchar_t* name)
{
    Fault& f = gFault;
    fault();
    if (std::strcmp(f.function, function) != 0 || std::wcscmp(f.name, name) != 0)
        return false;
    ++f.calls;
    return f.calls == f.when || (f.andAfter && f.calls > f.when);
}

// The log's own writes go through the C runtime's WriteFile too: while a
// line is written, the stand-in passes every write on untouched.
bool gLogging;

// Leaves the calling thread's last error as it was: the tool reads it
// after the call that is logged.
void logLine(const char* function, const wchar_t* name, const char* detail, const char* what)
{
    const DWORD error = GetLastError();
    const char* path = std::getenv("SIDEHUSH_FAULT_LOG");
    gLogging = true;
    std::FILE* log = path != nullptr ? std::fopen(path, "ab") : nullptr;
    if (log == nullptr) {
        gLogging = false;
        SetLastError(error);
        return;
    }
    std::fprintf(log, "%s ", function);
    for (const wchar_t* p = name; *p != L'\0'; ++p) {
        if (*p >= 0x20 && *p < 0x7F)
            std::fputc(static_cast<char>(*p), log);
        else
            std::fprintf(log, "{U+%04X}", static_cast<unsigned>(*p));
    }
    std::fprintf(log, "%s%s %s\n", *detail ? " " : "", detail, what);
    std::fclose(log);
    gLogging = false;
    SetLastError(error);
}

// "ok", or "failed ERROR_..." (the number when it has no name here).
const char* outcome(bool ok, char* text, std::size_t size)
{
    if (ok)
        return "ok";
    const DWORD error = GetLastError();
    const char* name = errorName(error);
    if (name != nullptr)
        std::snprintf(text, size, "failed %s", name);
    else
        std::snprintf(text, size, "failed %lu", static_cast<unsigned long>(error));
    SetLastError(error);
    return text;
}

const wchar_t* handleName(HANDLE h)
{
    for (const HandleName& e : gHandles) {
        if (e.h == h)
            return e.name;
    }
    return L"?";
}

void handleNameKeep(HANDLE h, const wchar_t* name)
{
    HandleName* slot = nullptr;
    for (HandleName& e : gHandles) {
        if (e.h == h || (slot == nullptr && e.h == nullptr))
            slot = &e;
        if (e.h == h)
            break;
    }
    if (slot == nullptr)
        slot = &gHandles[0];
    slot->h = h;
    std::wcscpy(slot->name, name);
}

// Fails the call when the fault says so: true, the error set and logged.
bool injected(const char* function, const wchar_t* name, const char* detail)
{
    DWORD error = 0;
    if (!faultDue(function, name) || !errorNamed(gFault.action, &error))
        return false;
    char what[128];
    std::snprintf(what, sizeof what, "injected %s", gFault.action);
    logLine(function, name, detail, what);
    SetLastError(error);
    return true;
}

// Logs a call made on the file the handle was opened by, and its outcome.
void callLog(const char* function, HANDLE h, bool ok)
{
    char text[64];
    logLine(function, handleName(h), "", outcome(ok, text, sizeof text));
}

// "share=read|write|delete", each flag of share that is set.
void shareNamesWrite(DWORD share, char* text, std::size_t size)
{
    std::snprintf(text, size, "share=%s%s%s%s", (share & FILE_SHARE_READ) ? "read|" : "",
                  (share & FILE_SHARE_WRITE) ? "write|" : "",
                  (share & FILE_SHARE_DELETE) ? "delete|" : "", share == 0 ? "none|" : "");
    std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '|')
        text[length - 1] = '\0';
}

const char* dispositionName(DWORD disposition)
{
    switch (disposition) {
    case CREATE_NEW:
        return "CREATE_NEW";
    case CREATE_ALWAYS:
        return "CREATE_ALWAYS";
    case OPEN_EXISTING:
        return "OPEN_EXISTING";
    case OPEN_ALWAYS:
        return "OPEN_ALWAYS";
    case TRUNCATE_EXISTING:
        return "TRUNCATE_EXISTING";
    }
    return "?";
}

// The action the fault took on the file before its open (a link made, a
// file moved over it), logged with how it went.
void actionLogged(const wchar_t* name, bool done)
{
    char text[64];
    char what[kNameUnits + 64];
    std::snprintf(what, sizeof what, "%s %s", gFault.action, outcome(done, text, sizeof text));
    logLine("CreateFileW", name, "", what);
}

}  // namespace

HANDLE WINAPI faultCreateFileW(LPCWSTR path, DWORD access, DWORD share,
                               LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                               HANDLE templateFile)
{
    wchar_t name[kNameUnits];
    lastComponent(path, name);
    char detail[64];
    std::snprintf(detail, sizeof detail, "%s access=%08lx", dispositionName(disposition),
                  static_cast<unsigned long>(access));
    char shared[64];
    shareNamesWrite(share, shared, sizeof shared);
    const bool due = faultDue("CreateFileW", name);
    DWORD error = 0;
    if (due && errorNamed(gFault.action, &error)) {
        char what[kNameUnits + 64];
        std::snprintf(what, sizeof what, "injected %s %s", gFault.action, shared);
        logLine("CreateFileW", name, detail, what);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    if (due && std::strncmp(gFault.action, "link=", 5) == 0) {
        wchar_t target[kNameUnits];
        MultiByteToWideChar(CP_UTF8, 0, gFault.action + 5, -1, target, kNameUnits);
        actionLogged(name, CreateHardLinkW(path, target, nullptr) != 0);
    }
    if (due && std::strncmp(gFault.action, "replace=", 8) == 0) {
        wchar_t source[kNameUnits];
        MultiByteToWideChar(CP_UTF8, 0, gFault.action + 8, -1, source, kNameUnits);
        actionLogged(name, MoveFileExW(source, path, MOVEFILE_REPLACE_EXISTING) != 0);
    }
    HANDLE h = CreateFileW(path, access, share, security, disposition, flags, templateFile);
    char text[64];
    char what[128];
    std::snprintf(what, sizeof what, "%s %s",
                  outcome(h != INVALID_HANDLE_VALUE, text, sizeof text), shared);
    logLine("CreateFileW", name, detail, what);
    if (h != INVALID_HANDLE_VALUE)
        handleNameKeep(h, name);
    return h;
}

BOOL WINAPI faultGetFileInformationByHandle(HANDLE h, LPBY_HANDLE_FILE_INFORMATION info)
{
    const wchar_t* name = handleName(h);
    const char* function = "GetFileInformationByHandle";
    DWORD error = 0;
    const bool due = faultDue(function, name);
    if (due && errorNamed(gFault.action, &error)) {
        char what[128];
        std::snprintf(what, sizeof what, "injected %s", gFault.action);
        logLine(function, name, "", what);
        SetLastError(error);
        return FALSE;
    }
    const BY_HANDLE_FILE_INFORMATION before = gLastInfo;
    const BOOL ok = GetFileInformationByHandle(h, info);
    if (ok != 0 && due) {
        const bool volume = std::strcmp(gFault.action, "volume") == 0;
        const bool high = std::strcmp(gFault.action, "index-high") == 0;
        if (volume || high || std::strcmp(gFault.action, "same") == 0) {
            info->dwVolumeSerialNumber = before.dwVolumeSerialNumber + (volume ? 1 : 0);
            info->nFileIndexHigh = before.nFileIndexHigh + (high ? 1 : 0);
            info->nFileIndexLow = before.nFileIndexLow;
            char what[128];
            std::snprintf(what, sizeof what, "forged %s", gFault.action);
            logLine(function, name, "", what);
        }
    }
    if (ok != 0)
        gLastInfo = *info;
    char text[64];
    logLine(function, name, "", outcome(ok != 0, text, sizeof text));
    return ok;
}

DWORD WINAPI faultGetFileType(HANDLE h)
{
    if (injected("GetFileType", handleName(h), ""))
        return FILE_TYPE_UNKNOWN;
    const DWORD type = GetFileType(h);
    callLog("GetFileType", h, type != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR);
    return type;
}

BOOL WINAPI faultSetEndOfFile(HANDLE h)
{
    if (injected("SetEndOfFile", handleName(h), ""))
        return FALSE;
    const BOOL ok = SetEndOfFile(h);
    callLog("SetEndOfFile", h, ok != 0);
    return ok;
}

BOOL WINAPI faultSetFileInformationByHandle(HANDLE h, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                            DWORD size)
{
    const char* function = "SetFileInformationByHandle";
    const bool due = faultDue(function, handleName(h));
    DWORD error = 0;
    if (due && errorNamed(gFault.action, &error)) {
        char what[128];
        std::snprintf(what, sizeof what, "injected %s", gFault.action);
        logLine(function, handleName(h), "", what);
        SetLastError(error);
        return FALSE;
    }
    if (due && std::strncmp(gFault.action, "make=", 5) == 0) {
        std::FILE* made = std::fopen(gFault.action + 5, "wb");
        const bool written = made != nullptr && std::fputs("made meanwhile", made) >= 0;
        const bool closed = made != nullptr && std::fclose(made) == 0;
        char what[kNameUnits + 64];
        std::snprintf(what, sizeof what, "%s %s", gFault.action,
                      written && closed ? "ok" : "failed");
        logLine(function, handleName(h), "", what);
    }
    const BOOL ok = SetFileInformationByHandle(h, kind, info, size);
    callLog(function, h, ok != 0);
    return ok;
}

BOOL WINAPI faultWriteConsoleW(HANDLE console, const VOID* units, DWORD count, LPDWORD written,
                               LPVOID reserved)
{
    const char* function = "WriteConsoleW";
    const bool due = faultDue(function, L"console");
    DWORD error = 0;
    if (due && errorNamed(gFault.action, &error)) {
        char what[128];
        std::snprintf(what, sizeof what, "injected %s", gFault.action);
        logLine(function, L"console", "", what);
        SetLastError(error);
        return FALSE;
    }
    if (due && std::strcmp(gFault.action, "written=0") == 0) {
        *written = 0;
        logLine(function, L"console", "", "forged written=0");
        return TRUE;
    }
    const BOOL ok = WriteConsoleW(console, units, count, written, reserved);
    char text[64];
    logLine(function, L"console", "", outcome(ok != 0, text, sizeof text));
    return ok;
}

namespace {

// The bytes the C runtime has sent standard output so far.
unsigned long long gStdoutSent;

}  // namespace

BOOL WINAPI faultWriteFile(HANDLE h, LPCVOID bytes, DWORD size, LPDWORD written,
                           LPOVERLAPPED overlapped)
{
    const wchar_t* name = handleName(h);
    if (gLogging || std::wcscmp(name, L"?") == 0) {
        const BOOL ok = WriteFile(h, bytes, size, written, overlapped);
        if (ok != 0 && written != nullptr && h == GetStdHandle(STD_OUTPUT_HANDLE))
            gStdoutSent += *written;
        return ok;
    }
    if (injected("WriteFile", name, "")) {
        if (written != nullptr)
            *written = 0;
        return FALSE;
    }
    const BOOL ok = WriteFile(h, bytes, size, written, overlapped);
    callLog("WriteFile", h, ok != 0);
    return ok;
}

BOOL WINAPI faultReadFile(HANDLE h, LPVOID bytes, DWORD size, LPDWORD read,
                          LPOVERLAPPED overlapped)
{
    const unsigned long long sent = gStdoutSent;
    const BOOL ok = ReadFile(h, bytes, size, read, overlapped);
    if (h == GetStdHandle(STD_INPUT_HANDLE)) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "after %llu bytes to stdout", sent);
        char text[64];
        logLine("ReadFile", L"stdin", detail, outcome(ok != 0, text, sizeof text));
    }
    return ok;
}

namespace {

// The forged clock's time: a day in, so that nothing reads it as a start.
ULONGLONG gForgedTicks = 86400000;

// The title as the log shows names: ASCII as it is, the rest {U+XXXX}.
void titleLog(LPCWSTR title, BOOL ok)
{
    char text[64];
    logLine("SetConsoleTitleW", title, "", outcome(ok != 0, text, sizeof text));
}

}  // namespace

ULONGLONG WINAPI faultGetTickCount64()
{
    const char* function = "GetTickCount64";
    if (!faultDue(function, L"clock") || std::strncmp(gFault.action, "step=", 5) != 0) {
        if (std::strcmp(fault().function, function) != 0)
            return GetTickCount64();
        return gForgedTicks;
    }
    gForgedTicks += std::strtoull(gFault.action + 5, nullptr, 10);
    char what[128];
    std::snprintf(what, sizeof what, "%llu forged %s", gForgedTicks, gFault.action);
    logLine(function, L"clock", "", what);
    return gForgedTicks;
}

BOOL WINAPI faultSetConsoleTitleW(LPCWSTR title)
{
    const BOOL ok = SetConsoleTitleW(title);
    titleLog(title, ok);
    return ok;
}

namespace {

// Points module's import of function (by name, from whichever DLL) at
// standIn; false when the module imports no such function.
bool importRedirect(HMODULE module, const char* function, void* standIn)
{
    auto* base = reinterpret_cast<unsigned char*>(module);
    if (base == nullptr)
        return false;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* from = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base +
                                                                       imports.VirtualAddress);
         from->Name != 0; ++from) {
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + from->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* named =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(named->Name), function) != 0)
                continue;
            DWORD protection = 0;
            if (VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                               &protection) == 0)
                return false;
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(standIn);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection,
                           &protection);
            return true;
        }
    }
    return false;
}

// A character put in the stream as any other byte: into its buffer, as the
// Microsoft C runtime's fputc does. Wine's sends a buffered stream's text
// at each line's end, and the tool's formatted text (mingw's printf) comes
// through fputc.
int __cdecl bufferedFputc(int c, std::FILE* stream)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return std::fwrite(&byte, 1, 1, stream) == 1 ? byte : EOF;
}

// Standard output fully buffered, as the Microsoft C runtime has it on a
// pipe or a file: its buffer, and the tool's formatted text put there.
bool stdoutBuffer()
{
    return std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ) == 0 &&
           importRedirect(GetModuleHandleW(nullptr), "fputc",
                          reinterpret_cast<void*>(&bufferedFputc));
}

constexpr unsigned long kArgsMost = 70000;
constexpr unsigned long kUnitsMost = 300000;
wchar_t* gArgv[kArgsMost + 3];
wchar_t gLong[kUnitsMost + 1];
wchar_t gA[] = L"a";
wchar_t gProgram[] = L"faults.exe";
wchar_t gOut[] = L"out.wav";

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // The C runtime's writes, from its DLL (msvcrt.dll, which the build
    // links).
    if (!importRedirect(GetModuleHandleW(L"msvcrt.dll"), "WriteFile",
                        reinterpret_cast<void*>(&faultWriteFile))) {
        std::fprintf(stderr, "fault_shim: the C runtime's import of WriteFile not found\n");
        return 125;
    }
    const Fault& f = fault();
    if (std::strcmp(f.function, "setvbuf") == 0 && std::strcmp(f.action, "_IOFBF") == 0 &&
        std::wcscmp(f.name, L"stdout") == 0)
        logLine("setvbuf", L"stdout", "", stdoutBuffer() ? "forged _IOFBF" : "failed");
    if (std::strcmp(f.function, "wmain") != 0)
        return faultWmain(argc, argv);
    const unsigned long most = std::strcmp(f.action, "units") == 0 ? kUnitsMost : kArgsMost;
    const unsigned long count = f.when < most ? f.when : most;
    gArgv[0] = gProgram;
    int made = 1;
    if (std::strcmp(f.action, "args") == 0) {
        for (unsigned long i = 0; i < count; ++i)
            gArgv[made++] = gA;
    } else if (std::strcmp(f.action, "units") == 0) {
        for (unsigned long i = 0; i < count; ++i)
            gLong[i] = 0x3042;
        gArgv[made++] = gLong;
        gArgv[made++] = gOut;
    }
    gArgv[made] = nullptr;
    char what[64];
    std::snprintf(what, sizeof what, "%s=%lu", f.action, count);
    logLine("wmain", L"", "", what);
    return faultWmain(made, gArgv);
}
