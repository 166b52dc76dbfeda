#pragma once
// Number texts, the reading of typed numbers, rounding and the min/max helpers.
// Locale-independent: the decimal point is always "." unless a separator is passed in.
// Short decimal texts are plain for 1E-4 <= |v| < 1E7 (float) or 1E15 (double), measured
// after rounding to the shown digits, and in exponent form ("1.5E+20", "1E-05") otherwise.

#include <string>

namespace vmfm {

std::string IntegerText(long long v);
std::string ShortDecimalText(float v);                  // 32-bit float: at most 7 significant digits
std::string ShortDecimalText64(double v);               // 64-bit float: at most 15 significant digits
std::string SignedForm(const std::string& numberText);  // " " before a value >= 0, "-" only otherwise
std::string LocalDecimalText(float v, char decimalSeparator);
std::string HexText(unsigned long long v);  // upper case, no leading zeros
double ReadNumber(
    const std::string& text);  // blanks ignored, stops at the first foreign character, 0 when none
bool RoundHalfEven(double v, long long& out);  // false when out of range / not finite
long long RoundHalfEven(double v);             // caller knows it is in range
float StoreF32(double v);
double MinOf(double a, double b);
double MaxOf(double a, double b);
double MinNonZero(double a, double b);

}  // namespace vmfm
