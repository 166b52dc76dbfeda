#pragma once
// Placing single nektoids in the editor's pool or the work pool.

#include "model/appstate.h"

namespace vmfm {

// Turns the nektoid at index into a newborn at the origin; genes and body sizes are kept.
void ResetNektoid(AppState& state, int index, float age, float energy, bool globalPool);

// Moves the nektoid at index rigidly so that its position becomes (x, y).
void MoveNektoid(AppState& state, int index, float x, float y, bool globalPool);

}  // namespace vmfm
