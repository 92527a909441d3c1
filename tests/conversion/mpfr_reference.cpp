#include "tests/conversion/mpfr_reference.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace reference {
namespace {

// MPFR writes x = m x 2^e with 0.5 <= m < 1: the largest extended value is below 2^16384,
// the smallest subnormal is 2^-16445 = 0.5 x 2^-16444.
constexpr mpfr_exp_t kExtendedEmin = -16444;
constexpr mpfr_exp_t kExtendedEmax = 16384;
constexpr mpfr_exp_t kDoubleEmin = -1073;
constexpr mpfr_exp_t kDoubleEmax = 1024;

// Sets the exponent range for one rounding and restores MPFR's defaults afterwards.
class ExponentRange {
public:
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax)
        : oldMin_(mpfr_get_emin()),
          oldMax_(mpfr_get_emax())
    {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    ~ExponentRange()
    {
        mpfr_set_emin(oldMin_);
        mpfr_set_emax(oldMax_);
    }
    ExponentRange(const ExponentRange&) = delete;
    ExponentRange& operator=(const ExponentRange&) = delete;

private:
    mpfr_exp_t oldMin_;
    mpfr_exp_t oldMax_;
};

class Number {
public:
    explicit Number(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Number() { mpfr_clear(value_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

// Rounds `exact` (held with enough precision) to extended, within the extended range.
void ToExtended(mpfr_ptr target, mpfr_ptr exact)
{
    ExponentRange range(kExtendedEmin, kExtendedEmax);
    int t = mpfr_check_range(exact, 0, MPFR_RNDN);
    t = mpfr_set(target, exact, MPFR_RNDN);
    mpfr_subnormalize(target, t, MPFR_RNDN);
}

// Rounds an extended value to double; nullopt on overflow.
std::optional<double> ToDouble(mpfr_ptr extended)
{
    ExponentRange range(kDoubleEmin, kDoubleEmax);
    Number d(53);
    int t = mpfr_set(d.get(), extended, MPFR_RNDN);
    t = mpfr_check_range(d.get(), t, MPFR_RNDN);
    mpfr_subnormalize(d.get(), t, MPFR_RNDN);
    if (mpfr_inf_p(d.get()))
        return std::nullopt;
    return mpfr_get_d(d.get(), MPFR_RNDN);
}

}  // namespace

std::optional<Extended> ReadExtended(const std::string& canonical)
{
    Number x(64);
    {
        ExponentRange range(kExtendedEmin, kExtendedEmax);
        int t = mpfr_strtofr(x.get(), canonical.c_str(), nullptr, 10, MPFR_RNDN);
        mpfr_subnormalize(x.get(), t, MPFR_RNDN);
    }
    if (mpfr_inf_p(x.get()))
        return std::nullopt;
    Extended value;
    value.negative = mpfr_signbit(x.get()) != 0;
    if (mpfr_zero_p(x.get()))
        return value;
    // The significand as an integer of GMP and its exponent, then the subnormals' fixed
    // exponent, the significand's trailing zeros dropped to reach it.
    mpz_t z;
    mpz_init(z);
    long exponent = mpfr_get_z_2exp(z, x.get());
    mpz_abs(z, z);
    while (exponent < Extended::kSubnormalExponent) {
        mpz_fdiv_q_2exp(z, z, 1);
        ++exponent;
    }
    value.significand = mpz_get_ui(z);
    value.exponent = static_cast<std::int32_t>(exponent);
    mpz_clear(z);
    return value;
}

std::optional<double> ExtendedToDouble(const Extended& value)
{
    Number x(64);
    mpfr_set_ui(x.get(), 0, MPFR_RNDN);
    if (value.significand != 0) {
        mpfr_set_ui(x.get(), static_cast<unsigned long>(value.significand), MPFR_RNDN);
        mpfr_mul_2si(x.get(), x.get(), value.exponent, MPFR_RNDN);
    }
    if (value.negative)
        mpfr_neg(x.get(), x.get(), MPFR_RNDN);
    return ToDouble(x.get());
}

bool ExceedsLargestExtended(const std::string& digits)
{
    // Up to 4933 decimal digits need at most 16390 bits; beyond that it exceeds anyway.
    if (digits.size() > 4933)
        return true;
    constexpr mpfr_prec_t kExact = 16400;
    Number m(kExact);
    mpfr_set_str(m.get(), digits.c_str(), 10, MPFR_RNDN);
    Number largest(kExact);
    mpfr_set_ui(largest.get(), 1, MPFR_RNDN);
    mpfr_mul_2ui(largest.get(), largest.get(), 64, MPFR_RNDN);
    mpfr_sub_ui(largest.get(), largest.get(), 1, MPFR_RNDN);
    mpfr_mul_2ui(largest.get(), largest.get(), 16320, MPFR_RNDN);
    return mpfr_cmp(m.get(), largest.get()) > 0;
}

EighteenDigits Round18(double v)
{
    Number x(53);
    mpfr_set_d(x.get(), std::fabs(v), MPFR_RNDN);
    char digits[32];
    mpfr_exp_t e = 0;
    mpfr_get_str(digits, &e, 10, 18, x.get(), MPFR_RNDN);
    return {std::strtoull(digits, nullptr, 10), static_cast<int>(e)};
}

std::string WrittenText(double v, char separator)
{
    if (v == 0)
        return "0";
    const EighteenDigits r = Round18(v);
    std::uint64_t fifteen = (r.n + 500) / 1000;
    int e = r.e;
    if (fifteen == 1000000000000000ULL) {
        fifteen = 100000000000000ULL;
        ++e;
    }
    std::string digits = std::to_string(fifteen);
    digits.erase(digits.find_last_not_of('0') + 1);
    const auto n = static_cast<int>(digits.size());
    std::string text = std::signbit(v) ? "-" : "";
    if (e >= 1 && e <= 15) {
        text += digits.substr(0, static_cast<std::size_t>(std::min(n, e)));
        text += std::string(static_cast<std::size_t>(std::max(0, e - n)), '0');
        if (n > e)
            text += separator + digits.substr(static_cast<std::size_t>(e));
    } else if (e >= -3 && e <= 0) {
        text +=
            std::string("0") + separator + std::string(static_cast<std::size_t>(-e), '0') + digits;
    } else {
        text += digits[0];
        if (n > 1)
            text += separator + digits.substr(1);
        text += "E" + std::to_string(e - 1);
    }
    return text;
}

std::string ExactDecimal(std::uint64_t m, int q, int extraBit)
{
    // (2m + extraBit) x 2^(q-1), exact with 66 bits.
    Number x(66);
    mpfr_set_ui_2exp(x.get(), static_cast<unsigned long>(m), 1, MPFR_RNDN);
    mpfr_add_ui(x.get(), x.get(), static_cast<unsigned long>(extraBit), MPFR_RNDN);
    mpfr_mul_2si(x.get(), x.get(), q - 1, MPFR_RNDN);
    // A dyadic value has a finite decimal expansion: 66 + |q| digits hold all of it.
    const std::size_t count = 80 + static_cast<std::size_t>(std::abs(q));
    std::string digits(count + 2, '\0');
    mpfr_exp_t e = 0;
    mpfr_get_str(digits.data(), &e, 10, count, x.get(), MPFR_RNDN);
    digits.resize(std::char_traits<char>::length(digits.c_str()));
    std::size_t end = digits.size();
    while (end > 1 && digits[end - 1] == '0')
        --end;
    const long k = static_cast<long>(e) - static_cast<long>(end);
    return digits.substr(0, end) + "e" + std::to_string(k);
}

std::optional<double> RowResult(double x, Op op, const char* factorText)
{
    Number factor(64);
    {
        ExponentRange range(kExtendedEmin, kExtendedEmax);
        mpfr_set_str(factor.get(), factorText, 10, MPFR_RNDN);
    }
    Number exact(256);
    mpfr_set_d(exact.get(), x, MPFR_RNDN);
    // A product of two short significands is exact at 256 bits; a quotient is rounded
    // there, far below the extended rounding it feeds.
    if (op == Op::Multiply) {
        mpfr_mul(exact.get(), exact.get(), factor.get(), MPFR_RNDN);
    } else {
        mpfr_div(exact.get(), exact.get(), factor.get(), MPFR_RNDN);
    }
    Number extended(64);
    ToExtended(extended.get(), exact.get());
    return ToDouble(extended.get());
}

namespace {

// One extended step of a formula: a op b, exact, then rounded to extended.
template <typename F>
void Step(mpfr_ptr value, F operation)
{
    Number exact(256);
    mpfr_set(exact.get(), value, MPFR_RNDN);
    operation(exact.get());
    ToExtended(value, exact.get());
}

}  // namespace

std::optional<double> FahrenheitToCelsius(double x)
{
    Number v(64);
    mpfr_set_d(v.get(), x, MPFR_RNDN);
    Step(v.get(), [](mpfr_ptr t) { mpfr_sub_ui(t, t, 32, MPFR_RNDN); });
    Step(v.get(), [](mpfr_ptr t) { mpfr_mul_ui(t, t, 5, MPFR_RNDN); });
    Step(v.get(), [](mpfr_ptr t) { mpfr_div_ui(t, t, 9, MPFR_RNDN); });
    return ToDouble(v.get());
}

std::optional<double> CelsiusToFahrenheit(double x)
{
    Number v(64);
    mpfr_set_d(v.get(), x, MPFR_RNDN);
    Step(v.get(), [](mpfr_ptr t) { mpfr_mul_ui(t, t, 9, MPFR_RNDN); });
    Step(v.get(), [](mpfr_ptr t) { mpfr_div_ui(t, t, 5, MPFR_RNDN); });
    Step(v.get(), [](mpfr_ptr t) { mpfr_add_ui(t, t, 32, MPFR_RNDN); });
    return ToDouble(v.get());
}

}  // namespace reference
