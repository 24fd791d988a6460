/*
 * Checks what a user typed as an amount or a quantity before it is saved. The box and cell
 * functions first compare the text with the stored one and pass a changed text to the parser,
 * whose refusal is shown in a message. Their result, or the cancel flag, tells the caller whether
 * to go on.
 */
#include "core/commands/ui/TypedAmountBox.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace tv::core::ui {
namespace {

template <typename T>
std::optional<T> said(std::optional<T> value, const QString &refusal)
{
    if (!value)
        tv::ui::MsgBox(refusal, tv::ui::mb::Exclamation, QStringLiteral("Informace"));
    return value;
}

bool unchanged(const QString &typed, const QString &stored)
{
    return typed.trimmed() == stored.trimmed();
}

} // namespace

std::optional<Castka> checkTypedAmount(const QString &typed)
{
    QString refusal;
    // The refusal is passed on by reference, so the message has the parser's text whichever
    // argument is evaluated first.
    return said(typedAmount(typed, refusal), refusal);
}

std::optional<TypedNumber> checkTypedQuantity(const QString &typed)
{
    QString refusal;
    return said(typedQuantity(typed, refusal), refusal);
}

std::optional<QString> typedAmountCell(const QString &typed, const QString &stored, int width)
{
    // Skipping the check here means a stored value the parser would refuse does not hold the user
    // in an untouched field.
    if (unchanged(typed, stored))
        return FormatCastka(typed, width);
    const std::optional<Castka> c = checkTypedAmount(typed);
    return c ? std::optional<QString>(FormatCastka(c->plainText(), width)) : std::nullopt;
}

void takeTypedAmountCell(tv::ui::DataGrid &grid, const QString &stored, bool &cancel)
{
    if (const std::optional<QString> t = typedAmountCell(grid.text().trimmed(), stored))
        grid.setText(*t);
    else
        cancel = true;
}

bool takeTypedAmount(QLineEdit *box, const QString &stored, int width)
{
    // The caret's box just entered (its text all selected, or empty), as when
    // a save of the box left runs after the focus came in: what the user types
    // next takes the place of the amount shown, as of the text it came to.
    const bool entered = box->hasFocus() && box->selectedText() == box->text();
    const std::optional<QString> text = typedAmountCell(box->text(), stored, width);
    // setText drops the selection and moves the caret to the end, so an equal text is left alone.
    if (text && *text != box->text()) {
        box->setText(*text);
        if (entered)
            box->selectAll();
    }
    return text.has_value();
}

bool takeTypedQuantity(QLineEdit *box, const QString &stored)
{
    if (unchanged(box->text(), stored))
        return true;
    // Blanks typed over a stored "5" get here and are accepted without the parser.
    if (box->text().trimmed().isEmpty()) {
        box->clear();
        return true;
    }
    return checkTypedQuantity(box->text()).has_value();
}

void focusRefused(QLineEdit *box)
{
    // This reason must stay outside the cases userEntered accepts, or a refused text would count
    // as the value typed over.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

bool userEntered(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

} // namespace tv::core::ui
