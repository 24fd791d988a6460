// Default and cancel buttons for a window that is not a dialog (an MDI
// child): the plain Enter key presses the default button (or the button
// that has the focus), Escape the cancel button. Enter with Shift or Ctrl
// reaches the control with the focus, and so does any Enter in a box of
// several lines (a text box, the rich-text editor): there it makes a new line.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace tv::orders::ui {

class EnterEscRouter : public QObject {
public:
    EnterEscRouter(QWidget *window, QAbstractButton *defaultButton, QAbstractButton *cancelButton);
    ~EnterEscRouter() override;

    // The plain Enter in `box` is the box's own (it takes what was typed in
    // it), not the default button's.
    void keepEnter(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    QPointer<QAbstractButton> default_;
    QPointer<QAbstractButton> cancel_;
    QList<QPointer<QWidget>> ownEnter_;
};

} // namespace tv::orders::ui
