/*
 * Shows an HTML file in a browser window. Both public functions go through showPage, which checks
 * the file, reads the print parameter, screen height and margins, and hands the options to the UI
 * service. They differ only in the folderFiles flag, which also decides whether the temporary
 * folder is passed along.
 */
#include "core/commands/ui/ViewHtml.h"

#include "core/Globals.h"
#include "core/commands/PrintParams.h"
#include "documents/PageSetup.h"
#include "platform/Paths.h"
#include "platform/db/DbError.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace tv::core::commands::ui {

tv::ui::HtmlWindowOptions htmlWindowOptions(const QString &printParam5, int screenHeight)
{
    tv::ui::HtmlWindowOptions o;
    o.menuBar = printParam5.trimmed() == QLatin1String("1");
    o.addressBar = true;
    o.statusBar = true;
    o.toolBar = true;
    o.resizable = true;
    // A screen 1080 high gives a window of 780 x 1030.
    o.size = QSize(780, screenHeight - 50);
    o.position = QPoint(10, 10);
    return o;
}

namespace {

void showPage(const QString &fileName, bool folderFiles)
{
    const QString path = tv::paths::FixPath(fileName);
    if (!QFileInfo(path).isFile())
        return;
    // Stays empty on success. The failed showing and both kinds of exception fill it, so one
    // message at the end serves them all and these errors do not reach the caller.
    QString failure;
    try {
        const QString param5 = tv::core::PrintParam5(QStringLiteral(" "));
        // Kept when there is no primary screen; the window is then 718 high.
        int height = 768;
        if (const QScreen *s = QGuiApplication::primaryScreen())
            height = s->geometry().height();
        tv::ui::HtmlWindowOptions options = htmlWindowOptions(param5, height);
        options.printMarginsMm = tv::documents::storedPrintMarginsMm();
        options.folderFiles = folderFiles;
        // Generated documents show the pictures written to the temporary folder.
        if (folderFiles)
            options.privateFolder = tv::paths::tempFolder();
        if (!tv::ui::service().showHtml(path, options))
            failure = QStringLiteral("Soubor nelze zobrazit: ") + path;
    } catch (const tv::db::DbError &e) {
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        tv::ui::MsgBox(QStringLiteral("ViewHTML: ") + failure, tv::ui::mb::OKOnly);
}

} // namespace

void ViewHTML(const QString &fileName)
{
    showPage(fileName, true);
}

void ViewStoredDocument(const QString &fileName)
{
    showPage(fileName, false);
}

} // namespace tv::core::commands::ui
