/*
 * Opens the real message boxes and file dialogs and examines them while they are on screen. A
 * dialog call blocks until its dialog closes, so each test first starts a polling timer, which
 * runs inside the dialog's event loop, finds the dialog, hands it to an inspector and relies on
 * that to close it. The inspector stores what it saw in local variables, and these are checked
 * after the call has returned.
 */
#include "platform/qtdialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>

namespace vmfm {
namespace {

// Calls `inspect` with the modal dialog of type W once the call under test has opened it; the
// inspector closes it. Gives up (and the test fails) if none comes.
template <class W>
void WhenShown(std::function<void(W*)> inspect, bool& seen) {
    // The timer has to outlive this function, which returns before the dialog opens, so it is on
    // the heap and deletes itself when done. `seen` is held by reference and must live until the
    // dialog call returns; `inspect` is copied.
    auto* poll = new QTimer;
    // Shared, because the timer's callback is a copyable object and must go on counting in one
    // place.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, inspect, &seen] {
        // Visibility is checked too, because a dialog that is not yet shown may not have its final
        // size.
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Stopped before the inspector runs: an inspector may process events itself, and the
            // timer would then call it a second time for the same dialog.
            poll->stop();
            poll->deleteLater();
            seen = true;
            inspect(w);
        } else if (++*tries > 500) {
            // Reached after 500 ticks of 10 ms, about five seconds.
            poll->stop();
            poll->deleteLater();
            // Closes a modal window of another type, as the call under test would otherwise stay
            // blocked. `seen` remains false and the test's assertion reports it.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
        }
    });
    poll->start(10);
}

struct QtDialogsTest : ::testing::Test {
    // Declared before `dialogs`, so it is destroyed after it and the parent pointer stays valid
    // throughout.
    QWidget main;
    QtDialogs dialogs;
    void SetUp() override {
        // A fixed size, because the file dialogs are expected to take at least two thirds of it.
        main.resize(1200, 660);
        main.show();
        dialogs.setParent(&main);
    }
};

// Each kind of box with its icon, and the answer Enter gives.
TEST_F(QtDialogsTest, BoxesCarryTheirIconAndDefaultAndShowTheirTitleWhole) {
    // Long on purpose, next to message texts as short as "Save?": the title then sets the width
    // the box needs, not the text.
    const QString title = QStringLiteral("Velmorra File Manager - Load Pool File");
    struct Case {
        const char* kind;
        std::function<Answer()> show;
        QMessageBox::Icon icon;
        Answer enter;
    };
    // The rows show what decides the icon. A message about an error gets a warning, another plain
    // message gets information, and yes/no buttons get a question mark. `ask` differs from
    // `message` in naming its own default, so that Enter does not confirm an overwrite.
    const Case cases[] = {
        {"failure", [&] { return dialogs.message(QStringLiteral("Error opening x, error: y"), title); },
         QMessageBox::Warning, Answer::Ok},
        {"summary",
         [&] { return dialogs.message(QStringLiteral("Moved 21 files."), QStringLiteral("Done")); },
         QMessageBox::Information, Answer::Ok},
        {"result",
         [&] {
             // `note` gives back no answer, so the row supplies Ok itself; what it really checks
             // is the icon and the width.
             dialogs.note(QStringLiteral("Range found."), title);
             return Answer::Ok;
         },
         QMessageBox::Information, Answer::Ok},
        {"ok or cancel", [&] { return dialogs.message(QStringLiteral("Short."), title, Buttons::OkCancel); },
         QMessageBox::NoIcon, Answer::Ok},
        {"question", [&] { return dialogs.message(QStringLiteral("Save?"), title, Buttons::YesNo); },
         QMessageBox::Question, Answer::Yes},
        {"question with cancel",
         [&] { return dialogs.message(QStringLiteral("Save?"), title, Buttons::YesNoCancel); },
         QMessageBox::Question, Answer::Yes},
        {"retry",
         [&] { return dialogs.message(QStringLiteral("Error saving file."), title, Buttons::RetryCancel); },
         QMessageBox::Warning, Answer::Retry},
        {"destructive question",
         [&] { return dialogs.ask(QStringLiteral("Overwrite?"), title, Buttons::YesNo, Answer::No); },
         QMessageBox::Question, Answer::No},
        {"destructive question with cancel",
         [&] {
             return dialogs.ask(QStringLiteral("Overwrite?"), title, Buttons::YesNoCancel, Answer::Cancel);
         },
         QMessageBox::Question, Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        bool seen = false;
        // No row expects Critical, so an icon that was not read cannot pass for a right one.
        QMessageBox::Icon icon = QMessageBox::Critical;
        int width = 0, needed = 0, titleWidth = 0;
        WhenShown<QMessageBox>(
            [&](QMessageBox* box) {
                icon = box->icon();
                width = box->width();
                // Worked out from the box's own title and font, so the check holds on any desktop
                // font.
                needed = QtDialogs::MinimumBoxWidth(box->windowTitle(), box->font());
                titleWidth = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
                // Enter presses the default button, so the answer returned below shows which one
                // that was.
                QTest::keyClick(box, Qt::Key_Return);
            },
            seen);
        const Answer answer = c.show();
        ASSERT_TRUE(seen);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(answer, c.enter);
        EXPECT_GE(width, needed);
        // The required width must exceed the bare title text, since a title bar holds more than
        // its text.
        EXPECT_GT(needed, titleWidth);
    }
}

// The Open dialog starts in the pool archive folder; when that does not exist yet, in the
// nearest folder that does, with no folder name offered as the file to open.
TEST_F(QtDialogsTest, FileDialogsStartLargeInAFolderWithNoBogusFileName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString folder;
        QString shown;
    };
    // In the first two rows one and two levels of the path are missing, and both must end up in
    // the temporary folder. The third folder exists and is used as it is.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("Pools")), dir.path()},
        {dir.filePath(QStringLiteral("Velmorra/Pools")), dir.path()},
        {dir.path(), dir.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        bool seen = false;
        // Starts as a text that cannot match, so the check for an empty name also fails when the
        // name field was not found.
        QString name = QStringLiteral("<none>"), folder;
        QSize size;
        int nameColumn = 0;
        WhenShown<QFileDialog>(
            [&](QFileDialog* d) {
                // The child widgets are found by the object names that Qt's own dialog gives them;
                // a native system dialog would have no such children.
                if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name = edit->text();
                folder = d->directory().absolutePath();
                size = d->size();
                if (auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView")))
                    nameColumn = tree->header()->sectionSize(0);
                d->reject();
            },
            seen);
        FileRequest request;
        request.title = QStringLiteral("Select Pool File");
        request.folder = c.folder;
        // Pairs of label and pattern, separated by bars. The index below counts the pairs from 1,
        // so 2 picks "*.vlm".
        request.filter = QStringLiteral("All Files (*.*)|*.*|Velmorra Files (*.vlm)|*.vlm");
        request.filterIndex = 2;
        // The inspector rejects the dialog, and a cancelled dialog gives an empty path.
        EXPECT_EQ(dialogs.file(request), QString());
        ASSERT_TRUE(seen);
        EXPECT_EQ(name, QString());
        EXPECT_EQ(folder, QDir(c.shown).absolutePath());
        // For the 1200 by 660 window this asks for at least 799 by 439; the one pixel allows for
        // rounding.
        EXPECT_GE(size.width(), main.width() * 2 / 3 - 1);
        EXPECT_GE(size.height(), main.height() * 2 / 3 - 1);
        // Also fails when no tree was found, as the width then stays 0.
        EXPECT_GE(nameColumn, size.width() / 3);
    }
}

// The Save dialog hands back the name as typed with the filter the user left selected, and
// asks nothing itself about a file that is there: the caller completes the name and asks.
TEST_F(QtDialogsTest, TheSaveDialogReportsTheChosenFilterAndAsksNothingItself) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("pool.txt"));
    {
        // The inner block closes the file, so its content is on disk before the dialog opens.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    FileRequest request;
    request.save = true;
    request.title = QStringLiteral("Save Pool As");
    request.folder = dir.path();
    request.filter = QStringLiteral("All Files (*.*)|*.*|Pool Files (*.vlm)|*.vlm|Text Files (*.txt)|*.txt");
    request.filterIndex = 2;
    struct Case {
        const char* typed;
        int filter;  // selected by the user, counted from 1
    };
    // The two "fresh" rows show that the filter adds no extension to the name, "pool.txt" names
    // the file that exists, and "other" leaves the preselected filter in place.
    const Case cases[] = {{"fresh", 3}, {"fresh", 1}, {"pool.txt", 3}, {"other", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool seen = false;
        // Starts as true, the failing value, so the check depends on the inspector having read the
        // option.
        bool asksItself = true;
        QStringList filters;
        WhenShown<QFileDialog>(
            [&](QFileDialog* d) {
                asksItself = !d->testOption(QFileDialog::DontConfirmOverwrite);
                filters = d->nameFilters();
                // The case counts filters from 1 as the request does, while the list counts from
                // 0.
                d->selectNameFilter(filters.value(c.filter - 1));
                if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->setText(QString::fromLatin1(c.typed));
                // As the user does: the Save button.
                if (auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                    box->button(QDialogButtonBox::Save)->click();
                // If the Save button did not close the dialog, it is rejected here so that the
                // blocked call returns. The path is then empty and the comparison below fails.
                if (d->isVisible()) d->reject();
            },
            seen);
        const FileChoice choice = dialogs.chooseFile(request);
        ASSERT_TRUE(seen);
        EXPECT_FALSE(asksItself);
        EXPECT_EQ(filters.size(), 3);
        EXPECT_EQ(choice.path, dir.filePath(QString::fromLatin1(c.typed)));
        EXPECT_EQ(choice.filterIndex, c.filter);
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Choosing the name of an existing file must not open or empty it; writing is left to the
    // caller.
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
}

// At the dialog's start size every column shows its texts whole: sizes in bytes and KiB, a
// long type name, the date; the name column takes what is left.
TEST_F(QtDialogsTest, FileDialogColumnsShowTheirTextsWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The sizes reach different units: 359'424 is exactly 351 KiB, 1'000 is still below one KiB,
    // 1'024 is exactly one, and 0 is an empty file.
    const struct {
        const char* name;
        qint64 size;
    } files[] = {{"Pool_1.vlm", 359'424}, {"Nektoid_1.DNA", 1'000}, {"notes.txt", 1'024}, {"a.b", 0}};
    for (const auto& f : files) {
        QFile file(dir.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length without writing any data, as just the displayed size matters.
        ASSERT_TRUE(file.resize(f.size));
    }
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        bool seen = false, listed = false;
        QStringList cut;
        int nameWidth = 0, width = 0;
        WhenShown<QFileDialog>(
            [&](QFileDialog* d) {
                auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
                // `listed` stays false in this case, so the test fails after the dialog has
                // closed.
                if (!tree) return d->reject();
                QAbstractItemModel* model = tree->model();
                const QModelIndex root = tree->rootIndex();
                // The listing comes from a thread of the dialog's own: wait for all four, sized.
                listed = QTest::qWaitFor(
                    [&] {
                        // Names may arrive before their details, so the row count alone is not
                        // enough: column 1 has to show a text in all four rows.
                        if (model->rowCount(root) != 4) return false;
                        for (int row = 0; row < 4; ++row)
                            if (model->index(row, 1, root).data().toString().isEmpty()) return false;
                        return true;
                    },
                    5000);
                // The columns follow the listing: give them the events it takes.
                QHeaderView* header = tree->header();
                // Lists the columns that are narrower than their widest entry, as in "1: 60 < 72"
                // for column 1 being 60 wide and needing 72. An empty list means that nothing is
                // cut off.
                const auto cutColumns = [&] {
                    QStringList found;
                    for (int column = 0; column < header->count(); ++column) {
                        int need = 0;
                        for (int row = 0; row < model->rowCount(root); ++row)
                            need = std::max(need,
                                            tree->sizeHintForIndex(model->index(row, column, root)).width());
                        if (header->sectionSize(column) < need)
                            found << QStringLiteral("%1: %2 < %3")
                                         .arg(column)
                                         .arg(header->sectionSize(column))
                                         .arg(need);
                    }
                    return found;
                };
                // Measured again after the time has run out, to report the columns that are still
                // too narrow; on success `cut` stays empty.
                if (!QTest::qWaitFor([&] { return cutColumns().isEmpty(); }, 5000)) cut = cutColumns();
                // Read after the wait, when the columns have settled.
                nameWidth = header->sectionSize(0);
                // The viewport leaves out the frame and the scroll bar, so this is the width the
                // columns really share.
                width = tree->viewport()->width();
                d->reject();
            },
            seen);
        FileRequest request;
        request.save = save;
        request.title = QStringLiteral("Select Pool File");
        request.folder = dir.path();
        request.filter = QStringLiteral("All Files (*.*)|*.*");
        EXPECT_EQ(dialogs.file(request), QString());
        ASSERT_TRUE(seen);
        EXPECT_TRUE(listed);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
        // The spare width goes to the names, not to the dates.
        EXPECT_GE(nameWidth, width / 3);
    }
}

}  // namespace
}  // namespace vmfm
