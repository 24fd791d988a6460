#include "import/ImportGuard.h"

#include "import/AccountListRows.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace tv::import {

namespace {

// The guards held on this thread, by connection, with the number of the job.
struct Held {
    const db::Connection *conn;
    ImportGuard guard;
    quint64 job;
};
thread_local std::vector<Held> held;
std::atomic<quint64> lastJob{0};

QString ruleOf(ImportGuard guard)
{
    switch (guard) {
    case ImportGuard::Tree: return QStringLiteral("tree");
    case ImportGuard::Budget: return QStringLiteral("budget");
    }
    return {};
}

QString lockRowSql(const char *wait)
{
    return QStringLiteral("SELECT `id` FROM `import_guard` WHERE `rule` = ? FOR UPDATE") + QLatin1String(wait);
}

// The first use adds the row; then the step is reported.
void guardTaken(db::Connection &conn, const QString &rule, const QVariant &row)
{
    if (row.isNull())
        conn.execute(QStringLiteral("INSERT INTO `import_guard` (`rule`) VALUES (?) ON DUPLICATE KEY UPDATE `n` = `n`"),
                     {rule});
    core::jobStep(core::JobStep::GuardTaken);
}

// The row's lock within `wait` (" NOWAIT", " WAIT 1"), or nothing when
// another session kept it. Only the statement ends: the job's transaction
// has read and written nothing yet.
std::optional<QVariant> tryLockRow(db::Connection &conn, const QString &rule, const char *wait)
{
    try {
        return conn.scalar(lockRowSql(wait), {rule});
    } catch (const db::DbError &e) {
        if (e.failure() != db::Failure::LockWait)
            throw;
        return std::nullopt;
    }
}

} // namespace

QString importGuardWaitText()
{
    return QStringLiteral("Čeká se na import z jiného počítače…");
}

void lockImportGuard(db::Connection &conn, ImportGuard guard)
{
    const QString rule = ruleOf(guard);
    guardTaken(conn, rule, conn.scalar(lockRowSql(""), {rule}));
}

void lockImportGuard(db::Connection &conn, ImportGuard guard, ImportProgress &progress)
{
    const QString rule = ruleOf(guard);
    // The first look does not wait, so that a wait is said at once; then a
    // second at a time, with the window's events (its Cancel) between.
    std::optional<QVariant> row = tryLockRow(conn, rule, " NOWAIT");
    if (!row) {
        progress.setStatus(importGuardWaitText());
        while (!row) {
            checkStop(progress);
            row = tryLockRow(conn, rule, " WAIT 1");
        }
        progress.setStatus({});
    }
    guardTaken(conn, rule, *row);
}

void markImportGuard(db::Connection &conn, ImportGuard guard)
{
    // A real change of the row: a write that changes nothing is certified as nothing.
    conn.execute(QStringLiteral("UPDATE `import_guard` SET `n` = `n` + 1 WHERE `rule` = ?"), {ruleOf(guard)});
}

std::optional<qint64> importGuardCount(db::Snapshot &snapshot, ImportGuard guard)
{
    std::optional<qint64> count;
    db::RowStream rs(snapshot, QStringLiteral("SELECT `n` FROM `import_guard` WHERE `rule` = ?"), {ruleOf(guard)});
    while (rs.next()) // to its end: the snapshot's connection stays
        if (!rs.isNull(0))
            count = rs.value(0).toLongLong();
    return count;
}

GuardHeld::GuardHeld(const db::Connection &conn, ImportGuard guard)
{
    held.push_back({&conn, guard, ++lastJob});
}

GuardHeld::~GuardHeld()
{
    held.pop_back();
    forgetKeptAccountList(); // a list kept by the job ends with it
}

bool GuardHeld::holds(const db::Connection &conn, ImportGuard guard)
{
    return job(conn, guard) != 0;
}

quint64 GuardHeld::job(const db::Connection &conn, ImportGuard guard)
{
    const auto it =
        std::find_if(held.cbegin(), held.cend(), [&](const Held &h) { return h.conn == &conn && h.guard == guard; });
    return it == held.cend() ? 0 : it->job;
}

void GuardHeld::renew(const db::Connection &conn, ImportGuard guard)
{
    for (Held &h : held)
        if (h.conn == &conn && h.guard == guard)
            h.job = ++lastJob;
}

} // namespace tv::import
