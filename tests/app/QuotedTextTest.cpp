// Text from outside in a message: whatever it holds, the message stays one line of plain text.
#include <gtest/gtest.h>

#include "platform/core/QuotedText.h"

namespace ts {
namespace {

TEST(QuotedText, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain/path.json", "'plain/path.json'"},
        {"", "''"},
        {"line\nbreak\r\ttab", "'line\\nbreak\\r\\ttab'"},
        {"\x1b[31mred\x07", "'\\x1b[31mred\\x07'"},
        {std::string("nul\0end", 7), "'nul\\x00end'"},
        {"back\\slash and it's", "'back\\\\slash and it\\'s'"},
        {"\x7f", "'\\x7f'"},
        {"\xd0\x9f\xd0\xb0\xd0\xb7\xd0\xbb", "'\xd0\x9f\xd0\xb0\xd0\xb7\xd0\xbb'"},  // Cyrillic stays
        {"\xc2\x9b[J", "'\\xc2\\x9b[J'"},                                            // C1 control
        {"\x9b[J \xff \xc0\xaf", "'\\x9b[J \\xff \\xc0\\xaf'"},                      // not UTF-8
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},                                       // a surrogate
        {"abc\xe2\x80", "'abc\\xe2\\x80'"},                                          // cut off
        {"evil\xe2\x80\xaegnp.exe", "'evil\\u{202E}gnp.exe'"},                       // reorders the line
        {"a\xe2\x80\xa8z", "'a\\u{2028}z'"},                                         // line separator
        {"\xf0\x9f\x99\x82", "'\xf0\x9f\x99\x82'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuotedText(c.text), c.quoted) << c.quoted;
    }
    // Without quotes a quote stays as it is.
    EXPECT_EQ(EscapedText("it's\n"), "it's\\n");
}

}  // namespace
}  // namespace ts
