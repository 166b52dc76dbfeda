/*
 * Checks how a new pool is made from the fittest nektoids of the open pool and of the pool files
 * in a folder, as a ranked list or as random draws from it. The fixture puts a pool into the
 * state, writes others into a temporary folder, runs GetSuccessfulNektoidsGlobal and reads the
 * result back from the state, mostly as tags. Fakes record messages, list refreshes and draws. The
 * last part follows the ranking rules in a plain reference and compares both on generated pools.
 */
#include "model/successful.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/bodykeys.h"
#include "model/fitness.h"
#include "model/poolfile.h"
#include "support/poolbuilder.h"
#include "support/recordinghost.h"

namespace vmfm {
namespace {

// Feeds known draws, then 0.5; records a seeding.
class FeedRandom : public RandomSource {
public:
    std::vector<double> draws;
    // Position in draws. Assigning draws does not rewind it, so a test fills the list before the
    // first call of next().
    std::size_t next_ = 0;
    double lastSeed = -1;
    void seed(double value) override { lastSeed = value; }
    double next() override { return next_ < draws.size() ? draws[next_++] : 0.5; }
};

// The window's side: records the refreshes.
class FakeForm : public MergeHost {
public:
    std::vector<std::string> calls;
    std::string FormLocateSourceFile(const std::string&, const std::string&, const std::string&,
                                     const std::string&, const std::string&) override {
        // This failure is not fatal: the test is marked as failed but runs on with an empty path.
        ADD_FAILURE() << "no file dialog expected";
        return {};
    }
    std::string PoolArchiveFolder() override { return {}; }
    // The three list calls write to one log, so a test can check their order as well as that they
    // happened.
    void FormPopulateSpeciatePoolList() override { calls.push_back("nektoids"); }
    void FormPopulateFoodList() override { calls.push_back("food"); }
    void FormHoldPoolListForGrouping() override { calls.push_back("hold"); }
};

// Body kinds, all of three segments, so that equal meals give equal fitness within a pool.
// A, B and C are unrelated. X and D share the detailed key but not the profile
// key (the same colours, lengths in another order); Y and D share the profile key but not
// the detailed key (other colours, the same pattern). So D looks like X and like Y, which do
// not look like each other.
struct Kind {
    std::vector<int> colors;
    std::vector<float> lengths;
};
// Built on the first call and shared by later ones. The lengths are 10, 12 and 14 in some order
// for each kind, so the total is 36 throughout and only colours and order tell the kinds apart.
const std::map<char, Kind>& Kinds() {
    static const std::map<char, Kind> kinds = {
        {'A', {{0, 0, 0}, {10, 12, 14}}}, {'B', {{4, 5, 4}, {10, 12, 14}}}, {'C', {{5, 5, 4}, {10, 12, 14}}},
        {'X', {{1, 2, 3}, {10, 12, 14}}}, {'D', {{1, 2, 3}, {12, 10, 14}}}, {'Y', {{1, 3, 2}, {12, 10, 14}}},
    };
    return kinds;
}

// A living nektoid of the kind whose fitness grows with meals; tag goes into `number`,
// which neither the fitness nor the keys read.
NektoidRecord Nek(char kind, int meals, int tag, bool alive = true, int age = 100) {
    NektoidRecord n = test::MakeNektoid(tag, static_cast<std::uint32_t>(tag + 1));
    const Kind& k = Kinds().at(kind);
    test::SetBody(n, k.colors);
    // The new lengths make the record's old totals stale, so both are summed again from the
    // segments: the total length comes to 36, the mass to the sum of length times width. The sums
    // run in double and are narrowed once at the end.
    double total = 0, mass = 0;
    for (std::size_t s = 0; s < k.lengths.size(); ++s) {
        n.segments[s].length = k.lengths[s];
        total += k.lengths[s];
        mass += static_cast<double>(k.lengths[s]) * static_cast<double>(n.segments[s].width);
    }
    n.totalLength = static_cast<float>(total);
    n.mass = static_cast<float>(mass);
    n.mealsEaten = meals;
    n.alive = alive ? 1 : 0;
    n.age = age;
    return n;
}

// MakePool supplies all the other fields; only the nektoids are replaced. The count is set
// together with the vector, since readers of the pool go by the count.
PoolRecord PoolOf(const std::vector<NektoidRecord>& neks, std::uint32_t seed = 3) {
    PoolRecord pool = test::MakePool(0, 7, true, seed);
    pool.neks = neks;
    pool.nekCount = static_cast<std::int32_t>(neks.size());
    return pool;
}

// Reduces a pool to the tags that Nek() put into `number`, in list order, so that a ranking can be
// compared as a short list of integers. Goes by nekUsed() and not by the length of the vector.
std::vector<int> Tags(const PoolRecord& pool) {
    std::vector<int> tags;
    for (std::size_t i = 0; i < pool.nekUsed(); ++i) tags.push_back(pool.neks[i].number);
    return tags;
}

// Splits a key pair at the first CRLF into its two lines. The pair must contain a CRLF: without
// one, find() gives npos, and npos + 2 wraps around to 1.
std::pair<std::string, std::string> Lines(const std::string& pair) {
    const auto cut = pair.find("\r\n");
    return {pair.substr(0, cut), pair.substr(cut + 2)};
}

class SuccessfulTest : public ::testing::Test {
protected:
    test::TempFolder dir;
    AppState state;
    test::RecordingHost host;
    FakeForm form;
    FeedRandom random;

    // Runs after each test, so every path through the scan, failures included, must end as many
    // waits on this host as it began.
    void TearDown() override { EXPECT_EQ(host.waitDepth, 0) << "hourglass left on"; }
    // Both fields are needed: a GlobalPool whose poolLoaded is false is not ranked, as the test
    // with the default pool shows.
    void open(const PoolRecord& pool) {
        state.GlobalPool = pool;
        state.poolLoaded = true;
    }
    void writePool(const std::string& name, const PoolRecord& pool) {
        test::WriteBytes(dir.file(name), EncodePool(pool));
    }
    // Ranked mode: of the last two flags the first is set and the second clear; the random tests
    // pass them the other way round. The count must fit into 16 bits.
    void ranked(int count) {
        GetSuccessfulNektoidsGlobal(state, host, form, random, dir.path().string(), false,
                                    static_cast<std::int16_t>(count), true, false);
    }
};

// Guards the table of kinds: the ranking tests rest on these relations, so a change to the keys
// shows up here first. BodyKeyPair takes an index into WorkPool, which is why the nektoids are put
// there and not into GlobalPool.
TEST_F(SuccessfulTest, BodyKindsOfTheFixtureRelateAsDescribed) {
    state.WorkPool = PoolOf(
        {Nek('X', 0, 0), Nek('D', 0, 1), Nek('Y', 0, 2), Nek('A', 0, 3), Nek('B', 0, 4), Nek('C', 0, 5)});
    std::vector<std::pair<std::string, std::string>> k;
    for (std::int16_t i = 0; i < 6; ++i) k.push_back(Lines(BodyKeyPair(state, i)));
    EXPECT_EQ(k[0].first, k[1].first);
    EXPECT_NE(k[0].second, k[1].second);
    EXPECT_EQ(k[2].second, k[1].second);
    EXPECT_NE(k[2].first, k[1].first);
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            // Indices 0, 1 and 2 are X, D and Y. Only pairs with D in them are related, so of the
            // 15 pairs just (0, 1) and (1, 2) share a line, while (0, 2), X with Y, does not.
            const bool related = a <= 2 && b <= 2 && (a == 1 || b == 1);
            EXPECT_EQ(KeysShareLine(BodyKeyPair(state, static_cast<std::int16_t>(a)),
                                    BodyKeyPair(state, static_cast<std::int16_t>(b))),
                      related)
                << a << " " << b;
        }
}

// One open pool, no pool files: within a pool more meals are fitter, equal data equally fit.
TEST_F(SuccessfulTest, RanksTheOpenPoolByTheRules) {
    const struct {
        const char* name;
        std::vector<NektoidRecord> neks;
        int count;
        // Tags in ranking order. Two cases worth tracing: D with 4 meals takes the place of X at
        // the top, then Y further down goes as a second look-alike, leaving 13, 11. But when D
        // with 2 meals meets Y with 3 first, it is dropped at once, and the weaker X below stays:
        // 10, 11.
        std::vector<int> expected;
    } cases[] = {
        {"fittest first", {Nek('A', 1, 10), Nek('B', 3, 11), Nek('C', 2, 12)}, 2000, {11, 12, 10}},
        {"limit drops the weakest", {Nek('A', 1, 10), Nek('B', 3, 11), Nek('C', 2, 12)}, 2, {11, 12}},
        {"full list takes a fitter newcomer",
         {Nek('A', 1, 10), Nek('B', 2, 11), Nek('C', 3, 12)},
         2,
         {12, 11}},
        {"equal to the last of a full list stays out",
         {Nek('A', 3, 10), Nek('B', 2, 11), Nek('C', 2, 12)},
         2,
         {10, 11}},
        {"equally fit other kind is skipped", {Nek('A', 2, 10), Nek('B', 2, 11)}, 2000, {10}},
        {"equally fit look-alike: the first stays", {Nek('A', 2, 10), Nek('A', 2, 11)}, 2000, {10}},
        {"weaker look-alike is skipped", {Nek('A', 2, 10), Nek('A', 1, 11)}, 2000, {10}},
        {"fitter look-alike replaces and moves up",
         {Nek('B', 5, 10), Nek('C', 3, 11), Nek('A', 1, 12), Nek('A', 4, 13)},
         2000,
         {10, 13, 11}},
        {"replacement stays below an equal entry",
         {Nek('B', 4, 10), Nek('C', 1, 11), Nek('C', 4, 12)},
         2000,
         {10, 12}},
        {"look-alike of two entries removes the one further down",
         {Nek('X', 3, 10), Nek('C', 2, 11), Nek('Y', 1, 12), Nek('D', 4, 13)},
         2000,
         {13, 11}},
        {"only the first look-alike decides",
         {Nek('Y', 3, 10), Nek('X', 1, 11), Nek('D', 2, 12)},
         2000,
         {10, 11}},
        {"dead takes part, living age 0 does not",
         {Nek('A', 9, 10, false), Nek('B', 5, 11, true, 0), Nek('C', 1, 12)},
         2000,
         {12, 10}},
        {"negative count is its size", {Nek('A', 1, 10), Nek('B', 3, 11), Nek('C', 2, 12)}, -1, {11}},
        {"count 0 gives 2000", {Nek('A', 1, 10), Nek('B', 3, 11), Nek('C', 2, 12)}, 0, {11, 12, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh state, because the previous run has left its own result as
        // the open pool.
        state = AppState();
        open(PoolOf(c.neks));
        ranked(c.count);
        EXPECT_EQ(Tags(state.GlobalPool), c.expected);
    }
}

TEST_F(SuccessfulTest, NewPoolKeepsTheOpenPoolButItsNektoidsAndBecomesTheOpenPool) {
    PoolRecord openPool = PoolOf({Nek('A', 1, 10), Nek('B', 3, 11)}, 17);
    open(openPool);
    state.openPoolPath = "/somewhere/open.vlm";
    ranked(2000);

    // The nektoid with 3 meals comes before the one with 1, so the two records swap places and the
    // rest stays as it was. Comparing encoded images covers every field that goes into a file in
    // one check.
    PoolRecord expected = openPool;
    expected.neks = {openPool.neks[1], openPool.neks[0]};
    EXPECT_EQ(EncodePool(state.GlobalPool), EncodePool(expected));
    EXPECT_EQ(EncodePool(state.WorkPool), EncodePool(expected));
    EXPECT_EQ(Tags(state.SuccessPools[0]), (std::vector<int>{11, 10}));
    EXPECT_TRUE(state.poolLoaded);
    EXPECT_TRUE(state.openPoolModified);
    EXPECT_TRUE(state.poolSpeciationPending);
    EXPECT_EQ(state.openPoolPath, "");
    EXPECT_FALSE(state.nektoidFilesLoaded);
    // The hold has to come before both refreshes, and the log must contain nothing else.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"hold", "nektoids", "food"}));
    EXPECT_GE(host.waitsShown, 1);
    EXPECT_TRUE(host.messages.empty());
}

// The busy flag holds back only the work on the window: the pool is still ranked and marked as
// modified, but the path, the pending speciation and the lists are left alone. The flag itself
// must still be set afterwards.
TEST_F(SuccessfulTest, WhileBusyTheListsAndThePathStay) {
    open(PoolOf({Nek('A', 1, 10)}));
    state.openPoolPath = "/somewhere/open.vlm";
    state.busyFlag = true;
    ranked(2000);
    EXPECT_EQ(Tags(state.GlobalPool), (std::vector<int>{10}));
    EXPECT_TRUE(state.openPoolModified);
    EXPECT_FALSE(state.poolSpeciationPending);
    EXPECT_EQ(state.openPoolPath, "/somewhere/open.vlm");
    EXPECT_TRUE(form.calls.empty());
    EXPECT_TRUE(state.busyFlag);
}

TEST_F(SuccessfulTest, FolderFilesJoinInNameOrderAndFirstMetWinsTies) {
    // Identical pools (equal BestFitness) but for the tags: the open pool's A stays, then
    // a.vlm's B before B.vlm's and c.VLM's; notes.txt is no pool file; the pool with a
    // segmentless nektoid has BestFitness -1 and gives nothing.
    const auto pool = [](int tagBase) { return PoolOf({Nek('A', 2, tagBase), Nek('B', 4, tagBase + 1)}); };
    open(PoolOf({Nek('A', 2, 10), Nek('C', 4, 11)}));
    // Written in reverse name order, so a scan in order of creation would meet c.VLM first and
    // keep tag 41 in the second half. An order that puts capitals first would keep 31 from B.vlm.
    // Only a.vlm first gives 21.
    writePool("c.VLM", pool(40));
    writePool("B.vlm", pool(30));
    writePool("a.vlm", pool(20));
    writePool("notes.txt", PoolOf({Nek('X', 9, 50)}));
    NektoidRecord empty = Nek('Y', 9, 61);
    empty.segmentCount = 0;
    writePool("d.vlm", PoolOf({Nek('X', 9, 60), empty}));
    ranked(2000);
    // A of the open pool and A of the files are equally fit and look alike; C and B are
    // equally fit kinds, so B is skipped at C's place (equal pools give equal scores).
    ASSERT_EQ(Tags(state.GlobalPool), (std::vector<int>{11, 10}));

    // With C gone from the open pool, a.vlm's B is the one that stays.
    state = AppState();
    // The host outlives the reset of the state, so its messages are emptied by hand; the check at
    // the end then concerns the second scan alone.
    host.messages.clear();
    open(PoolOf({Nek('A', 2, 10)}));
    ranked(2000);
    EXPECT_EQ(Tags(state.GlobalPool), (std::vector<int>{21, 10}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SuccessfulTest, UnreadableFileIsReportedAndSkipped) {
    open(PoolOf({Nek('A', 2, 10)}));
    writePool("a.vlm", PoolOf({Nek('B', 4, 20)}));
    const std::string image = EncodePool(PoolOf({Nek('C', 9, 30)}));
    // Half an image begins like a valid pool and breaks off, so the error appears while the file
    // is being read. Its name sorts between the two good files, and three nektoids in the result
    // prove that the scan went on to c.vlm.
    test::WriteBytes(dir.file("b.vlm"), image.substr(0, image.size() / 2));
    writePool("c.vlm", PoolOf({Nek('X', 6, 40)}));
    ranked(2000);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("b.vlm"), std::string::npos) << host.messages[0].text;
    // With 9 meals tag 30 would be a strong candidate, so its absence shows that nothing from the
    // broken file got into the list.
    for (const int tag : Tags(state.GlobalPool)) EXPECT_NE(tag, 30);
    EXPECT_EQ(Tags(state.GlobalPool).size(), 3u);
}

// A file of another version among the folder's pools is named in the message, so that the
// user can tell which of many it was; the scan goes on with the others.
TEST_F(SuccessfulTest, AFileOfAnotherVersionIsNamedAndSkipped) {
    open(PoolOf({Nek('A', 2, 10)}));
    writePool("a.vlm", PoolOf({Nek('B', 4, 20)}));
    PoolRecord newer = PoolOf({Nek('C', 9, 30)});
    // Only the version in the header differs; the rest of the file is a complete pool. This
    // separates the refusal of a version from a failure to read.
    newer.header.version = 6;
    writePool("b.vlm", newer);
    writePool("c.vlm", PoolOf({Nek('X', 6, 40)}));
    ranked(2000);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Not a Velmorra 4 or 5 data file: " + dir.file("b.vlm"));
    EXPECT_EQ(host.messages[0].title, kAppTitle);
    EXPECT_EQ(Tags(state.GlobalPool).size(), 3u);
    for (const int tag : Tags(state.GlobalPool)) EXPECT_NE(tag, 30);
}

// An unreadable folder does not stop the ranking of the open pool: tag 11 replaces its weaker
// look-alike 10, and 12 follows. The result still becomes the open pool and counts as modified.
TEST_F(SuccessfulTest, FolderThatCannotBeListedLeavesTheOpenPoolsNektoids) {
    open(PoolOf({Nek('A', 1, 10), Nek('A', 3, 11), Nek('B', 2, 12)}));
    const std::string missing = dir.file("missing");
    GetSuccessfulNektoidsGlobal(state, host, form, random, missing, false, 2000, true, false);
    ASSERT_EQ(host.messages.size(), 1u);
    // rfind with position 0 can only match at the start, so this tests for a prefix. The text
    // after it comes from the system and varies, so the next check only asks that there is some.
    EXPECT_EQ(host.messages[0].text.rfind("Error opening " + missing + ", error: ", 0), 0u)
        << host.messages[0].text;
    EXPECT_GT(host.messages[0].text.size(), ("Error opening " + missing + ", error: ").size());
    EXPECT_EQ(host.messages[0].title, "Velmorra File Manager - Load Nektoid Files");
    EXPECT_EQ(Tags(state.GlobalPool), (std::vector<int>{11, 12}));
    EXPECT_TRUE(state.openPoolModified);
}

// A host that fails when the scan has begun: the first hourglass is the scan's own, the
// next one the reader's.
class FailingHost : public test::RecordingHost {
public:
    void beginWait() override {
        // Throws before the base class is called, so the failed wait does not enter its counts,
        // and waitDepth shows whether the scan ended its own.
        if (waitsShown == 1) throw std::runtime_error("out of memory");
        RecordingHost::beginWait();
    }
};

// Unlike a bad file, which is reported and passed over, an exception here ends the whole
// operation: one message naming the folder, and the open pool, its path and the flags as before.
// The file in the folder is needed, as reading it brings on the second wait.
TEST_F(SuccessfulTest, AFailureDuringTheScanEndsItAndKeepsTheOpenPool) {
    const PoolRecord openPool = PoolOf({Nek('A', 1, 10), Nek('B', 3, 11)});
    open(openPool);
    state.openPoolPath = "/somewhere/open.vlm";
    writePool("a.vlm", PoolOf({Nek('C', 9, 20)}));
    FailingHost failing;
    GetSuccessfulNektoidsGlobal(state, failing, form, random, dir.path().string(), false, 2000, true, false);
    ASSERT_EQ(failing.messages.size(), 1u);
    EXPECT_EQ(failing.messages[0].text, "Error reading " + dir.path().string() + ", error: out of memory");
    EXPECT_EQ(failing.messages[0].title, "Velmorra File Manager - Load Nektoid Files");
    // TearDown looks only at the fixture's host, so this one is checked here.
    EXPECT_EQ(failing.waitDepth, 0) << "hourglass left on";
    EXPECT_EQ(EncodePool(state.GlobalPool), EncodePool(openPool));
    EXPECT_EQ(EncodePool(state.WorkPool), EncodePool(openPool));
    EXPECT_FALSE(state.openPoolModified);
    EXPECT_FALSE(state.poolSpeciationPending);
    EXPECT_EQ(state.openPoolPath, "/somewhere/open.vlm");
    EXPECT_TRUE(form.calls.empty()) << "no list is rebuilt";
}

TEST_F(SuccessfulTest, WithoutAnOpenPoolTheDefaultPoolIsTheTemplate) {
    state.DefaultPool = test::MakePool(4, 9, true, 77);
    state.GlobalPool = PoolOf({Nek('A', 9, 10)});  // not loaded: not ranked
    writePool("a.vlm", PoolOf({Nek('B', 1, 20)}));
    ranked(2000);
    PoolRecord expected = state.DefaultPool;
    // The default pool's own nektoids must not survive: the result has its other fields but just
    // the one record from a.vlm.
    expected.neks = {PoolOf({Nek('B', 1, 20)}).neks[0]};
    expected.nekCount = 1;
    EXPECT_EQ(EncodePool(state.GlobalPool), EncodePool(expected));
    EXPECT_TRUE(state.poolLoaded);
}

TEST_F(SuccessfulTest, RandomModeDrawsFromTheWeakerEndWithRepetition) {
    open(PoolOf({Nek('A', 1, 10), Nek('B', 3, 11), Nek('C', 2, 12)}));  // ranked 11, 12, 10
    // d = floor(u1 * u2 * 3): 0.9 * 0.9 gives 2 (the fittest), 0.5 * 0.9 gives 1, 0 gives 0
    // (the weakest); the fake's default 0.5 * 0.5 gives 0.
    random.draws = {0.9, 0.9, 0.5, 0.9, 0.0, 0.7};
    GetSuccessfulNektoidsGlobal(state, host, form, random, dir.path().string(), false, 200, false, true);
    ASSERT_EQ(state.GlobalPool.nekCount, 200);
    ASSERT_EQ(state.GlobalPool.neks.size(), 200u);
    const std::vector<int> tags = Tags(state.GlobalPool);
    EXPECT_EQ(std::vector<int>(tags.begin(), tags.begin() + 4), (std::vector<int>{11, 12, 10, 10}));
    // In this mode the count is the exact size of the new pool, not an upper limit: 200 picks less
    // the single 11 and the single 12 leave 198 times tag 10.
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 10), 198);
    EXPECT_EQ(random.lastSeed, -1) << "the draw does not seed";
}

// The only nektoid is alive with age 0 and so does not take part. With an empty ranking there is
// nothing to draw from, and the result is an empty pool instead of 200 picks.
TEST_F(SuccessfulTest, RandomModeWithNothingRankedGivesNoNektoids) {
    open(PoolOf({Nek('A', 1, 10, true, 0)}));
    GetSuccessfulNektoidsGlobal(state, host, form, random, dir.path().string(), false, 200, false, true);
    EXPECT_EQ(state.GlobalPool.nekCount, 0);
    EXPECT_TRUE(state.openPoolModified);
}

// ---- the fast list against the rules followed step by step ----------------------------

struct Candidate {
    NektoidRecord record;
    float r;
    std::string pair;
};

// Follows the rules one candidate at a time, in the order met, on three parallel arrays that must
// be moved together. Entries 0 to L - 1 are sorted by falling score; slots from L on hold score 0,
// below any candidate that gets in. The limit must lie between 1 and 2000.
std::vector<int> ReferenceRanking(const std::vector<Candidate>& candidates, int limit) {
    std::vector<float> fit(2001, 0.0f);
    std::vector<std::string> keys(2001);
    std::vector<int> tags(2001, -1);
    int L = 0;
    for (const Candidate& c : candidates) {
        // Written as a negation so that NaN is dropped as well as zero and negative scores, such
        // as those of a pool whose BestFitness is -1.
        if (!(c.r > 0)) continue;
        int p = 0;
        while (p < L && !KeysShareLine(keys[p], c.pair)) ++p;
        if (p < L) {
            // The first look-alike from the top decides alone: a candidate that is not fitter is
            // dropped, even if a weaker look-alike stands further down.
            if (!(c.r > fit[p])) continue;
            fit[p] = c.r, keys[p] = c.pair, tags[p] = c.record.number;
            // The score at p has only risen, so the entry can only move up. It stops below an
            // equal score, which keeps the earlier entry in front.
            while (p > 0 && fit[p] > fit[p - 1]) {
                std::swap(fit[p], fit[p - 1]), std::swap(keys[p], keys[p - 1]),
                    std::swap(tags[p], tags[p - 1]);
                --p;
            }
            // Entries above the old place were already found to be no look-alikes, so only those
            // below p matter. After a removal q stays, because the next entry has moved into its
            // slot.
            for (int q = p + 1; q < L;) {
                if (!KeysShareLine(keys[q], c.pair)) {
                    ++q;
                    continue;
                }
                for (int m = q; m < L - 1; ++m)
                    fit[m] = fit[m + 1], keys[m] = keys[m + 1], tags[m] = tags[m + 1];
                --L;
                // The freed slot goes back to score 0, which the search for a place relies on.
                fit[L] = 0, keys[L].clear(), tags[L] = -1;
            }
            continue;
        }
        // Starts at the first empty slot, or at the last permitted one if the list is full, and
        // climbs past every weaker score.
        p = std::min(L, limit - 1);
        while (p > 0 && fit[p] < c.r) --p;
        // Stopping at a higher score means the place is just below it; an equal score drops the
        // candidate, whatever its kind. If neither holds, p is 0 and the candidate leads the list.
        if (fit[p] > c.r)
            ++p;
        else if (fit[p] == c.r)
            continue;
        // Brings p back into the list. With limit 2, scores 3 and 2 and a newcomer of 1, p goes
        // from 1 to 2 and back to 1; the comparison in the last-place branch then keeps the
        // newcomer out.
        p = std::min({p, L, limit - 1});
        if (p == L) {
            fit[p] = c.r, keys[p] = c.pair, tags[p] = c.record.number;
            ++L;
        } else if (p + 1 == limit) {
            if (c.r > fit[p]) fit[p] = c.r, keys[p] = c.pair, tags[p] = c.record.number;
        } else {
            // In a full list the shift overwrites the weakest entry; otherwise the last entry
            // moves into the empty slot L and the list grows by one.
            const int last = std::min(L, limit - 1);
            for (int m = last; m > p; --m) fit[m] = fit[m - 1], keys[m] = keys[m - 1], tags[m] = tags[m - 1];
            fit[p] = c.r, keys[p] = c.pair, tags[p] = c.record.number;
            if (L < limit) ++L;
        }
    }
    return std::vector<int>(tags.begin(), tags.begin() + L);
}

// Pools with few body kinds and few fitness levels, so that look-alikes and ties abound.
PoolRecord CrowdedPool(std::uint32_t& seed, int size, int& tag) {
    std::vector<NektoidRecord> neks;
    for (int i = 0; i < size; ++i) {
        const int segments = 1 + static_cast<int>(test::NextRandom(seed) % 3);
        std::vector<int> colors;
        for (int s = 0; s < segments; ++s) colors.push_back(static_cast<int>(test::NextRandom(seed) % 3));
        NektoidRecord n = test::MakeNektoid(tag++, 1u);
        test::SetBody(n, colors);
        // With a single segment this swaps a length with itself and changes nothing, but the draw
        // is still used.
        if (test::NextRandom(seed) % 2) std::swap(n.segments[0].length, n.segments[segments - 1].length);
        n.mealsEaten = static_cast<int>(test::NextRandom(seed) % 4);
        n.alive = test::NextRandom(seed) % 8 ? 1 : 0;
        // Ages are 0, 50 or 100, so some living nektoids are of age 0 and must be left out.
        n.age = static_cast<int>(test::NextRandom(seed) % 3) * 50;
        neks.push_back(n);
    }
    return PoolOf(neks);
}

TEST_F(SuccessfulTest, AgreesWithTheRulesStepByStepOnCrowdedPools) {
    for (const int limit : {1, 3, 8, 40, 2000}) {
        for (std::uint32_t round = 0; round < 4; ++round) {
            SCOPED_TRACE("limit " + std::to_string(limit) + " round " + std::to_string(round));
            // A new folder for each round keeps the files of earlier rounds out of the scan.
            test::TempFolder folder;
            state = AppState();
            std::uint32_t seed = 1000 * static_cast<std::uint32_t>(limit) + round;
            int tag = 0;
            // The first pool is the open one and the other three become p0 to p2, so the order of
            // this vector is the order in which the scan meets them. Together they hold 240
            // nektoids, so a limit of 2000 cannot be reached.
            std::vector<PoolRecord> pools{CrowdedPool(seed, 60, tag)};
            for (int f = 0; f < 3; ++f) {
                pools.push_back(CrowdedPool(seed, 60, tag));
                test::WriteBytes(folder.file("p" + std::to_string(f) + ".vlm"), EncodePool(pools.back()));
            }
            std::vector<Candidate> candidates;
            for (const PoolRecord& pool : pools) {
                // BestFitness, NektoidFitness and BodyKeyPair work on WorkPool, so each pool has
                // to be put there before its candidates are scored.
                state.WorkPool = pool;
                const double best = BestFitness(state);
                for (std::int16_t i = 0; i < pool.nekCount; ++i)
                    candidates.push_back({pool.neks[static_cast<std::size_t>(i)],
                                          static_cast<float>(NektoidFitness(state, i, false) / best),
                                          BodyKeyPair(state, i)});
            }
            const std::vector<int> expected = ReferenceRanking(candidates, limit);
            // Keeps the comparison from passing on two empty lists.
            ASSERT_GT(expected.size(), 0u);
            open(pools[0]);
            GetSuccessfulNektoidsGlobal(state, host, form, random, folder.path().string(), false,
                                        static_cast<std::int16_t>(limit), true, false);
            EXPECT_EQ(Tags(state.GlobalPool), expected);
        }
    }
}

}  // namespace
}  // namespace vmfm
