/*
 * Parses a small settings text and plays out a simulated run on a pool in memory. ReadSettings
 * fills a map that number and text then query, each with a fallback. AdvancePool uses no random
 * source: deaths and mutations follow from the advanced clock and slot indexes, so equal input
 * gives equal output.
 */
#include "poolstep.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace vmfm::standin {

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t z = a * 0x9E3779B9u + b;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

// Falls back when the key is missing, its value is empty or anything follows the digits, so "12x"
// yields the fallback, not 12.
long Settings::number(const std::string& key, long fallback) const {
    const auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    return end && *end == '\0' ? v : fallback;
}

std::string Settings::text(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(key);
    return it == values.end() || it->second.empty() ? fallback : it->second;
}

// A file that cannot be opened gives empty settings. The first "=" splits a line, and a repeated
// key keeps its last value.
Settings ReadSettings(const std::string& path) {
    Settings settings;
    std::ifstream in(path);
    std::string line;
    for (int lines = 0; lines < 1000 && std::getline(in, line); ++lines) {
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        settings.values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return settings;
}

void AdvancePool(PoolRecord& pool, int seconds, bool extinct) {
    seconds = std::max(seconds, 0);
    pool.header.clock += seconds;
    const int n = static_cast<int>(std::min(pool.nekUsed(), pool.neks.size()));
    if (extinct) {
        pool.nekCount = 0;
        pool.neks.clear();
        return;
    }
    // Taken after the clock has moved, so the length of the run also changes who dies.
    const auto salt = static_cast<std::uint32_t>(pool.header.clock);
    std::vector<int> living;
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        nek.age += seconds;
        if (!nek.alive) continue;
        if (mix(salt, static_cast<std::uint32_t>(i)) % 8 == 0)
            nek.alive = 0;
        else
            living.push_back(i);
    }
    // Drops slots past n, so that child k lands at index n + k, matching its number.
    pool.neks.resize(static_cast<std::size_t>(n));
    // With 25 living this gives 1 + 2 = 3 births. Above 2000 slots it turns negative, which skips
    // the loop and is clamped below.
    const int births = living.empty() ? 0 : std::min<int>(1 + static_cast<int>(living.size()) / 10, 2000 - n);
    for (int k = 0; k < births; ++k) {
        NektoidRecord child =
            pool.neks[static_cast<std::size_t>(living[static_cast<std::size_t>(k) % living.size()])];
        child.age = 0;
        child.alive = 1;
        child.number = n + k;
        child.mealsEaten = child.maternalOffspring = child.paternalOffspring = 0;
        auto& gene = child.genes[(salt + static_cast<std::uint32_t>(k)) % kGeneCount];
        gene = static_cast<std::uint8_t>(gene + 1);
        pool.neks.push_back(child);
    }
    pool.nekCount = n + std::max(births, 0);
}

}  // namespace vmfm::standin
