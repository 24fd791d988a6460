// Controls the order entry window and the letterhead editor build alike.
#pragma once

#include <QString>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tv::orders::ui {

// A tool button with a picture's hint and text.
QToolButton *pictureButton(QWidget *parent, const char *name, const QString &hint, const QString &text);
// A command button that is never a default button.
QPushButton *commandButton(QWidget *parent, const char *name, const QString &caption);
// An edit box with its object name.
QLineEdit *namedEdit(QWidget *parent, const QString &name);

// The document's number box "txtObjCislo", its date box "datDatum" (both
// read-only) and the calendar button "cmdKalendar".
struct NumberAndDate {
    QLineEdit *number = nullptr;
    QLineEdit *date = nullptr;
    QToolButton *calendar = nullptr;
};
NumberAndDate numberAndDate(QWidget *parent);
// The head's first row: `numberLabel`, the number, "Dne:", the date and the
// calendar button in columns 0 to 4.
void addNumberAndDate(QGridLayout *head, const NumberAndDate &boxes, const QString &numberLabel);

} // namespace tv::orders::ui
