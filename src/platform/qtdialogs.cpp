#include "platform/qtdialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTreeView>

namespace vmfm {

namespace {

QMessageBox::Icon BoxIcon(Icon icon) {
    switch (icon) {
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton BoxButton(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Retry:
            return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

// The nearest folder that exists, from `folder` upwards; "" when none does.
QString ExistingFolder(const QString& folder) {
    if (folder.isEmpty()) return {};
    QString at = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    while (!at.isEmpty()) {
        if (QFileInfo(at).isDir()) return at;
        const QString up = QFileInfo(at).path();
        if (up == at) break;
        at = up;
    }
    return {};
}

// The filter entry the user left selected, counted from 1; 0 when none of ours is. The caller
// gives a typed name without extension the entry's extension.
int ChosenFilterIndex(const QFileDialog& dialog, const QStringList& filters) {
    return static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
}

}  // namespace

int QtDialogs::MinimumBoxWidth(const QString& title, const QFont& font) {
    // The title bar adds the window's icon and its buttons to the title; a bold title font is
    // the wider guess.
    QFont titleFont = font;
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

Answer QtDialogs::showMessage(const QString& text, const QString& title, Buttons buttons,
                              const BoxLook& look) {
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
        case Buttons::Ok:
            set = QMessageBox::Ok;
            break;
        case Buttons::OkCancel:
            set = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case Buttons::YesNo:
            set = QMessageBox::Yes | QMessageBox::No;
            break;
        case Buttons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case Buttons::RetryCancel:
            set = QMessageBox::Retry | QMessageBox::Cancel;
            break;
    }
    QMessageBox box(BoxIcon(look.icon), title, text, set, parent_);
    box.setObjectName(QStringLiteral("messageBox"));
    if (look.defaultAnswer && (set & BoxButton(*look.defaultAnswer)))
        box.setDefaultButton(BoxButton(*look.defaultAnswer));
    // A box no narrower than its title, so that the title bar never cuts it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(MinimumBoxWidth(title, box.font()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtDialogs::showInput(const QString& prompt, const QString& title, const QString& proposed) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, proposed, &ok);
    return ok ? text : QString();
}

FileChoice QtDialogs::chooseFile(const FileRequest& request) {
    // "Desc|pattern|Desc|pattern" becomes Qt's "Desc (pattern)" entries.
    const QStringList parts = request.filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString pattern = parts[i + 1];
        if (!desc.contains(QLatin1Char('('))) desc += QStringLiteral(" (") + pattern + QLatin1Char(')');
        filters << desc;
    }
    QFileDialog dialog(parent_, request.title);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    // Qt's own dialog, so that its size and columns are the ones set here on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The folder alone: given with the title, a folder that does not exist yet would be split
    // into its parent and a file name, and its last name offered as the file to open.
    const QString folder = ExistingFolder(request.folder);
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Neither dialog checks that the file exists or asks before replacing it: the callers do,
    // on the name with the chosen filter's extension, and count a link as a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.fileName.isEmpty()) dialog.selectFile(QDir(request.folder).filePath(request.fileName));
    // About two thirds of the main window, with a name column wide enough to read.
    QSize size(800, 500);
    if (parent_) size = size.expandedTo(parent_->window()->size() * 2 / 3);
    dialog.resize(size);
    // Size, type and date as wide as their longest text, also as the listing of the folder
    // arrives; the name takes the rest.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    return {QDir::toNativeSeparators(chosen.first()), ChosenFilterIndex(dialog, filters)};
}

}  // namespace vmfm
