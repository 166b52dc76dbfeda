#pragma once
// The line texts of the pool nektoid list and the food list.

#include <QString>

#include "model/records.h"

namespace vmfm {

// The line of one nektoid, with the prefix of its group when group >= 0.
QString NektoidLine(const NektoidRecord& nektoid, int group = -1);

// "{g} " in front of a nektoid line for group g >= 0; nothing for -1 (no group yet).
QString GroupPrefix(int group);

// The line of one food bit; positions use the given decimal separator (the locale's).
QString FoodLine(const FoodBit& food, const QString& decimalSeparator);

// The decimal separator of the user's locale.
QString LocaleDecimalSeparator();

}  // namespace vmfm
