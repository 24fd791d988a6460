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

    // How the window's own close settles what is typed (its question, which
    // covers the field the caret is in too: its close button runs no check
    // first): every other road out of the window settles it the same way.
    void setSettle(Check settle);
    // What the window does once the user let its typed values go ("Ne") on
    // a road that leaves it open (a new login): it shows what is stored, or
    // closes; never keeps them for the next user.
    void setLetGo(std::function<void()> letGo);
    // Saves what is typed in the window, open or minimised, as its own close
    // does: its settle when it has one, else the check of the field the
    // window's caret is in (also while another window is active). False when
    // a check refused or the user chose to stay.
    bool settle();
    // settle() of every open window that watches its fields, before what
    // would close it or drop its typed text: a new login, the program's end.
    // Each window is brought into sight (restored, in front, active) before
    // its settle, so a question shows which window it is about; after "Ano"
    // or "Ne" it goes back as it was. False at the first window that keeps
    // the user in: it stays in sight with the caret where the user left it.
    static bool settleAll();
    // After settleAll() before a new login: each window's let-go.
    static void letGoAll();
    // settle() of `window`'s fields, before what replaces what it shows; true
    // when it watches none. In sight while it settles, as with settleAll().
    static bool settleWindow(const QWidget *window);

    // The window is open: shown, or minimised (a minimised MDI child's
    // content is hidden by its frame).
    bool windowOpen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool settleInFront(FieldValidation *v);
    bool leaving(QWidget *target);
    bool pressOnWindow(QMouseEvent *press);
    bool runCheck(QWidget *field);

    QWidget *remembered() const;
    QWidget *fieldOf(QWidget *w) const;

    QPointer<QWidget> window_;
    Check settle_;
    std::function<void()> letGo_;
    // The field the window's caret was in when the focus last moved inside
    // it: kept while the focus is in another window or the window is
    // minimised.
    QPointer<QWidget> lastField_;
    // The widget the window's caret was in, field or not, kept as lastField_.
    QPointer<QWidget> lastFocus_;
    QHash<QWidget *, Check> checks_;
    QSet<QWidget *> noValidation_;
    QSet<QWidget *> closers_;
    bool running_ = false;
};

} // namespace tv::ui
