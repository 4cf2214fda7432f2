// Windows only: the drop targets' progress display, while a file converts:
// a line on the console overwritten in place, "3/150  45%  残り 0:12" (which
// file of how many, how far into it, and the time left once it can be
// estimated), the console window's title saying the same (a minimized
// window shows it on the taskbar), and in Windows Terminal its taskbar
// progress. Standard output that is no console gets none of it, the title
// not even. The copy tells it how far it has come through progressReport
// and progressClear, as a CopyProgress (convert/frame_copy.h) names them.
#ifndef SIDEHUSH_HOST_PROGRESS_WINDOWS_H
#define SIDEHUSH_HOST_PROGRESS_WINDOWS_H

#include <cstdint>

// The display's words, UTF-8 printf formats of the message table: the
// file's number, the count of files (int), the per cent (unsigned); with
// the time left, then its minutes and seconds (unsigned).
struct ProgressTexts {
    const char* plain;
    const char* timeLeft;
};

// The title the window had, put back at the end: room for a long one.
constexpr std::size_t kProgressTitleUnits = 1024;

// One run's display, kept on the run's stack and handed to each call.
struct ConsoleProgress {
    void* console;  // standard output's console; null: nothing is shown
    ProgressTexts texts;
    int file;
    int count;
    std::uint64_t started;      // the run's start (GetTickCount64)
    std::uint64_t fileStarted;  // the file's
    std::uint64_t shownAt;      // the last update
    bool shown;                 // the display was updated at least once
    bool lineFits;              // the console is wider than the line
    bool lineShown;             // the line stands on the screen now
    bool titleKept;             // titleBefore holds the title to put back
    bool barAsked;              // Windows Terminal's progress tried
    bool bar;                   // and in use: the console's mode changed
    unsigned long modeBefore;   // the console's output mode before that
    wchar_t titleBefore[kProgressTitleUnits];
};

// Starts the display of a run: finds whether standard output is a console,
// and keeps its title. Shows nothing yet.
void progressBegin(ConsoleProgress* progress, ProgressTexts texts);

// File number file of count starts: the title and the taskbar say so, when
// an update is due (host/progress.h).
void progressFileStart(ConsoleProgress* progress, int file, int count);

// The copy of the current file has done bytes of total: the line, the title
// and the taskbar say so, when an update is due. watcher: the
// ConsoleProgress.
void progressReport(void* watcher, std::uint64_t done, std::uint64_t total);

// The line goes, so that what is printed next starts on an empty line.
void progressClear(void* watcher);

// The end of the run: the line gone, the title and the taskbar as they were.
void progressEnd(ConsoleProgress* progress);

#endif
