#pragma once
// The stand-in simulator in tests: a Velmorra folder whose executable is the stand-in, its
// settings file, and a guard that ends every stand-in a test leaves running.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/simulator.h"

namespace vmfm::test {

// True when an X display can be opened (tests run under xvfb-run in CI).
inline bool HaveDisplay() {
    const char* name = std::getenv("DISPLAY");
    return name && *name;
}

// Skips a test that needs an X display where there is none, but fails it in CI: there a
// skip would hide the real thing, and scripts/test runs the tests under xvfb-run.
#define VMFM_NEEDS_DISPLAY()                                                             \
    do {                                                                                 \
        if (::vmfm::test::HaveDisplay()) break;                                          \
        if (std::getenv("CI")) FAIL() << "CI must run the tests that need an X display"; \
        GTEST_SKIP() << "needs an X display (xvfb-run)";                                 \
    } while (false)

// Makes folder/name a link to the stand-in; the folder is created when missing.
inline QString InstallStandin(const QString& folder, const QString& name = QStringLiteral("Velmorra4.exe")) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile::remove(path);
    QFile::link(QStringLiteral(VMFM_STANDIN), path);
    return path;
}

// Writes the stand-in's settings file into its working folder.
inline void WriteStandinSettings(const QString& workingFolder,
                                 std::initializer_list<std::pair<const char*, const char*>> values) {
    QFile file(QDir(workingFolder).filePath(QStringLiteral("velmorra-standin.cfg")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const auto& [key, value] : values) {
        file.write(key);
        file.write(" = ");
        file.write(value);
        file.write("\n");
    }
}

// The stand-in's log: one line per event ("start <pid>", "open", "close", "write <n>"). The
// Windows stand-in ends its lines with CR LF.
inline QStringList StandinLog(const QString& workingFolder) {
    QFile file(QDir(workingFolder).filePath(QStringLiteral("velmorra-standin.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty()) lines.append(line);
    }
    return lines;
}

// A Wine prefix of the test's own in a temporary folder, so that nothing is written into
// ~/.wine: the programs started while it lives run in it, quietly and without the prompts to
// install Mono or Gecko. At its end every process of that prefix, and its wineserver, is
// ended with `wineserver -k` for that prefix only, and the environment is put back.
class WinePrefix {
public:
    WinePrefix() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        if (!dir_.isValid()) return;
        setenv("WINEPREFIX", path().toLocal8Bit().constData(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
    }
    ~WinePrefix() {
        if (dir_.isValid()) {
            // -k ends the prefix's processes and asks its server to go; -w waits until it has.
            // One that outlives the test would hold the prefix and the display.
            const bool killed = wineserver(QStringLiteral("-k"));
            const bool gone = killed && wineserver(QStringLiteral("-w"));
            if (!gone) ADD_FAILURE() << "the Wine prefix's server did not end: " << path().toStdString();
        }
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    bool valid() const { return dir_.isValid(); }
    QString path() const { return QDir(dir_.path()).filePath(QStringLiteral("prefix")); }

private:
    static constexpr const char* kNames[] = {"WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES"};

    // Runs wineserver with the prefix set, for at most 30 s; false when it could not be
    // started or did not finish in that time.
    static bool wineserver(const QString& option) {
        QProcess process;
        process.setProgram(QStringLiteral("wineserver"));
        process.setArguments({option});
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(10000)) return false;
        if (process.waitForFinished(30000)) return process.exitStatus() == QProcess::NormalExit;
        process.kill();  // by its process id
        process.waitForFinished(5000);
        return false;
    }

    QTemporaryDir dir_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Ends, by process id, every process the simulator started that is still running.
class EndStandins {
public:
    explicit EndStandins(X11Simulator& simulator) : simulator_(simulator) {}
    ~EndStandins() {
        for (std::int32_t pid : simulator_.runningChildren()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    EndStandins(const EndStandins&) = delete;
    EndStandins& operator=(const EndStandins&) = delete;

private:
    X11Simulator& simulator_;
};

}  // namespace vmfm::test
