#pragma once
// Splitting and joining paths. "\", "/" and ":" are separators; the style says which of
// the first two is primary (Windows "\", the host "/" here).

#include <string>

namespace vmfm {

enum class PathStyle { Windows, Posix };

constexpr PathStyle HostPathStyle() {
#ifdef _WIN32
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

constexpr char PrimarySeparator(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}
constexpr char SecondarySeparator(PathStyle style) {
    return style == PathStyle::Windows ? '/' : '\\';
}

void SplitPath(std::string& folder, std::string& file, PathStyle style = HostPathStyle());
std::string FileNameOf(const std::string& path, PathStyle style = HostPathStyle());
std::string FolderOf(const std::string& path, PathStyle style = HostPathStyle());
std::string JoinPath(const std::string& folder, const std::string& name, PathStyle style = HostPathStyle());

}  // namespace vmfm
