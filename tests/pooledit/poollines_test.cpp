/*
 * Checks the text that a nektoid or food bit record turns into, comparing whole strings so that
 * spacing and punctuation count too. Nektoid records start from one plain living record and have
 * single fields changed, which ties each difference in the text to a field. A table of such
 * records runs through NektoidLine, and its first entry also serves to check that a group number
 * only adds a prefix. Food lines take their decimal separator as an argument, so one test swaps
 * the process-wide default locale and has to put it back.
 */
#include "pooledit/poollines.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <string>
#include <vector>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// One row of the table: the name is printed when the row fails, and the line is the complete text
// expected for the record.
struct NektoidCase {
    const char* name;
    NektoidRecord record;
    std::string line;
};

// A living nektoid of the given colours at the origin, energy 50, nothing else set.
NektoidRecord Plain(std::vector<int> colors) {
    // The braces zero the whole record, which is why the plain line shows #0, age=0 and 0X, 0Y and
    // has no mother, father or meals part.
    NektoidRecord n{};
    n.alive = 1;
    n.energy = 50.0f;
    test::SetBody(n, colors);
    return n;
}

// Takes and returns the record by value, so a change made for one case cannot leak into another.
template <class F>
NektoidRecord With(NektoidRecord n, F change) {
    change(n);
    return n;
}

std::vector<NektoidCase> NektoidCases() {
    const NektoidRecord example = With(Plain({0, 4, 4, 0}), [](NektoidRecord& n) {
        n.alive = 0;
        n.number = 17;
        n.age = 1234;
        n.maternalOffspring = 2;
        n.energy = 50.5f;
        n.x = 12.4f;
        n.y = -340.2f;
        n.mealsEaten = 1;
    });
    // The energy is followed by a full stop of its own: 50 gives "50." and 50.5 gives "50.5.",
    // each before the comma.
    auto plainLine = [](const std::string& head) {
        return head + " segment nektoid #0, age=0, energy level = 50., @ 0X, 0Y";
    };
    // The energy cases fix the number format: no zero before the point (.75, -.25) and seven
    // significant digits, so 1234.5678 becomes 1234.568.
    return {
        {"example", example,
         "Dead, Red & blue 4 segment nektoid #17, age=1234, mother of 2, energy level = 50.5., @ 12X, -340Y, "
         "has eaten 1 meal"},
        {"one colour", Plain({0, 0, 0}), plainLine("Red 3")},
        {"two colours", Plain({0, 4, 0}), plainLine("Red & blue 3")},
        {"three colours", Plain({0, 4, 3, 0}), plainLine("three-color 4")},
        {"four colours", Plain({1, 2, 3, 4}), plainLine("four-color 4")},
        {"six colours", Plain({0, 1, 2, 3, 4, 5}), plainLine("Multicolor 6")},
        {"purple and orange", Plain({5, 1}), plainLine("Purple & orange 2")},
        {"unknown first colour", Plain({9, 0}), plainLine("& red 2")},
        {"no segments", Plain({}), plainLine("0")},
        {"mother before father",
         With(Plain({3}),
              [](NektoidRecord& n) {
                  n.maternalOffspring = 2;
                  n.paternalOffspring = 3;
              }),
         "Green 1 segment nektoid #0, age=0, mother of 2, father of 3, energy level = 50., @ 0X, 0Y"},
        {"father only", With(Plain({3}), [](NektoidRecord& n) { n.paternalOffspring = 1; }),
         "Green 1 segment nektoid #0, age=0, father of 1, energy level = 50., @ 0X, 0Y"},
        {"two meals", With(Plain({2}), [](NektoidRecord& n) { n.mealsEaten = 2; }),
         "Yellow 1 segment nektoid #0, age=0, energy level = 50., @ 0X, 0Y, has eaten 2 meals"},
        {"energy below one", With(Plain({2}), [](NektoidRecord& n) { n.energy = 0.75f; }),
         "Yellow 1 segment nektoid #0, age=0, energy level = .75., @ 0X, 0Y"},
        {"energy to seven digits", With(Plain({2}), [](NektoidRecord& n) { n.energy = 1234.5678f; }),
         "Yellow 1 segment nektoid #0, age=0, energy level = 1234.568., @ 0X, 0Y"},
        {"negative energy", With(Plain({2}), [](NektoidRecord& n) { n.energy = -0.25f; }),
         "Yellow 1 segment nektoid #0, age=0, energy level = -.25., @ 0X, 0Y"},
        {"halves to even",
         With(Plain({2}),
              [](NektoidRecord& n) {
                  // Halves go to the even neighbour: -0.5 becomes 0, shown without a minus sign,
                  // and 1.5 becomes 2.
                  n.x = -0.5f;
                  n.y = 1.5f;
              }),
         "Yellow 1 segment nektoid #0, age=0, energy level = 50., @ 0X, 2Y"},
        {"halves to even beyond one",
         With(Plain({2}),
              [](NektoidRecord& n) {
                  // Rounding halves away from zero would give 3 and -3 here; the expected text has
                  // 2 and -2.
                  n.x = 2.5f;
                  n.y = -2.5f;
              }),
         "Yellow 1 segment nektoid #0, age=0, energy level = 50., @ 2X, -2Y"},
        {"negative age and number",
         With(Plain({4}),
              [](NektoidRecord& n) {
                  n.age = -7;
                  n.number = -1;
              }),
         "Blue 1 segment nektoid #-1, age=-7, energy level = 50., @ 0X, 0Y"},
    };
}

TEST(PoolLines, NektoidLineFromRecord) {
    for (const NektoidCase& c : NektoidCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NektoidLine(c.record).toStdString(), c.line);
    }
}

TEST(PoolLines, GroupPrefixOnlyForAGroup) {
    EXPECT_EQ(GroupPrefix(3).toStdString(), "{3} ");
    EXPECT_EQ(GroupPrefix(0).toStdString(), "{0} ");
    EXPECT_EQ(GroupPrefix(-1).toStdString(), "");
    // The list writes a grouped line in one piece; it reads as the prefix and the line.
    const NektoidRecord n = NektoidCases().front().record;
    // Group 0 is a real group and gets its prefix; -1 stands for no group, so both sides are then
    // the bare line.
    for (int group : {-1, 0, 3, 1234567})
        EXPECT_EQ(NektoidLine(n, group), GroupPrefix(group) + NektoidLine(n)) << group;
}

TEST(PoolLines, FoodLineFromRecord) {
    const QString point = QStringLiteral(".");
    // The family is written in upper case hexadecimal without padding: 31 is 1F, 5 is 5 and 255 is
    // FF.
    struct Case {
        int family;
        float x, y;
        const char* line;
    } const cases[] = {
        {31, 120.5f, 0.5f, "{1F} Food bit @ 120.5X, 0.5Y. "},
        {0, -0.25f, 100.0f, "{0} Food bit @ -0.25X, 100Y. "},
        {255, 1234.5678f, -340.2f, "{FF} Food bit @ 1234.568X, -340.2Y. "},
        {5, 2.5f, -2.5f, "{5} Food bit @ 2.5X, -2.5Y. "},  // food positions are not rounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FoodLine(test::MakeFood(c.family, c.x, c.y), point).toStdString(), c.line);
    }
}

// Food positions follow the user's locale; the nektoid energy keeps its full stop.
TEST(PoolLines, LocaleDecimalSeparator) {
    // A default constructed QLocale takes the default in force now, which makes it the value to
    // restore. The restore comes before the checks, so the last one can see the old separator
    // again.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString separator = LocaleDecimalSeparator();
    const QString food = FoodLine(test::MakeFood(31, 120.5f, -0.25f), separator);
    NektoidRecord n = Plain({0});
    n.energy = 50.5f;
    // Rounds to 12, the even neighbour, so no separator shows in a nektoid's position under any
    // locale.
    n.x = 12.5f;
    const QString nektoid = NektoidLine(n);
    QLocale::setDefault(saved);

    EXPECT_EQ(separator.toStdString(), ",");
    EXPECT_EQ(food.toStdString(), "{1F} Food bit @ 120,5X, -0,25Y. ");
    EXPECT_EQ(nektoid.toStdString(), "Red 1 segment nektoid #0, age=0, energy level = 50.5., @ 12X, 0Y");
    // Read afresh on every call, not kept from the first one.
    EXPECT_EQ(LocaleDecimalSeparator(), saved.decimalPoint());
}

}  // namespace
}  // namespace vmfm
