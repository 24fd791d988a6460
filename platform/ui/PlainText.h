// Data shown as plain text. A label, tool tip or box left to the toolkit's
// automatic format renders a value that looks like markup as HTML (and may
// load a picture it names from the disk); through these helpers a value
// shows as typed and loads nothing.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace tv::ui {

// Every label under `root` (itself included) shows its text as plain text,
// and every box under it shows a value set into it from its beginning.
// A window calls it once its controls are built, before any data is shown.
void plainTextLabels(QWidget *root);

// A new label that shows `text` as plain text.
QLabel *plainLabel(const QString &text, QWidget *parent);

// A tool tip that shows `text` as typed (the toolkit reads tool tips as rich
// text when they look like markup).
QString plainToolTip(const QString &text);

// A chart's text (axis label, title, legend or series name) that shows
// `text` as typed: the charts draw every such text as rich text, with no
// plain-text mode, so the text goes in escaped.
QString plainChartText(const QString &text);

} // namespace tv::ui
