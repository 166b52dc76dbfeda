#include "model/grouping.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "model/genekernels.h"
#include "model/genes.h"
#include "model/numbers.h"

namespace vmfm {

const std::string kGroupingPatienceNotice =
    "Please be patient. Extended species grouping may take several minutes on larger velmorras.\n\n"
    "An extended species is any group of entities within a velmorra each of which is genetically compatible "
    "with at least one other member of the group. "
    "Genetic comparisons are being done between all possible pairs of nektoids to see if their genetic code "
    "sequences are close enough to identical to be within the selected species boundary threshold.";

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr int kSearchBatch = 64;  // entries searched together, so that the earlier ones stay cached

}  // namespace

// The rule of GenesSimilar: n leading genes of which t must agree; a negative percentage
// counts as 100 + pct.
GroupingEngine::Share GroupingEngine::shareNeeded(float pct, int geneCompareLimit) {
    return GenesSimilarShare(pct, geneCompareLimit);
}

GroupingEngine::GroupingEngine(ClockFn clock, SimilarFn similar)
    : clock_(std::move(clock)), similar_(similar), packed_(std::make_unique<PackedGenes>()) {}

GroupingEngine::~GroupingEngine() = default;

// The first earlier entry similar to entry i, or -1. Entries are searched a batch at a
// time; the engine still looks at the clock between entries.
int GroupingEngine::firstSimilar(int i, const GroupingSlice& slice) {
    if (similar_) {
        const GeneSequence& mine = *genes_[static_cast<std::size_t>(i)];
        for (int j = 0; j < i; ++j)
            if (similar_(mine, *genes_[static_cast<std::size_t>(j)], slice.threshold, slice.geneCompareLimit))
                return j;
        return -1;
    }
    if (share_.t <= 0) return i > 0 ? 0 : -1;
    if (share_.t > share_.n) return -1;
    if (i < batchBegin_ || i >= batchBegin_ + static_cast<int>(batch_.size())) {
        if (!packedValid_) {
            packed_->assign(genes_, share_.n);
            packedValid_ = true;
        }
        batchBegin_ = i;
        batch_.resize(static_cast<std::size_t>(std::min(kSearchBatch, static_cast<int>(genes_.size()) - i)));
        FirstAgreeing(*packed_, i, i + static_cast<int>(batch_.size()), static_cast<int>(share_.t),
                      batch_.data());
    }
    return batch_[static_cast<std::size_t>(i - batchBegin_)];
}

// Seconds since `since` as a 32-bit float; a slice that runs over midnight still ends.
float GroupingEngine::elapsed(float since) const {
    double d = static_cast<double>(clock_()) - static_cast<double>(since);
    if (d < 0) d += kSecondsPerDay;
    return static_cast<float>(d);
}

void GroupingEngine::startOver(int count) {
    noticeShown_ = false;
    last_ = count - 1;
    highest_ = -1;
    i_ = 0;
    inProgress_ = true;
}

void GroupingEngine::runSlice(GroupingList& list, const GroupingSlice& slice) {
    if (slice.busyFlag) return;
    sliceStart_ = clock_();
    bool rewriting = false;
    try {
        if (!inProgress_ && slice.request) startOver(list.entryCount());
        startI_ = i_;

        // A pass that was ended keeps its position but is not continued.
        if (inProgress_) {
            genes_.clear();
            const int available = std::min(list.entryCount(), last_ + 1);
            for (int k = 0; k < available; ++k) genes_.push_back(&list.genes(k));
            share_ = shareNeeded(slice.threshold, slice.geneCompareLimit);
            packedValid_ = false;
            batch_.clear();
            // The time is looked at between entries only: one entry's search always completes.
            while (i_ <= last_ && elapsed(sliceStart_) < kSliceSeconds) {
                if (i_ >= static_cast<int>(genes_.size())) throw std::out_of_range("grouping entry");
                found_ = false;
                candidate_ = highest_ + 1;
                const int j = firstSimilar(i_, slice);
                if (j >= 0) {
                    candidate_ = list.group(j);
                    found_ = true;
                }
                if (candidate_ > highest_) highest_ = candidate_;
                list.setGroup(i_, candidate_);
                ++i_;
            }
        }

        // Patience notice when this slice got through less than a small share of the list.
        if (i_ - startI_ < last_ / (noticeFactor_ + 10) && !noticeShown_ && slice.request &&
            list.noticeWanted()) {
            noticeShown_ = true;
            if (noticeFactor_ < 200) noticeFactor_ *= 2;
            if (noticeFactor_ < 1) noticeFactor_ = 16;
            list.showNotice(kGroupingPatienceNotice);
        }

        // Out of time: the pass goes on with the next slice. A pass whose request was
        // withdrawn ends below instead, so that it is never resumed with other settings.
        if (slice.request && elapsed(sliceStart_) > kSliceSeconds) return;

        if (i_ > last_ && slice.request) {
            rewriting = true;
            list.beginRewrite(last_);
            slice.busyFlag = true;
            for (int k = 0; k <= last_; ++k) list.rewriteLine(k, highest_, last_);
            rewriting = false;
            list.endRewrite();
            candidate_ = -1;
            slice.busyFlag = false;
            highest_ = -1;
        }
        if (i_ > last_ || !slice.request) {
            list.enableList();
            inProgress_ = false;
            slice.request = false;
        }
    } catch (const std::exception&) {
        // A list that no longer matches its entries: start the pass over; the request
        // flag stays as it was.
        if (rewriting) {
            try {
                list.endRewrite();
            } catch (const std::exception&) {
            }
        }
        int count = 0;
        try {
            count = list.entryCount();
        } catch (const std::exception&) {
        }
        startOver(count);
        slice.busyFlag = false;
    }
}

}  // namespace vmfm
