// How every message quotes what it was given.

#include "base/escaped_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace std::string_literals;

TEST(EscapedText, ControlAndNonAsciiBytesAreWrittenOut)
{
    const std::pair<std::string, std::string> cases[] = {
        {"in to mm", "in to mm"},
        {" ~!'", " ~!'"},
        {"", ""},
        {"\x1b]0;PWNED\a", "\\e]0;PWNED\\a"},
        {"5\t", "5\\t"},
        {"a\\b", "a\\\\b"},
        {"\\e", "\\\\e"},  // a backslash given stays apart from an escape written
        {"\r\n", "\\x0d\\x0a"},
        {"\0x"s, "\\x00x"},
        {"\x1f\x7f", "\\x1f\\x7f"},
        {"\xc3\xa9", "\\xc3\\xa9"},
        {"\xff", "\\xff"},
    };
    for (const auto& [input, escaped] : cases) {
        SCOPED_TRACE(escaped);
        EXPECT_EQ(EscapedText(input), escaped);
    }
}

// Whatever the input, the message holds printable ASCII alone, and two inputs that
// differ give messages that differ.
TEST(EscapedText, EveryByteComesOutPrintableAndDistinct)
{
    std::set<std::string> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string escaped = EscapedText(std::string(1, static_cast<char>(byte)));
        for (const char c : escaped)
            EXPECT_TRUE(c >= 0x20 && c <= 0x7e) << "byte " << byte << " gave " << escaped;
        EXPECT_TRUE(seen.insert(escaped).second) << "byte " << byte << " gave " << escaped;
        // No escape is a prefix of another, so a run of them reads back one way.
        EXPECT_TRUE(escaped.size() == 1 || escaped.front() == '\\') << escaped;
    }
}

}  // namespace
