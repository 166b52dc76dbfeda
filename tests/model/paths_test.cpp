#include "model/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace vmfm {
namespace {

struct SplitCase {
    const char* path;
    const char* folder;
    const char* file;
};

void ExpectSplits(PathStyle style, std::initializer_list<SplitCase> cases) {
    for (const SplitCase& c : cases) {
        std::string folder = c.path;
        std::string file;
        SplitPath(folder, file, style);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
        EXPECT_EQ(FolderOf(c.path, style), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path, style), c.file) << c.path;
    }
}

TEST(SplitPath, WindowsStyle) {
    ExpectSplits(PathStyle::Windows, {
                                         {"C:\\x.vlm", "C:\\", "x.vlm"},
                                         {"C:\\a\\x.vlm", "C:\\a", "x.vlm"},
                                         {"C:\\a\\", "C:\\a", ""},
                                         {"a/b/c", "a/b/", "c"},
                                         {"C:x", "C:", "x"},
                                         {"x.vlm", "", "x.vlm"},
                                         {"", "", ""},
                                         // "\" wins over "/" wherever they stand.
                                         {"C:\\a/b\\c/d.vlm", "C:\\a/b", "c/d.vlm"},
                                         {"\\\\server\\share\\x", "\\\\server\\share", "x"},
                                     });
}

TEST(SplitPath, PosixStyle) {
    ExpectSplits(PathStyle::Posix, {
                                       {"/x.vlm", "/", "x.vlm"},
                                       {"/a/x.vlm", "/a", "x.vlm"},
                                       {"/a/", "/a", ""},
                                       {"a\\b\\c", "a\\b\\", "c"},
                                       {"C:x", "C:", "x"},
                                       {"x.vlm", "", "x.vlm"},
                                       {"/home/u/Pools/p.vlm", "/home/u/Pools", "p.vlm"},
                                   });
}

TEST(SplitPath, SplitsFolderFollowedByFile) {
    std::string folder = "C:\\a";
    std::string file = "\\b\\x.vlm";
    SplitPath(folder, file, PathStyle::Windows);
    EXPECT_EQ(folder, "C:\\a\\b");
    EXPECT_EQ(file, "x.vlm");

    folder = "/a";
    file = "/x.vlm";
    SplitPath(folder, file, PathStyle::Posix);
    EXPECT_EQ(folder, "/a");
    EXPECT_EQ(file, "x.vlm");
}

TEST(JoinPath, BothStyles) {
    const struct {
        PathStyle style;
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {PathStyle::Windows, "C:", "x", "C:x"},
        {PathStyle::Windows, "C:\\a", "x", "C:\\a\\x"},
        {PathStyle::Windows, "C:\\a\\", "x", "C:\\a\\\\x"},
        {PathStyle::Windows, "", "x", "\\x"},
        {PathStyle::Windows, "a/b", "x", "a/b\\x"},
        {PathStyle::Posix, "C:", "x", "C:x"},
        {PathStyle::Posix, "/a", "x", "/a/x"},
        {PathStyle::Posix, "/a/", "x", "/a//x"},
        {PathStyle::Posix, "", "x", "/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name, c.style), c.joined) << c.folder;
}

TEST(JoinPath, JoinedPathSplitsBack) {
    for (PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        const std::string folder =
            style == PathStyle::Windows ? "C:\\Velmorra\\Pools" : "/home/u/Velmorra/Pools";
        const std::string joined = JoinPath(folder, "p.vlm", style);
        EXPECT_EQ(FolderOf(joined, style), folder);
        EXPECT_EQ(FileNameOf(joined, style), "p.vlm");
    }
}

}  // namespace
}  // namespace vmfm
