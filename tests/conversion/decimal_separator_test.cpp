#include "conversion/decimal_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Runs with LC_ALL set to a locale and puts the environment back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("LC_ALL"))
            saved_ = old;
    }
    void TearDown() override
    {
        if (saved_) {
            setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        LoadDecimalSeparator();
    }
    static char SeparatorUnder(const char* locale)
    {
        setenv("LC_ALL", locale, 1);
        LoadDecimalSeparator();
        return DecimalSeparator();
    }

private:
    std::optional<std::string> saved_;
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

}  // namespace
