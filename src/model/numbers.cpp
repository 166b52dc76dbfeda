/*
 * Turns numbers into text, typed text back into numbers, and doubles into narrower types with a
 * defined result at the limits. Both decimal writers share ShortDecimal, which lets std::to_chars
 * do the rounding and then only rearranges the digits; LocalDecimalText edits that finished text.
 * ReadNumber goes the other way: it gathers the usable characters into a clean string and has
 * std::from_chars convert it. The rounding and storing functions test the range before they cast,
 * because an out-of-range cast is undefined. No state is kept between calls.
 */
#include "model/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace vmfm {

namespace {

// Writes v in the short decimal form with at most `digits` significant digits.
// Plain form for 1E-4 <= |v| < 10^plainDigits (after rounding), otherwise the exponent form
// ("1.5E+20", "1E-05"); the switch points follow the usual number-to-text of a BASIC.
std::string ShortDecimal(double v, int digits, int plainDigits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    if (v == 0) return "0";  // also for -0

    // Round once to the wanted number of significant digits: "d.ddddde[+-]xx".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    const std::string sci(buf, res.ptr);

    // 1234.5 at 7 digits arrives as "1.234500e+03"; once the trailing zeros are gone that leaves
    // mantissa "12345" and exponent 3.
    std::size_t pos = 0;
    const bool negative = sci[0] == '-';
    if (negative) pos = 1;
    std::string mantissa;  // significant digits without the point
    while (pos < sci.size() && sci[pos] != 'e') {
        if (sci[pos] != '.') mantissa += sci[pos];
        ++pos;
    }
    int exponent = 0;
    // std::from_chars takes a minus sign but rejects a plus, so a '+' has to be stepped over
    // first.
    std::from_chars(sci.data() + pos + 1 + (sci[pos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    std::string out = negative ? "-" : "";
    const int plainMinExponent = -4;
    // The exponent is the one after rounding: 9999999.6 at 7 digits has already become
    // 1.000000e+07 and so gives "1E+07", not eight plain digits.
    if (exponent >= plainMinExponent && exponent < plainDigits) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            // Stripped zeros that belong to the integer part come back here: 1500 has mantissa
            // "15" and four integer digits, so two zeros are appended.
            if (mantissa.size() <= intDigits) {
                out += mantissa;
                out.append(intDigits - mantissa.size(), '0');
            } else {
                out += mantissa.substr(0, intDigits);
                out += '.';
                out += mantissa.substr(intDigits);
            }
        } else {
            // No zero goes before the point: 0.05 has mantissa "5" and exponent -2, which gives
            // ".05". LocalDecimalText looks for this form when it adds the zero.
            out += '.';
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += mantissa;
        }
        return out;
    }

    out += mantissa[0];
    if (mantissa.size() > 1) {
        out += '.';
        out += mantissa.substr(1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int absExp = exponent < 0 ? -exponent : exponent;
    if (absExp < 10) out += '0';
    out += IntegerText(absExp);
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string IntegerText(long long v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string ShortDecimalText(float v) {
    return ShortDecimal(static_cast<double>(v), 7, 7);
}

std::string ShortDecimalText64(double v) {
    return ShortDecimal(v, 15, 15);
}

// Goes by the first character alone, so "NaN" and "Inf" get the blank too, and an empty text
// becomes a single blank.
std::string SignedForm(const std::string& numberText) {
    if (!numberText.empty() && numberText[0] == '-') return numberText;
    return " " + numberText;
}

// With a comma as separator ".5" becomes "0,5" and "-.5" becomes "-0,5"; a text without a point,
// such as "12" or "1E-05", comes back unchanged.
std::string LocalDecimalText(float v, char decimalSeparator) {
    std::string text = ShortDecimalText(v);
    const auto point = text.find('.');
    if (point == std::string::npos) return text;
    text[point] = decimalSeparator;
    const bool leadingPoint = point == 0 || (point == 1 && text[0] == '-');
    if (leadingPoint) text.insert(point, 1, '0');
    return text;
}

std::string HexText(unsigned long long v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
    std::string out(buf, res.ptr);
    for (char& c : out) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The sign is kept apart and applied at the end, so that the clean string holds only digits and at
// most one point. A second point ends the number: "1.2.3" reads as 1.2.
double ReadNumber(const std::string& text) {
    // Keep only what can form the number; blanks anywhere are skipped.
    std::string clean;
    bool negative = false;
    bool point = false;
    bool anyDigit = false;
    int leadingOrder = 0;  // decimal order of the first non-zero digit, for overflow handling
    bool nonZeroSeen = false;
    int intDigitsAfterNonZero = 0;
    int zerosAfterPoint = 0;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i])) ++i;
    };

    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    for (;; ++i) {
        skipBlanks();
        if (i >= text.size()) break;
        const char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            clean += c;
            if (!point) {
                // Leading zeros must not count, or "0012" would seem to be of order 3 instead of
                // 1.
                if (nonZeroSeen || c != '0') {
                    nonZeroSeen = true;
                    ++intDigitsAfterNonZero;
                }
            } else if (!nonZeroSeen) {
                if (c == '0') {
                    ++zerosAfterPoint;
                } else {
                    nonZeroSeen = true;
                }
            }
        } else if (c == '.' && !point) {
            point = true;
            clean += c;
        } else {
            break;
        }
    }
    if (!anyDigit) return 0;
    // With zeros only there is no leading digit to measure, and an exponent could not change the
    // value; the sign survives as -0.0.
    if (!nonZeroSeen) return negative ? -0.0 : 0.0;
    // "123.4" has order 2, and "0.005", with two zeros after the point, has order -3.
    leadingOrder = intDigitsAfterNonZero > 0 ? intDigitsAfterNonZero - 1 : -(zerosAfterPoint + 1);

    // Optional exponent: taken only when at least one digit follows the letter (and sign).
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        while (j < text.size() && IsBlank(text[j])) ++j;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        bool expDigit = false;
        for (;; ++j) {
            while (j < text.size() && IsBlank(text[j])) ++j;
            if (j >= text.size() || !IsDigit(text[j])) break;
            expDigit = true;
            // Further digits are consumed but no longer added once the exponent reaches 100000, so
            // a long run of them cannot overflow; the largest result is 999999.
            if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
        }
        if (expDigit && expNegative) exponent = -exponent;
    }

    std::string full = clean;
    if (exponent != 0) {
        full += 'e';
        full += IntegerText(exponent);
    }
    double value = 0;
    const auto res = std::from_chars(full.data(), full.data() + full.size(), value);
    // std::from_chars reports overflow and underflow with the same error and leaves value alone,
    // so the decimal order decides: "1e400" gives infinity, "1e-400" gives 0.
    if (res.ec == std::errc::result_out_of_range) {
        value = leadingOrder + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

// Leaves out untouched when it returns false.
bool RoundHalfEven(double v, long long& out) {
    if (!std::isfinite(v)) return false;
    double r = std::floor(v);
    const double diff = v - r;  // exact: v and floor(v) share the exponent range
    // A tie goes up only from an odd floor: 2.5 stays at 2, 3.5 becomes 4, and -2.5 has floor -3
    // and becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    // [-2^63, 2^63) is the range of long long.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
    out = static_cast<long long>(r);
    return true;
}

// Values out of range, infinities included, are held at the nearer limit of long long, and
// not-a-number gives 0.
long long RoundHalfEven(double v) {
    long long out = 0;
    if (RoundHalfEven(v, out)) return out;
    if (std::isnan(v)) return 0;
    return v < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

// Infinities and not-a-number skip the range test and go through the plain cast, which keeps them.
float StoreF32(double v) {
    // Beyond the float range the conversion is undefined in C++; give what IEEE rounding gives.
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) {
        const double halfUlpAbove = 0x1.ffffffp127;  // FLT_MAX + half an ulp rounds to infinity
        const float big = std::fabs(v) < halfUlpAbove ? FLT_MAX : std::numeric_limits<float>::infinity();
        return v < 0 ? -big : big;
    }
    return static_cast<float>(v);
}

// On a tie, or when either value is not-a-number, the comparison is false and a is returned, so
// the argument order matters. MaxOf behaves the same way.
double MinOf(double a, double b) {
    return b < a ? b : a;
}

double MaxOf(double a, double b) {
    return b > a ? b : a;
}

// Zero stands for "no value" here: (0, 5) gives 5, and the result is 0 only when both are 0.
// Negative values take part as usual.
double MinNonZero(double a, double b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return b < a ? b : a;
}

}  // namespace vmfm
