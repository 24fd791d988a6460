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

} // namespace tv::documents::ui
