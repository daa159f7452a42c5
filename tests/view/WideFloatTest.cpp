// The head-and-tail arithmetic that stands in for the extended formulas where long double is
// wider than x87's: every result must be the exact value rounded once. Integer operands
// make the exact value available in 128-bit integers, whose conversion rounds once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "platform/base/Error.h"
#include "platform/base/WideFloat.h"

namespace {

namespace wide = platform::wide;
using Int128 = __int128;

// Integers of up to 40 bits, either sign, scaled by a power of two common to all operands:
// the products fit 80 bits and their sums cancel freely.
class Operands {
public:
    explicit Operands(uint32_t seed) : random_(seed) {}
    int64_t Next() {
        // Mostly full-width values; now and then a short one, so sums cancel to few bits.
        const int bits = std::uniform_int_distribution<int>(0, 9)(random_) == 0 ? 3 : 40;
        const int64_t magnitude = static_cast<int64_t>(random_() % (uint64_t{1} << bits));
        return random_() % 2 == 0 ? magnitude : -magnitude;
    }
    int Scale() { return std::uniform_int_distribution<int>(-200, 200)(random_); }

private:
    std::mt19937_64 random_;
};

TEST(WideFloat, SumAndDifferenceOfProductsRoundTheExactValueOnce) {
    Operands operands(7);
    for (int trial = 0; trial < 200000; ++trial) {
        const int64_t a1 = operands.Next(), b1 = operands.Next(), a2 = operands.Next(),
                      b2 = operands.Next(), a3 = operands.Next(), b3 = operands.Next();
        // Near-cancelling sums: the third product is minus the first two, give or take a little.
        const Int128 exactSum = Int128{a1} * b1 + Int128{a2} * b2 + Int128{a3} * b3;
        const Int128 exactDifference = Int128{a1} * b1 - Int128{a2} * b2;
        const int k = operands.Scale();
        const auto scaled = [k](int64_t v) { return std::ldexp(static_cast<double>(v), k); };
        double sum = 0, difference = 0;
        ASSERT_TRUE(wide::SumOfProducts(scaled(a1), scaled(b1), scaled(a2), scaled(b2),
                                        scaled(a3), scaled(b3), sum));
        ASSERT_TRUE(wide::DifferenceOfProducts(scaled(a1), scaled(b1), scaled(a2), scaled(b2),
                                               difference));
        ASSERT_EQ(sum, std::ldexp(static_cast<double>(exactSum), 2 * k)) << trial;
        ASSERT_EQ(difference, std::ldexp(static_cast<double>(exactDifference), 2 * k)) << trial;
    }
}

TEST(WideFloat, PointOnLineRoundsTheExactValueOnce) {
    Operands operands(11);
    for (int trial = 0; trial < 200000; ++trial) {
        // p and e of 40 bits at different scales, so that p - e itself needs two floats.
        const int64_t p = operands.Next(), e = operands.Next(), t = operands.Next();
        const int shift = static_cast<int>(std::llabs(operands.Next()) % 31);
        const Int128 exact = (Int128{p} * (Int128{1} << shift) - e) * t + e;
        double result = 0;
        ASSERT_TRUE(wide::PointOnLine(std::ldexp(static_cast<double>(p), shift),
                                      static_cast<double>(e), static_cast<double>(t), result));
        ASSERT_EQ(result, static_cast<double>(exact)) << trial;
    }
}

TEST(WideFloat, SumOfSquaredSumsRoundsOnceToAFloat) {
    Operands operands(13);
    for (int trial = 0; trial < 200000; ++trial) {
        int64_t v[6];
        for (int64_t& x : v) x = operands.Next() >> 8;  // 32-bit values: squares of sums fit
        const Int128 exact = (Int128{v[0]} + v[1]) * (Int128{v[0]} + v[1]) +
                             (Int128{v[2]} + v[3]) * (Int128{v[2]} + v[3]) +
                             (Int128{v[4]} + v[5]) * (Int128{v[4]} + v[5]);
        float result = 0;
        ASSERT_TRUE(wide::SumOfSquaredSums(static_cast<double>(v[0]), static_cast<double>(v[1]),
                                           static_cast<double>(v[2]), static_cast<double>(v[3]),
                                           static_cast<double>(v[4]), static_cast<double>(v[5]),
                                           result));
        ASSERT_EQ(result, static_cast<float>(exact)) << trial;
    }
}

TEST(WideFloat, SumOfSquaredSumsBreaksAFloatTieByTheTail) {
    // 4096^2 + 1 = 2^24 + 1 lies halfway between the floats 2^24 and 2^24 + 2: alone it goes
    // to the even 2^24; a tail above (a third square of 2^-60) takes it up, one below (the
    // second sum 1 - 2^-40) keeps it down. Rounding the head alone would give 2^24 each time.
    const struct {
        double e2, p2, e3;
        float expected;
    } cases[] = {
        {1, 0, 0, 0x1p24f},
        {1, 0, 0x1p-30, 0x1p24f + 2},
        {1, -0x1p-40, 0, 0x1p24f},
    };
    for (const auto& c : cases) {
        float result = 0;
        ASSERT_TRUE(wide::SumOfSquaredSums(0x1p12, 0, c.e2, c.p2, c.e3, 0, result));
        EXPECT_EQ(result, c.expected) << c.e2 << " " << c.p2 << " " << c.e3;
    }
}

TEST(WideFloat, RoundedProductSumRoundsHalvesToEven) {
    const struct {
        double a, b, c;
        int32_t expected;
    } cases[] = {
        {0.5, 5, 0, 2},           // 2.5 to the even 2
        {0.5, 7, 0, 4},           // 3.5 to the even 4
        {-0.5, 5, 0, -2},
        {0.5, 5, 0x1p-60, 3},     // just above a half: up
        {0.5, 5, -0x1p-60, 2},    // just below: down
        {0.5, 7, -0x1p-60, 3},
        {31.25, 16, -0.4, 500},   // a picture's edge
        {0x1p-30, 0x1p-30, -7.5, -7},   // a product of 2^-60 decides a half
        {-0x1p-30, 0x1p-30, -6.5, -7},
        {1e-3, 1e-3, -7.5, -7},
    };
    for (const auto& c : cases) {
        int32_t result = 0;
        ASSERT_TRUE(wide::RoundedProductSum(c.a, c.b, c.c, result)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(result, c.expected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(WideFloat, RoundedProductSumAgreesWithTheExtendedRounding) {
    // The pixel mapping's scale x coordinate + offset, as the extended build rounds it.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> scale(-100, 100), coordinate(-50, 50), offset(-600, 600);
    for (int trial = 0; trial < 200000; ++trial) {
        const double a = scale(random), b = coordinate(random), c = offset(random);
        int32_t result = 0;
        ASSERT_TRUE(wide::RoundedProductSum(a, b, c, result));
        ASSERT_EQ(result, platform::RoundToInt32(static_cast<long double>(a) * b + c)) << trial;
    }
}

TEST(WideFloat, AnswersFalseWhereItCannotVouch) {
    double d = 0;
    int32_t i = 0;
    EXPECT_FALSE(wide::SumOfProducts(1e200, 1, 0, 0, 0, 0, d));   // a split could overflow
    EXPECT_FALSE(wide::DifferenceOfProducts(1e-200, 1, 0, 0, d)); // a tail could be subnormal
    EXPECT_FALSE(wide::PointOnLine(1, NAN, 1, d));
    EXPECT_FALSE(wide::RoundedProductSum(1, 0x1p31, 0, i));       // beyond 32 bits
    EXPECT_FALSE(wide::RoundedProductSum(1, 1, INFINITY, i));
}

}  // namespace
