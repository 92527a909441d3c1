// libFuzzer target for reading and the conversion command. The first byte chooses the
// conversion code (low five bits, so codes above 23 come up too) and the separator (top
// bit: ','); the rest is the field text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/exception.h"
#include "conversion/convert_text.h"
#include "conversion/number_text.h"

namespace {

// Any property broken is a crash the fuzzer keeps.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr long double kDoubleOverflowBound = 0x1.fffffffffffff8p+1023L;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto code = static_cast<ConversionCode>(data[0] & 0x1f);
    const char separator = (data[0] & 0x80) != 0 ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    bool accepted = false;
    long double read = 0;
    try {
        read = ParseNumberText(text, separator);
        accepted = true;
        Require(std::isfinite(read));
    } catch (const EConvertError&) {
    }

    char out[kMaxNumberTextLength];
    try {
        const char* const end = ConvertTextTo(out, text, code, separator);
        // Converted: the text was blank or a number, and the result is a number again.
        Require(accepted || IsBlankText(text));
        const std::string_view written(out, static_cast<std::size_t>(end - out));
        Require(!written.empty() && written.size() <= kMaxNumberTextLength);
        const long double back = ParseNumberText(written, separator);
        Require(std::isfinite(back));
        // Fifteen digits survive a round trip through double unchanged, except the largest
        // doubles, whose 15-digit text lies beyond the double range.
        if (std::fabs(back) < kDoubleOverflowBound) {
            char again[kMaxNumberTextLength];
            const char* const againEnd = ConvertTextTo(again, written, 24, separator);
            Require(std::string_view(again, static_cast<std::size_t>(againEnd - again)) == written);
        }
    } catch (const EConvertError&) {
        Require(!accepted && !IsBlankText(text));
    } catch (const EOverflow&) {
        // Blank texts read as 0, which never overflows.
        Require(accepted);
    }
    return 0;
}
