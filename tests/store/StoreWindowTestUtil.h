// Driving the store windows as a user does: clicks through the native
// window, keys into the focused widget, Czech text typed key by key.
#pragma once

#include "tests/support/GuiKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace storetest {

using tv::test::userClick;

// Types into the widget that has the focus.
inline void type(const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, m);
    QApplication::processEvents(); // the cell editor commits through the event queue
}

// Clicks into a box, selects all its text and types over it.
inline void retype(QLineEdit *box, const QString &text)
{
    userClick(box);
    box->selectAll();
    type(text);
}

inline void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

} // namespace storetest
