// Checks of what a user meets in a shown window: data shown as plain text,
// texts that fit the room their widget gives them, and controls the user can
// bring into view on a screen of a given size. Each check returns one line
// per fault, naming the widget, so that a test prints what is wrong.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace tv::test {

// "frmSYS/Frame3/QLabel 'Velikost fontu'": a widget named for a message.
QString widgetPath(const QWidget *w);

// Labels under `root` (itself included) whose text format is not plain text,
// so that a value looking like markup would be rendered or loaded.
QStringList richTextLabels(const QWidget *root);

// The texts drawn in the charts under `root` (axis labels, titles, legends),
// as a user reads them.
QStringList chartTexts(const QWidget *root);

// Visible texts under `root` that do not fit the room their widget gives them
// (measured in the widget's font): labels (also those a sibling covers),
// buttons, check and option buttons, group-box titles, column headings.
QStringList cutTexts(const QWidget *root);

// Boxes and captions the user cannot see as such: a visible box that a
// control stacked above it covers in good part, and a visible caption ending
// in ":" with nothing shown beside it or just below it (its box hidden,
// placed elsewhere, or outside its parent).
QStringList hiddenBoxes(const QWidget *root);

// Values of the kinds boxes and cells hold (dates and times, numbers,
// amounts, order and birth numbers: digits with their separators) that a
// visible box, list box or grid cell under `root` shows cut, measured in its
// font against the room inside the box or the column. Free text (names,
// notes) may scroll and is not looked at.
QStringList cutValues(const QWidget *root);

// Grids under `root` that show a part of a cell's text other than its
// beginning (a text wider than its column wrapped in a row of one line, so
// that a later line shows), or that scroll sideways for pixels their widest
// column could give up (a third of it at most), hiding the last heading.
QStringList gridFaults(const QWidget *root);

// Boxes under `root` that, without the focus, show a part of a value wider
// than they are other than its beginning.
QStringList boxStartFaults(const QWidget *root);

// The enabled controls under `window` (shown) that the user cannot bring whole
// into `area` (global coordinates): cut by an ancestor that shows only a part
// of them, unless a scroll area on the way can scroll them in. A top-level
// window's own rectangle must lie inside `area`.
QStringList unreachableControls(const QWidget *window, const QRect &area);

} // namespace tv::test
