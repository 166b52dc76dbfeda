#include "model/successful.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/bodykeys.h"
#include "model/fitness.h"
#include "model/numbers.h"
#include "model/paths.h"
#include "model/poolfile.h"

namespace vmfm {

namespace {

const std::string kScanTitle = "Velmorra File Manager - Load Nektoid Files";

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithVlm(const std::string& name) {
    static constexpr std::string_view kExt = ".vlm";
    if (name.size() < kExt.size()) return false;
    for (std::size_t i = 0; i < kExt.size(); ++i)
        if (LowerAscii(name[name.size() - kExt.size() + i]) != kExt[i]) return false;
    return true;
}

// Letter case ignored first, then exact order, so that the order is total.
bool NameBefore(const std::string& a, const std::string& b) {
    const auto lowerLess = [](char x, char y) {
        return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess)) return false;
    return a < b;
}

// The pool files of folder ("*.vlm" in any letter case), in name order as the platform's
// listings give them. Listed here rather than by the caller because the failure needs its
// reason, which the platform listing does not report.
bool ListPoolFiles(const std::string& folder, std::vector<std::string>& names, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path() : fs::path(folder), ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (EndsWithVlm(name)) names.push_back(std::move(name));
    }
    if (ec) {
        why = ec.message();
        names.clear();
        return false;
    }
    std::sort(names.begin(), names.end(), NameBefore);
    return true;
}

// Slots by key, where each slot's key is kept in keys (detailed or profile keys by slot):
// open addressing with linear probing in a table of at least twice as many places as
// slots, deletion by moving later entries back, so that no allocation happens per key.
class KeyIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    KeyIndex(const std::vector<std::string>& keys, std::size_t slots) : keys_(keys) {
        std::size_t room = 16;
        while (room < 2 * slots) room *= 2;
        places_.assign(room, Place{0, kNone});
        mask_ = room - 1;
    }

    std::size_t find(std::string_view key) const {
        const std::size_t hash = Hash(key);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Place& place = places_[at];
            if (place.slot == kNone) return kNone;
            if (place.hash == hash && keys_[place.slot] == key) return place.slot;
        }
    }
    // Adds slot under its key, which no other slot has.
    void add(std::size_t slot) {
        const std::size_t hash = Hash(keys_[slot]);
        std::size_t at = hash & mask_;
        while (places_[at].slot != kNone) at = (at + 1) & mask_;
        places_[at] = Place{hash, slot};
    }
    // Removes slot, looked up by the key it still holds.
    void remove(std::size_t slot) {
        std::size_t at = Hash(keys_[slot]) & mask_;
        while (places_[at].slot != slot) at = (at + 1) & mask_;
        // Move back every later entry of the run that may stand in the gap.
        for (std::size_t next = (at + 1) & mask_; places_[next].slot != kNone; next = (next + 1) & mask_) {
            const std::size_t home = places_[next].hash & mask_;
            if (((next - home) & mask_) >= ((next - at) & mask_)) {
                places_[at] = places_[next];
                at = next;
            }
        }
        places_[at].slot = kNone;
    }

private:
    struct Place {
        std::size_t hash;
        std::size_t slot;
    };
    static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    const std::vector<std::string>& keys_;
    std::vector<Place> places_;
    std::size_t mask_ = 0;
};

// The ranked list: records in slots of SuccessPools[0] (at most limit + 1 of them, so a
// newcomer has room before the last entry falls off), the order and fitness by rank beside
// them. No two entries are look-alikes (every insertion removes or replaces the newcomer's
// look-alikes), so each detailed key and each profile key names at most one entry: a
// candidate has at most two look-alikes, found by key instead of by a pass over the list.
class RankedList {
public:
    RankedList(PoolRecord& store, int limit)
        : store_(store),
          limit_(static_cast<std::size_t>(limit)),
          byDetailed_(detailed_, limit_ + 1),
          byProfile_(profile_, limit_ + 1) {
        // Slots are made as the list grows: a list of 200 never touches room for 2,001.
        store_.neks.clear();
        store_.neks.reserve(limit_ + 1);
        order_.reserve(limit_ + 1);
        fitness_.reserve(limit_ + 1);
    }

    // False when a candidate of relative fitness r is skipped whatever its keys: a full list
    // keeps its last entry against an equal or weaker newcomer, and any look-alike in it is
    // at least as fit as that entry. Spares the keys of nearly every candidate once the list
    // is full.
    bool mayEnter(float r) const { return r > 0 && (order_.size() < limit_ || r > fitness_.back()); }

    // The entry with this detailed key, or kNone.
    std::size_t withDetailed(std::string_view detailed) const { return byDetailed_.find(detailed); }

    // True when that entry is as fit as r or fitter: the candidate's first look-alike is
    // then at least as fit too, and the candidate is skipped whatever its profile key.
    bool keeps(std::size_t slot, float r) const { return slot != kNone && !(r > slotFitness_[slot]); }

    // The pool whose nektoids are ranked next: their records are copied into the list when
    // the pool is done, so that a slot taken over several times within one pool is copied
    // once.
    void beginPool(const PoolRecord& pool) { source_ = &pool; }
    void endPool() {
        for (const std::size_t slot : order_)
            if (pending_[slot] != kNone) store_.neks[slot] = source_->neks[pending_[slot]];
        std::fill(pending_.begin(), pending_.end(), kNone);
        source_ = nullptr;
    }

    // Ranks nektoid index of the pool being ranked by the two lines of its key pair (keys
    // hold no line breaks, so two pairs share a line when their detailed or their profile
    // keys are equal); byD is withDetailed(detailed).
    void rank(std::size_t index, float r, std::size_t byD, std::string_view detailed,
              std::string_view profile) {
        if (!(r > 0)) return;
        const std::size_t byP = byProfile_.find(profile);
        if (byD == kNone && byP == kNone) {
            insert(index, r, detailed, profile);
            return;
        }
        const std::size_t posD = byD == kNone ? kNone : positionOf(byD);
        const std::size_t posP = byP == kNone ? kNone : positionOf(byP);
        const std::size_t p = std::min(posD, posP);
        if (!(r > fitness_[p])) return;  // an as fit or fitter look-alike stays

        const std::size_t slot = order_[p];
        // The other look-alike lies further down and goes; first, so that its keys (one of
        // them c's) leave the index before c's enter it.
        const std::size_t other = slot == byD ? byP : byD;
        if (other != kNone && other != slot) removeAt(positionOf(other));
        forget(slot);
        fill(slot, index, r, detailed, profile);
        fitness_[p] = r;
        // Up past every weaker entry; ties stay above.
        const auto q =
            std::partition_point(fitness_.begin(), fitness_.begin() + static_cast<std::ptrdiff_t>(p),
                                 [r](float f) { return f >= r; }) -
            fitness_.begin();
        std::rotate(order_.begin() + q, order_.begin() + static_cast<std::ptrdiff_t>(p),
                    order_.begin() + static_cast<std::ptrdiff_t>(p) + 1);
        std::rotate(fitness_.begin() + q, fitness_.begin() + static_cast<std::ptrdiff_t>(p),
                    fitness_.begin() + static_cast<std::ptrdiff_t>(p) + 1);
    }

    // Puts the list's records in rank order into SuccessPools[0].
    void finish() {
        std::vector<NektoidRecord> ranked;
        ranked.reserve(order_.size());
        for (const std::size_t slot : order_) ranked.push_back(store_.neks[slot]);
        store_.neks = std::move(ranked);
        store_.nekCount = static_cast<std::int32_t>(store_.neks.size());
    }

    static constexpr std::size_t kNone = KeyIndex::kNone;

private:
    // Where slot stands: among the entries as fit as it, found by halving (fitness never
    // increases down the list), then one by one through the ties.
    std::size_t positionOf(std::size_t slot) const {
        const float f = slotFitness_[slot];
        auto at = std::partition_point(fitness_.begin(), fitness_.end(), [f](float g) { return g > f; });
        while (order_[static_cast<std::size_t>(at - fitness_.begin())] != slot) ++at;
        return static_cast<std::size_t>(at - fitness_.begin());
    }

    std::size_t newSlot() {
        if (!free_.empty()) {
            const std::size_t slot = free_.back();
            free_.pop_back();
            return slot;
        }
        store_.neks.emplace_back();
        pending_.push_back(kNone);
        slotFitness_.emplace_back();
        detailed_.emplace_back();
        profile_.emplace_back();
        return store_.neks.size() - 1;
    }
    void fill(std::size_t slot, std::size_t index, float r, std::string_view detailed,
              std::string_view profile) {
        pending_[slot] = index;
        slotFitness_[slot] = r;
        detailed_[slot] = detailed;
        profile_[slot] = profile;
        byDetailed_.add(slot);
        byProfile_.add(slot);
    }
    void forget(std::size_t slot) {
        byDetailed_.remove(slot);
        byProfile_.remove(slot);
    }
    void removeAt(std::size_t pos) {
        const std::size_t slot = order_[pos];
        forget(slot);
        pending_[slot] = kNone;
        free_.push_back(slot);
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(pos));
        fitness_.erase(fitness_.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    void insert(std::size_t index, float r, std::string_view detailed, std::string_view profile) {
        // After every entry at least as fit; an entry exactly as fit stays and c is skipped.
        const auto p =
            std::partition_point(fitness_.begin(), fitness_.end(), [r](float f) { return f >= r; }) -
            fitness_.begin();
        if (p > 0 && fitness_[static_cast<std::size_t>(p) - 1] == r) return;
        if (static_cast<std::size_t>(p) >= limit_) return;  // a full list of fitter entries
        const std::size_t slot = newSlot();
        fill(slot, index, r, detailed, profile);
        order_.insert(order_.begin() + p, slot);
        fitness_.insert(fitness_.begin() + p, r);
        if (order_.size() > limit_) removeAt(order_.size() - 1);
    }

    PoolRecord& store_;
    std::size_t limit_;
    std::vector<std::size_t> order_;  // slots by rank
    std::vector<float> fitness_;      // by rank, never increasing
    const PoolRecord* source_ = nullptr;
    std::vector<std::size_t> pending_;             // by slot: nektoid of source_ not yet copied
    std::vector<float> slotFitness_;               // by slot
    std::vector<std::string> detailed_, profile_;  // by slot
    std::vector<std::size_t> free_;
    KeyIndex byDetailed_, byProfile_;  // over detailed_ and profile_
};

// Nektoids ranked between two calls of the progress callback: a few milliseconds' work.
constexpr std::size_t kRankedPerProgress = 128;

// Ranks every nektoid of WorkPool; tick is called now and then.
template <typename Tick>
void RankWorkPool(const AppState& state, RankedList& list, const Tick& tick) {
    const double best = BestFitness(state);
    std::string detailed, profile;
    const std::size_t n =
        std::min({state.WorkPool.nekUsed(), state.WorkPool.neks.size(), std::size_t{32767}});
    list.beginPool(state.WorkPool);
    for (std::size_t i = 0; i < n; ++i) {
        if (i % kRankedPerProgress == kRankedPerProgress - 1) tick();
        if (i + 8 < n) PrefetchState(state.WorkPool.neks[i + 8]);
        const auto index = static_cast<std::int16_t>(i);
        const float r = StoreF32(static_cast<double>(NektoidFitness(state, index, false)) / best);
        // The two lines of BodyKeyPair, the second only when the first leaves a chance.
        if (!list.mayEnter(r)) continue;
        BodyKeyInto(detailed, state, index, false, false);
        const std::size_t byD = list.withDetailed(detailed);
        if (list.keeps(byD, r)) continue;
        BodyKeyInto(profile, state, index, false, true);
        list.rank(i, r, byD, detailed, profile);
    }
    list.endPool();
}

// A copy of pool but for its nektoids, which the ranking replaces anyway (a member added
// to the record and missed here is a -Wmissing-field-initializers warning).
PoolRecord WithoutNektoids(const PoolRecord& pool) {
    return PoolRecord{pool.header, pool.nekCount, {}, pool.foodCount, pool.food, pool.trailer};
}

int ListLimit(std::int16_t count, bool randomDraw) {
    if (randomDraw) return kSuccessLimit;
    const double n = std::fabs(MinNonZero(kSuccessLimit, count));
    return static_cast<int>(std::min<double>(n, kSuccessLimit));
}

}  // namespace

void GetSuccessfulNektoids(AppState& state, ModelHost& host, MergeHost& form, RandomSource& random,
                           const std::string& folder, bool openPoolOnly, std::int16_t count,
                           bool /*favourBest*/, bool randomDraw, bool globalPool) {
    const int limit = ListLimit(count, randomDraw);
    if (globalPool) state.WorkPool = state.GlobalPool;
    // Kept for a failed scan; with globalPool, GlobalPool holds the same pool.
    std::optional<PoolRecord> workBefore;
    if (!globalPool) workBefore = state.WorkPool;
    state.SuccessPools = {};

    // Without an open pool the built-in default pool is the template.
    state.SuccessPools[0] = WithoutNektoids(state.poolLoaded ? state.WorkPool : state.DefaultPool);
    RankedList list(state.SuccessPools[0], limit);

    try {
        // The scan lets events through (its host shows the progress); meanwhile no handler
        // may start other work on the pools.
        const BusyGuard busy(state);
        std::size_t done = 0, total = 0;
        const auto tick = [&] { host.progress(done, total); };
        if (state.poolLoaded) RankWorkPool(state, list, tick);
        if (!openPoolOnly) {
            std::vector<std::string> names;
            std::string why;
            if (!ListPoolFiles(folder, names, why))
                host.showMessage("Error opening " + folder + ", error: " + why, kScanTitle);
            ModelWait wait(host);
            total = names.size();
            for (; done < names.size(); ++done) {
                tick();
                // A file that cannot be read has shown why; ranking what it left in WorkPool
                // would count the previous pool (or half a pool) again. An 8 MB pool on a slow
                // disk or share takes a while: progress is reported after every chunk read.
                if (!ReadPoolFile(
                        state, host, JoinPath(folder, names[done]), false, [&](std::size_t) { tick(); },
                        VersionMessage::NamingFile))
                    continue;
                RankWorkPool(state, list, tick);
            }
            tick();
        }
        list.finish();
    } catch (const std::exception& e) {
        // Nothing changes: the open pool and its lists stay as they were.
        state.WorkPool = globalPool ? state.GlobalPool : *workBefore;
        state.SuccessPools = {};
        host.showMessage("Error reading " + folder + ", error: " + e.what(), kScanTitle);
        return;
    }

    state.poolLoaded = true;
    state.openPoolModified = true;
    const PoolRecord& ranked = state.SuccessPools[0];
    if (!randomDraw) {
        state.WorkPool = ranked;
    } else {
        // The weaker end is drawn more often, as u1 * u2 is small more often than large.
        PoolRecord& pool = state.WorkPool;
        pool = WithoutNektoids(ranked);
        const std::size_t length = ranked.neks.size();
        const int wanted = length == 0 ? 0 : std::clamp<int>(count, 0, kSuccessLimit);
        pool.neks.reserve(static_cast<std::size_t>(wanted));
        for (int k = 0; k < wanted; ++k) {
            const double u1 = random.next();
            const double u2 = random.next();
            const auto d = std::min(
                static_cast<std::size_t>(std::floor(u1 * u2 * static_cast<double>(length))), length - 1);
            pool.neks.push_back(ranked.neks[length - 1 - d]);
        }
        pool.nekCount = wanted;
    }
    if (globalPool) state.GlobalPool = state.WorkPool;

    if (state.busyFlag) return;
    form.FormHoldPoolListForGrouping();
    form.FormPopulateSpeciatePoolList();
    form.FormPopulateFoodList();
    state.poolSpeciationPending = true;
    state.poolLoaded = true;
    state.openPoolPath.clear();
}

void GetSuccessfulNektoidsGlobal(AppState& state, ModelHost& host, MergeHost& form, RandomSource& random,
                                 const std::string& folder, bool openPoolOnly, std::int16_t count,
                                 bool favourBest, bool randomDraw) {
    GetSuccessfulNektoids(state, host, form, random, folder, openPoolOnly, count, favourBest, randomDraw,
                          true);
}

}  // namespace vmfm
