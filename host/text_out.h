// How the standard streams are read, and writing text to a Windows console.
// Where a stream is a terminal, a person reads it, in the terminal's own
// encoding; everywhere else (pipes, files, a terminal whose locale is not
// UTF-8) a program or a file does, and gets the Shift_JIS bytes the tool has
// always written. Standard output and standard error are decided apart:
// `2>log` keeps the bytes in the log while the terminal shows text.
#ifndef SIDEHUSH_HOST_TEXT_OUT_H
#define SIDEHUSH_HOST_TEXT_OUT_H

#include <cstdarg>
#include <cstdio>

enum TextForm {
    kTextShiftJis,  // the bytes, names as fileNameShown prints them
    kTextUtf8,      // a POSIX terminal in a UTF-8 locale: UTF-8, names as given
    kTextConsole,   // a Windows console: UTF-16 through WriteConsoleW
};

// A standard stream and the form its readers want.
struct TextSink {
    std::FILE* stream;
    TextForm form;
};

// Standard output and standard error, decided once at the start and carried
// down the run as a plain record, so that nothing above the host keeps
// state of its own and a test can hand any stage the form it wants.
struct TextStreams {
    TextSink out;
    TextSink err;
};

// Looks at standard output and standard error. On a POSIX host a stream is
// kTextUtf8 when it is a terminal and the user's locale (LC_ALL, LC_CTYPE,
// LANG) names UTF-8 as its character set; the locale is only consulted, and
// the C locale, in which the tool formats everything, is back in place when
// this returns. On Windows a stream is kTextConsole when it is a console.
TextStreams textStreamsDetect();

// The streams as every pipe and file gets them: Shift_JIS on both.
TextStreams textStreamsShiftJis();

// Windows: formats the UTF-8 (WTF-8 for names) text into a buffer, converts
// it to UTF-16 and writes it to the console behind stream, after flushing
// what the stream holds. 0 on success; -1 when the text does not fit or
// the console takes it not whole, the caller then writing the bytes
// instead. Elsewhere it writes nothing and returns -1.
int textConsolePrint(std::FILE* stream, const char* utf8Format, std::va_list args);

#endif
