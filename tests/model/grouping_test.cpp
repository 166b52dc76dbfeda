/*
 * Drives the species grouping engine with a list in memory and a clock that moves by a set step,
 * then checks the scan for the lowest and highest similarity in a set. A grouping pass runs in
 * slices: each call of runSlice stores group numbers in the item data until about two seconds have
 * gone, and a later step rewrites the line texts once the pass is complete. Between calls the
 * engine keeps its place, while the request flag, threshold and limit belong to the caller, so the
 * tests change them between slices. The similarity scan is held to a plain pair-by-pair version.
 */
#include "model/grouping.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/genes.h"
#include "model/similarityrange.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

using test::GenesAgreeing;
using test::GenesFromSeed;

std::string Prefix(int group) {
    std::string s = "{";
    s += std::to_string(group);
    s += '}';
    return s;
}

// A list in memory: item data, line texts rewritten with their prefix, and what the
// engine did to the list's looks.
struct FakeList : GroupingList {
    // Kept apart from the item data, so that a test can make the two differ in length as if the
    // list had lost or gained items.
    std::vector<GeneSequence> entries;
    // -1 marks an item that has not been given a group yet.
    std::vector<int> data;           // item data, one per item
    std::vector<std::string> lines;  // "{g}" after a rewrite, "" before
    bool wantNotice = false;
    // Notices shown so far, over all passes.
    int notices = 0;
    std::string noticeText;
    // Cleared by a notice and set by enableList, so a test can tell whether the engine handed the
    // list back.
    bool enabled = false;
    int enables = 0;
    int rewrites = 0;  // complete rewrite phases
    // True between beginRewrite and endRewrite; if it stays true after a slice, the list was left
    // in the middle of a rewrite.
    bool rewriting = false;
    int failLine = -1;  // rewriteLine throws for this line

    // The items are sized from entries, so the sequences have to be moved in before resetItems
    // runs.
    explicit FakeList(std::vector<GeneSequence> e) : entries(std::move(e)) { resetItems(); }
    void resetItems() {
        data.assign(entries.size(), -1);
        lines.assign(entries.size(), std::string());
    }

    // Counts the entries and not the items. When items are missing, the engine finds out through
    // the exception that at() throws.
    int entryCount() const override { return static_cast<int>(entries.size()); }
    const GeneSequence& genes(int k) const override { return entries.at(static_cast<std::size_t>(k)); }
    int group(int k) const override { return data.at(static_cast<std::size_t>(k)); }
    void setGroup(int k, int g) override { data.at(static_cast<std::size_t>(k)) = g; }
    bool noticeWanted() override { return wantNotice; }
    void showNotice(const std::string& text) override {
        ++notices;
        noticeText = text;
        enabled = false;
    }
    void beginRewrite(int) override { rewriting = true; }
    void rewriteLine(int i, int, int) override {
        // Throws before the line is written, so the failed line keeps its old text.
        if (i == failLine) throw std::out_of_range("line");
        lines.at(static_cast<std::size_t>(i)) = Prefix(data.at(static_cast<std::size_t>(i)));
    }
    void endRewrite() override {
        rewriting = false;
        ++rewrites;
    }
    void enableList() override {
        enabled = true;
        ++enables;
    }
};

// Seconds since midnight that move on by `step` every time the engine looks.
struct SteppingClock {
    // Whole seconds and steps such as 0.125 or 0.25 are exact in a float of this size; 0.8 is not,
    // so tests using it stay clear of the two-second mark.
    float now = 36000.0f;
    float step = 0.0f;
    // Returns the time before moving on: the look that starts a slice sees elapsed time 0, the
    // next one sees one step. With a step of 0 a slice does not run out of time.
    float operator()() {
        const float t = now;
        now += step;
        return t;
    }
};

// The caller's side of the engine: its flags and settings outlive the slices, and the engine
// clears the request here when a pass is finished.
struct Shared {
    bool busy = false;
    bool request = true;
    float threshold = 44.4f;
    int limit = 1000;
    GroupingSlice slice() { return {busy, request, threshold, limit}; }
};

std::vector<std::string> Prefixes(std::initializer_list<int> groups) {
    std::vector<std::string> out;
    for (int g : groups) out.push_back(Prefix(g));
    return out;
}

// C; A agrees with C in genes 0 .. 599, B in genes 400 .. 999, so A and B share only 200.
std::vector<GeneSequence> ChainedABC() {
    // A and C agree in 600 genes, B and C too, which is 60% and above the usual 44.4. A and B meet
    // in genes 400 to 599, 20%, and are not similar. Adding 1 to 7 changes each of B's first 400
    // genes.
    const GeneSequence c = GenesFromSeed(7);
    const GeneSequence a = GenesAgreeing(c, 600, 1000, 11);
    GeneSequence b = c;
    for (int g = 0; g < 400; ++g)
        b[static_cast<std::size_t>(g)] =
            static_cast<std::uint8_t>(c[static_cast<std::size_t>(g)] + 1 + g % 7);
    // C comes last, so it meets two groups it could join.
    return {a, b, c};
}

// A copy of base that agrees with it only in its last k genes.
GeneSequence AgreeingAtTheEnd(const GeneSequence& base, int k) {
    // With k = 444 the first 556 genes are changed, so a comparison has to reach the last gene to
    // find enough equal ones.
    GeneSequence g = base;
    for (int i = 0; i < kGeneCount - k; ++i)
        g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(base[static_cast<std::size_t>(i)] ^ 0x5A);
    return g;
}

struct ChainCase {
    const char* name;
    std::vector<GeneSequence> entries;
    float threshold;
    std::vector<int> groups;
};

// An entry takes the group of the first earlier entry similar to it, or the next free number if
// there is none. C is similar to both A and B and goes to A's group 0, while B keeps group 1.
TEST(Grouping, ChainedGroupsFromTheFirstEarlierSimilarEntry) {
    const std::vector<GeneSequence> four = {GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3),
                                            GenesFromSeed(4)};
    const ChainCase cases[] = {
        {"A~C and B~C, not A~B: groups never merge", ChainedABC(), 44.4f, {0, 1, 0}},
        {"four unrelated entries", four, 44.4f, {0, 1, 2, 3}},
        {"threshold 0 puts everything in group 0", four, 0.0f, {0, 0, 0, 0}},
        {"single entry", {GenesFromSeed(5)}, 44.4f, {0}},
        {"exactly 444 equal genes, all at the end",
         {GenesFromSeed(6), AgreeingAtTheEnd(GenesFromSeed(6), 444)},
         44.4f,
         {0, 0}},
        {"443 equal genes at the end",
         {GenesFromSeed(6), AgreeingAtTheEnd(GenesFromSeed(6), 443)},
         44.4f,
         {0, 1}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeList list(c.entries);
        // The clock stands still, so one slice does the whole pass and the rewrite.
        SteppingClock clock;
        GroupingEngine engine([&] { return clock(); });
        Shared s;
        s.threshold = c.threshold;
        engine.runSlice(list, s.slice());
        EXPECT_EQ(list.data, c.groups);
        std::vector<std::string> expected;
        for (int g : c.groups) expected.push_back(Prefix(g));
        EXPECT_EQ(list.lines, expected);
        EXPECT_FALSE(s.request);
        EXPECT_FALSE(engine.inProgress());
        EXPECT_TRUE(list.enabled);
        EXPECT_FALSE(s.busy);
    }
}

TEST(Grouping, OnlyTheGeneCompareLimitCounts) {
    // Equal in the first 100 genes only: similar with 100 compared genes, not with 1000.
    const GeneSequence base = GenesFromSeed(3);
    FakeList list({base, GenesAgreeing(base, 100, 1000, 5)});
    SteppingClock clock;
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    s.limit = 100;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.data, (std::vector<int>{0, 0}));
    // The same engine runs again: setting the request starts a new pass at entry 0, which
    // overwrites the earlier groups. 100 equal genes are now far short of the 444 needed.
    s.limit = 1000;
    s.request = true;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.data, (std::vector<int>{0, 1}));
}

// The engine's own many-pairs-at-once comparison against GenesSimilar called pair by pair,
// in one slice and in slices of a few entries each.
std::vector<int> GroupsOf(const std::vector<GeneSequence>& entries, float threshold, int limit, float step,
                          GroupingEngine::SimilarFn similar) {
    FakeList list(entries);
    SteppingClock clock;
    clock.step = step;
    GroupingEngine engine([&] { return clock(); }, similar);
    Shared s;
    s.threshold = threshold;
    s.limit = limit;
    // The cleared request marks the end of the pass. The cap on slices turns a pass that makes no
    // progress into a failure instead of an endless loop.
    for (int k = 0; k < 1000 && s.request; ++k) engine.runSlice(list, s.slice());
    EXPECT_FALSE(s.request);
    return list.data;
}

std::vector<GeneSequence> Families(int n, std::uint32_t seed) {
    std::vector<GeneSequence> entries;
    std::uint32_t state = seed;
    for (int k = 0; k < n; ++k) {
        // The entries take turns among three roots and agree with theirs in the first 300 to 1000
        // genes, so the thresholds between 30 and 100 split the families in different ways.
        const GeneSequence base = GenesFromSeed(static_cast<std::uint32_t>(k % 3 + 1));
        entries.push_back(GenesAgreeing(base, 300 + static_cast<int>(test::NextRandom(state) % 701), 1000,
                                        test::NextRandom(state)));
    }
    return entries;
}

TEST(Grouping, GroupsEqualThoseOfGenesSimilarPairByPair) {
    const std::vector<GeneSequence> entries = Families(41, 5);
    // The ends are extreme on purpose: -150 still gives a negative share after adding 100, so
    // everything is similar, while 101.5 asks for 1015 of 1000 genes, so each entry stands alone.
    const float thresholds[] = {-150.0f, -10.0f, 0.0f,  30.0f,  44.4f,  44.45f, 60.0f,
                                89.9f,   90.0f,  95.0f, 100.0f, 100.5f, 101.5f};
    for (int limit : {1000, 100, 37, 0}) {
        for (float threshold : thresholds) {
            SCOPED_TRACE(testing::Message() << "limit=" << limit << " threshold=" << threshold);
            // The reference calls GenesSimilar for the pairs and runs in one slice; passing
            // nullptr instead selects the engine's own comparison.
            const std::vector<int> reference = GroupsOf(entries, threshold, limit, 0.0f, &GenesSimilar);
            EXPECT_EQ(GroupsOf(entries, threshold, limit, 0.0f, nullptr), reference);
            EXPECT_EQ(GroupsOf(entries, threshold, limit, 0.25f, nullptr), reference);  // 7 entries a slice
        }
    }
    // Enough entries for several blocks of earlier entries.
    const std::vector<GeneSequence> many = Families(300, 8);
    for (float threshold : {60.0f, 75.0f, 99.0f}) {
        SCOPED_TRACE(testing::Message() << "300 entries, threshold=" << threshold);
        EXPECT_EQ(GroupsOf(many, threshold, 1000, 0.0f, nullptr),
                  GroupsOf(many, threshold, 1000, 0.0f, &GenesSimilar));
    }
}

// A slice that finds the flag set must leave without touching the items, the request or the look
// of the list, since another slice counts as still running.
TEST(Grouping, BusyFlagMakesASliceDoNothing) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2)});
    SteppingClock clock;
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    s.busy = true;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.data, (std::vector<int>{-1, -1}));
    EXPECT_TRUE(s.request);
    EXPECT_FALSE(engine.inProgress());
    EXPECT_EQ(list.enables, 0);
}

// Group numbers go into the item data as they are found, but the visible lines change together at
// the end, so a user does not see a half-finished grouping.
TEST(Grouping, SlicesEndOnTimeAndLinesAreRewrittenOnlyAfterACompletePass) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3), GenesFromSeed(4), GenesFromSeed(5)});
    SteppingClock clock;
    clock.step = 0.8f;  // start, then looks at 0.8 and 1.6 (two entries), 2.4 stops
    GroupingEngine engine([&] { return clock(); });
    Shared s;

    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.data, (std::vector<int>{0, 1, -1, -1, -1}));
    EXPECT_EQ(engine.nextEntry(), 2);
    // Running out of time leaves the pass open and the request set; the next slice goes on at
    // entry 2 with the groups already stored.
    EXPECT_TRUE(engine.inProgress());
    EXPECT_TRUE(s.request);
    EXPECT_EQ(list.rewrites, 0);
    EXPECT_FALSE(list.enabled);

    engine.runSlice(list, s.slice());  // entries 2 and 3
    EXPECT_EQ(list.data, (std::vector<int>{0, 1, 2, 3, -1}));
    EXPECT_EQ(list.rewrites, 0);
    EXPECT_TRUE(s.request);

    engine.runSlice(list, s.slice());  // entry 4 with time to spare: rewrite
    EXPECT_EQ(list.rewrites, 1);
    EXPECT_EQ(list.lines, Prefixes({0, 1, 2, 3, 4}));
    EXPECT_FALSE(s.request);
    EXPECT_TRUE(list.enabled);
}

// Being past the last entry is not enough: a slice that has used up its time leaves the rewrite to
// the next one.
TEST(Grouping, ASliceEndingOnTimeDoesNotRewriteEvenAfterTheLastEntry) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3)});
    SteppingClock clock;
    clock.step = 0.6f;  // entries at 0.6, 1.2, 1.8; the check after the loop sees 2.4
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.data, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.rewrites, 0);
    EXPECT_TRUE(s.request);
    EXPECT_TRUE(engine.inProgress());

    // No entry is left to group. The check after the loop sees 0.6 seconds, so this slice just
    // rewrites and closes the pass.
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.rewrites, 1);
    EXPECT_EQ(list.lines, Prefixes({0, 1, 2}));
    EXPECT_FALSE(engine.inProgress());
}

// The two checks treat the limit differently: the loop goes on below two seconds, while the
// rewrite is put off above two seconds. A slice standing at exactly 2.0 may therefore still
// rewrite.
TEST(Grouping, ExactlyTwoSecondsStopsTheLoopButDoesNotPostponeTheRewrite) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2)});
    SteppingClock clock;
    clock.step = 1.0f;  // looks at 1.0 (entry 0), 2.0 stops; the end check sees 3.0
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(engine.nextEntry(), 1);
    EXPECT_EQ(list.rewrites, 0);

    engine.runSlice(list, s.slice());  // entry 1 at 1.0; the end check sees exactly 2.0
    EXPECT_EQ(list.rewrites, 1);
    EXPECT_FALSE(s.request);
}

// Clearing the request does not stop a pass at once. The next slice still groups what fits into
// its time and then closes the pass, leaving the lines alone.
TEST(Grouping, AWithdrawnRequestEndsThePassWithoutRewriting) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3), GenesFromSeed(4), GenesFromSeed(5),
                   GenesFromSeed(6)});
    SteppingClock clock;
    clock.step = 0.8f;  // two entries per slice
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    engine.runSlice(list, s.slice());
    ASSERT_EQ(engine.nextEntry(), 2);

    // The restart of a threshold change: clear, one call, set again. The call goes on for
    // one more slice and then ends the pass, even though it ran out of time.
    s.request = false;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(engine.nextEntry(), 4);
    EXPECT_FALSE(engine.inProgress());
    EXPECT_FALSE(s.request);
    EXPECT_TRUE(list.enabled);
    EXPECT_EQ(list.rewrites, 0);

    // With no pass under way, a call without the request only enables the list.
    list.enabled = false;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(engine.nextEntry(), 4);
    // Entry 4 keeps its -1, which shows that the call did no grouping.
    EXPECT_EQ(list.data[4], -1);
    EXPECT_TRUE(list.enabled);

    s.request = true;
    engine.runSlice(list, s.slice());  // a new pass from entry 0
    EXPECT_TRUE(engine.inProgress());
    EXPECT_EQ(engine.nextEntry(), 2);
}

// The old lines must stay readable while a new pass replaces the item data underneath them, over
// as many slices as that takes.
TEST(Grouping, AThresholdChangeDuringAPassKeepsTheOldNumbersUntilTheNewPassCompletes) {
    const GeneSequence base = GenesFromSeed(9);
    FakeList list({base, GenesAgreeing(base, 500, 1000, 1), GenesAgreeing(base, 500, 1000, 2),
                   GenesAgreeing(base, 500, 1000, 3)});
    SteppingClock clock;
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    // 500 equal genes are 50%, so at 40 the three copies join entry 0; at 90 and at 95 each of
    // them stands alone.
    s.threshold = 40.0f;  // all agree with entry 0 in half their genes
    engine.runSlice(list, s.slice());
    ASSERT_EQ(list.lines, Prefixes({0, 0, 0, 0}));

    clock.step = 0.8f;
    s.threshold = 90.0f;
    s.request = false;  // the change reaction's restart with no pass under way
    engine.runSlice(list, s.slice());
    s.request = true;
    engine.runSlice(list, s.slice());
    // Entry 1 has its new group, while the zeros of entries 2 and 3 are left from the first pass.
    EXPECT_EQ(list.data, (std::vector<int>{0, 1, 0, 0}));  // item data overwritten entry by entry
    EXPECT_EQ(list.lines, Prefixes({0, 0, 0, 0}));

    s.threshold = 95.0f;  // changed while busy: the pass goes on with the new value
    // Groups entries 2 and 3 at 95 but ends with 2.4 seconds gone, so the rewrite waits for the
    // next slice.
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.lines, Prefixes({0, 0, 0, 0}));
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.lines, Prefixes({0, 1, 2, 3}));
}

// Storing the group of entry 2 throws, because the list has two items. The engine must catch this,
// go back to entry 0, release the busy flag and keep the request, so that the grouping succeeds
// once the list is rebuilt.
TEST(Grouping, AListShorterThanItsEntriesStartsThePassOver) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3)});
    list.data.resize(2);  // one item missing
    SteppingClock clock;
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    // Repeated to show that a restarted pass may fail again in the same way without getting stuck
    // or giving up.
    for (int k = 0; k < 3; ++k) {
        engine.runSlice(list, s.slice());
        EXPECT_TRUE(engine.inProgress());
        EXPECT_EQ(engine.nextEntry(), 0);
        EXPECT_EQ(engine.lastEntry(), 2);
        EXPECT_TRUE(s.request);
        EXPECT_FALSE(s.busy);
        EXPECT_EQ(list.rewrites, 0);
    }
    list.resetItems();  // the list rebuilt
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.lines, Prefixes({0, 1, 2}));
    EXPECT_FALSE(s.request);
}

TEST(Grouping, FewerEntriesThanWhenThePassStartedStartsOverWithTheNewCount) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3), GenesFromSeed(4)});
    SteppingClock clock;
    clock.step = 0.8f;
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    engine.runSlice(list, s.slice());
    // Shrinks from four entries to one while the engine stands at entry 2, a position that no
    // longer exists.
    list.entries.resize(1);
    list.resetItems();
    engine.runSlice(list, s.slice());
    // This slice just starts the pass over: the last entry is now 0 and nothing has been grouped
    // yet.
    EXPECT_EQ(engine.lastEntry(), 0);
    EXPECT_EQ(engine.nextEntry(), 0);
    clock.step = 0;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.lines, Prefixes({0}));
}

TEST(Grouping, AFailedRewriteStillPutsTheListBack) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2)});
    list.failLine = 1;
    SteppingClock clock;
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    engine.runSlice(list, s.slice());
    EXPECT_FALSE(list.rewriting);
    EXPECT_FALSE(s.busy);
    EXPECT_TRUE(s.request);
    EXPECT_TRUE(engine.inProgress());
    EXPECT_EQ(engine.nextEntry(), 0);
}

// The looks come at 86399.8, 0.6 and 1.4, which are 0.8, 1.6 and 2.4 seconds after the start.
// Taken as they are, the times after midnight give a negative elapsed time, and the loop would run
// on through all four entries.
TEST(Grouping, ASliceRunningOverMidnightStillEnds) {
    FakeList list({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3), GenesFromSeed(4)});
    SteppingClock clock;
    clock.now = 86399.0f;
    clock.step = 0.8f;
    GroupingEngine engine([&] {
        float t = clock();
        return t >= 86400.0f ? t - 86400.0f : t;
    });
    Shared s;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(engine.nextEntry(), 2);
    EXPECT_TRUE(s.request);
}

// The notice appears when a slice gets less far than a share of the list, and each showing raises
// the factor that makes this share smaller. With 300 entries the share is still 299 / 266 = 1 at
// the highest factor, so a slice that groups nothing falls short of it each time.
TEST(Grouping, PatienceNoticeOncePerPassAndRarerEachTime) {
    std::vector<GeneSequence> entries;
    for (std::uint32_t k = 0; k < 300; ++k) entries.push_back(GenesFromSeed(k));
    FakeList list(entries);
    SteppingClock clock;
    clock.step = 2.0f;  // every slice is out of time before its first entry
    GroupingEngine engine([&] { return clock(); });
    Shared s;

    list.wantNotice = false;  // criterion box or hint time say no
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.notices, 0);

    list.wantNotice = true;
    // The factor after each of the six passes: it doubles up to 256 and stays there.
    const int factors[] = {16, 32, 64, 128, 256, 256};
    for (int f : factors) {
        engine.runSlice(list, s.slice());
        engine.runSlice(list, s.slice());  // shown once per pass
        EXPECT_EQ(engine.noticeFactor(), f);
        // Withdrawing the request for one slice closes the pass, which lets the next pass show the
        // notice again.
        s.request = false;  // end the pass; the next one may show it again
        engine.runSlice(list, s.slice());
        s.request = true;
    }
    EXPECT_EQ(list.notices, 6);
    // rfind with position 0 can match at the start alone, so the text has to begin with these
    // words.
    EXPECT_EQ(list.noticeText.rfind("Please be patient. Extended species grouping may take", 0), 0u);
    EXPECT_NE(list.noticeText.find("velmorras.\n\nAn extended species"), std::string::npos);

    // With the factor at 256, a list of 200 entries has a share of 199 / 266 = 0 entries.
    FakeList small(std::vector<GeneSequence>(entries.begin(), entries.begin() + 200));
    small.wantNotice = true;
    engine.runSlice(small, s.slice());
    s.request = false;
    engine.runSlice(small, s.slice());
    EXPECT_EQ(small.notices, 0);
}

// The looks from 0.125 to 1.875 group 15 entries and the one at 2.0 stops. 15 is well above the
// share of 2, so the notice stays away although it is wanted and the pass is unfinished.
TEST(Grouping, NoPatienceNoticeWhenASliceGetsFar) {
    std::vector<GeneSequence> entries;
    for (std::uint32_t k = 0; k < 30; ++k) entries.push_back(GenesFromSeed(k));
    FakeList list(entries);
    list.wantNotice = true;
    SteppingClock clock;
    clock.step = 0.125f;  // 15 entries per slice, last / 10 = 2
    GroupingEngine engine([&] { return clock(); });
    Shared s;
    engine.runSlice(list, s.slice());
    EXPECT_EQ(list.notices, 0);
    EXPECT_TRUE(engine.inProgress());
}

// ---- similarity range ----------------------------------------------------------------

std::vector<const GeneSequence*> Pointers(const std::vector<GeneSequence>& v) {
    // The pointers refer to elements of v, so v must stay alive and keep its size while they are
    // in use.
    std::vector<const GeneSequence*> p;
    for (const GeneSequence& g : v) p.push_back(&g);
    return p;
}

// The range holds the smallest and largest number of equal genes over the pairs. A single pair
// sets both ends, with and without early stops.
TEST(SimilarityRange, TwoIdenticalNektoidsGiveTheZeroRangeOfAHundredPercent) {
    const std::vector<GeneSequence> v = {GenesFromSeed(4), GenesFromSeed(4)};
    const auto p = Pointers(v);
    for (bool early : {true, false}) {
        const SimilarityRange r = ScanSimilarityRange(p, 1000, early);
        EXPECT_EQ(r.lowest, 1000);
        EXPECT_EQ(r.highest, 1000);
    }
}

TEST(SimilarityRange, PerMilleWhenFewerThanAThousandGenesAreCompared) {
    const GeneSequence base = GenesFromSeed(2);
    const std::vector<GeneSequence> v = {base, GenesAgreeing(base, 45, 1000, 3)};
    const auto p = Pointers(v);
    const SimilarityRange counts = ScanSimilarityRange(p, 100, true);
    EXPECT_EQ(counts.lowest, 45);
    EXPECT_EQ(counts.highest, 45);
    // Counts from a shorter comparison are scaled to a thousand: 45 of 100 becomes 450. With 1000
    // compared genes the counts are per mille already and stay as they are.
    const SimilarityRange pm = RangeInPerMille({45, 70}, 100);
    EXPECT_EQ(pm.lowest, 450);
    EXPECT_EQ(pm.highest, 700);
    const SimilarityRange full = RangeInPerMille({45, 70}, 1000);
    EXPECT_EQ(full.lowest, 45);
    EXPECT_EQ(full.highest, 70);
    // Halves go to the even neighbour: 62.5 becomes 62 and 187.5 becomes 188.
    const SimilarityRange halves = RangeInPerMille({1, 3}, 16);  // 62.5 and 187.5
    EXPECT_EQ(halves.lowest, 62);
    EXPECT_EQ(halves.highest, 188);
}

// Without a pair the lowest stays at 1000 and the highest at -1. Lowest above highest thus tells
// that nothing was compared.
TEST(SimilarityRange, FewerThanTwoEntriesKeepTheStartValues) {
    const std::vector<GeneSequence> one = {GenesFromSeed(1)};
    const auto p = Pointers(one);
    const SimilarityRange r = ScanSimilarityRange(p, 1000, true);
    EXPECT_EQ(r.lowest, 1000);
    EXPECT_EQ(r.highest, -1);
}

// Related sequences, so that early stops happen, checked against the plain pair-by-pair
// definition for every size of tile remainder and several compared lengths. In the second
// kind the narrowest and the widest pair come last, after the range has settled.
std::vector<GeneSequence> RangeFixture(int n, bool lateExtremes, std::uint32_t& state) {
    std::vector<GeneSequence> v;
    for (int k = 0; k < n; ++k) {
        if (lateExtremes) {
            const int agree = 500 + static_cast<int>(test::NextRandom(state) % 400);
            v.push_back(GenesAgreeing(GenesFromSeed(1), agree, 1000, test::NextRandom(state)));
            continue;
        }
        // Three roots and an agreement from 0 to 1000 genes spread the pairs widely. Every fourth
        // row is also shifted by k + 1 genes, which leaves it hardly related to its root.
        const GeneSequence base = GenesFromSeed(static_cast<std::uint32_t>(k % 3 + 1));
        const int agree = static_cast<int>(test::NextRandom(state) % 1001);
        GeneSequence g = GenesAgreeing(base, agree, 1000, test::NextRandom(state));
        if (k % 4 == 3) std::rotate(g.begin(), g.begin() + 1 + k, g.end());
        v.push_back(g);
    }
    // The row before the last differs from the root in each gene and so agrees with the others in
    // very few; the last one copies the first and gives a pair with 1000 equal genes. With two
    // rows the first of these would overwrite v[0], hence the lower bound on n.
    if (lateExtremes && n >= 3) {
        v[static_cast<std::size_t>(n - 2)] = GenesAgreeing(GenesFromSeed(1), 0, 1000, 77);
        v[static_cast<std::size_t>(n - 1)] = v[0];
    }
    return v;
}

TEST(SimilarityRange, VectorScanMatchesThePlainDefinition) {
    // Carried on from one fixture to the next, so the sizes do not repeat the same rows.
    std::uint32_t state = 99;
    for (bool lateExtremes : {false, true}) {
        for (int n : {2, 3, 4, 5, 7, 9, 33, 150}) {
            const std::vector<GeneSequence> v = RangeFixture(n, lateExtremes, state);
            const auto p = Pointers(v);
            for (int limit : {1000, 100, 37, 999, 1, 0}) {
                if (n == 150 && limit != 1000) continue;  // two blocks of earlier rows
                SCOPED_TRACE(testing::Message()
                             << "n=" << n << " limit=" << limit << " late=" << lateExtremes);
                const SimilarityRange plain = ScanSimilarityRangePlain(p, limit, false);
                const SimilarityRange plainEarly = ScanSimilarityRangePlain(p, limit, true);
                // The callback must report each row once and in order, even when early stops cut
                // its comparisons short.
                std::vector<int> seen;
                const SimilarityRange fast =
                    ScanSimilarityRange(p, limit, true, [&](int i) { seen.push_back(i); });
                const SimilarityRange fastFull = ScanSimilarityRange(p, limit, false);
                // Stopping early may save work but must not change the range; this holds for the
                // plain scan first, then for the fast one.
                EXPECT_EQ(plainEarly.lowest, plain.lowest);
                EXPECT_EQ(plainEarly.highest, plain.highest);
                EXPECT_EQ(fast.lowest, plain.lowest);
                EXPECT_EQ(fast.highest, plain.highest);
                EXPECT_EQ(fastFull.lowest, plain.lowest);
                EXPECT_EQ(fastFull.highest, plain.highest);
                ASSERT_EQ(static_cast<int>(seen.size()), n);
                for (int i = 0; i < n; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
            }
        }
    }
}

}  // namespace
}  // namespace vmfm
