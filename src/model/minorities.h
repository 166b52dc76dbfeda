#pragma once
// Minority detection: finds the kinds of nektoid that are rarer than their fair share among
// the living nektoids of WorkPool, by up to four body traits in turn (number of segments,
// branching order, colour order, set of colours), and kills, marks or unmarks their members.
//
// The series loop calls it after each run to cull the minorities of the pool Velmorra saved:
//
//     PoolMutants(state, {.killMutants = true,
//                         .selectMutants = false,
//                         .stillbornsCount = !mNoStill->isChecked(),
//                         .bySegmentCount = mSeriesNoMutantsBySegmentCount->isChecked(),
//                         .byBranching = mSeriesNoMutantsByBranching->isChecked(),
//                         .byColorOrder = mSeriesNoMutantsByColorOrder->isChecked(),
//                         .byColors = mSeriesNoMutantsByColors->isChecked(),
//                         .deSelect = false});
//
// With no marks and neither selectMutants nor deSelect, only `alive` fields of WorkPool
// change (members of a minority become 0; nothing is removed or reordered), GlobalPool is
// not touched and busyFlag is the same afterwards; the caller removes the dead afterwards.
// The pool editor's menu items mark the list through PoolEditor's wrapper
// (pooledit/selectmenu.h), which passes the marks.

#include <cstddef>
#include <functional>

#include "model/appstate.h"

namespace vmfm {

struct MinorityOptions {
    bool killMutants = true;      // members of a minority get alive = 0 in WorkPool
    bool selectMutants = false;   // members get a check mark (toggled together with deSelect)
    bool stillbornsCount = true;  // motionless nektoids count towards the population total
    bool bySegmentCount = true;
    bool byBranching = true;
    bool byColorOrder = true;
    bool byColors = true;
    bool deSelect = false;  // members lose their check mark
};

enum class MarkChange { Set, Clear, Toggle };

// Called for each member k of a minority (k indexes WorkPool, which then mirrors the list).
using MinorityMarks = std::function<void(std::size_t k, MarkChange change)>;

// The detection on one pool: kills in `pool` with killMutants, and reports marks through
// `marks` (which may be empty) with selectMutants or deSelect.
void FindMinorities(PoolRecord& pool, const MinorityOptions& options, const MinorityMarks& marks = {});

// The whole procedure: when selectMutants or deSelect is set, WorkPool first becomes a copy
// of GlobalPool (the pool the list shows; if that copy cannot be made nothing is marked);
// then FindMinorities on WorkPool with busyFlag set, which is put back afterwards.
void PoolMutants(AppState& state, const MinorityOptions& options = {}, const MinorityMarks& marks = {});

}  // namespace vmfm
