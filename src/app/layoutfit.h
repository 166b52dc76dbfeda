#pragma once
// Whether the controls of a scaled layout still show their texts and indicators whole.

#include <QSize>
#include <QStringList>

class QProgressBar;
class QWidget;

namespace vmfm {

// The names of the controls under `root` (see LayoutControls) whose text, indicator or longest
// list item is cut by their present size, or that stick out of their parent; `rootSize` is
// the room the root has. Texts that are data (folder fields, lists, typed numbers' room) are
// not judged, only the program's own captions and choices.
QStringList CutControls(QWidget* root, QSize rootSize);

// Places a progress bar that stands in for `list` while the list is hidden or busy: a bar of
// its natural height, as wide as the list, halfway down the list's place. Called when both are
// built, before their layout records are written, so that the relayout keeps it so.
void PlaceProgressBarOver(QProgressBar* bar, const QWidget* list);

}  // namespace vmfm
