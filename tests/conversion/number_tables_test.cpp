// Every entry of the constant tables against its definition, computed in GMP's exact
// integers and fractions: a wrong digit anywhere shows here, not only where a reading or a
// writing happens to depend on it.

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "conversion/conversion_table.h"
#include "conversion/number_tables.h"
#include "conversion/power_tables.h"

namespace {

struct Integer {
    mpz_t z;
    Integer() { mpz_init(z); }
    ~Integer() { mpz_clear(z); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
};

struct Fraction {
    mpq_t q;
    Fraction() { mpq_init(q); }
    ~Fraction() { mpq_clear(q); }
    Fraction(const Fraction&) = delete;
    Fraction& operator=(const Fraction&) = delete;
};

// high x 2^64 + low as an integer of GMP.
void Set128(mpz_t z, std::uint64_t high, std::uint64_t low)
{
    mpz_set_ui(z, static_cast<unsigned long>(high));
    mpz_mul_2exp(z, z, 64);
    mpz_add_ui(z, z, static_cast<unsigned long>(low));
}

// 5^p exactly.
void SetPowerOfFive(mpq_t q, int p)
{
    Integer power;
    mpz_ui_pow_ui(power.z, 5, static_cast<unsigned long>(p >= 0 ? p : -p));
    mpq_set_z(q, power.z);
    if (p < 0)
        mpq_inv(q, q);
}

// s x 2^e exactly.
void Scaled(mpq_t q, const mpz_t s, int e)
{
    mpq_set_z(q, s);
    if (e >= 0)
        mpq_mul_2exp(q, q, static_cast<mp_bitcnt_t>(e));
    else
        mpq_div_2exp(q, q, static_cast<mp_bitcnt_t>(-e));
}

TEST(NumberTables, PowersOfFiveAreTheirTopBitsRoundedDown)
{
    int q = kLowestPowerBy28;
    for (const PowerOfFive& entry : kPowersOfFiveBy28) {
        const int p = 28 * q++;
        SCOPED_TRACE("5^" + std::to_string(p));
        Integer s;
        Set128(s.z, entry.high, entry.low);
        // 128 bits with the top one set, and s x 2^e <= 5^p < (s + 1) x 2^e.
        EXPECT_EQ(128U, mpz_sizeinbase(s.z, 2));
        Fraction power;
        Fraction below;
        Fraction above;
        SetPowerOfFive(power.q, p);
        Scaled(below.q, s.z, entry.exponent);
        mpz_add_ui(s.z, s.z, 1);
        Scaled(above.q, s.z, entry.exponent);
        EXPECT_LE(mpq_cmp(below.q, power.q), 0);
        EXPECT_LT(mpq_cmp(power.q, above.q), 0);
    }
    EXPECT_EQ(q, 13);  // 5^336, the last power the writer asks for
}

TEST(NumberTables, DecadeStartsAreTheFirstDoublesNotBelowTheirPowerOfTen)
{
    int d = kLowestDecade;
    for (const std::uint64_t bits : kDecadeStarts) {
        SCOPED_TRACE("10^" + std::to_string(d));
        Fraction ten;
        Integer power;
        mpz_ui_pow_ui(power.z, 10, static_cast<unsigned long>(d >= 0 ? d : -d));
        mpq_set_z(ten.q, power.z);
        if (d < 0)
            mpq_inv(ten.q, ten.q);
        // The double itself is not below 10^d, the one before it is.
        for (const std::uint64_t b : {bits, bits - 1}) {
            double x = 0;
            std::memcpy(&x, &b, sizeof x);
            Fraction value;
            mpq_set_d(value.q, x);
            if (b == bits)
                EXPECT_GE(mpq_cmp(value.q, ten.q), 0);
            else
                EXPECT_LT(mpq_cmp(value.q, ten.q), 0);
        }
        ++d;
    }
    EXPECT_EQ(d, 19);
}

TEST(NumberTables, LargestExtendedDigitsAreItsExactDecimal)
{
    Integer largest;
    Set128(largest.z, 0, ~std::uint64_t{0});
    mpz_mul_2exp(largest.z, largest.z, 16320);
    const std::unique_ptr<char, void (*)(void*)> digits(mpz_get_str(nullptr, 10, largest.z),
                                                        std::free);
    EXPECT_EQ(std::string(digits.get()), std::string(kLargestExtendedDigits));
}

// 10^r <= 2^e < 10^(r + 1) exactly, for r = FloorLog10OfPowerOfTwo(e).
bool IsFloorLog10OfPowerOfTwo(int e, int r)
{
    Fraction two;
    Fraction low;
    Fraction high;
    mpq_set_ui(two.q, 1, 1);
    if (e >= 0)
        mpq_mul_2exp(two.q, two.q, static_cast<mp_bitcnt_t>(e));
    else
        mpq_div_2exp(two.q, two.q, static_cast<mp_bitcnt_t>(-e));
    const auto power = [](mpq_t q, int d) {
        Integer ten;
        mpz_ui_pow_ui(ten.z, 10, static_cast<unsigned long>(d >= 0 ? d : -d));
        mpq_set_z(q, ten.z);
        if (d < 0)
            mpq_inv(q, q);
    };
    power(low.q, r);
    power(high.q, r + 1);
    return mpq_cmp(low.q, two.q) <= 0 && mpq_cmp(two.q, high.q) < 0;
}

TEST(PowerTables, FloorLog10OfPowerOfTwoHoldsOnItsWholeRangeAndEndsThere)
{
    for (int e = -1650; e <= 1650; ++e)
        ASSERT_TRUE(IsFloorLog10OfPowerOfTwo(e, FloorLog10OfPowerOfTwo(e))) << "e = " << e;
    EXPECT_FALSE(IsFloorLog10OfPowerOfTwo(-1651, FloorLog10OfPowerOfTwo(-1651)));
    EXPECT_FALSE(IsFloorLog10OfPowerOfTwo(1651, FloorLog10OfPowerOfTwo(1651)));
}

// Each factor's reciprocal, made by the compiler, is floor((2^128 - 1) / significand) - 2^64.
TEST(NumberTables, FactorReciprocalsAreFloorOfAllOnesOverTheSignificand)
{
    for (const ConversionRow& row : ConversionTable()) {
        if (row.factorText.empty())
            continue;
        SCOPED_TRACE(row.caption);
        Integer all;
        Integer expected;
        Set128(all.z, ~std::uint64_t{0}, ~std::uint64_t{0});
        mpz_fdiv_q_ui(expected.z, all.z, static_cast<unsigned long>(row.factor.value.significand));
        Integer twoTo64;
        mpz_ui_pow_ui(twoTo64.z, 2, 64);
        mpz_sub(expected.z, expected.z, twoTo64.z);
        Integer actual;
        Set128(actual.z, 0, row.factor.reciprocal);
        EXPECT_EQ(0, mpz_cmp(expected.z, actual.z));
    }
}

}  // namespace
