// Boxes that write a text column take at most what the column holds. A
// typed character, a paste or a drop that would make the text longer than
// that leaves the box as it was, and a short message names the box and the
// limit (after the box is done with the event). A change that shortens a
// text stays allowed, also in a box whose text is longer already; what the
// program sets (setText, setPlainText) is not checked here.
#pragma once

#include "platform/db/ColumnLimits.h"

#include <QString>

class QAbstractItemView;
class QWidget;

namespace tv::ui {

// A box's limit and the name the message gives it (its caption, without the colon).
struct TextLimit {
    db::ColumnLimit limit;
    QString boxName;
};

// Makes `box` take at most `limit`: a QLineEdit (a validator it has stays
// behind the limit), an editable QComboBox, a QPlainTextEdit or a QTextEdit;
// other widgets are left as they are. Called again, the new limit replaces
// the old one (a box that moves from column to column).
void limitText(QWidget *box, const TextLimit &limit);
// The same with the limit of a schema column.
void limitText(QWidget *box, db::Schema schema, QStringView table, QStringView column, const QString &boxName);

// For a text that came in elsewhere (a list's choice, an answer): true, after
// the message, when it is longer than the limit.
bool refusedForLength(const QString &text, const TextLimit &limit);

} // namespace tv::ui
