#include "wav/messages.h"

#include <cstdarg>

#include "host/file_io.h"

void messagePrint(const TextSink& sink, const char* shiftJis, const char* utf8, ...)
{
    std::va_list args;
    va_start(args, utf8);
    if (sink.form == kTextUtf8) {
        // Through the same stream: its buffering, order and error flag hold.
        std::vfprintf(sink.stream, utf8, args);
    } else {
        std::va_list again;
        va_copy(again, args);
        // A console that refuses the text gets the bytes, whose failure then
        // shows on the stream as any other.
        if (sink.form != kTextConsole || textConsolePrint(sink.stream, utf8, args) != 0)
            std::vfprintf(sink.stream, shiftJis, again);
        va_end(again);
    }
    va_end(args);
}

const char* messageName(const TextSink& sink, const char* path)
{
    return sink.form == kTextShiftJis ? fileNameShown(path) : path;
}
