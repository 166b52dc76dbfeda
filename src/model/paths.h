#pragma once
// Splitting and joining paths. "\" and "/" are separators; the style says which of them is
// primary (Windows "\", the host "/" here). ":" separates only in the Windows style, where it
// ends a drive letter; in a Linux path it is an ordinary character of a name.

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
// Linux style: always one "/" between folder and name; an empty folder adds nothing, so that
// the result is a bare name, which no save accepts (commands refuse an empty folder field
// before they join anything).
std::string JoinPath(const std::string& folder, const std::string& name, PathStyle style = HostPathStyle());

// A folder's text in one spelling: repeated separators made one, "." steps and a trailing
// separator dropped ("/a/./b/" gives "/a/b", "/" stays "/"). ".." stays, as a link may stand
// before it. Windows style keeps a leading "\\" and the "\" of a drive root.
std::string TidyFolder(const std::string& folder, PathStyle style = HostPathStyle());

// True when the text is a full path: it starts with "/" (Windows style: a drive letter and
// "\", or "\\").
bool IsFullPath(const std::string& path, PathStyle style = HostPathStyle());

}  // namespace vmfm
