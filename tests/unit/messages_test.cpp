// Every message is kept in two forms, the Shift_JIS bytes and the UTF-8
// text; they must say the same. Each Shift_JIS form is converted to UTF-8
// here with iconv's CP932 (Microsoft's code page 932, whose table Windows
// uses: 0x817E is U+00D7 "×", 0x8144 U+FF0E "．") and compared with the UTF-8
// form the tool keeps. The tool itself converts nothing at run time.
#include "text/messages.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "host/text_out.h"
#include "test_util.h"

namespace {

struct MessageRow {
    const char* name;
    const char* shiftJis;
    const char* utf8;
};

#define MESSAGE_ROW(message) {#message, MSG_SHIFT_JIS(message), MSG_UTF8(message)},

const MessageRow kMessages[] = {MSG_EVERY(MESSAGE_ROW)};

// Whether this host's C library converts from CP932 at all (a cross
// build's may lack its gconv modules): the only reason to skip.
bool cp932ConverterFound()
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

// The Shift_JIS bytes as UTF-8, through glibc's CP932 table; false when the
// bytes do not convert (or there is no converter).
bool cp932ToUtf8(const std::string& in, std::string* out)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string inCopy = in;
    char buffer[4096];
    char* inPtr = &inCopy[0];
    std::size_t inLeft = inCopy.size();
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    out->assign(buffer, sizeof buffer - outLeft);
    return true;
}

// The report's format lines: the UTF-8 form takes one blank more where the
// Shift_JIS form holds "×", two bytes there (two columns on a Shift_JIS
// console), one column on a UTF-8 terminal. Which lines they are, and their
// columns, the end-to-end table checks by display width.
std::string alignedForUtf8(const std::string& name, const std::string& text)
{
    return name == "MSG_FMT_BLOCK_ALIGN" ? " " + text : text;
}

TEST(Messages, Cp932TableIsMicrosofts)
{
    if (!cp932ConverterFound())
        GTEST_SKIP() << "no CP932 converter in this C library";
    std::string got;
    ASSERT_TRUE(cp932ToUtf8("\x81\x7E\x81\x44\x81\x60", &got));
    EXPECT_EQ(got, "\xC3\x97\xEF\xBC\x8E\xEF\xBD\x9E");  // U+00D7 U+FF0E U+FF5E
}

// A Shift_JIS form whose escapes are not code page 932 fails here.
TEST(Messages, BothFormsSayTheSame)
{
    if (!cp932ConverterFound())
        GTEST_SKIP() << "no CP932 converter in this C library";
    for (const MessageRow& m : kMessages) {
        SCOPED_TRACE(m.name);
        std::string converted;
        EXPECT_TRUE(cp932ToUtf8(m.shiftJis, &converted)) << "not code page 932: " << m.name;
        EXPECT_EQ(alignedForUtf8(m.name, converted), m.utf8);
    }
}

// Every message text/messages.h defines is in its list, MSG_EVERY: each
// "#define MSG_NAME \\" line of the source (the helpers take arguments).
TEST(Messages, EveryMessageIsListed)
{
    std::ifstream header(SIDEHUSH_SOURCE_DIR "/text/messages.h");
    ASSERT_TRUE(header) << "cannot read messages.h";
    const std::string prefix = "#define MSG_";
    const std::string continued = " \\";
    std::set<std::string> defined;
    std::string line;
    while (std::getline(header, line)) {
        const std::size_t end = line.size() - continued.size();
        if (line.size() > prefix.size() + continued.size() &&
            line.compare(0, prefix.size(), prefix) == 0 &&
            line.compare(end, continued.size(), continued) == 0 &&
            line.find('(') == std::string::npos)
            defined.insert(line.substr(prefix.size() - 4, end - (prefix.size() - 4)));
    }
    std::set<std::string> rows;
    for (const MessageRow& m : kMessages)
        rows.insert(m.name);
    EXPECT_EQ(defined, rows);
    EXPECT_GE(rows.size(), 34u);
}

// The writer picks the form by the stream's reader, names included.
TEST(Messages, PrintWritesTheFormOfTheSink)
{
    const struct {
        TextForm form;
        const char* want;
    } rows[] = {
        {kTextShiftJis, MSG_SHIFT_JIS(MSG_SAME_FILE)},
        {kTextUtf8, MSG_UTF8(MSG_SAME_FILE)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        const std::string path = tempPath("message.txt");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const TextSink sink = {f, row.form};
        messagePrint(sink, MSG_SAME_FILE, messageName(sink, "\xE6\x9B\xB2 caf\xC3\xA9.wav"));
        std::fclose(f);
        const Bytes got = fileRead(path);
        std::remove(path.c_str());
        char want[256];
        std::snprintf(want, sizeof want, row.want, "\xE6\x9B\xB2 caf\xC3\xA9.wav");
        EXPECT_EQ(std::string(got.begin(), got.end()), want);
    }
}

}  // namespace
