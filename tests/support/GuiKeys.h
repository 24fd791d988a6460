// Input for window tests that goes the way a user's does: typed characters
// (Czech ones too, which QTest::keyClicks cannot send), keys, and clicks
// through the native window, so that the focus moves and validate-on-leave
// runs.
#pragma once

#include "platform/ui/RecordingUiService.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace tv::test {

inline QWidget *focusOr(QWidget *fallback)
{
    QWidget *w = QApplication::focusWidget();
    return w ? w : fallback;
}

// Types `text` into `w`.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types `text` character by character into whichever widget has the focus at
// that moment (or `fallback` when none has it).
inline void typeIntoFocus(QWidget *fallback, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, focusOr(fallback), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A key pressed in the focused widget.
inline void pressKey(QWidget *fallback, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(focusOr(fallback), key, mods);
}

// Makes `window` the active window with the focus in `w`.
inline void focusInto(QWidget *window, QWidget *w)
{
    window->show();
    QApplication::setActiveWindow(window);
    w->setFocus();
}

// The centre of `w` in its top-level window, scrolled into view when `w`
// lies in a scroll area, as the user scrolls to it.
inline QPoint clickPoint(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(p); scroll && scroll->widget() && scroll->widget()->isAncestorOf(w))
            scroll->ensureWidgetVisible(w, 0, 0);
    return w->mapTo(w->window(), w->rect().center());
}

// A left click as the window system delivers it: through the top-level
// window, so that the press reaches the window before the widget. A control
// in a scroll area is scrolled into view first, as the user scrolls to it.
inline void userClick(QWidget *w)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, clickPoint(w));
}

// A left click whose button the user lets go while a message box is up that
// the press brought (the box takes the release, as a modal box does); with no
// box the release follows the press.
inline void userClickLettingGoInBox(QWidget *w, tv::ui::RecordingUiService &ui)
{
    const QPoint at = clickPoint(w);
    const QPointer<QWindow> window = w->window()->windowHandle();
    bool released = false;
    ui.duringNextBox([&] {
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        released = true;
    });
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    ui.duringNextBox({});
    if (!released && window)
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

// Shows `w` as the active window.
inline void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Types into the current cell of `view`: the first character opens the
// cell editor, the rest go into it.
inline void typeIntoCell(QTableView *view, const QString &text)
{
    if (text.isEmpty())
        return;
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(text.front()), Qt::NoModifier);
    typeIntoFocus(view, text.mid(1));
}

} // namespace tv::test
