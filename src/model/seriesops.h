#pragma once
// What the series does to a pool between two runs of Velmorra: reviving, cloning and capping
// the population, removing stillborns and starters, rejuvenating, resetting counters,
// feeding, adding food, draining the energy of nektoids at the pool's edge, and the plague.
// Each works in place on WorkPool unless a globalPool flag chooses GlobalPool; none shows
// anything or touches the editor's lists. Positions are relative to the origin, the centre of
// the pool (bounds -4000 to 4000 in the built-in pool). Counting, removing the dead
// (CountLiving, CompactWorkPool, ...) is in compaction.h, the age order in arrangement.h.

#include <cstdint>

#include "model/appstate.h"
#include "model/randomsource.h"

namespace vmfm {

// Prepares a freshly collected pool of successful nektoids: ages scaled down to about 150,
// counters cleared, energy 50, and with radius > 0 each placed at random within a disc that
// shrinks with the pool below 250 nektoids (radius / 250 x nekCount).
void ResetSuccessfulNektoids(AppState& state, RandomSource& random, float radius);

// Moves WorkPool's nektoid `index` to a random point of the pool bounds within `radius` of
// the origin, drawing points until one lies in the disc. Refuses (false, nothing drawn or
// moved) a radius that is not above 0, bounds that are not finite, and a disc that misses the
// bounds; gives up (false, not moved) after drawLimit points, by default far beyond what a
// reachable disc needs (a radius of 10 in the built-in pool takes about 200,000 on average).
constexpr long long kPlaceDrawLimit = 10'000'000;
bool PlaceRandomlyWithin(AppState& state, RandomSource& random, std::int16_t index, float radius,
                         long long drawLimit = kPlaceDrawLimit);

// Every age halved (nearest, halves to even).
void HalveAges(AppState& state, bool globalPool);

// Kills the nektoids that do not move (|velocityX| < 0.00004) and are older than their energy
// + 200, and puts them and their bodies at the origin.
void MarkStillborns(AppState& state);

// Makes sure at least m = |minimum| (at most 200, at least 2; with minimum <= 0 no more than
// the pool holds) nektoids are alive: a pool of at least m records has its first dead ones
// revived; a smaller one is filled up to m records with copies of its nektoids in turn, all
// alive, those below 50 energy getting 50 (10 beyond 3900 on the positive side).
void EnsureLivingNektoids(AppState& state, std::int16_t minimum);

// Keeps the first m = |maximum| (2 to 2000) living nektoids alive and kills the later ones.
void CapLivingNektoids(AppState& state, std::int16_t maximum);

// Nektoids closer than 3900 to the origin: with boostEnergy energy below 5000 becomes 2e + 50
// and below 10000 becomes 10000; ages become 0 with zeroAges, else age / 3, 8 or 15 for 1, 2
// or more segments.
void RestoreYouth(AppState& state, bool boostEnergy, bool zeroAges);

// Clears the meal counter and the two offspring counters as chosen.
void ResetCounters(AppState& state, bool meals, bool maternal, bool paternal);

// Nektoids (dead ones too) younger than limit.
int CountYoungerThan(const AppState& state, float limit);
// Kills the nektoids older than limit.
void KillOlderThan(AppState& state, float limit);
// Kills the nektoids older than limit and removes the dead.
void DeleteStarters(AppState& state, float limit);

// Wipes out a body kind that has taken over: the kind (detailed body key) of the fittest
// nektoid when it makes up more than a quarter of the pool, then the kind (short key) of the
// fittest of the rest when it makes up more than three quarters; the dead are removed after
// each. A kind that is the whole pool is never killed.
void Plague(AppState& state);

// Feeds the pool: `hungry` nektoids below 50 and those that have eaten (`fed`, below 2000)
// get 50 (30 beyond 3850, 10 beyond 3900 on the positive side); with `youngest` the younger
// half shares 2000 / (nekCount + 1) each, falling from the whole share for the youngest.
// `addFood` makes 50 more food bits (at least 100, at most 2000 in all), copies of the
// existing ones placed next to the youngest nektoids. addFood or youngest first order the
// pool by age.
void FeedPool(AppState& state, bool hungry, bool fed, bool addFood, bool youngest, bool globalPool);

// Feeds the nektoids of colour `color` (0 Red .. 5 Purple) below 100 energy by 50 (25
// farther than 4100 from the origin, 10 beyond 3870 on the positive side): mode 0 those
// wholly of the colour, 1 those whose head (segment 0) has it, 2 those with any segment of
// it, 3 those with it among other colours. Nothing for a mode below 0 or above 3 or an
// unknown colour.
void FeedByColor(AppState& state, std::int16_t color, std::int16_t mode);

// Drains up to about 54.8 energy from nektoids within 300 of any side of the square from
// -4000 to 4000, more the closer they are, never more than half their energy + 5 and never
// leaving them 5 or less.
void DrainEnergyNearEdge(AppState& state);

}  // namespace vmfm
