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

void SplitPath(std::string& folder, std::string& file, PathStyle style) {
    const std::string s = folder + file;
    const char primary = PrimarySeparator(style);
    const char secondary = SecondarySeparator(style);

    std::size_t last = lastPos(s, primary);
    if (last == 0) last = lastPos(s, secondary);
    if (last == 0) last = lastPos(s, ':');

    std::size_t first = firstPos(s, primary);
    if (first == 0) first = lastPos(s, secondary);
    if (first == 0) first = lastPos(s, ':');

    if (last == 0) {
        folder.clear();
        file = s;
        return;
    }
    file = s.substr(last);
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
    if (!folder.empty() && folder.back() == ':') return folder + name;
    return folder + PrimarySeparator(style) + name;
}

}  // namespace vmfm
