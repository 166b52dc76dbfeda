#include "pooledit/poollines.h"

#include <QLocale>
#include <algorithm>
#include <string>

#include "model/numbers.h"

namespace vmfm {

namespace {

const char* const kFirstColour[] = {"Red ", "Orange ", "Yellow ", "Green ", "Blue ", "Purple "};
const char* const kSecondColour[] = {"& red ", "& orange ", "& yellow ", "& green ", "& blue ", "& purple "};

bool knownColour(std::int32_t c) {
    return c >= 0 && c <= 5;
}

// Position to the nearest integer, halves to even; a value beyond the integers (or not a
// number) is shown as it is rather than as a wrong integer.
std::string roundedText(float v) {
    long long r = 0;
    if (RoundHalfEven(static_cast<double>(v), r)) return IntegerText(r);
    return ShortDecimalText(v);
}

void appendColourWords(std::string& line, const NektoidRecord& n) {
    std::int32_t distinct[5];
    int count = 0;
    const int segments = std::clamp(n.segmentCount, 0, kMaxSegments);
    for (int k = 0; k < segments && count < 5; ++k) {
        const std::int32_t c = n.segments[static_cast<std::size_t>(k)].color;
        if (std::find(distinct, distinct + count, c) == distinct + count) distinct[count++] = c;
    }
    if (count >= 5) {
        line += "Multicolor ";
    } else if (count == 4) {
        line += "four-color ";
    } else if (count == 3) {
        line += "three-color ";
    } else {
        if (count >= 1 && knownColour(distinct[0])) line += kFirstColour[distinct[0]];
        if (count == 2 && knownColour(distinct[1])) line += kSecondColour[distinct[1]];
    }
}

}  // namespace

QString NektoidLine(const NektoidRecord& n, int group) {
    std::string line;
    line.reserve(160);
    // Written in one piece: a list rewrite makes 2,000 of these per slider step.
    if (group >= 0) {
        line += '{';
        line += IntegerText(group);
        line += "} ";
    }
    if (n.alive == 0) line += "Dead, ";
    appendColourWords(line, n);
    line += IntegerText(n.segmentCount);
    line += " segment nektoid #";
    line += IntegerText(n.number);
    line += ", age=";
    line += IntegerText(n.age);
    if (n.maternalOffspring > 0) {
        line += ", mother of ";
        line += IntegerText(n.maternalOffspring);
    }
    if (n.paternalOffspring > 0) {
        line += ", father of ";
        line += IntegerText(n.paternalOffspring);
    }
    line += ", energy level = ";
    line += ShortDecimalText(n.energy);
    line += "., @ ";
    line += roundedText(n.x);
    line += "X, ";
    line += roundedText(n.y);
    line += 'Y';
    if (n.mealsEaten > 0) {
        line += ", has eaten ";
        line += IntegerText(n.mealsEaten);
        line += " meal";
        if (n.mealsEaten != 1) line += 's';
    }
    return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}

QString GroupPrefix(int group) {
    if (group < 0) return {};
    return QLatin1Char('{') + QString::number(group) + QLatin1String("} ");
}

QString FoodLine(const FoodBit& food, const QString& decimalSeparator) {
    // The number helper writes a full stop; the locale's separator may be longer than one
    // character, so it is put in afterwards.
    auto local = [&](float v) {
        return QString::fromStdString(LocalDecimalText(v, '.')).replace(QLatin1Char('.'), decimalSeparator);
    };
    return QLatin1Char('{') + QString::fromStdString(HexText(food.family)) + QLatin1String("} Food bit @ ") +
           local(food.x) + QLatin1String("X, ") + local(food.y) + QLatin1String("Y. ");
}

QString LocaleDecimalSeparator() {
    return QLocale().decimalPoint();
}

}  // namespace vmfm
