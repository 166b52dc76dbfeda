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
        // Only async-signal-safe calls in the child of a threaded process. One that cannot
        // take the lock ends at once, so that the read below sees the pipe close; one that
        // holds it waits at most a minute for the test to end it.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(ready[1], "x", 1) != 1) ::_exit(1);
        ::alarm(60);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    // Whatever the checks below find, the holder is ended before the test does.
    struct Holder {
        pid_t pid;
        void end() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = 0;
        }
        ~Holder() { end(); }
    } running{holder};
    char byte = 0;
    const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ASSERT_EQ(got, 1) << "the holder could not take the lock";
    std::string error;
    FileLock lock;
    EXPECT_EQ(lock.take(path, error), FileLock::Result::HeldElsewhere);
    running.end();  // a crash: nothing lets go of the lock on purpose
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
