// Commands that write a document and show it in the browser window. Each
// catches its failures and shows them; it returns true when the file was
// shown.
#pragma once

#include <QString>

namespace tv::db {
class Recordset;
}

namespace tv::documents::ui {

// Runs `write`, which returns the file to show; a DocumentError or
// db::DbError is shown in a message box and nothing is shown.
template <typename Write>
bool showDocument(Write &&write);

// cmdView of the order windows: the order on which `orders` stands.
bool viewOrderDocument(const db::Recordset &orders, const QString &connectionString);

// Shows a failure of writing a document (its message, icon 48).
void showDocumentFailure(const QString &message);
void openDocument(const QString &path);

template <typename Write>
bool showDocument(Write &&write)
{
    QString path;
    try {
        path = write();
    } catch (const std::exception &e) {
        showDocumentFailure(QString::fromUtf8(e.what()));
        return false;
    }
    if (path.isEmpty())
        return false;
    openDocument(path);
    return true;
}

} // namespace tv::documents::ui
