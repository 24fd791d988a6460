#include "core/commands/ui/UpdateWindow.h"

#include "core/Version.h"
#include "core/commands/UpdateCheck.h"
#include "platform/ui/HtmlWindow.h"

#include <QWebEngineView>

namespace tv::core::commands::ui {

void openDownloadPage(const QUrl &page)
{
    tv::ui::HtmlWindowOptions options;
    options.menuBar = false;
    options.addressBar = false;
    options.statusBar = false;
    options.toolBar = false;
    options.resizable = false;
    options.size = QSize(700, 290);
    options.position = QPoint(5, 5);
    auto *w = new tv::ui::HtmlWindow(options);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->view()->load(page);
    w->show();
}

tv::core::UpdateChecker *CheckForUpdate(QObject *owner, std::function<void(const QUrl &)> openPage)
{
    auto *checker = new tv::core::UpdateChecker(owner);
    if (!openPage)
        openPage = openDownloadPage;
    QObject::connect(checker, &tv::core::UpdateChecker::updateAvailable, checker,
                     [openPage](const QUrl &page) { openPage(page); });
    QObject::connect(checker, &tv::core::UpdateChecker::finished, checker, &QObject::deleteLater);
    checker->start(tv::core::GetUpdateHost(), tv::core::programVersionText());
    return checker;
}

} // namespace tv::core::commands::ui
