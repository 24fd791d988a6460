// Connection and rights handling of the register's window commands.
#include "grants/register/ui/WindowCommands.h"

#include "core/Connections.h"
#include "grants/register/RegisterMode.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/UiService.h"

namespace tv::grants {

// Turns database errors into message boxes, so that window code gets a bool rather than an
// exception. A connection lives for one call of runOnConnection and is already destroyed when the
// catch block shows its message; exceptions other than DbError pass through.
bool runOnConnection(const QString &connectionString,
                     const std::function<void(tv::db::Connection &)> &work)
{
    try {
        tv::db::Connection conn(connectionString);
        work(conn);
        return true;
    } catch (const tv::db::DbError &e) {
        tv::ui::MsgBox(e.text(), tv::ui::mb::Critical);
        return false;
    }
}

bool grantsConnectionOrMessage(QString &connectionString)
{
    // A string set earlier is kept, so the lookup is not repeated.
    if (!connectionString.isEmpty())
        return true;
    try {
        connectionString = tv::core::ConnStrGranty();
        return true;
    } catch (const tv::db::DbError &e) {
        tv::ui::MsgBox(e.text(), tv::ui::mb::Critical);
        return false;
    }
}

bool allowedOrRefused(bool allowed)
{
    if (!allowed)
        tv::ui::MsgBox(noRightsMessage(), tv::ui::mb::Exclamation);
    return allowed;
}

} // namespace tv::grants
