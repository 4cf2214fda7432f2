// Terminals on a POSIX host: isatty, and whether the user's locale takes
// UTF-8. LC_CTYPE is set from the environment to read its character set,
// and left so: nothing the tool prints depends on it (the narrow printf
// functions format numbers by LC_NUMERIC, which stays "C", and copy names
// byte for byte). A static build on a system without the locale's files
// learns "not UTF-8" and writes Shift_JIS.
#include "host/text_out.h"

#include <clocale>
#include <cstdarg>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

namespace {

bool localeIsUtf8()
{
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return false;
    // glibc's locales report "UTF-8"; a charmap may name it "utf8".
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

}  // namespace

TextStreams textStreamsDetect()
{
    TextStreams t = textStreamsShiftJis();
    const bool outTerminal = isatty(fileno(stdout)) == 1;
    const bool errTerminal = isatty(fileno(stderr)) == 1;
    if ((outTerminal || errTerminal) && localeIsUtf8()) {
        if (outTerminal)
            t.out.form = t.report.form = kTextUtf8;
        if (errTerminal)
            t.err.form = kTextUtf8;
    }
    return t;
}

void messagePrint(const TextSink& sink, const char* shiftJis, const char* utf8, ...)
{
    if (sink.stream == nullptr)
        return;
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
