#pragma once
// The stand-in simulator in tests: a Velmorra folder whose executable is the stand-in, its
// settings file, and a guard that ends every stand-in a test leaves running.

#include <signal.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "platform/simulator.h"

namespace vmfm::test {

// True when an X display can be opened (tests run under xvfb-run in CI).
inline bool HaveDisplay() {
    const char* name = std::getenv("DISPLAY");
    return name && *name;
}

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

// The stand-in's log: one line per event ("start <pid>", "open", "close", "write <n>").
inline QStringList StandinLog(const QString& workingFolder) {
    QFile file(QDir(workingFolder).filePath(QStringLiteral("velmorra-standin.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
