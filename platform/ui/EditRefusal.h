// The pieces the box guards share (separators, text limits): a line edit's
// validator that refuses a user's change by a rule, in front of the
// validator the box had; a multi-line box set back to its text from before
// a refused change; and the message of a refusal, shown after the box is
// done with the event (once for all refusals of that event).
#pragma once

#include <QPointer>
#include <QSignalBlocker>
#include <QString>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>
#include <functional>

class QLineEdit;

namespace tv::ui {

class RefusingValidator : public QValidator {
public:
    // True when the change from `before` to `after` is refused (the rule says why itself).
    using Rule = std::function<bool(const QString &before, const QString &after)>;

    // The text before a change is the one of the last textChanged; a text
    // the program sets (setText clears the undo history) passes.
    RefusingValidator(QLineEdit *edit, QObject *owner, Rule refuses);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    QLineEdit *edit_;
    Rule refuses_;
    QPointer<const QValidator> inner_;
    QString known_;
};

// `edit` is a QPlainTextEdit or a QTextEdit that now shows `now`.
template <typename Edit>
void restoreText(Edit *edit, const QString &before, const QString &now)
{
    const int inserted = int(now.size() - before.size());
    const int position = std::clamp(edit->textCursor().position() - inserted, 0, int(before.size()));
    {
        const QSignalBlocker block(edit);
        edit->setPlainText(before);
    }
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(position);
    edit->setTextCursor(cursor);
}

// Shows `message` (MsgBoxPos, exclamation) once `context` is back in the
// event loop, unless one is pending already (`pending`, a member of `context`).
void showRefusalLater(QObject *context, bool &pending, const QString &message);

} // namespace tv::ui
