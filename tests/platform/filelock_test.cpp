// The exclusive advisory lock a series holds beside the exchange file.

#include "platform/filelock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

namespace vmfm::test {
namespace {

TEST(FileLock, OneHolderAtATimeAndTheNextOnceItLetsGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("x.lock")).toStdString();
    std::string error;
    FileLock first, second;
    EXPECT_EQ(first.take(path, error), FileLock::Result::Taken);
    EXPECT_TRUE(first.held());
    // A second open of the file, even in the same process, is refused.
    EXPECT_EQ(second.take(path, error), FileLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.take(path, error), FileLock::Result::Taken);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isFile());
}

TEST(FileLock, AHolderThatDiesLeavesNothingStale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("x.lock")).toStdString();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Only async-signal-safe calls in the child of a threaded process.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) (void)!::write(ready[1], "x", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::string error;
    FileLock lock;
    EXPECT_EQ(lock.take(path, error), FileLock::Result::HeldElsewhere);
    ::kill(holder, SIGKILL);  // a crash: nothing lets go of the lock on purpose
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(lock.take(path, error), FileLock::Result::Taken);
}

TEST(FileLock, OnlyARegularFileAtAFullPathIsLocked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString link = dir.filePath(QStringLiteral("link.lock"));
    ASSERT_TRUE(QFile::link(elsewhere, link));  // dangling
    QDir().mkpath(dir.filePath(QStringLiteral("folder.lock")));
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"a link", link.toStdString()},
        {"a folder", dir.filePath(QStringLiteral("folder.lock")).toStdString()},
        {"a relative path", "x.lock"},
        {"no path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileLock lock;
        std::string error;
        EXPECT_EQ(lock.take(c.path, error), FileLock::Result::Failed);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(lock.held());
    }
    EXPECT_FALSE(QFileInfo::exists(elsewhere));  // the link was not followed
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("x.lock"))));
}

}  // namespace
}  // namespace vmfm::test
