#pragma once
// Merging the nektoids and/or food bits of a pool file into a pool in memory.

#include <string>

#include "model/appstate.h"
#include "model/modelhost.h"

namespace vmfm {

// What the merge needs from the main window: the Open dialog, the pool archive folder and
// the refresh of the editor lists. The application implements it; tests fake it.
class MergeHost {
public:
    virtual ~MergeHost() = default;
    // The main window's Open dialog; the chosen full path, or "" when cancelled.
    virtual std::string FormLocateSourceFile(const std::string& defaultPath, const std::string& defaultFile,
                                             const std::string& defaultExtension,
                                             const std::string& defaultExtensionDescription,
                                             const std::string& caption) = 0;
    // The text of the pool archive folder field.
    virtual std::string PoolArchiveFolder() = 0;
    // Rebuild the nektoid list and the food list from GlobalPool.
    virtual void FormPopulateSpeciatePoolList() = 0;
    virtual void FormPopulateFoodList() = 0;
    // Before the nektoid list is rebuilt: drops a grouping pass under way, and disables the
    // list when the group criterion "extended species." is chosen, so that it takes no check
    // until the regrouping is over.
    virtual void FormHoldPoolListForGrouping() = 0;
};

// A host for pools built away from the window (the series while busyFlag is set, benchmarks):
// no dialog, no folder, nothing to refresh.
class NoListsHost : public MergeHost {
public:
    std::string FormLocateSourceFile(const std::string&, const std::string&, const std::string&,
                                     const std::string&, const std::string&) override {
        return {};
    }
    std::string PoolArchiveFolder() override { return {}; }
    void FormPopulateSpeciatePoolList() override {}
    void FormPopulateFoodList() override {}
    void FormHoldPoolListForGrouping() override {}
};

// Most nektoids and most food bits a merged pool holds.
constexpr int kMergeCap = 2000;

// Adds the nektoids (mergeNektoids) and/or food bits (mergeFood) of the pool file fileSpec
// to GlobalPool (globalPool) or WorkPool. The pool's own items stay in front, both merged
// kinds are capped at kMergeCap and every nektoid is renumbered to its place. An empty
// fileSpec asks for the file. WorkPool is kept in BackupPool and, after a merge into
// GlobalPool, put back. A file that cannot be read ends the merge with nothing merged; where
// the merge asked for the file, a name with no regular file behind it is reported.
void MergePool(AppState& state, ModelHost& host, MergeHost& form, bool mergeNektoids, bool mergeFood,
               const std::string& fileSpec, bool globalPool);

}  // namespace vmfm
