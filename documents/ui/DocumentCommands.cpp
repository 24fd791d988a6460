#include "documents/ui/DocumentCommands.h"

#include "core/commands/ui/ViewHtml.h"
#include "documents/OrderDocument.h"
#include "platform/ui/UiService.h"

namespace tv::documents::ui {

void showDocumentFailure(const QString &message)
{
    tv::ui::MsgBoxPos(message, 48, QString());
}

void openDocument(const QString &path)
{
    core::commands::ui::ViewHTML(path);
}

bool viewOrderDocument(const db::Recordset &orders, const QString &connectionString)
{
    return showDocument([&] { return writeOrderDocument(orders, connectionString); });
}

} // namespace tv::documents::ui
