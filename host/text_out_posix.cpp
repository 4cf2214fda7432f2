// Terminals on a POSIX host: isatty, and the character set of the user's
// locale. The locale is taken only to read its character set; the tool
// itself keeps the C locale throughout, in which its numbers and names are
// formatted byte for byte as they always were. A static build on a system
// without the locale's files learns "not UTF-8" and writes Shift_JIS.
#include "host/text_out.h"

#include <clocale>
#include <cstdarg>
#include <cstring>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

namespace {

bool localeIsUtf8()
{
    // The locale in force, to put back (the C locale at the start of a run).
    char previous[256] = "C";
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current != nullptr && std::strlen(current) < sizeof previous)
        std::strcpy(previous, current);
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        utf8 = codeset != nullptr &&
               (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    }
    std::setlocale(LC_CTYPE, previous);
    return utf8;
}

}  // namespace

TextStreams textStreamsDetect()
{
    TextStreams t = textStreamsShiftJis();
    const bool outTerminal = isatty(fileno(stdout)) == 1;
    const bool errTerminal = isatty(fileno(stderr)) == 1;
    if ((outTerminal || errTerminal) && localeIsUtf8()) {
        if (outTerminal)
            t.out.form = kTextUtf8;
        if (errTerminal)
            t.err.form = kTextUtf8;
    }
    return t;
}

void messagePrint(const TextSink& sink, const char* shiftJis, const char* utf8, ...)
{
    std::va_list args;
    va_start(args, utf8);
    // Through the same stream either way: its buffering, order and error flag hold.
    std::vfprintf(sink.stream, sink.form == kTextUtf8 ? utf8 : shiftJis, args);
    va_end(args);
}

const char* messageName(const TextSink&, const char* path)
{
    return path;
}
