// Boxes whose value goes into a record refuse the record's separators: "~"
// separates the items of a record, "#" the sub-fields of a column. Typing,
// pasting or dropping such a character leaves the box as it was, and a short
// message says why (at once for a key or a keyboard paste, after the box is
// done for the context menu, a drop or an input method). Text the program
// sets is not checked here: values stored earlier keep their characters,
// which the record builders replace.
#pragma once

#include <QChar>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace tv::ui {

enum class Separators {
    Tilde,        // the box is one item of a "~" record
    TildeAndHash, // the box is a "#" sub-field inside a "~" record
};

// The characters a box of this kind refuses: "~", or "~" and "#".
QString separatorChars(Separators which);

// The message of a refused character: Znak "~" nelze do tohoto pole zapsat ...
QString separatorRefusedMessage(QChar separator);

// Makes `box` refuse the separators: a QLineEdit, an editable QComboBox, a
// QPlainTextEdit or a QTextEdit (other widgets are left as they are). A line
// edit keeps a validator it already has, behind the refusal; a multi-line box
// restores its text from before the refused change. What the program sets
// (setText, setPlainText) passes.
void refuseSeparators(QWidget *box, Separators which);

// The same for every cell editor that `view` opens.
void refuseSeparatorsInCells(QAbstractItemView *view, Separators which);

// For a text that was entered elsewhere (an input box's answer): true, after
// the message, when it holds one of the separators.
bool refusedForSeparators(const QString &text, Separators which);

} // namespace tv::ui
