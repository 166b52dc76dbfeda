/*
 * Works on paths purely as text; the file system is not consulted. SplitPath does the cutting, and
 * FileNameOf and FolderOf each call it and keep one half. JoinPath puts a folder and a name
 * together, TidyFolder rebuilds a folder's text step by step, and IsFullPath tests only how a path
 * begins.
 */
#include "model/paths.h"

namespace vmfm {

namespace {

// 1-based position of the last occurrence, 0 when absent.
std::size_t lastPos(const std::string& s, char c) {
    const auto p = s.rfind(c);
    return p == std::string::npos ? 0 : p + 1;
}

std::size_t firstPos(const std::string& s, char c) {
    const auto p = s.find(c);
    return p == std::string::npos ? 0 : p + 1;
}

}  // namespace

// Both arguments are input and output: their texts are joined first, so the whole path may come in
// either one or be spread over both.
void SplitPath(std::string& folder, std::string& file, PathStyle style) {
    const std::string s = folder + file;
    const char primary = PrimarySeparator(style);
    const char secondary = SecondarySeparator(style);

    const bool drives = style == PathStyle::Windows;

    std::size_t last = lastPos(s, primary);
    // A lower-ranked separator counts only when the higher one is absent: in the Windows style
    // "a\b/c" splits at the backslash and gives the file "b/c".
    if (last == 0) last = lastPos(s, secondary);
    if (last == 0 && drives) last = lastPos(s, ':');

    std::size_t first = firstPos(s, primary);
    if (first == 0) first = lastPos(s, secondary);
    if (first == 0 && drives) first = lastPos(s, ':');

    if (last == 0) {
        folder.clear();
        file = s;
        return;
    }
    file = s.substr(last);
    // The separator is dropped unless it is the first one, which may be the root: "/a/b" gives
    // "/a", but "/b" gives "/" and "C:\b" gives "C:\".
    folder = last > first ? s.substr(0, last - 1) : s.substr(0, last);
}

std::string FileNameOf(const std::string& path, PathStyle style) {
    std::string folder;
    std::string file = path;
    SplitPath(folder, file, style);
    return file;
}

std::string FolderOf(const std::string& path, PathStyle style) {
    std::string folder = path;
    std::string file;
    SplitPath(folder, file, style);
    return folder;
}

std::string JoinPath(const std::string& folder, const std::string& name, PathStyle style) {
    if (style == PathStyle::Windows) {
        // "C:" and "a.txt" give "C:a.txt", a file in the drive's current folder; a backslash
        // between them would name the drive's root instead.
        if (!folder.empty() && folder.back() == ':') return folder + name;
        return folder + '\\' + name;
    }
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

std::string TidyFolder(const std::string& folder, PathStyle style) {
    const char sep = PrimarySeparator(style);
    std::string head;  // what stays in front of the steps
    std::size_t at = 0;
    if (style == PathStyle::Windows) {
        if (folder.size() >= 2 && folder[0] == sep && folder[1] == sep) {
            head = std::string(2, sep);
            at = 2;
        } else if (folder.size() >= 2 && folder[1] == ':') {
            head = folder.substr(0, 2);
            at = 2;
            // "C:" and "C:\" are different folders, so the backslash is kept only where it was
            // given.
            if (folder.size() > 2 && folder[2] == sep) head += sep;
        } else if (!folder.empty() && folder[0] == sep) {
            head = std::string(1, sep);
        }
    } else if (!folder.empty() && folder[0] == sep) {
        head = std::string(1, sep);
    }
    std::string steps;
    while (at < folder.size()) {
        std::size_t end = folder.find(sep, at);
        if (end == std::string::npos) end = folder.size();
        const std::string step = folder.substr(at, end - at);
        // Empty steps come from repeated, leading or trailing separators. Separators already taken
        // into head end up here too and are not written twice.
        if (!step.empty() && step != ".") {
            if (!steps.empty()) steps += sep;
            steps += step;
        }
        at = end + 1;
    }
    // "." or "./" leaves no steps, and an empty result would no longer name the current folder;
    // only an empty input stays empty.
    if (steps.empty() && head.empty() && !folder.empty()) return ".";
    return head + steps;
}

bool IsFullPath(const std::string& path, PathStyle style) {
    if (style == PathStyle::Posix) return !path.empty() && path.front() == '/';
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
    // "C:x" and "\x" are not full paths, since they still depend on the current folder or drive.
    return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

}  // namespace vmfm
