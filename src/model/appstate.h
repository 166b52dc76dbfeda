#pragma once
// The program's shared values, owned by the main window and handed by reference to the
// code that needs them.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/records.h"

namespace vmfm {

struct AppState {
    // Pool instances; they live for the whole run.
    PoolRecord GlobalPool;  // the pool open in the editor
    PoolRecord WorkPool;    // buffer of every pool-file read and write
    PoolRecord DefaultPool;
    PoolRecord TempPool;
    PoolRecord SelectionPool;
    PoolRecord BackupPool;
    std::array<PoolRecord, 2> SuccessPools;
    std::array<PoolRecord, 3> splitPools;
    // No pool: where ReadPoolFile decodes a file before WorkPool takes it, holding WorkPool's
    // earlier arrays for the next read.
    PoolRecord poolReadSpare;

    bool busyFlag = false;

    // Open pool.
    std::string openPoolPath;
    bool openPoolModified = false;
    bool poolLoaded = false;

    // DNA-file list: entry i is line i of the nektoid-file list.
    bool nektoidFilesLoaded = false;
    std::vector<GeneSequence> nektoidFileGenes;
    std::vector<bool> nektoidFileChanged;
    std::vector<std::string> nektoidFilePaths;
    int nektoidFileCount() const { return static_cast<int>(nektoidFilePaths.size()); }
    std::string nektoidArchiveFolder;  // the Nektoid-archive field's text at the last load
    // Entries an import made that were never written, by path, each with the name its numbered
    // names are made from ("pond.r5" for pond.r5.dna). Saving one never replaces what has
    // appeared at its name since the import.
    std::unordered_map<std::string, std::string> nektoidFilesNeverSaved;

    // Similarity thresholds in percent (one tenth of their scroll bars' values).
    float poolSpeciesThreshold = 0;
    float foodThreshold = 0;
    float nektoidSpeciesThreshold = 0;
    std::int16_t geneCompareLimit = 1000;

    bool poolSpeciationPending = false;
    bool nektoidSpeciationPending = false;

    // Typed thresholds not validated yet, and when any of the three fields last changed
    // (seconds since midnight).
    bool poolThresholdEdited = false;
    bool foodThresholdEdited = false;
    bool nektoidThresholdEdited = false;
    float thresholdEditTime = 0;

    // Series options; -1 is off.
    int seriesFeedColor = -1;
    int seriesFeedMode = -1;
    int seriesGroupMode = -1;

    // Seconds since midnight when a hover help text was last shown.
    float lastHintTime = 0;
};

// Remembers busyFlag, sets it, and puts the remembered value back on every way out.
class BusyGuard {
public:
    explicit BusyGuard(AppState& state) : state_(state), saved_(state.busyFlag) { state_.busyFlag = true; }
    ~BusyGuard() { state_.busyFlag = saved_; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    AppState& state_;
    bool saved_;
};

}  // namespace vmfm
