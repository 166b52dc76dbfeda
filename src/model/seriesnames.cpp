/*
 * Builds the file names of a series by taking the start pool's path apart, putting a suffix
 * between base and extension, and joining it again. NextParent works on the suffix alone and also
 * gives a plain series its offspring number. OffspringFileFree builds the path through
 * OffspringPath and then asks the file system about that name.
 */
#include "model/seriesnames.h"

#include <filesystem>
#include <system_error>

namespace vmfm {

SeriesPath SplitSeriesPath(const std::string& poolPath, PathStyle style) {
    SeriesPath parts;
    parts.folder = FolderOf(poolPath, style);
    const std::string name = FileNameOf(poolPath, style);
    // The last dot decides: "a.b.vlm" gives base "a.b" and extension ".vlm".
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        parts.base = name;
        parts.extension = ".vlm";
    } else {
        parts.base = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

std::string SuffixedPoolPath(const std::string& poolPath, const std::string& suffix, PathStyle style) {
    const SeriesPath parts = SplitSeriesPath(poolPath, style);
    return JoinPath(parts.folder, parts.base + suffix + parts.extension, style);
}

std::string NextParent(const std::string& parent, bool branching) {
    if (!branching) {
        // The leading digits as a number, without its leading zeros, counted up as text so
        // that no suffix is too long for it.
        std::string digits;
        for (char c : parent) {
            if (c < '0' || c > '9') break;
            if (digits.empty() && c == '0') continue;
            digits += c;
        }
        if (digits.empty()) return "1";
        // Adds one from the right with carry: "129" becomes "130", and "99" runs out of digits as
        // "00" and gets a 1 in front, "100".
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            if (*it != '9') {
                ++*it;
                return digits;
            }
            *it = '0';
        }
        return "1" + digits;
    }
    // Trailing nines turn to zeros and the digit before them goes up: "199" becomes "200". All
    // nines move on to the next length, "99" to "000", and the empty suffix gives "0".
    std::string s = parent;
    std::size_t nines = 0;
    while (!s.empty() && s.back() == '9') {
        s.pop_back();
        ++nines;
    }
    if (s.empty()) return std::string(nines + 1, '0');
    s.back() = static_cast<char>(s.back() + 1);
    return s + std::string(nines, '0');
}

std::string OffspringPath(const std::string& series, const std::string& parent, int n, bool branching,
                          PathStyle style) {
    const SeriesPath parts = SplitSeriesPath(series, style);
    std::string suffix;
    if (branching) {
        if (n == 0) {
            suffix = parent + "0";
        } else {
            if (parent.empty()) return {};
            // "12" with n = 1 gives "13". The parent must not end in 9, which OffspringFileFree
            // tests before it calls this.
            suffix = parent.substr(0, parent.size() - 1) + static_cast<char>(parent.back() + n);
        }
    } else {
        if (n != 0) return {};
        suffix = NextParent(parent, false);
    }
    return JoinPath(parts.folder, parts.base + suffix + parts.extension, style);
}

bool OffspringFileFree(const std::string& series, const std::string& parent, int n, bool branching) {
    if (n != 0 && (parent.empty() || parent.back() == '9')) return false;
    const std::string path = OffspringPath(series, parent, n, branching);
    if (path.empty()) return false;
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link still counts as a taken
    // name.
    const auto status = std::filesystem::symlink_status(path, ec);
    // A missing file may be reported through ec as well as in the status, so that one error is let
    // through to the test below.
    if (ec && ec != std::errc::no_such_file_or_directory) return false;
    return !std::filesystem::exists(status);
}

}  // namespace vmfm
