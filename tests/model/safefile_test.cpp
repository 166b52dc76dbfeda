#include "model/safefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The names in a folder, to show that no temporary file is left behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

FileResult Write(const std::string& path, const std::string& text) {
    return WriteFileReplacing(path, text.data(), text.size());
}

TEST(WriteFileReplacing, WritesANewFileWithTheUsualModeAndNothingElse) {
    test::TempFolder dir;
    const std::string path = dir.file("new.vlm");
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(Write(path, "new bytes").ok());
    EXPECT_EQ(ReadBytes(path), "new bytes");
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"new.vlm"});

    // An empty file is a file too.
    ASSERT_TRUE(WriteFileReplacing(dir.file("empty"), nullptr, 0).ok());
    EXPECT_TRUE(fs::exists(dir.file("empty")));
    EXPECT_EQ(fs::file_size(dir.file("empty")), 0u);
}

TEST(WriteFileReplacing, AReplacedFileKeepsItsMode) {
    test::TempFolder dir;
    const std::string path = dir.file("pool.vlm");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(Write(path, "newer").ok());
    EXPECT_EQ(ReadBytes(path), "newer");
    EXPECT_EQ(ModeOf(path), 0640u);
}

// A user who keeps a file behind a link expects the file to change and the link to stay.
TEST(WriteFileReplacing, ASaveOntoALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    struct Case {
        const char* what;
        std::string link;     // the name saved to
        std::string leadsTo;  // what the link holds
        std::string file;     // the file that gets the bytes
        bool fileExists;
    };
    test::TempFolder dir;
    fs::create_directory(dir.path() / "pools");
    const Case cases[] = {
        {"full path", dir.file("full.vlm"), dir.file("pools/a.vlm"), dir.file("pools/a.vlm"), true},
        {"relative, into another folder", dir.file("relative.vlm"), "pools/b.vlm", dir.file("pools/b.vlm"),
         true},
        {"a link to a link", dir.file("twice.vlm"), "full.vlm", dir.file("pools/a.vlm"), true},
        {"a link to no file yet", dir.file("dangling.vlm"), "pools/new.vlm", dir.file("pools/new.vlm"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fileExists && !fs::exists(c.file)) {
            WriteBytes(c.file, "old");
            ASSERT_EQ(::chmod(c.file.c_str(), 0640), 0);
        }
        fs::create_symlink(c.leadsTo, c.link);
        const std::string bytes = std::string("saved through ") + c.what;
        ASSERT_TRUE(Write(c.link, bytes).ok());
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link).string(), c.leadsTo);
        EXPECT_EQ(ReadBytes(c.file), bytes);
        if (c.fileExists) {
            EXPECT_EQ(ModeOf(c.file), 0640u);
        }
    }
    // No temporary file left beside the links or beside the files.
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"dangling.vlm", "full.vlm", "pools", "relative.vlm", "twice.vlm"}));
    EXPECT_EQ(Names(dir.path() / "pools"), (std::vector<std::string>{"a.vlm", "b.vlm", "new.vlm"}));

    // What the file behind a link is decides: read-only or a folder is refused, a loop too.
    const std::string locked = dir.file("pools/locked.vlm");
    WriteBytes(locked, "keep me");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    fs::create_symlink(locked, dir.file("to-locked.vlm"));
    fs::create_symlink(dir.file("pools"), dir.file("to-folder.vlm"));
    fs::create_symlink("loop-b.vlm", dir.file("loop-a.vlm"));
    fs::create_symlink("loop-a.vlm", dir.file("loop-b.vlm"));
    EXPECT_EQ(Write(dir.file("to-locked.vlm"), "new").number, EACCES);
    EXPECT_EQ(CheckReplaceable(dir.file("to-locked.vlm")).number, EACCES);
    EXPECT_EQ(Write(dir.file("to-folder.vlm"), "new").number, EISDIR);
    EXPECT_EQ(Write(dir.file("loop-a.vlm"), "new").number, ELOOP);
    EXPECT_EQ(ReadBytes(locked), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.file("to-locked.vlm")));
    EXPECT_TRUE(fs::is_symlink(dir.file("loop-a.vlm")));
}

// In a folder where anyone may put files, another user's link must not steer a save onto a
// file of their choosing; the user's own link there is followed.
TEST(WriteFileReplacing, SomeoneElsesLinkInASharedFolderIsNotFollowed) {
    test::TempFolder dir;
    const std::string shared = dir.file("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string victim = dir.file("victim.vlm");
    WriteBytes(victim, "keep me");
    const std::string link = shared + "/pool.vlm";
    fs::create_symlink(victim, link);
    if (::lchown(link.c_str(), ::geteuid() + 4242, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "cannot give a link to another user here";

    EXPECT_EQ(Write(link, "new").number, EACCES);
    EXPECT_EQ(CheckReplaceable(link).number, EACCES);
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Names(shared), std::vector<std::string>{"pool.vlm"});

    ASSERT_EQ(::lchown(link.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    ASSERT_TRUE(Write(link, "mine").ok());
    EXPECT_EQ(ReadBytes(victim), "mine");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(WriteFileReplacing, RefusesTargetsItMustNotReplace) {
    test::TempFolder dir;
    const std::string readOnly = dir.file("locked.vlm");
    WriteBytes(readOnly, "keep me");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    fs::create_directory(dir.path() / "folder");

    struct Case {
        std::string path;
        int number;
    };
    const Case cases[] = {
        {readOnly, EACCES},                      // read-only, for the superuser too
        {dir.file("folder"), EISDIR},            // a folder
        {dir.file("missing/pool.vlm"), ENOENT},  // a folder that does not exist
        {"relative.vlm", EINVAL},                // never into the working folder
        {"", EINVAL},                            // no name at all
    };
    for (const Case& c : cases) {
        const FileResult result = Write(c.path, "new");
        EXPECT_EQ(result.number, c.number) << c.path;
        EXPECT_FALSE(result.description.empty()) << c.path;
        EXPECT_FALSE(result.ok()) << c.path;
    }
    EXPECT_EQ(ReadBytes(readOnly), "keep me");
    EXPECT_EQ(ModeOf(readOnly), 0444u);
    EXPECT_FALSE(fs::exists("relative.vlm"));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder", "locked.vlm"}));
    EXPECT_TRUE(CheckReplaceable(dir.file("other.vlm")).ok());
    EXPECT_EQ(CheckReplaceable(readOnly).number, EACCES);
}

TEST(WriteFileReplacing, TheTemporaryFileNeverDependsOnTheTargetName) {
    test::TempFolder dir;
    // The longest legal name leaves no room for a suffix of its own.
    const std::string longName(255, 'p');
    ASSERT_TRUE(Write(dir.file(longName), "long").ok());
    EXPECT_EQ(ReadBytes(dir.file(longName)), "long");

    // A file of the user's with a name a fixed temporary name could have had stays as it is.
    WriteBytes(dir.file("pool.vlm.vmfm-tmp"), "mine");
    ASSERT_TRUE(Write(dir.file("pool.vlm"), "pool").ok());
    EXPECT_EQ(ReadBytes(dir.file("pool.vlm.vmfm-tmp")), "mine");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"pool.vlm", "pool.vlm.vmfm-tmp", longName}));
}

TEST(WriteFileReplacing, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    test::TempFolder dir;
    const std::string path = dir.file("pool.vlm");
    WriteBytes(path, "old content");

    // A file size limit makes the disk refuse the write part way, as a full disk does.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(100000, 'x');
    const FileResult result = Write(path, big);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.number, EFBIG);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"pool.vlm"});
}

TEST(WriteFileReplacing, PiecesAndStreamsWriteInOrderAndAProducerErrorKeepsTheTarget) {
    test::TempFolder dir;
    const std::string path = dir.file("pieces");
    const ConstBytes pieces[] = {{"ab", 2}, {nullptr, 0}, {"cde", 3}};
    ASSERT_TRUE(WriteFileReplacing(path, pieces).ok());
    EXPECT_EQ(ReadBytes(path), "abcde");

    const FileResult failed = WriteFileStreaming(path, [](FileSink& sink) {
        sink.write("zz", 2);
        return FileResult{EIO, "source failed"};
    });
    EXPECT_EQ(failed.number, EIO);
    EXPECT_EQ(failed.description, "source failed");
    EXPECT_EQ(ReadBytes(path), "abcde");

    // A producer that throws leaves no temporary file behind either.
    EXPECT_THROW(WriteFileStreaming(path,
                                    [](FileSink& sink) -> FileResult {
                                        sink.write("zz", 2);
                                        throw std::runtime_error("producer gave up");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(ReadBytes(path), "abcde");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"pieces"});

    const std::timespec times[2] = {{1000000000, 0}, {1200000000, 5}};
    ASSERT_TRUE(WriteFileStreaming(path,
                                   [](FileSink& sink) {
                                       return sink.write("x", 1) ? FileResult{} : FileResult{EIO, "?"};
                                   },
                                   {0604, times})
                    .ok());
    EXPECT_EQ(ReadBytes(path), "x");
    EXPECT_EQ(ModeOf(path), 0604u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"pieces"});
}

// A file that must be new: whatever stands at its name, before the write or appearing during
// it, is someone's and stays as it is.
TEST(WriteFileStreaming, AFileThatMustBeNewLeavesWhateverStandsAtItsName) {
    test::TempFolder dir;
    fs::create_directory(dir.path() / "elsewhere");
    WriteOptions options;
    options.keepExisting = true;
    auto produce = [](const std::string& text, std::function<void()> meanwhile = {}) {
        return [text, meanwhile](FileSink& sink) {
            if (meanwhile) meanwhile();
            sink.write(text.data(), text.size());
            return FileResult{};
        };
    };

    ASSERT_TRUE(WriteFileStreaming(dir.file("free.dna"), produce("genes"), options).ok());
    EXPECT_EQ(ReadBytes(dir.file("free.dna")), "genes");

    WriteBytes(dir.file("there.dna"), "theirs");
    fs::create_symlink("elsewhere/x.dna", dir.file("dangling.dna"));
    for (const char* name : {"there.dna", "dangling.dna", "free.dna"})
        EXPECT_EQ(WriteFileStreaming(dir.file(name), produce("mine"), options).number, EEXIST) << name;
    EXPECT_EQ(ReadBytes(dir.file("there.dna")), "theirs");
    EXPECT_EQ(ReadBytes(dir.file("free.dna")), "genes");
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling.dna")));
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));  // not written through the link

    // A file that appears while the new one is written wins.
    const std::string late = dir.file("late.dna");
    EXPECT_EQ(WriteFileStreaming(late, produce("mine", [&] { WriteBytes(late, "arrived"); }), options).number,
              EEXIST);
    EXPECT_EQ(ReadBytes(late), "arrived");
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"dangling.dna", "elsewhere", "free.dna", "late.dna", "there.dna"}));
}

TEST(ReadFileBounded, ReadsWholeFilesUpToTheLimit) {
    test::TempFolder dir;
    std::string content(3 * (1 << 20) + 17, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
    WriteBytes(dir.file("big"), content);
    WriteBytes(dir.file("empty"), "");

    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ReadFileBounded(dir.file("big"), content.size(), bytes).ok());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    ASSERT_TRUE(ReadFileBounded(dir.file("empty"), 10, bytes).ok());
    EXPECT_TRUE(bytes.empty());
}

TEST(ReadFileBounded, ErrorsLeaveTheBytesAsTheyWere) {
    test::TempFolder dir;
    WriteBytes(dir.file("ten"), "0123456789");
    fs::create_directory(dir.path() / "folder");
    // Terabytes apparent, a few bytes on disk.
    {
        std::FILE* f = std::fopen(dir.file("sparse").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(8) << 40), 0);
        std::fclose(f);
    }
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);

    struct Case {
        std::string path;
        std::size_t max;
        int number;
    };
    const Case cases[] = {
        {dir.file("ten"), 9, EFBIG},
        {dir.file("sparse"), 1 << 20, EFBIG},
        {dir.file("none"), 100, kFileNotFound},
        {dir.file("folder"), 100, EISDIR},
        {dir.file("pipe"), 100, EINVAL},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes{'k', 'e', 'p', 't'};
        const FileResult result = ReadFileBounded(c.path, c.max, bytes);
        EXPECT_EQ(result.number, c.number) << c.path;
        EXPECT_FALSE(result.description.empty()) << c.path;
        EXPECT_EQ(bytes, (std::vector<unsigned char>{'k', 'e', 'p', 't'})) << c.path;
    }
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(ReadFileBounded(dir.file("ten"), 10, bytes).ok());
    EXPECT_EQ(bytes.size(), 10u);
}

// Another program changes the file between two chunks of one read: the read is refused.
TEST(ReadFileBounded, AFileChangedWhileItIsReadIsAnError) {
    test::TempFolder dir;
    const std::string path = dir.file("pool.vlm");
    const std::string content(3 * (1 << 20), 'a');

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"truncated", [&] { fs::resize_file(path, 1000); }},
        {"truncated and rewritten to the same size",
         [&] {
             fs::resize_file(path, 0);
             fs::resize_file(path, content.size());
         }},
        {"grown", [&] { fs::resize_file(path, content.size() + 10); }},
        {"overwritten in place",
         [&] {
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "zzzz", 4, 2 << 20), 4);
             ::close(fd);
         }},
    };
    for (const Case& c : cases) {
        WriteBytes(path, content);
        // An old modification time, so that a change shows even within one tick of the clock.
        const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        std::vector<unsigned char> bytes{'k'};
        bool changed = false;
        const FileResult result = ReadFileBounded(path, 8 << 20, bytes, [&](std::size_t) {
            if (!changed) c.change();
            changed = true;
        });
        EXPECT_TRUE(changed) << c.what;
        EXPECT_EQ(result.number, EIO) << c.what;
        EXPECT_EQ(bytes, std::vector<unsigned char>{'k'}) << c.what;
    }
}

// Sizes around the chunk size read whole; a file of up to one chunk takes one allocation of
// its own size (not a whole chunk, as a 1,000-byte file would otherwise hold 1 MiB).
TEST(ReadFileBounded, FilesAroundTheChunkSizeReadWholeAndSmallOnesTakeTheirSize) {
    test::TempFolder dir;
    for (const std::size_t size : {std::size_t{1}, std::size_t{1000}, kReadChunkBytes - 1, kReadChunkBytes,
                                   kReadChunkBytes + 1, 2 * kReadChunkBytes + 5}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 13 + i / 1000);
        WriteBytes(dir.file("f"), content);
        std::vector<unsigned char> bytes(5, 'x');
        ASSERT_TRUE(ReadFileBounded(dir.file("f"), 8 << 20, bytes).ok());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
        if (size <= kReadChunkBytes) {
            EXPECT_EQ(bytes.capacity(), size);
        }
    }
}

TEST(ReadFileBounded, AFileThatGrowsPastTheLimitWhileItIsReadIsTooLarge) {
    test::TempFolder dir;
    const std::string path = dir.file("f");
    WriteBytes(path, std::string(2 * kReadChunkBytes, 'a'));
    std::vector<unsigned char> bytes{'k'};
    bool grown = false;
    const FileResult result = ReadFileBounded(path, 3 * kReadChunkBytes, bytes, [&](std::size_t) {
        if (!grown) fs::resize_file(path, 4 * kReadChunkBytes);
        grown = true;
    });
    EXPECT_EQ(result.number, EFBIG);
    EXPECT_EQ(bytes, std::vector<unsigned char>{'k'});
}

// The piece-by-piece reader: what is not asked for is read by finish(); asking for more than
// the file holds is the file having changed; finish() is where a change since open() shows.
TEST(BoundedFileReader, ReadsPiecesAndChecksTheWholeFileAtTheEnd) {
    test::TempFolder dir;
    const std::string path = dir.file("f");
    WriteBytes(path, "0123456789");
    char piece[16] = {};

    BoundedFileReader in;
    ASSERT_TRUE(in.open(path, 10).ok());
    EXPECT_EQ(in.size(), 10u);
    ASSERT_TRUE(in.read(piece, 4).ok());
    EXPECT_EQ(std::string(piece, 4), "0123");
    EXPECT_EQ(in.left(), 6u);
    EXPECT_TRUE(in.finish().ok());

    BoundedFileReader past;
    ASSERT_TRUE(past.open(path, 100).ok());
    const FileResult over = past.read(piece, 11);
    EXPECT_EQ(over.number, EIO);
    EXPECT_EQ(over.description, "the file changed while it was read");

    BoundedFileReader changed;
    ASSERT_TRUE(changed.open(path, 100).ok());
    ASSERT_TRUE(changed.read(piece, 10).ok());
    const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    EXPECT_EQ(changed.finish().number, EIO);

    BoundedFileReader large;
    EXPECT_EQ(large.open(path, 9).number, EFBIG);
    EXPECT_EQ(large.open(dir.file("none"), 9).number, kFileNotFound);
}

}  // namespace
}  // namespace vmfm
