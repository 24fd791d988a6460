#include "platform/db/OwnStatement.h"

#include "platform/db/DbError.h"

#include <atomic>

namespace tv::db {

namespace {

// The statement held and the runs left, in one word: statement + 256 * runs.
constexpr int kNone = -1;
constexpr int kRun = 256;
std::atomic<int> held{kNone};

bool holds(int word, OwnStatement which)
{
    return word != kNone && word % kRun == int(which);
}

// Whether this run of `which` is held; the last run held takes the hold with it.
bool takeHold(OwnStatement which)
{
    int word = held.load();
    while (holds(word, which)) {
        const int next = word / kRun > 1 ? word - kRun : kNone;
        if (held.compare_exchange_weak(word, next))
            return true;
    }
    return false;
}

} // namespace

void holdOwnStatement(std::optional<OwnStatement> which, int runs)
{
    held = which && runs > 0 ? int(*which) + kRun * runs : kNone;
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
    if (!holds(held.load(), which))
        return text;
    return QString::fromStdString(ownStatementText(which, text.toStdString()));
}

bool endsTheCaller(int native, const QString &sqlState)
{
    return isInterruptedCode(native) || isConnectionLostCode(native, sqlState);
}

} // namespace tv::db
