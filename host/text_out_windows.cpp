// Consoles on Windows. A console shows the Shift_JIS bytes right only while
// its code page is 932, and even then prints '?' for a name that code page
// lacks; WriteConsoleW takes UTF-16, which every console shows whatever its
// code page, and names reach it exactly as typed. A stream that is not a
// console (a pipe, a file, NUL) gets the bytes.
#include "host/text_out.h"

#include <io.h>
#include <windows.h>

#include <cstdarg>
#include <cstdint>

#include "host/stream_handle_windows.h"
#include "host/win_names.h"

namespace {

// Room for the longest name in code page 932 (at most 2 bytes a unit).
constexpr std::size_t kShownBytes = 2 * (kWinPathUnits - 1) + 1;
// A message with two names at their longest, and the words around them.
constexpr std::size_t kConsoleTextBytes = 2 * kWinPathBytes + 1024;
// UTF-16 units handed to WriteConsoleW at a time.
constexpr std::size_t kConsoleUnits = 4096;

// The console behind the stream, or null when it writes elsewhere (the
// placeholder handle, too, is no console).
HANDLE consoleOf(std::FILE* stream)
{
    const HANDLE h = streamHandle(stream);
    DWORD mode = 0;
    return h != nullptr && GetConsoleMode(h, &mode) != 0 ? h : nullptr;
}

TextForm formOf(std::FILE* stream)
{
    return consoleOf(stream) != nullptr ? kTextConsole : kTextShiftJis;
}

// Writes all units, or fails.
bool consoleWrite(HANDLE console, const wchar_t* units, std::size_t count)
{
    while (count > 0) {
        DWORD written = 0;
        if (WriteConsoleW(console, units, static_cast<DWORD>(count), &written, nullptr) == 0 ||
            written == 0)
            return false;
        units += written;
        count -= written;
    }
    return true;
}

// Formats the UTF-8 (WTF-8 for names) text into a buffer, converts it to
// UTF-16 and writes it to the console behind stream, after flushing what
// the stream holds. false when the text does not fit or the console takes
// it not whole.
bool consolePrint(std::FILE* stream, const char* utf8Format, std::va_list args)
{
    HANDLE console = consoleOf(stream);
    if (console == nullptr)
        return false;
    char text[kConsoleTextBytes];
    const int length = std::vsnprintf(text, sizeof text, utf8Format, args);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text)
        return false;
    // Whatever the stream still buffers goes first, in its order.
    std::fflush(stream);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(length)) {
        wchar_t units[kConsoleUnits];
        std::size_t used = 0;
        const std::size_t count = winTextWiden(text + done, static_cast<std::size_t>(length) - done,
                                               &used, units, kConsoleUnits);
        if (!consoleWrite(console, units, count))
            return false;
        done += used;
    }
    return true;
}

}  // namespace

TextStreams textStreamsDetect()
{
    const TextForm out = formOf(stdout);
    return {{stdout, out}, {stderr, formOf(stderr)}, {stdout, out}};
}

void messagePrint(const TextSink& sink, const char* shiftJis, const char* utf8, ...)
{
    if (sink.stream == nullptr)
        return;
    std::va_list args;
    va_start(args, utf8);
    std::va_list again;
    va_copy(again, args);
    if (sink.form != kTextConsole || !consolePrint(sink.stream, utf8, args))
        std::vfprintf(sink.stream, shiftJis, again);
    va_end(again);
    va_end(args);
}

const char* messageName(const TextSink& sink, const char* path)
{
    if (sink.stream == nullptr || sink.form != kTextShiftJis)
        return path;
    static char shown[2][kShownBytes];
    static int next = 0;
    char* slot = shown[next];
    next = 1 - next;
    winNameShown(path, slot, kShownBytes);
    return slot;
}
