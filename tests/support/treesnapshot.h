#pragma once
// Everything under a folder (files with their bytes, links with where they lead, folders, pipes),
// so that a test can show that a command changed nothing outside the folders the user chose.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace vmfm::test {

class TreeSnapshot {
public:
    explicit TreeSnapshot(const std::string& root) : root_(root) {
        namespace fs = std::filesystem;
        std::error_code error;
        // Links are recorded, never followed; a pipe is never opened.
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path& path = it->path();
            const std::string key = fs::relative(path, root).string();
            const fs::file_status status = fs::symlink_status(path);
            switch (status.type()) {
                case fs::file_type::symlink:
                    entries_[key] = "link to " + fs::read_symlink(path).string();
                    break;
                case fs::file_type::directory:
                    entries_[key] = "folder";
                    break;
                case fs::file_type::regular: {
                    std::ifstream in(path, std::ios::binary);
                    entries_[key] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
                    break;
                }
                default:
                    entries_[key] = "other";
            }
        }
    }

    // What differs from `before` (changed, gone or new), outside the given folders (relative to
    // the root; an entry in one of them, or the folder itself, is not looked at).
    std::vector<std::string> changesOutside(const TreeSnapshot& before,
                                            const std::vector<std::string>& chosen) const {
        auto inChosen = [&](const std::string& key) {
            for (const std::string& folder : chosen)
                if (key == folder || key.rfind(folder + "/", 0) == 0) return true;
            return false;
        };
        std::vector<std::string> changes;
        for (const auto& [key, what] : before.entries_) {
            if (inChosen(key)) continue;
            const auto now = entries_.find(key);
            if (now == entries_.end())
                changes.push_back("gone: " + key);
            else if (now->second != what)
                changes.push_back("changed: " + key);
        }
        for (const auto& [key, what] : entries_)
            if (!inChosen(key) && !before.entries_.count(key)) changes.push_back("new: " + key);
        return changes;
    }

private:
    std::string root_;
    std::map<std::string, std::string> entries_;
};

}  // namespace vmfm::test
