// Validate-on-leave: a cancellable check that runs when the focus is about to
// leave a field - by a mouse press on another focusable widget (a button's
// click included), by Tab/Backtab, or by a shortcut (Alt+letter). When the
// check refuses, the event is swallowed: the focus stays in the field and the
// clicked button does not act.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QMouseEvent;
class QWidget;

namespace tv::ui {

class FieldValidation : public QObject {
    Q_OBJECT
public:
    // Watches the widgets inside `window`; lives as the window's child.
    explicit FieldValidation(QWidget *window);
    ~FieldValidation() override;

    // Returns true when the focus may leave the field, false to keep it there.
    using Check = std::function<bool()>;

    // One check per field widget (replaces an earlier one).
    void setValidator(QWidget *field, Check check);
    void removeValidator(QWidget *field);
    // A widget that does not cause validation (e.g. a Cancel button): moving
    // to it runs no check.
    void setCausesValidation(QWidget *widget, bool causes);
    // A button that closes the window: when the check its press runs shows a
    // message (whose box takes the mouse's release) and lets the focus go, the
    // button still acts, so that one click closes.
    void setClosesWindow(QWidget *button);

    // Runs the check of the field that has the focus now (e.g. before the
    // window saves or closes). True when there is none or it passes.
    bool validateCurrent();

    // The registered field that holds the focus (or contains the focus widget).
    QWidget *currentField() const;

    // What else the window keeps typed beside its fields' checks (an edited
    // record saved by a button): saves it or asks; false keeps the user in.
    void setSettle(Check settle);
    // Saves what is typed in the window: the check of the field the window's
    // focus is in (also while another window is active), then its settle.
    // False when a check refused or the user chose to stay.
    bool settle();
    // settle() of every window that watches its fields, before what would
    // drop typed text: a new login, the program's end, another window
    // opened from the menu. False at the first window that keeps the user in
    // (it is brought to the front).
    static bool settleAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool leaving(QWidget *target);
    bool pressOnWindow(QMouseEvent *press);
    bool runCheck(QWidget *field);

    QWidget *remembered() const;

    QPointer<QWidget> window_;
    Check settle_;
    QHash<QWidget *, Check> checks_;
    QSet<QWidget *> noValidation_;
    QSet<QWidget *> closers_;
    bool running_ = false;
};

} // namespace tv::ui
