#include "documents/ui/DocumentCommands.h"

#include "core/commands/ui/ViewHtml.h"
#include "documents/AllGroupsReport.h"
#include "documents/DrawingReport.h"
#include "documents/OrderDocument.h"
#include "platform/ui/UiService.h"

#include <exception>

namespace tv::documents::ui {

bool showDocument(const std::function<QString()> &write, const std::function<void(const QString &)> &open)
{
    QString path;
    try {
        path = write();
    } catch (const std::exception &e) {
        tv::ui::MsgBoxPos(QString::fromUtf8(e.what()), 48, QString());
        return false;
    }
    if (path.isEmpty())
        return false;
    if (open)
        open(path);
    else
        core::commands::ui::ViewHTML(path);
    return true;
}

bool viewOrderDocument(const db::Recordset &orders, const QString &connectionString)
{
    return showDocument([&] { return writeOrderDocument(orders, connectionString); });
}

bool printBudgetGroups(const db::Recordset &grants, const db::Recordset &groups)
{
    return showDocument([&] { return PrintSkupUctu(readBudgetGrants(grants), readBudgetGroups(groups)); });
}

bool showDrawingReport(const QString &grant, const QString &grantyConnection, const QString &workConnection)
{
    if (grant.trimmed().isEmpty()) {
        tv::ui::MsgBoxPos(QStringLiteral("Není vybrány žádny GRANT. Za pomocí rolovacího seznamu Stav vyberte grant..."),
                          64, QString());
        return false;
    }
    return showDocument([&] {
        const QString path = drawingReportPath(grant);
        return BuildCerpani(path, grant, grantyConnection, workConnection) ? path : QString();
    });
}

} // namespace tv::documents::ui
