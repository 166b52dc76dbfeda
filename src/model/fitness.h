#pragma once
// Success scores of the nektoids in the work pool. Every step is rounded to a 32-bit float
// when stored, so equal data always gives the same float and rankings tie as expected.

#include <cstdint>

#include "model/appstate.h"

namespace vmfm {

// Score of the nektoid at index (0 .. nekCount - 1 of WorkPool, checked by the caller).
// penalise is accepted for the callers' sake and has no effect. Never negative.
float NektoidFitness(const AppState& state, std::int16_t index, bool penalise);

// Asks the processor to fetch the fields the scores read, ahead of a pass over many
// records (each record of 4,016 bytes lies on a page of its own, out of the prefetcher's
// reach).
void PrefetchState(const NektoidRecord& n);

// Reference score of WorkPool: at least 1.0, or -1.0 when a nektoid has no segments.
float BestFitness(const AppState& state);

}  // namespace vmfm
