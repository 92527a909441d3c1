// The two full-stop rules: the error box's (by byte code) and the start-up report's
// (unless it already ends in one). They differ exactly on the marks below the stop.
#include <string>

#include <gtest/gtest.h>

#include "base/message_text.h"

namespace {

struct FullStopCase {
    const char* name;
    std::string message;
    std::string errorBox;  // MessageWithFullStop
    std::string startup;   // MessageEndingInFullStop
};

const FullStopCase kCases[] = {
    {"letter", "Floating point overflow", "Floating point overflow.", "Floating point overflow."},
    {"digit", "code 42", "code 42.", "code 42."},
    {"colon", "reason:", "reason:.", "reason:."},
    {"question mark", "why?", "why?.", "why?."},
    {"slash, just above the stop", "a/", "a/.", "a/."},
    {"full stop", "done.", "done.", "done."},
    {"only a full stop", ".", ".", "."},
    {"closing parenthesis", "(x)", "(x)", "(x)."},
    {"exclamation mark", "stop!", "stop!", "stop!."},
    {"comma", "a,", "a,", "a,."},
    {"hyphen-minus, just below the stop", "a-", "a-", "a-."},
    {"space", "a ", "a ", "a ."},
    {"line break", "a\n", "a\n", "a\n."},
    {"UTF-8 two-byte ending", "\xC3\x84rger \xC3\xA4", "\xC3\x84rger \xC3\xA4.",
     "\xC3\x84rger \xC3\xA4."},
    {"UTF-8 four-byte ending", "ruler \xF0\x9F\x93\x8F", "ruler \xF0\x9F\x93\x8F.",
     "ruler \xF0\x9F\x93\x8F."},
    {"empty", "", "", ""},
};

TEST(MessageText, ErrorBoxAddsAFullStopAfterCharactersAboveIt)
{
    for (const FullStopCase& c : kCases)
        EXPECT_EQ(MessageWithFullStop(c.message), c.errorBox) << c.name;
}

TEST(MessageText, StartupReportAddsAFullStopUnlessThereIsOne)
{
    for (const FullStopCase& c : kCases)
        EXPECT_EQ(MessageEndingInFullStop(c.message), c.startup) << c.name;
}

}  // namespace
