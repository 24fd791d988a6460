/*
 * Creates the named controls of the order and letter windows and lays out the head row they share.
 * Each control gets an object name, under which it can be looked up, and a parent, which owns and
 * deletes it. numberAndDate creates the two boxes and the button without placing them;
 * addNumberAndDate then puts them, with two new labels, into the caller's grid, so it has to run
 * second.
 */
#include "orders/entry/ui/OrderWindowParts.h"

#include "platform/ui/ValueWidth.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tv::orders::ui {

QToolButton *pictureButton(QWidget *parent, const char *name, const QString &hint, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(text);
    return b;
}

QPushButton *commandButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *namedEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

NumberAndDate numberAndDate(QWidget *parent)
{
    NumberAndDate boxes;
    boxes.number = namedEdit(parent, QStringLiteral("txtObjCislo"));
    // Read-only stops typing alone; setText from code still fills the box.
    boxes.number->setReadOnly(true);
    boxes.date = namedEdit(parent, QStringLiteral("datDatum"));
    boxes.date->setReadOnly(true);
    // The number and the date whole, however little room the window has.
    tv::ui::fitBoxTo(boxes.number, tv::ui::sample::OrderNumber);
    tv::ui::fitBoxTo(boxes.date, tv::ui::sample::Date);
    boxes.calendar = pictureButton(parent, "cmdKalendar", QStringLiteral("Kalendář"), QStringLiteral("..."));
    return boxes;
}

void addNumberAndDate(QGridLayout *head, const NumberAndDate &boxes, const QString &numberLabel)
{
    // The labels join the number box's parent, so `boxes` must come in filled: its number may not
    // be null.
    QWidget *parent = boxes.number->parentWidget();
    head->addWidget(new QLabel(numberLabel, parent), 0, 0);
    head->addWidget(boxes.number, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Dne:"), parent), 0, 2);
    head->addWidget(boxes.date, 0, 3);
    head->addWidget(boxes.calendar, 0, 4);
}

} // namespace tv::orders::ui
