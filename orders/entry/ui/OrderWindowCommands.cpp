/*
 * Supplies window-level steps for order entry: opening the settings, asking about unsaved changes,
 * picking a date, placing a window, locking its controls and following its state. On closing, the
 * result of a check such as bodyUnsaved goes into settleUnsavedWindow, which asks through
 * mayCloseUnsaved and runs the caller's `save`. The functions keep no state; the `asking` flag and
 * the last saved HTML belong to the caller.
 */
#include "orders/entry/ui/OrderWindowCommands.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/commands/ui/WindowRegistry.h"
#include "core/commands/ui/frmKalendar.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "orders/entry/ui/frmTvorObj.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/UnsavedQuestion.h"
#include "platform/ui/WindowHelpers.h"

#include <QDate>
#include <QScopedValueRollback>
#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace tv::orders::ui {

void openSettingsChecked(QWidget *from)
{
    namespace cmd = tv::core::commands;
    // The right is tested before the hourglass is set, so a refusal shows its message and returns
    // without it.
    if (!cmd::actionAllowed(cmd::Action::Settings, tv::core::globals().UserType)) {
        tv::ui::MsgBox(cmd::rightsRefusedMessage(), tv::ui::mb::Exclamation);
        return;
    }
    tv::ui::HourglassGuard hourglass;
    cmd::ui::openWindow(cmd::actionRequest(cmd::Action::Settings), from->window(), nullptr);
}

bool bodyUnsaved(const tv::orders::editor::HtmlEditorPanel &editor, bool savedOnce, const QString &savedHtml)
{
    // Before the first save there is no stored HTML to compare with, so the editor's own edited
    // state decides.
    if (!savedOnce)
        return editor.edited();
    const std::optional<QString> html = editor.DocumentHTML();
    // When the editor gives no HTML the body counts as unsaved, so the user is asked rather than
    // losing text unnoticed.
    return !html || *html != savedHtml;
}

bool mayCloseUnsaved(const QString &what, const std::function<bool()> &save)
{
    return tv::ui::settleUnsaved(what + QStringLiteral(" obsahuje neuložené změny. Chcete je uložit?"),
                                 QStringLiteral("Informace"), save);
}

bool settleUnsavedWindow(bool &asking, bool unsaved, const QString &what, const std::function<bool()> &save)
{
    // A second request while the question is still open returns true at once instead of asking
    // twice.
    if (asking || !unsaved)
        return true;
    // The flag falls back to its former value on every way out, also when `save` throws.
    const QScopedValueRollback guard(asking, true);
    return mayCloseUnsaved(what, save);
}

void pickDateInto(QLineEdit *box, QWidget *parent)
{
    using tv::core::commands::ui::frmKalendar;
    // An empty box gets today's date before the calendar opens, and keeps it if the user cancels.
    if (box->text().isEmpty())
        box->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    const QString d = box->text();
    const QString picked = frmKalendar::pick(d, parent);
    box->setText(picked != frmKalendar::cancelledText() && !picked.isEmpty() ? picked : d);
}

void placeOrderWindow(QWidget *shown, const QWidget *mainWindow)
{
    namespace tw = tv::ui::twips;
    // windowPosition reckons in twips, so widths are converted going in and the point coming out.
    // Without a main window the shown window's own width stands in.
    const int mainWidth = tw::fromPixels(mainWindow ? mainWindow->width() : shown->width());
    shown->move(tw::toPixels(frmTvorObj::windowPosition(mainWidth, tw::fromPixels(shown->width()))));
}

void lockAllBut(QWidget *window, QWidget *keep)
{
    // Only direct children are visited, because disabling a widget in Qt disables everything
    // inside it. For the same reason a parent of `keep` must stay enabled and is entered instead.
    for (QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w == keep)
            continue;
        if (w->isAncestorOf(keep))
            lockAllBut(w, keep); // the page that holds the close button
        else if (!qobject_cast<QScrollBar *>(w) && !w->findChild<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly))
            w->setEnabled(false); // the page's scroll bars keep the close button in reach
    }
}

void windowChanged(QWidget *window, QEvent *event, const std::function<void()> &activated)
{
    // This event also comes when the window loses activation; the second test lets only the gain
    // through.
    if (event->type() == QEvent::ActivationChange && window->isActiveWindow())
        activated();
    // A window being minimized gives up its topmost place; restoring it does not set that again
    // here.
    if (event->type() == QEvent::WindowStateChange && (window->windowState() & Qt::WindowMinimized))
        tv::ui::SetTopMost(window, false);
}

} // namespace tv::orders::ui
