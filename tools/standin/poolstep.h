#pragma once
// What the stand-in simulator does to its pool while it runs, and its settings file. Free of
// any window system, so that every build of the stand-in shares it.

#include <map>
#include <string>

#include "model/records.h"

namespace vmfm::standin {

// Name of the settings file in the working folder, and of the log the stand-in appends to.
inline const char* const kSettingsFile = "velmorra-standin.cfg";
inline const char* const kLogFile = "velmorra-standin.log";
inline const char* const kExchangeFile = "recent_pool_version_4.vlm";

// "key = value" lines; blank lines and lines starting with "#" are skipped.
struct Settings {
    std::map<std::string, std::string> values;
    long number(const std::string& key, long fallback) const;
    std::string text(const std::string& key, const std::string& fallback) const;
};
Settings ReadSettings(const std::string& path);

// Advances the pool by `seconds`: every age and the clock grow by it; about one living
// nektoid in eight dies and one is born for every ten living ones (copies of living ones with
// one gene changed, age 0), all decided by the pool itself. With `extinct` every nektoid
// is gone afterwards.
void AdvancePool(PoolRecord& pool, int seconds, bool extinct);

}  // namespace vmfm::standin
