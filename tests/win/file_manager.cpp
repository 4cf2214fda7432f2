// Test helper for the Windows build: a file manager's stand-in, a window
// program (no console of its own), that starts a command line as a file
// manager starts a console program for a double click or a drop: in a
// console of its own, without handing it any handle. It exits with the
// command's exit code (124 when it cannot start it).
//
//   file_manager.exe [--capture | --no-key] [--key-after KEY_AFTER] "COMMAND LINE"
//
// The console is made without a window (CREATE_NO_WINDOW): wine without a
// display can show no console window, and to the program the console is
// the same. Once the program waits (it has run KEY_AFTER seconds, 2 by
// default, and its processor time has stopped growing), the stand-in
// attaches to its console (not before: the program would then share it),
// presses a key (Enter) until the program ends, as a user reads and closes
// the window, and writes what the console's screen holds to its standard
// output, in UTF-8, each row without its trailing blanks, CR LF after
// each. A program that ended before it waited is said on standard error.
//
// --capture: the program gets the stand-in's own standard handles instead
// (pipes, under the tests), as a program that reads another's output
// through pipes starts it; its console is still its own. --no-key: the
// program is to run to its end without a key (it shares its console with
// a program it starts, say): the stand-in only waits for it.
#include <windows.h>

#include <cwchar>

#include "process_end.h"

namespace {

constexpr SHORT kScreenColumns = 250;
constexpr DWORD kPoll = 50;  // milliseconds between looks at the screen

// The stand-in's own standard handles, taken before it attaches to the
// program's console, which makes that console's its standard handles.
struct Streams {
    HANDLE out;
    HANDLE err;
};

void streamWrite(HANDLE stream, const char* bytes, int length)
{
    DWORD written = 0;
    WriteFile(stream, bytes, static_cast<DWORD>(length), &written, nullptr);
}

HANDLE consoleOpen(const wchar_t* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// Row y of the screen, columns wide, without its trailing blanks; its
// length.
int screenRow(HANDLE screen, SHORT y, SHORT columns, wchar_t* row)
{
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, row, static_cast<DWORD>(columns), COORD{0, y}, &read);
    int length = static_cast<int>(read);
    while (length > 0 && (row[length - 1] == L' ' || row[length - 1] == L'\0'))
        --length;
    return length;
}

// The screen's rows down to the last that holds text, in UTF-8.
void screenWrite(HANDLE screen, HANDLE out)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info) == 0)
        return;
    const SHORT columns = info.dwSize.X < kScreenColumns ? info.dwSize.X : kScreenColumns;
    wchar_t row[kScreenColumns];
    SHORT rows = 0;
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        if (screenRow(screen, y, columns, row) > 0)
            rows = static_cast<SHORT>(y + 1);
    }
    for (SHORT y = 0; y < rows; ++y) {
        const int length = screenRow(screen, y, columns, row);
        char bytes[kScreenColumns * 4 + 2];
        int size = WideCharToMultiByte(CP_UTF8, 0, row, length, bytes, kScreenColumns * 4,
                                       nullptr, nullptr);
        bytes[size++] = '\r';
        bytes[size++] = '\n';
        streamWrite(out, bytes, size);
    }
}

void enterPress(HANDLE input)
{
    INPUT_RECORD keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
}

ULONGLONG processorTime(HANDLE process)
{
    FILETIME created, ended, kernel, user;
    GetProcessTimes(process, &created, &ended, &kernel, &user);
    return (static_cast<ULONGLONG>(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
           (static_cast<ULONGLONG>(user.dwHighDateTime) << 32 | user.dwLowDateTime);
}

// Whether the program is waiting: it has run keyAfter milliseconds, then
// used no processor time for a while; false when it has ended.
bool programWaits(HANDLE process, DWORD keyAfter)
{
    if (WaitForSingleObject(process, keyAfter) == WAIT_OBJECT_0)
        return false;
    ULONGLONG before = processorTime(process);
    for (;;) {
        if (WaitForSingleObject(process, 10 * kPoll) == WAIT_OBJECT_0)
            return false;
        const ULONGLONG now = processorTime(process);
        if (now == before)
            return true;
        before = now;
    }
}

// Attaches to the program's console (which it makes as it starts), presses
// the key until the program ends, then writes out the screen.
void consoleAttend(HANDLE process, DWORD id, const Streams& streams)
{
    bool attached = false;
    for (int i = 0; i < 100 && !attached; ++i) {
        attached = AttachConsole(id) != 0;
        if (!attached)
            Sleep(kPoll);
    }
    if (!attached) {
        const char note[] = "file_manager: cannot attach to the program's console\r\n";
        streamWrite(streams.err, note, sizeof note - 1);
        TerminateProcess(process, kCannotStart);
        return;
    }
    HANDLE screen = consoleOpen(L"CONOUT$");
    HANDLE input = consoleOpen(L"CONIN$");
    while (WaitForSingleObject(process, kPoll) != WAIT_OBJECT_0)
        enterPress(input);
    screenWrite(screen, streams.out);
    CloseHandle(input);
    CloseHandle(screen);
    FreeConsole();
}

// Starts the command and returns its exit code.
int exitCodeOfRun(wchar_t* command, bool capture, bool keyPressed, DWORD keyAfter)
{
    const Streams streams = {GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)};
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (capture) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = streams.out;
        startup.hStdError = streams.err;
    }
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, capture ? TRUE : FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return kCannotStart;
    if (capture || !keyPressed) {
        WaitForSingleObject(process.hProcess, INFINITE);
    } else if (programWaits(process.hProcess, keyAfter)) {
        consoleAttend(process.hProcess, process.dwProcessId, streams);
    } else {
        const char note[] = "file_manager: the program ended without waiting for a key\r\n";
        streamWrite(streams.err, note, sizeof note - 1);
    }
    return processExitCode(process);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    bool capture = false;
    bool keyPressed = true;
    DWORD keyAfter = 2000;
    int next = 1;
    for (; next + 1 < argc; ++next) {
        if (std::wcscmp(argv[next], L"--capture") == 0)
            capture = true;
        else if (std::wcscmp(argv[next], L"--no-key") == 0)
            keyPressed = false;
        else if (std::wcscmp(argv[next], L"--key-after") == 0)
            keyAfter = static_cast<DWORD>(1000 * std::wcstol(argv[++next], nullptr, 10));
        else
            return kCannotStart;
    }
    if (argc != next + 1)
        return kCannotStart;
    return exitCodeOfRun(argv[next], capture, keyPressed, keyAfter);
}
