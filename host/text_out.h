// Text output: how the standard streams are read, and the writer that sends
// each message in the form its reader wants. Where a stream is a terminal, a
// person reads it, in the terminal's own encoding; everywhere else (pipes,
// files, a terminal whose locale is not UTF-8) a program or a file does, and
// gets the Shift_JIS bytes, which scripts and stored logs compare. Standard
// output and standard error are decided apart: `2>log` keeps the bytes in
// the log while the terminal shows text. The messages themselves are in
// text/messages.h.
#ifndef SIDEHUSH_HOST_TEXT_OUT_H
#define SIDEHUSH_HOST_TEXT_OUT_H

#include <cstdio>

enum TextForm {
    kTextShiftJis,  // the bytes, names as messageName shows them
    kTextUtf8,      // a POSIX terminal in a UTF-8 locale: UTF-8, names as given
    kTextConsole,   // a Windows console: UTF-16 through WriteConsoleW
};

// A standard stream and the form its readers want; a null stream takes
// every message and prints none.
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
    TextSink report;  // the input's report: standard output, or nowhere (a drop)
};

// Looks at standard output and standard error. On a POSIX host a stream is
// kTextUtf8 when it is a terminal and the user's locale (LC_ALL, LC_CTYPE,
// LANG) names UTF-8 as its character set; LC_CTYPE stays set from the
// environment (host/text_out_posix.cpp says why that is harmless). On
// Windows a stream is kTextConsole when it is a console.
TextStreams textStreamsDetect();

// The streams as every pipe and file gets them: Shift_JIS on both.
inline TextStreams textStreamsShiftJis()
{
    return {{stdout, kTextShiftJis}, {stderr, kTextShiftJis}, {stdout, kTextShiftJis}};
}

#if defined(__MINGW_PRINTF_FORMAT)
#define SIDEHUSH_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define SIDEHUSH_PRINTF_FORMAT printf
#endif

// Writes a message (the pair a MSG_ macro gives) to the stream in the form
// the stream was found to want: the UTF-8 text on a terminal that reads
// UTF-8; on a Windows console the same text as UTF-16, or the bytes should
// the console refuse it (their failure then shows on the stream as any
// other); the Shift_JIS bytes everywhere else. Names among the arguments go
// through messageName first. Like printf, whose result the tool does not
// examine either, it reports nothing.
void messagePrint(const TextSink& sink, const char* shiftJis, const char* utf8, ...)
    __attribute__((format(SIDEHUSH_PRINTF_FORMAT, 2, 4),
                   format(SIDEHUSH_PRINTF_FORMAT, 3, 4)));

// The name as that stream shows it: on a terminal or console, as given
// (exactly as typed on a Windows console); elsewhere the bytes given on a
// POSIX host, and on Windows the name's code page 932 bytes, with '?' for
// each character that code page lacks (never a look-alike). Valid until the
// second call after this one, so one message can show two names.
const char* messageName(const TextSink& sink, const char* path);

#endif
