#pragma once
// What a folder holds, down to every byte: taken before and after a command, the difference is
// every entry the command made, changed or removed, wherever in the folder it stands.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

namespace vmfm::test {

class FolderSnapshot {
public:
    explicit FolderSnapshot(const QString& root) : root_(root.toStdString()) {
        namespace fs = std::filesystem;
        std::error_code ec;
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

    // The entries, relative to the root, that differ from `before`, joined by blanks; "" when none.
    std::string changedSince(const FolderSnapshot& before) const {
        std::string out;
        auto add = [&out](const std::string& name) { out += (out.empty() ? "" : " ") + name; };
        for (const auto& [name, what] : entries_) {
            const auto was = before.entries_.find(name);
            if (was == before.entries_.end() || was->second != what) add(name);
        }
        for (const auto& [name, what] : before.entries_)
            if (!entries_.count(name)) add(name);
        return out;
    }

private:
    std::filesystem::path root_;
    std::map<std::string, std::string> entries_;
};

}  // namespace vmfm::test
