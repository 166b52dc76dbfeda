/*
 * Fixes how paths are split, joined, tidied and recognised as full under Windows and Posix rules.
 * The style is passed explicitly in each call, so both rule sets are checked on whichever platform
 * runs the tests. Splitting goes through one helper that holds SplitPath, FolderOf and FileNameOf
 * to the same answers, and a further test checks that joining and splitting undo each other.
 */
#include "model/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace vmfm {
namespace {

// One path with the folder and file name expected from it; an empty string means that part is
// absent.
struct SplitCase {
    const char* path;
    const char* folder;
    const char* file;
};

void ExpectSplits(PathStyle style, std::initializer_list<SplitCase> cases) {
    for (const SplitCase& c : cases) {
        // SplitPath works in place: folder carries the whole path in and the folder part out,
        // while file receives the name.
        std::string folder = c.path;
        std::string file;
        SplitPath(folder, file, style);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(file, c.file) << c.path;
        EXPECT_EQ(FolderOf(c.path, style), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path, style), c.file) << c.path;
    }
}

// The last "\" decides the split and is dropped, except after a drive, where "C:\" must stay the
// root. Without any "\", the cut falls after the last "/" or the ":", and that character stays
// with the folder: "a/b/c" gives "a/b/" and "c".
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

// The roles of the slashes are swapped: "/" is dropped at the cut unless it is the root itself,
// and a path with only "\" is cut after the last one, which stays in the folder.
TEST(SplitPath, PosixStyle) {
    ExpectSplits(PathStyle::Posix, {
                                       {"/x.vlm", "/", "x.vlm"},
                                       {"/a/x.vlm", "/a", "x.vlm"},
                                       {"/a/", "/a", ""},
                                       {"a\\b\\c", "a\\b\\", "c"},
                                       // ":" is part of a Linux name.
                                       {"C:x", "", "C:x"},
                                       {"/v/dst:/s0.dna", "/v/dst:", "s0.dna"},
                                       {"x.vlm", "", "x.vlm"},
                                       {"/home/u/Pools/p.vlm", "/home/u/Pools", "p.vlm"},
                                   });
}

// Both arguments are inputs: the split acts on folder followed by file. Here that is
// "C:\a\b\x.vlm", so "\b" moves from the file into the folder.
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

// Windows joining adds "\" unless the folder ends in ":", even when a "\" already stands there, so
// "C:\a\" gives a doubled one. An empty folder still gets the separator, as "\x".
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
        // Linux: always one "/"; ":" is an ordinary character; an empty folder makes no
        // path in the root folder.
        {PathStyle::Posix, "C:", "x", "C:/x"},
        {PathStyle::Posix, "/v/dst:", "s0.dna", "/v/dst:/s0.dna"},
        {PathStyle::Posix, "/a", "x", "/a/x"},
        {PathStyle::Posix, "/a/", "x", "/a/x"},
        {PathStyle::Posix, "/", "x", "/x"},
        {PathStyle::Posix, "", "x", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name, c.style), c.joined) << c.folder;
}

// The round trip needs a folder without a trailing separator: under Posix rules "/a/" joins to
// "/a/x", which splits back to "/a".
TEST(JoinPath, JoinedPathSplitsBack) {
    for (PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        const std::string folder =
            style == PathStyle::Windows ? "C:\\Velmorra\\Pools" : "/home/u/Velmorra/Pools";
        const std::string joined = JoinPath(folder, "p.vlm", style);
        EXPECT_EQ(FolderOf(joined, style), folder);
        EXPECT_EQ(FileNameOf(joined, style), "p.vlm");
    }
}

// Empty and "." parts vanish along with a trailing separator, so "//a///./b//" becomes "/a/b".
// Separators that carry meaning stay: the root "/", the one in "C:\", since "C:" alone means the
// current folder of that drive, and the leading pair of a network path. A relative folder stays
// relative, and "./" leaves "." rather than nothing.
TEST(TidyFolder, OneSpellingPerFolder) {
    const struct {
        PathStyle style;
        const char* folder;
        const char* tidy;
    } cases[] = {
        {PathStyle::Posix, "/dst", "/dst"},
        {PathStyle::Posix, "/dst/", "/dst"},
        {PathStyle::Posix, "/dst/.", "/dst"},
        {PathStyle::Posix, "//a///./b//", "/a/b"},
        {PathStyle::Posix, "/", "/"},
        {PathStyle::Posix, "/./", "/"},
        {PathStyle::Posix, "/a/../b", "/a/../b"},  // a link may stand before ".."
        {PathStyle::Posix, "/v/dst:", "/v/dst:"},
        {PathStyle::Posix, "rel/", "rel"},
        {PathStyle::Posix, "./", "."},
        {PathStyle::Posix, "", ""},
        {PathStyle::Windows, "C:\\a\\", "C:\\a"},
        {PathStyle::Windows, "C:\\", "C:\\"},
        {PathStyle::Windows, "C:\\.\\a\\\\b", "C:\\a\\b"},
        {PathStyle::Windows, "\\\\server\\share\\", "\\\\server\\share"},
    };
    for (const auto& c : cases) EXPECT_EQ(TidyFolder(c.folder, c.style), c.tidy) << c.folder;
}

// A full path must not depend on any current folder. "C:a" has a drive but starts from that
// drive's current folder, so it is refused. "~/x" is refused too, because "~" is expanded by the
// shell and is an ordinary name to the file system.
TEST(IsFullPath, BothStyles) {
    EXPECT_TRUE(IsFullPath("/a", PathStyle::Posix));
    EXPECT_FALSE(IsFullPath("rel", PathStyle::Posix));
    EXPECT_FALSE(IsFullPath("./rel", PathStyle::Posix));
    EXPECT_FALSE(IsFullPath("~/x", PathStyle::Posix));
    EXPECT_FALSE(IsFullPath("", PathStyle::Posix));
    EXPECT_TRUE(IsFullPath("C:\\a", PathStyle::Windows));
    EXPECT_TRUE(IsFullPath("\\\\server\\share", PathStyle::Windows));
    EXPECT_FALSE(IsFullPath("C:a", PathStyle::Windows));
    EXPECT_FALSE(IsFullPath("a\\b", PathStyle::Windows));
}

}  // namespace
}  // namespace vmfm
