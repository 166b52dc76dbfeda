#include "model/successful.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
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

// The ranked list: records in slots of SuccessPools[0] (limit + 1 of them, so a newcomer has
// room before the last entry falls off), the order and fitness by rank beside them. No two
// entries are look-alikes (every insertion removes or replaces the newcomer's look-alikes),
// so each detailed key and each profile key names at most one entry: a candidate has at
// most two look-alikes, found by key instead of by a pass over the list.
class RankedList {
public:
    RankedList(PoolRecord& store, int limit) : store_(store), limit_(static_cast<std::size_t>(limit)) {
        store_.neks.assign(limit_ + 1, NektoidRecord{});
        detailed_.resize(limit_ + 1);
        profile_.resize(limit_ + 1);
        for (std::size_t s = limit_ + 1; s-- > 0;) free_.push_back(s);
        order_.reserve(limit_ + 1);
        fitness_.reserve(limit_ + 1);
        byDetailed_.reserve(2 * (limit_ + 1));
        byProfile_.reserve(2 * (limit_ + 1));
    }

    void rank(const NektoidRecord& record, float r, const std::string& pair) {
        if (!(r > 0)) return;
        // A key pair is exactly two lines (keys hold no line breaks), so sharing a line means
        // an equal detailed key or an equal profile key.
        const std::size_t cut = pair.find("\r\n");
        const std::string_view detailed = std::string_view(pair).substr(0, cut);
        const std::string_view profile =
            cut == std::string::npos ? std::string_view() : std::string_view(pair).substr(cut + 2);

        const std::size_t byD = slotOf(byDetailed_, detailed);
        const std::size_t byP = slotOf(byProfile_, profile);
        if (byD == kNone && byP == kNone) {
            insert(record, r, detailed, profile);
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
        fill(slot, record, detailed, profile);
        fitness_[p] = r;
        // Up past every weaker entry; ties stay above.
        const std::size_t q = static_cast<std::size_t>(
            std::partition_point(fitness_.begin(), fitness_.begin() + static_cast<std::ptrdiff_t>(p),
                                 [r](float f) { return f >= r; }) -
            fitness_.begin());
        std::rotate(order_.begin() + static_cast<std::ptrdiff_t>(q),
                    order_.begin() + static_cast<std::ptrdiff_t>(p),
                    order_.begin() + static_cast<std::ptrdiff_t>(p) + 1);
        std::rotate(fitness_.begin() + static_cast<std::ptrdiff_t>(q),
                    fitness_.begin() + static_cast<std::ptrdiff_t>(p),
                    fitness_.begin() + static_cast<std::ptrdiff_t>(p) + 1);
    }

    std::size_t size() const { return order_.size(); }

    // Puts the list's records in rank order into SuccessPools[0] and gives them back.
    void finish() {
        std::vector<NektoidRecord> ranked;
        ranked.reserve(order_.size());
        for (const std::size_t slot : order_) ranked.push_back(store_.neks[slot]);
        store_.neks = std::move(ranked);
        store_.nekCount = static_cast<std::int32_t>(store_.neks.size());
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    using KeyIndex = std::unordered_map<std::string, std::size_t>;

    static std::size_t slotOf(const KeyIndex& index, std::string_view key) {
        const auto found = index.find(std::string(key));
        return found == index.end() ? kNone : found->second;
    }
    std::size_t positionOf(std::size_t slot) const {
        return static_cast<std::size_t>(std::find(order_.begin(), order_.end(), slot) - order_.begin());
    }

    void fill(std::size_t slot, const NektoidRecord& record, std::string_view detailed,
              std::string_view profile) {
        store_.neks[slot] = record;
        detailed_[slot] = std::string(detailed);
        profile_[slot] = std::string(profile);
        byDetailed_[detailed_[slot]] = slot;
        byProfile_[profile_[slot]] = slot;
    }
    void forget(std::size_t slot) {
        byDetailed_.erase(detailed_[slot]);
        byProfile_.erase(profile_[slot]);
    }
    void removeAt(std::size_t pos) {
        const std::size_t slot = order_[pos];
        forget(slot);
        free_.push_back(slot);
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(pos));
        fitness_.erase(fitness_.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    void insert(const NektoidRecord& record, float r, std::string_view detailed, std::string_view profile) {
        // After every entry at least as fit; an entry exactly as fit stays and c is skipped.
        const std::size_t p = static_cast<std::size_t>(
            std::partition_point(fitness_.begin(), fitness_.end(), [r](float f) { return f >= r; }) -
            fitness_.begin());
        if (p > 0 && fitness_[p - 1] == r) return;
        if (p >= limit_) return;  // a full list of fitter entries
        const std::size_t slot = free_.back();
        free_.pop_back();
        fill(slot, record, detailed, profile);
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(p), slot);
        fitness_.insert(fitness_.begin() + static_cast<std::ptrdiff_t>(p), r);
        if (order_.size() > limit_) removeAt(order_.size() - 1);
    }

    PoolRecord& store_;
    std::size_t limit_;
    std::vector<std::size_t> order_;               // slots by rank
    std::vector<float> fitness_;                   // by rank, never increasing
    std::vector<std::string> detailed_, profile_;  // by slot
    std::vector<std::size_t> free_;
    KeyIndex byDetailed_, byProfile_;
};

// Ranks every nektoid of WorkPool.
void RankWorkPool(const AppState& state, RankedList& list) {
    const double best = BestFitness(state);
    const std::size_t n =
        std::min({state.WorkPool.nekUsed(), state.WorkPool.neks.size(), std::size_t{32767}});
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::int16_t>(i);
        const float r = StoreF32(static_cast<double>(NektoidFitness(state, index, false)) / best);
        if (!(r > 0)) continue;  // spares the key pair of a nektoid that cannot take part
        list.rank(state.WorkPool.neks[i], r, BodyKeyPair(state, index));
    }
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
    const PoolRecord workBefore = state.WorkPool;
    state.SuccessPools = {};

    // Without an open pool the built-in default pool is the template.
    state.SuccessPools[0] = state.poolLoaded ? state.WorkPool : state.DefaultPool;
    RankedList list(state.SuccessPools[0], limit);

    try {
        if (state.poolLoaded) RankWorkPool(state, list);
        if (!openPoolOnly) {
            std::vector<std::string> names;
            std::string why;
            if (!ListPoolFiles(folder, names, why))
                host.showMessage("Error opening " + folder + ", error: " + why, kScanTitle);
            ModelWait wait(host);
            for (const std::string& name : names) {
                // A file that cannot be read has shown why; ranking what it left in WorkPool
                // would count the previous pool (or half a pool) again.
                if (!ReadPoolFile(state, host, JoinPath(folder, name), false)) continue;
                RankWorkPool(state, list);
            }
        }
        list.finish();
    } catch (const std::exception& e) {
        // Nothing changes: the open pool and its lists stay as they were.
        state.WorkPool = workBefore;
        state.SuccessPools = {};
        host.showMessage("Error reading " + folder + ", error: " + e.what(), kScanTitle);
        return;
    }

    state.poolLoaded = true;
    state.openPoolModified = true;
    state.WorkPool = state.SuccessPools[0];
    PoolRecord& pool = state.WorkPool;
    if (randomDraw) {
        // The weaker end is drawn more often, as u1 * u2 is small more often than large.
        const std::size_t length = state.SuccessPools[0].neks.size();
        const int wanted = length == 0 ? 0 : std::clamp<int>(count, 0, kSuccessLimit);
        pool.neks.clear();
        pool.neks.reserve(static_cast<std::size_t>(wanted));
        for (int k = 0; k < wanted; ++k) {
            const double u1 = random.next();
            const double u2 = random.next();
            const auto d = std::min(
                static_cast<std::size_t>(std::floor(u1 * u2 * static_cast<double>(length))), length - 1);
            pool.neks.push_back(state.SuccessPools[0].neks[length - 1 - d]);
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
