/*
 * Reads the rows of memImport under lock and lets one step of a job pass the list it holds to the
 * next without a second read. A kept list sits in a per-thread slot, tagged with its connection
 * and job number. The next taker gets it only while both still match inside a transaction;
 * otherwise the table is locked and read again.
 */
#include "import/AccountListRows.h"

#include "import/ImportGuard.h"
#include "import/PostingTotals.h"
#include "import/RowsByKey.h"
#include "import/SharedTexts.h"
#include "platform/MemoryUse.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace tv::import {

namespace {

// The list kept by a job (GuardHeld::job) on this thread.
struct KeptList {
    const db::Connection *conn = nullptr;
    quint64 job = 0;
    QList<AccountListRow> rows;
    std::shared_ptr<TreeRead> tree;
};
thread_local std::optional<KeptList> kept;

} // namespace

void keepAccountList(const db::Connection &conn, QList<AccountListRow> rows, std::shared_ptr<TreeRead> tree)
{
    const quint64 job = GuardHeld::job(conn, ImportGuard::Tree);
    // Without a job or a transaction nothing is kept, and an earlier list goes too, so a later
    // step cannot pick it up.
    if (job == 0 || !conn.inTransaction()) {
        kept.reset();
        return;
    }
    kept = KeptList{&conn, job, std::move(rows), std::move(tree)};
}

void forgetKeptAccountList()
{
    kept.reset();
}

QList<AccountListRow> keptOrLockedAccountList(db::Connection &conn, std::shared_ptr<TreeRead> *tree)
{
    // The slot is emptied before the check, so a list is handed out at most once and one that no
    // longer matches is freed on return.
    std::optional<KeptList> mine = std::exchange(kept, std::nullopt);
    if (mine && mine->conn == &conn && mine->job != 0 && mine->job == GuardHeld::job(conn, ImportGuard::Tree)
        && conn.inTransaction()) {
        if (tree)
            *tree = std::move(mine->tree);
        return std::move(mine->rows);
    }
    // On this path the caller's tree pointer is left untouched.
    return lockAccountList(conn);
}

QList<AccountListRow> lockAccountList(db::Connection &conn)
{
    kept.reset();
    QList<AccountListRow> rows;
    QHash<qint64, qsizetype> longNames; // by key, the row's index
    SharedTexts grantTexts, accountTexts, nameTexts, amountTexts;
    readLockedByKey(conn, QStringLiteral("memImport"),
                    QStringLiteral("`id`, `Grant`, `Ucet`, `Castka`, ") + shortTextColumns(QStringLiteral("Nazev")),
                    [&](const db::RowStream &rs) {
                        // Room for a page's rows at its first, mapped in at
                        // once: a list grown row by row touches twice the memory.
                        if (rs.rowNumber() == 1) {
                            const qint64 held = std::max<qint64>(0, rs.rowsHeld());
                            rows.reserve(rows.size() + held);
                            // The reserve has to come first: the address just past the last row is
                            // the list's own memory only after it.
                            memory::populateForWrite(rows.data() + rows.size(), size_t(held) * sizeof(AccountListRow));
                        }
                        AccountListRow r;
                        r.id = keyFromDigits(rs.bytes(0));
                        r.grant = grantTexts.text(rs, 1);
                        r.ucet = accountTexts.text(rs, 2);
                        bool castkaNull = false;
                        QString castka = amountTexts.text(rs, 3, castkaNull); // many rows hold the same amount ("0,00")
                        if (!castkaNull)
                            r.castka = std::move(castka);
                        // A long name is fetched after the stream. The row is not appended yet, so
                        // rows.size() is its index: 3 when three rows are already in.
                        if (longText(rs, 4))
                            longNames.insert(r.id, rows.size());
                        else
                            r.nazev = nameTexts.text(rs, 4);
                        rows.append(std::move(r));
                    });
    const QHash<qint64, QString> names = textsByKey(conn, QStringLiteral("memImport"), QStringLiteral("Nazev"),
                                                    longNames.keys());
    for (auto it = longNames.cbegin(); it != longNames.cend(); ++it)
        rows[it.value()].nazev = names.value(it.key());
    return rows;
}

} // namespace tv::import
