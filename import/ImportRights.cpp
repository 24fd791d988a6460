// The import's right read again where the write runs.
#include "import/ImportRights.h"

#include "core/commands/CommandTable.h"

namespace tv::import {

bool userTypeImports(int type)
{
    return core::commands::actionAllowed(core::commands::Action::AmountUpdate, type);
}

QString recheckImportRight(db::Connection &conn, const core::Actor &actor)
{
    return core::recheckRight(conn, actor, userTypeImports);
}

core::WriteCheck importWriteCheck()
{
    return core::actionWriteCheck(core::commands::Action::AmountUpdate);
}

} // namespace tv::import
