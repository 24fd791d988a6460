#include "import/ImportGuard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tv::import {

namespace {

// The guards held on this thread, by connection.
thread_local std::vector<std::pair<const db::Connection *, ImportGuard>> held;

QString ruleOf(ImportGuard guard)
{
    switch (guard) {
    case ImportGuard::Tree: return QStringLiteral("tree");
    case ImportGuard::Budget: return QStringLiteral("budget");
    }
    return {};
}

} // namespace

void lockImportGuard(db::Connection &conn, ImportGuard guard)
{
    const QString rule = ruleOf(guard);
    if (conn.scalar(QStringLiteral("SELECT `id` FROM `import_guard` WHERE `rule` = ? FOR UPDATE"), {rule}).isNull())
        conn.execute(QStringLiteral("INSERT INTO `import_guard` (`rule`) VALUES (?) ON DUPLICATE KEY UPDATE `n` = `n`"),
                     {rule});
    core::jobStep(core::JobStep::GuardTaken);
}

void markImportGuard(db::Connection &conn, ImportGuard guard)
{
    // A real change of the row: a write that changes nothing is certified as nothing.
    conn.execute(QStringLiteral("UPDATE `import_guard` SET `n` = `n` + 1 WHERE `rule` = ?"), {ruleOf(guard)});
}

GuardHeld::GuardHeld(const db::Connection &conn, ImportGuard guard)
{
    held.emplace_back(&conn, guard);
}

GuardHeld::~GuardHeld()
{
    held.pop_back();
}

bool GuardHeld::holds(const db::Connection &conn, ImportGuard guard)
{
    return std::find(held.cbegin(), held.cend(), std::pair<const db::Connection *, ImportGuard>(&conn, guard))
        != held.cend();
}

} // namespace tv::import
