#pragma once
// Body-plan keys of the nektoids in the work pool: short texts that tell kinds of body apart.
// Nektoids with equal keys count as one kind. Keys live in memory only.
//
// Keys are std::string holding UTF-8: the two profile symbols U+00BB and U+00AB take two
// bytes each, everything else is ASCII. The text helpers below count characters, not bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/appstate.h"

namespace vmfm {

// The key of the nektoid at index of WorkPool: the detailed key (shortForm and profile
// false), the profile key (profile true) or the uncollapsed short key (shortForm true).
std::string BodyKey(const AppState& state, std::int16_t index, bool shortForm, bool profile);

// The same key written into out, whose room is used again: for callers that make a key for
// every nektoid of many pools.
void BodyKeyInto(std::string& out, const AppState& state, std::int16_t index, bool shortForm, bool profile);

// One part (1 .. 6) of a key; empty for an index outside the pool, an unknown part, or a
// part that cannot be computed from the nektoid's data.
std::string BodyKeyPart(const AppState& state, std::int16_t index, std::int16_t part, bool profile);

// Detailed key, CR LF, profile key.
std::string BodyKeyPair(const AppState& state, std::int16_t index);

// True when a and b (lines separated by CR LF) have an equal line at some common position.
bool KeysShareLine(std::string_view a, std::string_view b);

// Every run of one repeated character reduced to one, then each "0}" replaced by "}" once.
std::string CollapseRepeats(std::string_view text);

// The text without its first character, or empty when it has fewer than two.
std::string DropFirstChar(std::string_view text);

}  // namespace vmfm
