/*
 * Puts a refusal rule ahead of a line edit's own validator, comparing a proposed text with the
 * last one the box held, and delays the refusal's message until the event is over.
 */
#include "platform/ui/EditRefusal.h"

#include "platform/ui/UiService.h"

#include <QLineEdit>

namespace tv::ui {

RefusingValidator::RefusingValidator(QLineEdit *edit, QObject *owner, Rule refuses)
    : QValidator(owner), edit_(edit), refuses_(std::move(refuses)), inner_(edit->validator()), known_(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this] { known_ = edit_->text(); });
}

QValidator::State RefusingValidator::validate(QString &input, int &pos) const
{
    if (edit_->isUndoAvailable() && refuses_(known_, input))
        return Invalid;
    return inner_ ? inner_->validate(input, pos) : Acceptable;
}

void RefusingValidator::fixup(QString &input) const
{
    if (inner_)
        inner_->fixup(input);
}

void showRefusalLater(QObject *context, bool &pending, const QString &message)
{
    if (pending)
        return;
    pending = true;
    // Qt drops the queued call if context is destroyed first, so the captured reference to its
    // member is not used afterwards.
    QMetaObject::invokeMethod(
        context,
        [&pending, message] {
            pending = false;
            MsgBoxPos(message, mb::Exclamation);
        },
        Qt::QueuedConnection);
}

} // namespace tv::ui
