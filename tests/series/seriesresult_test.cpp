// The series loop over a pretend Velmorra whose window is there at once and which, when asked
// to close, leaves in the exchange file whatever the test says: what the series writes when
// that result cannot be read back, what it takes when Velmorra leaves the file as it was or is
// closed from outside, and where its retries after extinct runs end. Runs without
// a display, on the series tests' clock moving fast.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cerrno>
#include <functional>

#include "model/poolfile.h"
#include "pooledit/selectionslider.h"
#include "series/seriesfixture.h"
#include "series/seriesloop.h"
#include "series/seriestab.h"
#include "support/poolbuilder.h"

namespace vmfm::test {
namespace {

class PretendVelmorra : public Simulator {
public:
    static constexpr std::int32_t kPid = 4242;
    static constexpr SimWindow kWindow = 77;
    std::string exchange;
    // What Velmorra does to the exchange file when it closes.
    std::function<void()> onClose;
    // The number of nektoids in the exchange file at each start.
    std::vector<std::int32_t> handedOver;

    std::int32_t createProcess(const std::string&, const std::string&) override {
        // The count follows the three numbers of the header.
        QFile file(QString::fromStdString(exchange));
        std::int32_t count = -1;
        if (file.open(QIODevice::ReadOnly) && file.seek(12))
            file.read(reinterpret_cast<char*>(&count), sizeof count);
        handedOver.push_back(count);
        open_ = true;
        return kPid;
    }
    SimWindow activeWindow() override { return open_ ? kWindow : 0; }
    SimWindow findWindow(const std::string&) override { return open_ ? kWindow : 0; }
    std::int32_t windowProcessId(SimWindow w) override { return open_ && w == kWindow ? kPid : 0; }
    SimWindow nextWindow(SimWindow) override { return 0; }
    void closeWindow(SimWindow w) override {
        ++closeRequests;
        if (!open_ || w != kWindow) return;
        closedByUser();
    }
    // Velmorra's window closed from outside the series: it saves its pool and ends.
    void closedByUser() {
        open_ = false;
        if (onClose) onClose();
    }
    bool running() const { return open_; }
    int closeRequests = 0;
    std::string unavailableReason() override { return {}; }
    bool isOwnProcess(std::int32_t pid) override { return open_ && pid == kPid; }
    bool endProcess(std::int32_t pid) override {
        if (!isOwnProcess(pid)) return false;
        open_ = false;  // ended without saving
        return true;
    }

private:
    bool open_ = false;
};

class SeriesResultTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    SeriesClock clock;
    FakeRandom random;
    PretendVelmorra velmorra;
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path(), &velmorra};
    std::unique_ptr<frmVmFile> window;
    SeriesTab* tab = nullptr;
    QString series, exchange;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clock.rate = 20000;  // nothing real to wait for: each run ends at the first move of the clock
        window = std::make_unique<frmVmFile>(services);
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        tab = window->seriesTab.get();
        tab->loop().pollMilliseconds = 1;
        tab->sliderTimeDelay->setValue(7);
        window->selectTab(6);
        window->comboVelmorraPath->setEditText(dir.filePath(QStringLiteral("Velmorra")));
        QDir().mkpath(dir.filePath(QStringLiteral("pools")));
        series = dir.filePath(QStringLiteral("pools/pool_.vlm"));
        exchange = dir.filePath(QStringLiteral("recent_pool_version_4.vlm"));
        velmorra.exchange = exchange.toStdString();
    }
    void TearDown() override {
        EXPECT_FALSE(window->state().busyFlag);
        EXPECT_FALSE(tab->running());
        EXPECT_FALSE(tab->cmdCreateSeriesNow->isHidden());
        EXPECT_TRUE(tab->cmdCreateSeriesStop->isHidden());
        EXPECT_FALSE(velmorra.running());
    }

    void setOption(const char* name, bool on) {
        QAction* item = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->setChecked(on);
    }
    // Runs a series on the start pool until it ends by itself; one that goes on for
    // `limitMs` is stopped and fails the test.
    // Stops it once `stopWhen` holds.
    void runSeries(int limitMs = 20000, const std::function<void()>& thenExpect = {},
                   const std::function<bool()>& stopWhen = {}) {
        dialogs.expectFile(series);
        if (thenExpect) thenExpect();
        QElapsedTimer real;
        real.start();
        QTimer guard;
        guard.setInterval(2);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (tab->cmdCreateSeriesStop->isHidden()) return;
            if (stopWhen && stopWhen()) tab->cmdCreateSeriesStop->click();
            if (real.elapsed() <= limitMs) return;
            ADD_FAILURE() << "the series did not end";
            tab->cmdCreateSeriesStop->click();
        });
        guard.start();
        tab->cmdCreateSeriesNow->click();
    }
    QStringList seriesFiles() const {
        return QDir(dir.filePath(QStringLiteral("pools"))).entryList(QDir::Files);
    }
    void writeStartPool(const PoolRecord& pool) {
        WriteBytes(SeriesTab::SuffixedPoolPath(series, QString()).toStdString(), EncodePool(pool));
    }
    PoolRecord readPool(const QString& suffix) {
        PoolRecord pool;
        const std::string bytes = ReadBytes(SeriesTab::SuffixedPoolPath(series, suffix).toStdString());
        DecodePool(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), pool, 4, 5);
        return pool;
    }
    bool written(const QString& suffix) const {
        return QFileInfo::exists(SeriesTab::SuffixedPoolPath(series, suffix));
    }
};

TEST_F(SeriesResultTest, AResultThatCannotBeReadBackEndsTheSeriesAndWritesNothing) {
    // Half a pool, or the pool held from before the run (which the editor may since have used),
    // must not become the parent's offspring.
    struct Case {
        const char* name;
        std::function<void()> close;
        QString message;
        QString title;
    };
    PoolRecord otherVersion = MakePool(30, 40);
    otherVersion.header.version = 6;
    std::string cut = EncodePool(MakePool(30, 40));
    cut.resize(cut.size() - 100);
    const QString loadTitle = QStringLiteral("Velmorra File Manager - Load Pool File");
    const Case cases[] = {
        {"another version", [&] { WriteBytes(exchange.toStdString(), EncodePool(otherVersion)); },
         QStringLiteral("Not a Velmorra 4 or 5 data file"), QStringLiteral("Velmorra File Manager")},
        {"cut short", [&] { WriteBytes(exchange.toStdString(), cut); },
         QStringLiteral("Error opening ") + exchange + QStringLiteral(", error: "), loadTitle},
        {"gone", [&] { QFile::remove(exchange); },
         QStringLiteral("Error opening ") + exchange + QStringLiteral(", error: File not found"), loadTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        velmorra.handedOver.clear();
        QDir pools(dir.filePath(QStringLiteral("pools")));
        for (const QString& name : pools.entryList(QDir::Files)) pools.remove(name);
        WriteBytes(SeriesTab::SuffixedPoolPath(series, QString()).toStdString(),
                   EncodePool(MakePool(12, 30)));
        velmorra.onClose = c.close;
        runSeries(5000, [&] { dialogs.expectMessage(c.message); });
        ASSERT_EQ(dialogs.shown().size(), 2u);  // the start dialog and the reader's message
        EXPECT_EQ(dialogs.last().title, c.title);
        EXPECT_EQ(velmorra.handedOver.size(), 1u);
        EXPECT_EQ(seriesFiles(), QStringList{QStringLiteral("pool_.vlm")});
    }
}

TEST_F(SeriesResultTest, ContinueModeSkipsNoParentForAFolderThatCannotBeLookedInto) {
    // Every look at an offspring name fails there, and a failed look counts as "not free":
    // the skip over written parents went on for ten million parents with the window frozen.
    WriteBytes(dir.filePath(QStringLiteral("afile")).toStdString(), std::string("x"));
    series = dir.filePath(QStringLiteral("afile/pool_.vlm"));
    ASSERT_TRUE(tab->optionContinueSeries->isChecked());
    QElapsedTimer real;
    real.start();
    runSeries(20000, [&] { dialogs.expectMessage(QStringLiteral("Nothing to Load")); });
    EXPECT_LT(real.elapsed(), 5000);
    EXPECT_TRUE(velmorra.handedOver.empty());
}

TEST_F(SeriesResultTest, AVelmorraThatLeavesTheExchangeFileAsItWasGivesThePoolHandedOver) {
    writeStartPool(MakePool(12, 30));
    runSeries(20000, {}, [&] { return written(QStringLiteral("0")); });
    ASSERT_TRUE(written(QStringLiteral("0")));
    const PoolRecord result = readPool(QStringLiteral("0"));
    EXPECT_EQ(result.nekCount, velmorra.handedOver[0]);
    EXPECT_EQ(result.header.clock, MakePool(12, 30).header.clock);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(SeriesResultTest, AVelmorraClosedFromOutsideDuringTheRunGivesThePoolItSavedThen) {
    // The window found keeps counting as found: the run lasts its time, nothing is asked to
    // close, and what Velmorra saved when it was closed is the result.
    tab->sliderTimeDelay->setValue(500);
    writeStartPool(MakePool(12, 30));
    PoolRecord saved = MakePool(7, 30);
    saved.header.clock = 5000;
    velmorra.onClose = [&] { WriteBytes(exchange.toStdString(), EncodePool(saved)); };
    bool closed = false;
    double closedAt = 0;
    clock.onTick = [&] {
        if (closed || !velmorra.running() || tab->sliderTimeDelay->selLength() < 50) return;
        velmorra.closedByUser();
        closed = true;
        closedAt = clock.seconds();
    };
    runSeries(20000, {}, [&] { return written(QStringLiteral("0")); });
    clock.onTick = nullptr;
    ASSERT_TRUE(closed);
    ASSERT_TRUE(written(QStringLiteral("0")));
    EXPECT_EQ(readPool(QStringLiteral("0")).header.clock, 5000);
    // Only the Velmorra of the next parent, stopped, was asked to close.
    EXPECT_EQ(velmorra.closeRequests, static_cast<int>(velmorra.handedOver.size()) - 1);
    EXPECT_GT(clock.seconds() - closedAt, 400.0);  // the run went on to its end
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(SeriesResultTest, TheSeriesEndsWhenTheHundredAndFiftiethRetryEndsExtinctToo) {
    setOption("mCloneWhenExtinct", true);
    setOption("mSeriesExtinction", false);
    setOption("mNoStill", false);  // which would make two of a lone nektoid
    writeStartPool(MakePool(1, 30));
    velmorra.onClose = [&] { WriteBytes(exchange.toStdString(), EncodePool(MakePool(0, 30))); };
    runSeries(60000);
    // The first run and 150 retries, the parent's nektoid cloned once more for each.
    ASSERT_EQ(velmorra.handedOver.size(), 151u);
    for (std::size_t run = 0; run < 151; ++run)
        EXPECT_EQ(velmorra.handedOver[run], static_cast<std::int32_t>(run) + 1) << "run " << run;
    EXPECT_EQ(dialogs.shown().size(), 1u);  // no message for the end
    EXPECT_EQ(seriesFiles(), QStringList{QStringLiteral("pool_.vlm")});
}

TEST_F(SeriesResultTest, AParentRetriedAfterAnExtinctRunThatCanNoLongerBeRunEndsTheSeries) {
    // Cloning turned off during the retries and the parent gone or emptied: skipping Velmorra
    // would read the extinct exchange file again and again, with no retry counted and no event
    // let through.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString message;
    };
    const QString start = SeriesTab::SuffixedPoolPath(series, QString());
    const Case cases[] = {
        {"moved away", [&] { QFile::rename(start, dir.filePath(QStringLiteral("moved.vlm"))); },
         QStringLiteral("Nothing to Load")},
        {"emptied", [&] { writeStartPool(MakePool(0, 30)); }, QStringLiteral("Unable to Load Nektoids.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        velmorra.handedOver.clear();
        setOption("mCloneWhenExtinct", true);
        setOption("mSeriesExtinction", false);
        writeStartPool(MakePool(12, 30));
        velmorra.onClose = [&] {
            WriteBytes(exchange.toStdString(), EncodePool(MakePool(0, 30)));
            if (velmorra.handedOver.size() < 2) return;  // the first retry runs two copies
            window->findChild<QAction*>(QStringLiteral("mCloneWhenExtinct"))->setChecked(false);
            c.spoil();
        };
        runSeries(20000, [&] { dialogs.expectMessage(c.message); });
        ASSERT_EQ(velmorra.handedOver.size(), 2u);
        EXPECT_EQ(velmorra.handedOver[1], 24);
        EXPECT_EQ(dialogs.last().text, c.message);
        EXPECT_FALSE(written(QStringLiteral("0")));
    }
}

TEST_F(SeriesResultTest, AnOffspringThatCannotBeWrittenEndsTheSeriesAndWhatWasThereStays) {
    // Overwriting a plain series: the old pool_1 would otherwise be the next parent, and pool_2
    // and pool_3 written from it.
    tab->chkBranchingSeries->setChecked(false);
    tab->optionCreateSeriesOverwrite->setChecked(true);
    writeStartPool(MakePool(12, 30));
    const QString first = SeriesTab::SuffixedPoolPath(series, QStringLiteral("1"));
    const std::string old = EncodePool(MakePool(3, 30));
    WriteBytes(first.toStdString(), old);
    QFile::setPermissions(first, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    velmorra.onClose = [&] { WriteBytes(exchange.toStdString(), EncodePool(MakePool(9, 30))); };
    runSeries(20000, [&] { dialogs.expectMessage(QStringLiteral("Error saving ") + first); });
    EXPECT_EQ(velmorra.handedOver.size(), 1u);
    EXPECT_EQ(ReadBytes(first.toStdString()), old);
    EXPECT_FALSE(written(QStringLiteral("2")));
    EXPECT_EQ(dialogs.shown().size(), 2u);  // the start dialog and the writer's message
}

TEST_F(SeriesResultTest, ASeriesHoldsALockBesideTheExchangeFileThatASecondCannotTake) {
    const QByteArray lock = (exchange + QStringLiteral(".lock")).toLocal8Bit();
    auto heldElsewhere = [&] {
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    };
    writeStartPool(MakePool(12, 30));

    // Another copy of the program runs a series: this one does not start, not even its dialog.
    const int other = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    dialogs.expectMessage(QStringLiteral("Another series is running.  The series has not been started."));
    tab->cmdCreateSeriesNow->click();
    ::close(other);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(velmorra.handedOver.empty());
    EXPECT_FALSE(QFileInfo::exists(exchange));

    // This one's series holds it while it runs and lets it go when it ends.
    dialogs.clear();
    bool heldWhileRunning = false;
    velmorra.onClose = [&] { heldWhileRunning = heldElsewhere(); };
    runSeries(20000, {}, [&] { return written(QStringLiteral("0")); });
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_TRUE(written(QStringLiteral("0")));
    EXPECT_FALSE(heldElsewhere());
}

}  // namespace
}  // namespace vmfm::test
