/*
 * Gives callers a path or an empty string from the file and folder dialogs, and reads the title of
 * the window in front. The two dialog functions let pending events run first, so that waiting
 * repaints are done before the dialog opens.
 */
#include "core/commands/ui/FileDialogs.h"

#include "core/Settings.h"
#include "core/WindowNames.h"
#include "core/commands/ui/frmListDir.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::core::commands::ui {

QString OpenDocumentDialog(short fileType)
{
    QCoreApplication::processEvents();
    QString preset;
    QString description;
    if (fileType == 6) {
        preset = QStringLiteral("*.pdf;*.doc;*.docx;*.xls;*.xlsx");
        description = QStringLiteral("Documents Files (*.pdf;*.doc;*.xls;*docx;*.xlsx)");
    } else if (fileType == 4 || fileType == 5) {
        preset = QStringLiteral("*.jpg;");
        description = QStringLiteral("Graphic Files (*.jpg;)");
    } else {
        preset = QStringLiteral("*.htm*");
        description = QStringLiteral("HTML file (*.html)");
    }
    // The preset pattern is what the dialog lists.
    QString pattern = preset;
    // The trailing semicolon would add an empty pattern: "*.jpg;" becomes "*.jpg", and the filter
    // text ends in "|*.jpg|".
    if (pattern.endsWith(QChar(';')))
        pattern.chop(1);
    const tv::ui::FileDialogRequest request{{}, description + QChar('|') + pattern + QChar('|'), GetExeDir(), preset};
    const QString chosen = tv::ui::service().openFileDialog(request).value_or(QString());
    return !chosen.isEmpty() && QFileInfo(chosen).isFile() ? chosen : QString();
}

QString OpenMdbDialog(bool pickFolder)
{
    QCoreApplication::processEvents();
    return pickFolder ? BrowseForFolder(QApplication::activeWindow()) : QString();
}

QString ForegroundTitle(bool topLevel)
{
    QWidget *w = QApplication::activeWindow();
    if (!w)
        return {};
    QString title = w->windowTitle();
    // Without an MDI area or an active child the top-level title stays.
    if (!topLevel)
        if (auto *mdi = w->findChild<QMdiArea *>())
            if (QMdiSubWindow *sub = mdi->activeSubWindow())
                title = sub->windowTitle();
    // The constant's length serves only while no main window exists; otherwise the live caption's
    // length counts. With a caption of 20 characters, a title of 50 is cut to its first 20.
    qsizetype length = qsizetype(qstrlen(kMainWindowTitle));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmMDIMain"))
            length = top->windowTitle().size();
    return title.left(length);
}

} // namespace tv::core::commands::ui
