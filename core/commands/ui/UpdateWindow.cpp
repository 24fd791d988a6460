/*
 * Starts the update check and leaves the rest to two signals of the checker, one opening the page
 * and one freeing the checker.
 */
#include "core/commands/ui/UpdateWindow.h"

#include "core/Version.h"
#include "core/commands/UpdateCheck.h"
#include "platform/ui/UiService.h"

namespace tv::core::commands::ui {

void openDownloadPage(const QUrl &page)
{
    // A remote page never runs in the program's own browser window.
    if (!tv::ui::service().openUrl(page))
        tv::ui::MsgBox(QStringLiteral("Je k dispozici nová verze programu. Stáhnete ji na adrese:\n")
                           + page.toString(),
                       tv::ui::mb::Information);
}

tv::core::UpdateChecker *CheckForUpdate(QObject *owner, std::function<void(const QUrl &)> openPage)
{
    auto *checker = new tv::core::UpdateChecker(owner);
    if (!openPage)
        openPage = openDownloadPage;
    // Both connections are made before start(), so an early result is not missed.
    QObject::connect(checker, &tv::core::UpdateChecker::updateAvailable, checker,
                     [openPage](const QUrl &page) { openPage(page); });
    // Deletion waits for the event loop, so the returned pointer is valid only until then; a
    // caller keeping it needs a QPointer.
    QObject::connect(checker, &tv::core::UpdateChecker::finished, checker, &QObject::deleteLater);
    checker->start(tv::core::GetUpdateHost(), tv::core::programVersionText());
    return checker;
}

} // namespace tv::core::commands::ui
