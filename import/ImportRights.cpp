// The import's right read again where the write runs.
#include "import/ImportRights.h"

namespace tv::import {

bool userTypeImports(int type)
{
    return type == 2 || type == 5;
}

QString recheckImportRight(db::Connection &conn, const core::Actor &actor)
{
    return core::recheckRight(conn, actor, userTypeImports);
}

core::WriteCheck importWriteCheck()
{
    return [](db::Connection &conn) { core::requireRight(conn, core::loggedInActor(), userTypeImports); };
}

} // namespace tv::import
