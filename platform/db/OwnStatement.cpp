#include "platform/db/OwnStatement.h"

#include "platform/db/DbError.h"

#include <atomic>

namespace tv::db {

namespace {

constexpr int kNone = -1;
std::atomic<int> held{kNone};

// Whether the next run of `which` is held; the hold goes with it.
bool takeHold(OwnStatement which)
{
    int expected = int(which);
    return held.load() == expected && held.compare_exchange_strong(expected, kNone);
}

} // namespace

void holdOwnStatement(std::optional<OwnStatement> which)
{
    held = which ? int(*which) : kNone;
}

std::string ownStatementText(OwnStatement which, const std::string &text)
{
    if (!takeHold(which))
        return text;
    // The wait is the value of a setting for this one statement, which the
    // server takes for any statement and computes before it runs it (one
    // list of settings: an outer one around a statement's own is ignored).
    const std::string wait = "SET STATEMENT max_statement_time = 0 * SLEEP(60)";
    const std::string own = "SET STATEMENT ";
    const std::string waiting = text.starts_with(own) ? wait + ", " + text.substr(own.size()) : wait + " FOR " + text;
    return waiting + " /* " + kHeldMarker + " */";
}

QString ownStatementText(OwnStatement which, const QString &text)
{
    if (held.load() != int(which))
        return text;
    return QString::fromStdString(ownStatementText(which, text.toStdString()));
}

bool endsTheCaller(int native, const QString &sqlState)
{
    return isInterruptedCode(native) || isConnectionLostCode(native, sqlState);
}

} // namespace tv::db
