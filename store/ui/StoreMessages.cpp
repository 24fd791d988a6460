/*
 * Puts refusals in a box with the exclamation icon and database failures in one with the critical
 * icon.
 */
#include "store/ui/StoreMessages.h"

#include "platform/db/DbError.h"
#include "platform/ui/UiService.h"

namespace tv::store::ui {

void tell(const QString &message)
{
    if (!message.isEmpty())
        tv::ui::MsgBox(message, tv::ui::mb::Exclamation);
}

void tellDbError(const db::DbError &error)
{
    tv::ui::MsgBox(error.text(), tv::ui::mb::Critical);
}

} // namespace tv::store::ui
