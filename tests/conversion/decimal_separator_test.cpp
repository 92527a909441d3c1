#include "conversion/decimal_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// Runs under locale variables of its own and puts the environment back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            if (const char* old = std::getenv(name))
                saved_[name] = old;
        }
    }
    void TearDown() override
    {
        for (const char* name : kVariables) {
            if (const auto it = saved_.find(name); it != saved_.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
        LoadDecimalSeparator();
    }
    static char SeparatorUnder(const char* locale)
    {
        setenv("LC_ALL", locale, 1);
        LoadDecimalSeparator();
        return DecimalSeparator();
    }
    // The locales of make-test-locales.sh, in place of the system's.
    static bool UseTestLocales()
    {
#if defined(ORVANE_TEST_LOCALES)
        setenv("LOCPATH", ORVANE_TEST_LOCALES, 1);
        return true;
#else
        return false;
#endif
    }

private:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LOCPATH"};
    std::map<std::string, std::string> saved_;
};

TEST_F(LocaleEnvironment, OneByteRadixIsTheSeparatorAnythingElseGivesPoint)
{
    EXPECT_EQ(',', SeparatorUnder("de_DE.UTF-8"));
    EXPECT_EQ('.', SeparatorUnder("C"));
    // U+066B is two bytes in UTF-8, so it cannot be the separator.
    EXPECT_EQ(',', SeparatorUnder("de_DE.UTF-8"));
    EXPECT_EQ('.', SeparatorUnder("ps_AF.UTF-8"));
    EXPECT_EQ(',', SeparatorUnder("de_DE.UTF-8"));
    EXPECT_EQ('.', SeparatorUnder("xx_NOWHERE.UTF-8"));  // no such locale
}

// One rule for every separator: a byte of numbers or of the line format is refused, and
// so is one the user's codeset does not read as a printable character by itself.
TEST_F(LocaleEnvironment, SeparatorProblemJudgesByTheCodeset)
{
    struct Case {
        const char* locale;
        char separator;
        const char* named;  // how the refusal begins; nullptr: the byte serves
    };
    const Case cases[] = {
        {"C.UTF-8", ',', nullptr},
        {"C.UTF-8", '\'', nullptr},
        {"C.UTF-8", '1', "'1': "},
        {"C.UTF-8", 'e', "'e': "},
        {"C.UTF-8", '-', "'-': "},
        {"C.UTF-8", ' ', "a space: "},
        {"C.UTF-8", '\x1b', "a control character (code 27): "},
        {"C.UTF-8", '\x7f', "a control character (code 127): "},
        // In UTF-8 no byte from 0x80 on is a character by itself.
        {"C.UTF-8", '\x80', "'\\x80': in the codeset UTF-8 "},
        {"C.UTF-8", '\x9b', "'\\x9b': in the codeset UTF-8 "},
        {"C.UTF-8", '\xb7', "'\\xb7': in the codeset UTF-8 "},
        {"C.UTF-8", '\xc3', "'\\xc3': in the codeset UTF-8 "},
        {"C.UTF-8", '\xff', "'\\xff': in the codeset UTF-8 "},
        {"C", '\xb7', "'\\xb7': in the codeset ANSI_X3.4-1968 "},
        {"xx_NOWHERE.UTF-8", '\xb7', "'\\xb7': in the codeset ANSI_X3.4-1968 "},
        {"xx_NOWHERE.UTF-8", ',', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.separator & 0xff));
        setenv("LC_ALL", c.locale, 1);
        const std::optional<std::string> problem = SeparatorProblem(c.separator);
        if (c.named == nullptr) {
            EXPECT_EQ(problem, std::nullopt);
        } else {
            ASSERT_TRUE(problem.has_value());
            EXPECT_TRUE(problem->starts_with(c.named)) << *problem;
        }
    }
}

// In a single-byte codeset a letter from 0x80 on serves, a C1 control does not.
TEST_F(LocaleEnvironment, SeparatorProblemInLatin1)
{
    if (!UseTestLocales())
        GTEST_SKIP() << "no test locales in a cross build";
    setenv("LC_ALL", "en_MIDDOT.ISO-8859-1", 1);
    EXPECT_EQ(SeparatorProblem('\xb7'), std::nullopt);
    EXPECT_EQ(SeparatorProblem('\xe9'), std::nullopt);
    const std::optional<std::string> c1 = SeparatorProblem('\x9b');
    ASSERT_TRUE(c1.has_value());
    EXPECT_TRUE(c1->starts_with("a control character (code 155): ")) << *c1;
}

// The locale's decimal point passes the check an option's separator passes; one that
// fails gives '.', and a note the first time that byte is refused, on every reload.
TEST_F(LocaleEnvironment, RefusedRadixGivesPointAndOneNote)
{
    if (!UseTestLocales())
        GTEST_SKIP() << "no test locales in a cross build";
    struct Step {
        const char* ctype;  // LC_CTYPE, with LC_NUMERIC the locale, when LC_ALL is unset
        const char* locale;
        char separator;
        const char* note;  // how the note ends; nullptr: no note
    };
    const Step steps[] = {
        {nullptr, "en_DIGIT.UTF-8", '.',
         "the separator cannot be '1': digits, e, E, +, -, "
         "space and control characters belong to numbers or "
         "to the line format"},
        {nullptr, "en_DIGIT.UTF-8", '.', nullptr},  // noted once
        {nullptr, "C.UTF-8", '.', nullptr},
        {nullptr, "en_MIDDOT.ISO-8859-1", '\xb7', nullptr},
        {nullptr, "en_DIGIT.UTF-8", '.', nullptr},
        {nullptr, "en_ESCAPE.UTF-8", '.', "the separator cannot be a control character (code 27)"},
        {nullptr, "en_CSI.ISO-8859-1", '.',
         "the separator cannot be a control character (code 155)"},
        // The radix byte of a Latin-1 locale read by a UTF-8 user is no character.
        {"C.UTF-8", "en_MIDDOT.ISO-8859-1", '.', "the separator cannot be '\\xb7'"},
        {"en_MIDDOT.ISO-8859-1", "en_MIDDOT.ISO-8859-1", '\xb7', nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.ctype ? step.ctype : "") + " " + step.locale);
        if (step.ctype) {
            unsetenv("LC_ALL");
            setenv("LC_CTYPE", step.ctype, 1);
            setenv("LC_NUMERIC", step.locale, 1);
        } else {
            setenv("LC_ALL", step.locale, 1);
        }
        const std::optional<std::string> note = LoadDecimalSeparator();
        EXPECT_EQ(DecimalSeparator(), step.separator);
        if (step.note == nullptr) {
            EXPECT_EQ(note, std::nullopt) << *note;
        } else {
            ASSERT_TRUE(note.has_value());
            EXPECT_TRUE(note->starts_with("the locale's decimal point is not used and '.' "
                                          "serves instead: "))
                << *note;
            EXPECT_NE(note->find(step.note), std::string::npos) << *note;
        }
    }
}

}  // namespace
