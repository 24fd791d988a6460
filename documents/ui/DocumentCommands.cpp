/*
 * Each command here wraps its writer in a lambda and hands it to showDocument, which runs it
 * inside one try block. The lookups by key or grant happen inside the lambda too, so a failed
 * query and a failed writer end in the same message box and a false result. A lambda that returns
 * an empty path ends the command quietly, without a message.
 */
#include "documents/ui/DocumentCommands.h"

#include "core/commands/ui/ViewHtml.h"
#include "documents/AllGroupsReport.h"
#include "documents/DrawingReport.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderDocument.h"
#include "platform/MemoryUse.h"
#include "platform/db/Connection.h"
#include "platform/ui/UiService.h"

#include <exception>

namespace tv::documents::ui {

bool showDocument(const std::function<QString()> &write, const std::function<void(const QString &)> &open)
{
    QString path;
    try {
        const memory::FreeMemoryAfter done; // what writing took goes back, also after a failure
        path = write();
    } catch (const std::exception &e) {
        tv::ui::MsgBoxPos(QString::fromUtf8(e.what()), 48, QString());
        return false;
    }
    // An empty path means there was nothing to show, which is not an error: showDrawingReport
    // returns one when BuildCerpani gives false.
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
    // Capturing by reference holds because showDocument calls the lambda before it returns; it
    // must not be kept for later.
    return showDocument([&] { return writeOrderDocument(orders, connectionString); });
}

namespace {

// The recordset is read after its connection is closed, so it has to hold its rows by itself. A
// missing key throws, so call this only inside a showDocument lambda.
db::Recordset orderOfKey(const QString &connectionString, qint64 nom)
{
    db::Connection conn(connectionString);
    db::Recordset order = conn.openRecordset(QStringLiteral("SELECT * FROM `ArchObj` WHERE `nom` = ?"), {nom});
    conn.close();
    if (order.eof())
        throw DocumentError(QStringLiteral("Objednávka již v archivu není."));
    return order;
}

} // namespace

bool viewOrderDocument(const QString &connectionString, qint64 nom)
{
    return showDocument([&] { return writeOrderDocument(orderOfKey(connectionString, nom), connectionString); });
}

bool viewLetterDocument(const QString &connectionString, qint64 nom)
{
    return showDocument([&] { return writeLetterDocument(orderOfKey(connectionString, nom), connectionString); });
}

bool printBudgetGroups(const QString &grantyConnection, const db::Recordset &groups)
{
    return showDocument([&] {
        db::Connection conn(grantyConnection);
        const db::Recordset grants =
            conn.openRecordset(QStringLiteral("SELECT `_grant`, `Castka1`, `Castka2` FROM `GrantyPlan` ORDER BY `id`"));
        conn.close();
        return PrintSkupUctu(readBudgetGrants(grants), readBudgetGroups(groups));
    });
}

bool showDrawingReport(const QString &grant, const QString &grantyConnection, const QString &workConnection)
{
    // A grant made only of blanks counts as none chosen.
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
