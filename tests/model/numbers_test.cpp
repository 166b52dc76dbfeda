/*
 * Pins how numbers turn into text, how typed text turns back into numbers, and how values are
 * rounded, narrowed to float and compared. Nearly all checks are exact, so a changed last digit,
 * sign or exponent form fails. The tests share no state and can run in any order. Tables carry the
 * input into each failure message, which identifies the row.
 */
#include "model/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace vmfm {
namespace {

TEST(NumberTexts, IntegerText) {
    EXPECT_EQ(IntegerText(0), "0");
    EXPECT_EQ(IntegerText(1234567), "1234567");
    EXPECT_EQ(IntegerText(-42), "-42");
    // LLONG_MIN has no positive counterpart in long long, so a conversion that negates first and
    // then prints digits would overflow here.
    EXPECT_EQ(IntegerText(LLONG_MIN), "-9223372036854775808");
}

TEST(NumberTexts, ShortDecimalTextOfFloats) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {0.5f, ".5"},
        {-0.5f, "-.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.1f, ".1"},  // 0.100000001... shows as written
        {1234.5678f, "1234.568"},
        {-2.25f, "-2.25"},
        {1.0f / 3.0f, ".3333333"},
        {100.0f, "100"},
        {44.4f, "44.4"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {1.5e20f, "1.5E+20"},
        {-3e38f, "-3E+38"},
        {0.0001f, ".0001"},
        {0.00012345678f, ".0001234568"},
        {1e-5f, "1E-05"},
        {0.00009f, "9E-05"},
        {1.234567e-5f, "1.234567E-05"},
        {-2.5e-7f, "-2.5E-07"},
        {9.9999999e-6f, "1E-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortDecimalText(c.v), c.text) << "value " << c.v;
}

// The same form with fifteen digits: 0.1 + 0.2 is stored slightly above 0.3, but the excess lies
// beyond the fifteenth digit and shows as .3. 1e15 has sixteen whole digits and so takes an
// exponent, which has at least two digits and grows to three for 1E-300.
TEST(NumberTexts, ShortDecimalTextOfDoubles) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.5, ".5"},
        {-0.5, "-.5"},
        {0.0, "0"},
        {1.0 / 3.0, ".333333333333333"},
        {static_cast<double>(0.1f), ".100000001490116"},  // 15 digits show what 7 hide
        {0.1 + 0.2, ".3"},
        {1234.5678, "1234.5678"},
        {2000.0, "2000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {1e-5, "1E-05"},
        {0.0000123, "1.23E-05"},
        {0.000123, ".000123"},
        {1e-300, "1E-300"},
        {-1.7976931348623157e308, "-1.79769313486232E+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortDecimalText64(c.v), c.text) << "value " << c.v;
}

// A space stands in for the missing minus sign, so texts of either sign start with one sign
// column; a text that already begins with "-" is unchanged.
TEST(NumberTexts, SignedForm) {
    EXPECT_EQ(SignedForm("5"), " 5");
    EXPECT_EQ(SignedForm("0"), " 0");
    EXPECT_EQ(SignedForm(".5"), " .5");
    EXPECT_EQ(SignedForm("-5"), "-5");
    EXPECT_EQ(SignedForm(ShortDecimalText(-0.25f)), "-.25");
}

// Unlike ShortDecimalText, this form writes the zero before the separator, even when the separator
// is a point. Whole numbers get no separator, and the exponent form keeps its shape.
TEST(NumberTexts, LocalDecimalText) {
    EXPECT_EQ(LocalDecimalText(0.5f, ','), "0,5");
    EXPECT_EQ(LocalDecimalText(-0.5f, ','), "-0,5");
    EXPECT_EQ(LocalDecimalText(1234.5678f, ','), "1234,568");
    EXPECT_EQ(LocalDecimalText(3.0f, ','), "3");
    EXPECT_EQ(LocalDecimalText(0.5f, '.'), "0.5");
    EXPECT_EQ(LocalDecimalText(1.5e20f, ','), "1,5E+20");
}

TEST(NumberTexts, HexText) {
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(31), "1F");
    EXPECT_EQ(HexText(255), "FF");
    EXPECT_EQ(HexText(0xDEADBEEFull), "DEADBEEF");
    EXPECT_EQ(HexText(ULLONG_MAX), "FFFFFFFFFFFFFFFF");
}

// Blanks, tabs and line breaks are dropped even between digits, so "1 2 3" reads as 123. Reading
// stops at the first character that no longer fits: "1.2.3" gives 1.2 and "1,5" gives 1. An
// exponent without digits is ignored, and text with no number at the start gives 0.
TEST(ReadNumber, TypedTexts) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 55.5 ", 55.5}, {"55.5%", 55.5},
        {"1 2 3", 123},   {"\t-1\n2", -12},
        {"- 5", -5},      {"-", 0},
        {"", 0},          {"   ", 0},
        {"abc", 0},       {".", 0},
        {"12abc", 12},    {"1e3", 1000},
        {"1E3", 1000},    {"2.5E-1", 0.25},
        {"1 e +2", 100},  {"1e", 1},
        {"1e+", 1},       {"3ex", 3},
        {"+.5", 0.5},     {"5.", 5},
        {"1.2.3", 1.2},   {"1,5", 1},
        {"++5", 0},       {"0.0001", 0.0001},
        {"1e-400", 0},    {"000000000000000000000000000000012", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << "text \"" << c.text << "\"";
    EXPECT_EQ(ReadNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReadNumber("-1e99999999999"), -std::numeric_limits<double>::infinity());
    // The leading zeros lower the value only to 1e390, still far above the largest double, so it
    // must overflow like 1e400.
    EXPECT_EQ(ReadNumber("0.0000000001e400"), std::numeric_limits<double>::infinity());
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Two rows catch the shortcut of
// adding 0.5 and taking the floor: 0.49999999999999994 + 0.5 rounds to 1.0 in double, and
// 4503599627370497 + 0.5 rounds to the next even integer.
TEST(Rounding, HalfEven) {
    const struct {
        double v;
        long long r;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {-0.4, 0},
        {7.0, 7},
        {0.49999999999999994, 0},
        {1e15 + 0.5, 1000000000000000},
        {4503599627370497.0, 4503599627370497},
        {-9223372036854775808.0, LLONG_MIN},
    };
    for (const auto& c : cases) {
        long long out = 12345;
        EXPECT_TRUE(RoundHalfEven(c.v, out)) << c.v;
        EXPECT_EQ(out, c.r) << c.v;
        EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;
    }
}

TEST(Rounding, OutOfRangeIsReported) {
    // 9223372036854775808.0 is 2^63, one more than LLONG_MAX, so it is refused, while -2^63 is
    // accepted in the table above.
    for (double v : {1e19, -1e19, 9223372036854775808.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        long long out = 12345;
        EXPECT_FALSE(RoundHalfEven(v, out)) << v;
        EXPECT_EQ(out, 12345) << "out untouched for " << v;
    }
}

TEST(StoreF32, RoundsToNearestFloat) {
    EXPECT_EQ(StoreF32(0.1), 0.1f);
    EXPECT_EQ(StoreF32(1.0 + 1e-9), 1.0f);
    EXPECT_EQ(StoreF32(16777217.0), 16777216.0f);  // tie to even
    // Neighbouring floats near FLT_MAX lie about 2e31 apart, so an excess of 1e30 is under half a
    // step and rounds back down instead of becoming infinity.
    EXPECT_EQ(StoreF32(static_cast<double>(FLT_MAX) + 1e30), FLT_MAX);
    EXPECT_EQ(StoreF32(1e300), INFINITY);
    EXPECT_EQ(StoreF32(-1e39), -INFINITY);
    EXPECT_TRUE(std::isnan(StoreF32(std::nan(""))));
}

TEST(MinMax, TiesAndZeros) {
    EXPECT_EQ(MinOf(3, 5), 3);
    EXPECT_EQ(MinOf(5, 3), 3);
    EXPECT_EQ(MaxOf(3, 5), 5);
    EXPECT_EQ(MaxOf(5, 3), 5);
    // On a tie the first operand is returned.
    EXPECT_FALSE(std::signbit(MinOf(0.0, -0.0)));
    // 0.0 and -0.0 compare equal, so only the sign bit reveals which operand came back.
    EXPECT_TRUE(std::signbit(MaxOf(-0.0, 0.0)));
    // A zero operand yields to the other one, and the result is zero only when both are. Negative
    // values count as ordinary numbers, so -5 beats 1000.
    EXPECT_EQ(MinNonZero(0, 5), 5);
    EXPECT_EQ(MinNonZero(5, 0), 5);
    EXPECT_EQ(MinNonZero(3, 5), 3);
    EXPECT_EQ(MinNonZero(5, 3), 3);
    EXPECT_EQ(MinNonZero(0, 0), 0);
    EXPECT_EQ(MinNonZero(1000, -5), -5);
}

}  // namespace
}  // namespace vmfm
