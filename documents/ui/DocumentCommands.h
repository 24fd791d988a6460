// Commands that write a document and show it in the browser window. Each
// catches its failures and shows them; it returns true when the file was
// shown.
#pragma once

#include <QString>

#include <functional>

namespace tv::db {
class Recordset;
}

namespace tv::documents::ui {

// Runs `write`, which returns the file to show, and hands the file to `open`
// (the core's browser window when unset). An exception (DocumentError,
// db::DbError, ...) is shown in a message box and nothing is shown.
bool showDocument(const std::function<QString()> &write,
                  const std::function<void(const QString &)> &open = {});

// cmdView of the order windows: the order on which `orders` stands.
bool viewOrderDocument(const db::Recordset &orders, const QString &connectionString);
// The same for the order of key `nom` in the working database of
// `connectionString` (read afresh).
bool viewOrderDocument(const QString &connectionString, qint64 nom);
// cmdView of the letter editor: the letter of key `nom`, its body as the
// editor's view passes it (letterEditorBody).
bool viewLetterDocument(const QString &connectionString, qint64 nom);

// cmdPrint of the cost-centre budgets window: the account groups of
// `groups` (SkupUctuGrant rows in the window's order) under the grants of
// GrantyPlan in the grants database of `grantyConnection`. The recordset
// keeps its position and filter.
bool printBudgetGroups(const QString &grantyConnection, const db::Recordset &groups);

// cmdCerpani of the order archive: the drawing report of `grant` (the grant
// chosen in "Stav:", "" when none is) from the grant plans of
// `grantyConnection` and the orders of `workConnection`. The archive's own
// list is not touched. A grant without orders shows nothing.
bool showDrawingReport(const QString &grant, const QString &grantyConnection, const QString &workConnection);

} // namespace tv::documents::ui
