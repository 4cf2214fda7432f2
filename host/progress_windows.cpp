// The console calls behind the drop targets' progress display. The line is
// rewritten after a carriage return, padded with blanks over what stood
// there, so the window does not scroll; the title is the console's own
// (SetConsoleTitleW). Windows Terminal draws a progress bar on its taskbar
// button when told by the escape sequence ESC ] 9 ; 4 ; STATE ; PERCENT
// BEL (state 1: normal, 0: none); a console that does not process such
// sequences would print them, so they are sent only where the environment
// says Windows Terminal runs (WT_SESSION) and the console accepts
// virtual-terminal processing.
#include "host/progress_windows.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "host/progress.h"
#include "host/stream_handle_windows.h"
#include "host/win_names.h"

namespace {

// The line's width in columns, blanks included: wider than any line the
// display shows ("150/150  100%  残り 9999:59"), and the line is left out on
// a console that is not wider, where it would wrap.
constexpr int kLineColumns = 40;
constexpr std::size_t kTextUnits = 128;

ConsoleProgress* progressOf(void* watcher)
{
    return static_cast<ConsoleProgress*>(watcher);
}

void consoleWrite(const ConsoleProgress* progress, const wchar_t* units, std::size_t count)
{
    DWORD written = 0;
    WriteConsoleW(static_cast<HANDLE>(progress->console), units, static_cast<DWORD>(count),
                  &written, nullptr);
}

// The display's text for the current file at percent, with the time left
// unless it is kProgressNoEstimate; its UTF-16 units into out.
std::size_t progressText(const ConsoleProgress* progress, unsigned percent,
                         std::uint64_t secondsLeft, wchar_t* out, std::size_t capacity)
{
    char text[kTextUnits];
    int length = 0;
    if (secondsLeft == kProgressNoEstimate) {
        length = std::snprintf(text, sizeof text, progress->texts.plain, progress->file,
                               progress->count, percent);
    } else {
        const std::uint64_t minutes = secondsLeft / 60 < 9999 ? secondsLeft / 60 : 9999;
        length = std::snprintf(text, sizeof text, progress->texts.timeLeft, progress->file,
                               progress->count, percent, static_cast<unsigned>(minutes),
                               static_cast<unsigned>(secondsLeft % 60));
    }
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text)
        return 0;
    std::size_t used = 0;
    const std::size_t count =
        winTextWiden(text, static_cast<std::size_t>(length), &used, out, capacity - 1);
    out[count] = L'\0';
    return count;
}

// Blanks over the line, the cursor back at its start.
std::size_t lineBlanked(wchar_t* out)
{
    std::size_t count = 0;
    out[count++] = L'\r';
    for (int i = 0; i < kLineColumns; ++i)
        out[count++] = L' ';
    out[count++] = L'\r';
    return count;
}

void lineShow(ConsoleProgress* progress, const wchar_t* text, std::size_t length)
{
    wchar_t line[kLineColumns + 2 + kTextUnits];
    std::size_t count = lineBlanked(line);
    for (std::size_t i = 0; i < length && count < sizeof line / sizeof line[0]; ++i)
        line[count++] = text[i];
    consoleWrite(progress, line, count);
    progress->lineShown = true;
}

void titleShow(ConsoleProgress* progress, const wchar_t* text)
{
    if (progress->titleKept)
        SetConsoleTitleW(text);
}

// Windows Terminal's taskbar progress at percent (state 1), or none (state
// 0), once its sequences are known to be taken.
void barShow(ConsoleProgress* progress, unsigned state, unsigned percent)
{
    HANDLE console = static_cast<HANDLE>(progress->console);
    if (!progress->barAsked) {
        progress->barAsked = true;
        DWORD mode = 0;
        progress->bar = GetEnvironmentVariableW(L"WT_SESSION", nullptr, 0) != 0 &&
                        GetConsoleMode(console, &mode) != 0 &&
                        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
        progress->modeBefore = mode;
    }
    if (!progress->bar)
        return;
    wchar_t sequence[32];
    const int length = std::swprintf(sequence, sizeof sequence / sizeof sequence[0],
                                     L"\x1b]9;4;%u;%u\a", state, percent);
    if (length > 0)
        consoleWrite(progress, sequence, static_cast<std::size_t>(length));
}

// Whether an update is due now; if so it counts as made.
bool updateDue(ConsoleProgress* progress, std::uint64_t now)
{
    if (!progressDue(now, progress->started, progress->shown, progress->shownAt))
        return false;
    progress->shown = true;
    progress->shownAt = now;
    return true;
}

}  // namespace

void progressBegin(ConsoleProgress* progress, ProgressTexts texts)
{
    *progress = {};
    progress->texts = texts;
    HANDLE out = streamHandle(stdout);
    DWORD mode = 0;
    if (out == nullptr || GetConsoleMode(out, &mode) == 0)
        return;
    progress->console = out;
    progress->started = GetTickCount64();
    CONSOLE_SCREEN_BUFFER_INFO screen;
    progress->lineFits =
        GetConsoleScreenBufferInfo(out, &screen) != 0 && screen.dwSize.X > kLineColumns;
    // An empty title reads as 0 units, as a failure does; only a failure
    // sets the last error.
    SetLastError(ERROR_SUCCESS);
    progress->titleKept = GetConsoleTitleW(progress->titleBefore, kProgressTitleUnits) != 0 ||
                          GetLastError() == ERROR_SUCCESS;
}

void progressFileStart(ConsoleProgress* progress, int file, int count)
{
    if (progress->console == nullptr)
        return;
    progress->file = file;
    progress->count = count;
    progress->fileStarted = GetTickCount64();
    if (!updateDue(progress, progress->fileStarted))
        return;
    wchar_t text[kTextUnits];
    progressText(progress, 0, kProgressNoEstimate, text, kTextUnits);
    titleShow(progress, text);
    barShow(progress, 1, progressOverall(file, count, 0));
}

void progressReport(void* watcher, std::uint64_t done, std::uint64_t total)
{
    ConsoleProgress* progress = progressOf(watcher);
    if (progress->console == nullptr)
        return;
    const std::uint64_t now = GetTickCount64();
    if (!updateDue(progress, now))
        return;
    const unsigned percent = progressPercent(done, total);
    wchar_t text[kTextUnits];
    const std::size_t length = progressText(
        progress, percent, progressSecondsLeft(done, total, now - progress->fileStarted), text,
        kTextUnits);
    if (progress->lineFits)
        lineShow(progress, text, length);
    titleShow(progress, text);
    barShow(progress, 1, progressOverall(progress->file, progress->count, percent));
}

void progressClear(void* watcher)
{
    ConsoleProgress* progress = progressOf(watcher);
    if (!progress->lineShown)
        return;
    wchar_t blank[kLineColumns + 2];
    consoleWrite(progress, blank, lineBlanked(blank));
    progress->lineShown = false;
}

void progressEnd(ConsoleProgress* progress)
{
    progressClear(progress);
    if (!progress->shown)
        return;
    titleShow(progress, progress->titleBefore);
    if (progress->bar) {
        barShow(progress, 0, 0);
        SetConsoleMode(static_cast<HANDLE>(progress->console), progress->modeBefore);
    }
}
