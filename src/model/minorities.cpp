#include "model/minorities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

namespace vmfm {

namespace {

// A kind: the values of one trait, at most one per segment of a record.
struct Signature {
    int length = 0;
    std::array<std::int32_t, kMaxSegments> values{};
    bool operator==(const Signature& other) const {
        return length == other.length &&
               std::equal(values.begin(), values.begin() + length, other.values.begin());
    }
};

struct SignatureHash {
    std::size_t operator()(const Signature& s) const {
        std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(s.length);
        for (int i = 0; i < s.length; ++i) {
            h ^= static_cast<std::uint32_t>(s.values[static_cast<std::size_t>(i)]);
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};

enum class Trait { SegmentCount, Branching, ColorOrder, Colors };

// The segments a signature walks: the used ones, never more than a record holds.
int usedSegments(const NektoidRecord& n) {
    return std::clamp(n.segmentCount, 0, kMaxSegments);
}

Signature signatureOf(const NektoidRecord& n, Trait trait) {
    Signature s;
    switch (trait) {
        case Trait::SegmentCount:
            s.length = 1;
            s.values[0] = n.segmentCount;
            break;
        case Trait::Branching:
        case Trait::ColorOrder:
            // Runs of equal neighbouring values count once.
            for (int k = 0; k < usedSegments(n); ++k) {
                const SegmentRecord& seg = n.segments[static_cast<std::size_t>(k)];
                const std::int32_t v = trait == Trait::Branching ? seg.branching : seg.color;
                if (s.length == 0 || s.values[static_cast<std::size_t>(s.length - 1)] != v)
                    s.values[static_cast<std::size_t>(s.length++)] = v;
            }
            break;
        case Trait::Colors: {
            std::int32_t set = 0;
            for (int k = 0; k < usedSegments(n); ++k) {
                const std::int32_t c = n.segments[static_cast<std::size_t>(k)].color;
                if (c >= 0 && c <= 9) set |= 1 << c;
            }
            s.length = 1;
            s.values[0] = set;
            break;
        }
    }
    return s;
}

bool moves(const NektoidRecord& n) {
    return std::fabs(n.velocityX) > 4e-5f;
}

// One criterion; returns the population total the next criterion starts from.
long long cullTrait(PoolRecord& pool, std::size_t count, Trait trait, long long total,
                    const MinorityOptions& options, const MinorityMarks& marks) {
    // Kinds of the living nektoids in order of first appearance, with their members in
    // ascending order. The kinds are disjoint, so counting them all up front gives the
    // counts each kind would have when its turn comes.
    std::unordered_map<Signature, std::size_t, SignatureHash> kindOf;
    std::vector<std::vector<std::size_t>> members;
    for (std::size_t k = 0; k < count; ++k) {
        if (pool.neks[k].alive == 0) continue;
        const auto [it, added] = kindOf.try_emplace(signatureOf(pool.neks[k], trait), members.size());
        if (added) members.emplace_back();
        members[it->second].push_back(k);
    }

    const double fairShare = static_cast<double>(total) / static_cast<double>(members.size() + 1);
    long long remaining = total;
    for (const std::vector<std::size_t>& kind : members) {
        if (!(static_cast<double>(kind.size()) + 1.0 < fairShare)) continue;
        for (std::size_t k : kind) {
            NektoidRecord& n = pool.neks[k];
            if (options.killMutants) n.alive = 0;
            if (marks) {
                if (options.selectMutants && options.deSelect)
                    marks(k, MarkChange::Toggle);
                else if (options.selectMutants)
                    marks(k, MarkChange::Set);
                else if (options.deSelect)
                    marks(k, MarkChange::Clear);
            }
            // The running total the next criterion uses: a member that is still alive
            // leaves it, and by the three body-order criteria every member leaves it once
            // more.
            if (n.alive != 0) --remaining;
            if (trait != Trait::SegmentCount) --remaining;
        }
    }
    return remaining;
}

}  // namespace

void FindMinorities(PoolRecord& pool, const MinorityOptions& options, const MinorityMarks& marks) {
    const std::size_t count = std::min(pool.nekUsed(), pool.neks.size());
    long long total = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const NektoidRecord& n = pool.neks[k];
        if (n.alive != 0 && (options.stillbornsCount || moves(n))) ++total;
    }
    const std::pair<bool, Trait> criteria[] = {{options.bySegmentCount, Trait::SegmentCount},
                                               {options.byBranching, Trait::Branching},
                                               {options.byColorOrder, Trait::ColorOrder},
                                               {options.byColors, Trait::Colors}};
    for (const auto& [chosen, trait] : criteria)
        if (chosen) total = cullTrait(pool, count, trait, total, options, marks);
}

void PoolMutants(AppState& state, const MinorityOptions& options, const MinorityMarks& marks) {
    if (options.selectMutants || options.deSelect) {
        // The nektoids examined must be those the list shows; marks made from any other
        // pool would land on the wrong lines.
        try {
            PoolRecord copy = state.GlobalPool;
            state.WorkPool = std::move(copy);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    BusyGuard busy(state);
    FindMinorities(state.WorkPool, options, marks);
}

}  // namespace vmfm
