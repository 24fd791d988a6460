#include "import/tree/AccountListRows.h"

#include "import/ImportGuard.h"
#include "import/PostingTotals.h"
#include "import/RowsByKey.h"

#include <optional>
#include <utility>

namespace tv::import {

namespace {

// The list kept by a job (GuardHeld::job) on this thread.
struct KeptList {
    const db::Connection *conn = nullptr;
    quint64 job = 0;
    QList<AccountListRow> rows;
};
thread_local std::optional<KeptList> kept;

} // namespace

void keepAccountList(const db::Connection &conn, QList<AccountListRow> rows)
{
    const quint64 job = GuardHeld::job(conn, ImportGuard::Tree);
    if (job == 0 || !conn.inTransaction()) {
        kept.reset();
        return;
    }
    kept = KeptList{&conn, job, std::move(rows)};
}

void forgetKeptAccountList()
{
    kept.reset();
}

QList<AccountListRow> keptOrLockedAccountList(db::Connection &conn)
{
    std::optional<KeptList> mine = std::exchange(kept, std::nullopt);
    if (mine && mine->conn == &conn && mine->job != 0 && mine->job == GuardHeld::job(conn, ImportGuard::Tree)
        && conn.inTransaction())
        return std::move(mine->rows);
    return lockAccountList(conn);
}

QList<AccountListRow> lockAccountList(db::Connection &conn)
{
    kept.reset();
    QList<AccountListRow> rows;
    QHash<qint64, qsizetype> longNames; // by key, the row's index
    readLockedByKey(conn, QStringLiteral("memImport"),
                    QStringLiteral("`id`, `Grant`, `Ucet`, `Castka`, ") + shortTextColumns(QStringLiteral("Nazev")),
                    [&](const db::RowStream &rs) {
                        AccountListRow r;
                        r.id = keyFromDigits(rs.bytes(0));
                        r.grant = rs.text(1);
                        r.ucet = rs.text(2);
                        if (!rs.isNull(3))
                            r.castka = rs.text(3);
                        if (std::optional<QString> name = shortText(rs, 4))
                            r.nazev = std::move(*name);
                        else
                            longNames.insert(r.id, rows.size());
                        rows.append(std::move(r));
                    });
    const QHash<qint64, QString> names = textsByKey(conn, QStringLiteral("memImport"), QStringLiteral("Nazev"),
                                                    longNames.keys());
    for (auto it = longNames.cbegin(); it != longNames.cend(); ++it)
        rows[it.value()].nazev = names.value(it.key());
    return rows;
}

} // namespace tv::import
