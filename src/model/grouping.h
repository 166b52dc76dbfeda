#pragma once
// Chained species grouping of a list of gene sequences, run in time slices: every entry joins
// the group of the first earlier entry whose genes are similar enough, otherwise it opens a
// new group. One engine per list; the list itself is reached through GroupingList, so that
// the pool nektoid list and the DNA-file list share the algorithm.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/genes.h"
#include "model/records.h"

namespace vmfm {

class PackedGenes;

// The patience notice shown while a slow extended-species grouping runs.
extern const std::string kGroupingPatienceNotice;

// What a pass needs from its list. Entry k is item k of the list. A missing entry or item
// is reported by throwing (any std::exception); the engine then starts the pass over.
class GroupingList {
public:
    virtual ~GroupingList() = default;
    // Number of entries now (fixes the last entry when a pass starts).
    virtual int entryCount() const = 0;
    // The genes of entry k; valid until the slice returns.
    virtual const GeneSequence& genes(int k) const = 0;
    // The group number kept in item k (-1 before grouping).
    virtual int group(int k) const = 0;
    virtual void setGroup(int k, int group) = 0;
    // The list's own conditions for the patience notice (its criterion box, hint time).
    virtual bool noticeWanted() = 0;
    // Disables and shows the list and shows the notice window, without waiting.
    virtual void showNotice(const std::string& text) = 0;
    // Rewriting the lines with their group numbers: begin (list hidden, progress bar up),
    // line i of 0 .. last, end (progress bar down, list shown). end also runs when a line failed.
    virtual void beginRewrite(int last) = 0;
    virtual void rewriteLine(int i, int highest, int last) = 0;
    virtual void endRewrite() = 0;
    virtual void enableList() = 0;
};

// The shared values a slice reads and changes.
struct GroupingSlice {
    bool& busyFlag;
    bool& request;         // the list's pending-grouping flag
    float threshold;       // percent
    int geneCompareLimit;  // leading genes compared
};

class GroupingEngine {
public:
    using ClockFn = std::function<float()>;  // seconds since midnight
    using SimilarFn = bool (*)(const GeneSequence&, const GeneSequence&, float, int);

    static constexpr float kSliceSeconds = 2.0f;

    // Without `similar` the engine compares many pairs at a time with the answers of
    // GenesSimilar; with it, pair by pair through that function (tests, benchmarks).
    explicit GroupingEngine(ClockFn clock, SimilarFn similar = nullptr);
    ~GroupingEngine();
    GroupingEngine(const GroupingEngine&) = delete;
    GroupingEngine& operator=(const GroupingEngine&) = delete;

    // Runs one slice of at most about kSliceSeconds.
    void runSlice(GroupingList& list, const GroupingSlice& slice);
    // Drops a pass under way, for a list whose entries were all replaced or added to: the next
    // slice with the request set starts a pass from entry 0 over the entries as they are then.
    void startAfresh() { inProgress_ = false; }

    bool inProgress() const { return inProgress_; }
    int nextEntry() const { return i_; }
    int lastEntry() const { return last_; }
    int highestGroup() const { return highest_; }
    bool noticeShown() const { return noticeShown_; }
    int noticeFactor() const { return noticeFactor_; }

private:
    using Share = GeneShare;
    static Share shareNeeded(float pct, int geneCompareLimit);
    int firstSimilar(int i, const GroupingSlice& slice);
    float elapsed(float since) const;
    void startOver(int count);

    ClockFn clock_;
    SimilarFn similar_;

    bool inProgress_ = false;
    int i_ = 0;          // next entry to group
    int startI_ = 0;     // i_ when the slice began
    int last_ = 0;       // count - 1, fixed when the pass starts
    int highest_ = 0;    // highest group given out in this pass
    int candidate_ = 0;  // the group being given to entry i_
    bool found_ = false;
    float sliceStart_ = 0;
    bool noticeShown_ = false;
    int noticeFactor_ = 0;  // never reset: each later notice comes rarer

    std::vector<const GeneSequence*> genes_;  // this slice's view of the entries
    std::unique_ptr<PackedGenes> packed_;     // their compared genes, packed for the kernels
    bool packedValid_ = false;
    Share share_;
    int batchBegin_ = 0;
    std::vector<int> batch_;  // first similar earlier entry of entries batchBegin_ ...
};

}  // namespace vmfm
