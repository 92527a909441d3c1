// orvane-convert's line format and the quoting of input in its messages, in process.

#include "app/convert/line_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/escaped_text.h"

namespace {

using namespace std::string_literals;

// A text of digits alone is read as a number and judged by its value, so leading zeros do not
// matter; other texts must equal a caption apart from letter case. Nothing is trimmed: a sign, a
// space before "5" or one after "in to mm" makes the text no code.
TEST(ParseCode, NumbersAndCaptions)
{
    // An empty optional stands for a refused text. 4294967296 is 2^32, which would wrap to the
    // valid code 0 in 32 bits, as 256 would in 8.
    const std::pair<std::string_view, std::optional<ConversionCode>> cases[] = {
        {"0", 0},
        {"23", 23},
        {"007", 7},
        {"0000000000255", 255},
        {"255", 255},
        {"256", std::nullopt},
        {"99999999999999999999999", std::nullopt},  // no wrap round to a small code
        {"4294967296", std::nullopt},
        {"12x", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
        {"", std::nullopt},
        {"in to mm", 0},
        {"IN TO MM", 0},
        {"Cels to Farenheit", 19},
        {"w to hp", 21},
        {"in to mm ", std::nullopt},
        {"in-to-mm", std::nullopt},
        {"in to m", std::nullopt},
    };
    for (const auto& [text, code] : cases) {
        // The trace names the case in a failure message, and EXPECT_EQ lets the remaining cases
        // run after a failure.
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseCode(text), code);
    }
}

// The reasons quote the code as EscapedText writes it; an all-digit code is out of range.
TEST(WhyNotACode, NamesTheReasonAndQuotesTheCode)
{
    // The doubled backslashes are C++ spelling: '\\e' expects a backslash and an "e" in place of
    // the escape byte. A backslash in the code is itself doubled, so c:\in is quoted as c:\\in and
    // cannot be mistaken for an escape.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"256", "conversion code 256 is out of range 0..255"},
        {"99999999999", "conversion code 99999999999 is out of range 0..255"},
        {"xx", "unknown conversion code 'xx'"},
        {"", "unknown conversion code ''"},
        {"12x", "unknown conversion code '12x'"},
        {"\x1b]0;PWNED\a", "unknown conversion code '\\e]0;PWNED\\a'"},
        {"c:\\in", "unknown conversion code 'c:\\\\in'"},
    };
    for (const auto& [code, reason] : cases) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(WhyNotACode(code), reason);
    }
}

// Up to kMaxQuotedCodeLength bytes a code is quoted whole; of a longer one the first are
// quoted, with its length.
TEST(WhyNotACode, LongCodeIsCutWithItsLength)
{
    // The expected messages spell out 1000, 1001 and 1005, so a new kMaxQuotedCodeLength means new
    // texts here too.
    const std::string longest(kMaxQuotedCodeLength, 'x');
    EXPECT_EQ(WhyNotACode(longest), "unknown conversion code '" + longest + "'");
    EXPECT_EQ(WhyNotACode(longest + "\x1b"),
              "unknown conversion code '" + longest + "' (the first 1000 of its 1001 bytes)");
    // The limit counts bytes of the code before escaping. Here 999 "x" and two bells make 1001
    // bytes; the first bell is byte 1000 and is kept, though its two-character escape makes the
    // quoted text 1001 characters long.
    const std::string escapes = std::string(kMaxQuotedCodeLength - 1, 'x') + "\a\a";
    EXPECT_EQ(WhyNotACode(escapes), "unknown conversion code '"
                                        + std::string(kMaxQuotedCodeLength - 1, 'x')
                                        + "\\a' (the first 1000 of its 1001 bytes)");
    // An all-digit code is written without quotes, and the note on its length comes before the
    // reason instead of after it.
    const std::string digits(kMaxQuotedCodeLength + 5, '9');
    EXPECT_EQ(WhyNotACode(digits), "conversion code " + digits.substr(0, kMaxQuotedCodeLength)
                                       + " (the first 1000 of its 1005 bytes) is out of range "
                                         "0..255");
    // The code ends at the tab, so the tab and the "1" are not counted: the length given is 1001,
    // not 1003.
    EXPECT_EQ(MalformedLineError(longest + "x\t1", 2),
              "error\tline 2: unknown conversion code '" + longest
                  + "' (the first 1000 of its 1001 bytes)");
}

// An empty `code` marks a line that SplitLine must refuse, and decides which meaning `textOrError`
// has.
struct SplitCase {
    std::string_view line;
    std::optional<ConversionCode> code;
    std::string_view textOrError;  // the text after the tab, or the error line for line 7
};

TEST(SplitLine, CodeAndTextOrTheErrorLine)
{
    // The first tab divides the line, which is why "19\t\t" leaves one tab as text. A missing tab
    // is reported before the code is looked at: "5 1" gets that error although it starts with a
    // digit. An empty text after the tab is accepted, an empty code before it is not.
    const SplitCase cases[] = {
        {"0\t1", 0, "1"},
        {"255\t", 255, ""},
        {"007\t2", 7, "2"},
        {"0007\t2", 7, "2"},
        {"in to mm\t1", 0, "1"},
        {"IN TO MM\t-5", 0, "-5"},
        {"0\t1\t2", 0, "1\t2"},  // the text keeps its further tabs
        {"19\t\t", 19, "\t"},
        {"5 1", std::nullopt, "error\tline 7: no tab between code and text"},
        {"", std::nullopt, "error\tline 7: no tab between code and text"},
        {"\t1", std::nullopt, "error\tline 7: unknown conversion code ''"},
        {"xx\t1", std::nullopt, "error\tline 7: unknown conversion code 'xx'"},
        {"1 \t2", std::nullopt, "error\tline 7: unknown conversion code '1 '"},
        {"25x\t1", std::nullopt, "error\tline 7: unknown conversion code '25x'"},
        {"256\t1", std::nullopt, "error\tline 7: conversion code 256 is out of range 0..255"},
        {"2560\t1", std::nullopt, "error\tline 7: conversion code 2560 is out of range 0..255"},
        {"\x1b]0;PWNED\a\t1", std::nullopt,
         "error\tline 7: unknown conversion code '\\e]0;PWNED\\a'"},
        {"in to mm\r\t1", std::nullopt, "error\tline 7: unknown conversion code 'in to mm\\x0d'"},
    };
    for (const SplitCase& c : cases) {
        // The lines hold control bytes, so they are escaped before they go into a failure message.
        SCOPED_TRACE(EscapedText(c.line));
        const std::optional<CodedLine> coded = SplitLine(c.line);
        // ASSERT, not EXPECT: the branch below dereferences `c.code`, which must not happen when
        // SplitLine accepts a line that the case expects to be refused.
        ASSERT_EQ(coded.has_value(), c.code.has_value());
        if (coded) {
            EXPECT_EQ(coded->code, *c.code);
            EXPECT_EQ(coded->text, c.textOrError);
        } else {
            // The 7 must match the line number written in the cases above.
            EXPECT_EQ(MalformedLineError(c.line, 7), c.textOrError);
        }
    }
    // The largest 64-bit line number is printed in full, without a sign or a wrap.
    EXPECT_EQ(MalformedLineError("x", UINT64_MAX),
              "error\tline 18446744073709551615: no tab between code and text");
}

// "\r" before the line end goes, once; elsewhere it is part of the line.
TEST(WithoutCarriageReturn, DropsOneAtTheEnd)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"3\r", "3"}, {"3\r\r", "3\r"}, {"\r", ""}, {"", ""}, {"3", "3"}, {"3\r4", "3\r4"},
    };
    for (const auto& [line, kept] : cases) {
        SCOPED_TRACE(EscapedText(line));
        EXPECT_EQ(WithoutCarriageReturn(line), kept);
    }
}

struct AnswerCase {
    std::string_view text;
    ConversionCode code;
    char separator;
    std::string_view answer;
};

TEST(WriteAnswer, OkBadInputOrOverflowWithinItsRoom)
{
    // Code 0 multiplies by 25.4, so "12,5" gives 317,5, and 1e308 gives 2.54e309, beyond the
    // largest double. A blank text counts as zero, hence -17.7777777777778 from code 18. 1e4932
    // still fits the extended format and so is a number, but it does not fit a double: overflow,
    // not bad input.
    const AnswerCase cases[] = {
        {"1", 0, '.', "ok\t25.4\n"},
        {"", 18, '.', "ok\t-17.7777777777778\n"},
        {"12,5", 0, ',', "ok\t317,5\n"},
        {"12.5", 0, ',', "bad-input\n"},
        {"abc", 0, '.', "bad-input\n"},
        {"5\t", 0, '.', "bad-input\n"},
        {"1e308", 0, '.', "overflow\n"},
        {"1e4932", 200, '.', "overflow\n"},
        {"1e4999", 200, '.', "bad-input\n"},  // beyond the extended range
        // The longest number text there is, the longest answer.
        {"-4.94065645841247E-324", 200, '.', "ok\t-4.94065645841247E-324\n"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Eight spare bytes filled with '#' follow the permitted room, so a write slightly too
        // long lands inside the array and shows up as a changed filler.
        std::array<char, kMaxAnswerLength + 8> room;
        room.fill('#');
        const char* end = WriteAnswer(room.data(), c.text, c.code, c.separator);
        // The length comes from the returned end pointer; the filler after the answer means that
        // no terminating null can be relied on.
        EXPECT_EQ(std::string_view(room.data(), end), c.answer);
        EXPECT_EQ(std::string_view(room.data() + kMaxAnswerLength, 8), "########")
            << "written beyond its room";
    }
    // Ties the constant to the longest answer: 3 characters for "ok" and the tab, 22 for the
    // number and 1 for the newline, 26 in all.
    EXPECT_EQ(std::string_view("ok\t-4.94065645841247E-324\n").size(), kMaxAnswerLength);
}

}  // namespace
