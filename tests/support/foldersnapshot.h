#pragma once
// What a folder holds, down to every byte (files with their bytes, links with where they lead,
// folders, pipes): taken before and after a command, the difference is every entry the command
// made, changed or removed, wherever in the folder it stands.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace vmfm::test {

class FolderSnapshot {
public:
    explicit FolderSnapshot(const QString& root) : FolderSnapshot(root.toStdString()) {}
    explicit FolderSnapshot(const std::string& root) : root_(root) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Links are recorded, never followed; a pipe is never opened.
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            std::error_code entry;
            const fs::file_status st = fs::symlink_status(p, entry);
            std::string what;
            if (fs::is_symlink(st)) {
                what = "link to " + fs::read_symlink(p, entry).string();
            } else if (fs::is_directory(st)) {
                what = "folder";
            } else if (fs::is_regular_file(st)) {
                std::ifstream in(p, std::ios::binary);
                what = "file " + std::string(std::istreambuf_iterator<char>(in), {});
            } else {
                what = "other";  // a pipe or a device: never opened
            }
            entries_[p.lexically_relative(root_).string()] = what;
        }
        // A folder that cannot be read through would make every comparison pass.
        if (ec) ADD_FAILURE() << "cannot list " << root_ << ": " << ec.message();
    }

    // What differs from `before` ("changed: x", "gone: x", "new: x"), outside the given folders
    // (relative to the root; an entry in one of them, or the folder itself, is not looked at).
    std::vector<std::string> changesOutside(const FolderSnapshot& before,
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

    // The entries that differ from `before`, names only, joined by blanks; "" when none.
    std::string changedSince(const FolderSnapshot& before) const {
        std::string out;
        for (const std::string& change : changesOutside(before, {}))
            out += (out.empty() ? "" : " ") + change.substr(change.find(": ") + 2);
        return out;
    }

private:
    std::filesystem::path root_;
    std::map<std::string, std::string> entries_;
};

}  // namespace vmfm::test
