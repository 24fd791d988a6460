#include "import/tree/AccountListRows.h"

#include "import/PostingTotals.h"
#include "platform/db/RowStream.h"

namespace tv::import {

QList<AccountListRow> lockAccountList(db::Connection &conn)
{
    // Pages keep the driver's whole-result read small; the last page's
    // locking read reaches the end of the table, so nothing can be added.
    constexpr int Page = 50000;
    const QString sql = QStringLiteral("SELECT `id`, `Grant`, `Ucet`, `Nazev`, `Castka` FROM `memImport` "
                                       "WHERE `id` > ? ORDER BY `id` LIMIT %1 FOR UPDATE")
                            .arg(Page);
    QList<AccountListRow> rows;
    qint64 last = 0;
    for (;;) {
        db::RowStream rs(conn, sql, {last});
        while (rs.next()) {
            AccountListRow r;
            r.id = last = keyFromDigits(rs.bytes(0));
            r.grant = rs.text(1);
            r.ucet = rs.text(2);
            r.nazev = rs.text(3);
            if (!rs.isNull(4))
                r.castka = rs.text(4);
            rows.append(std::move(r));
        }
        if (rs.rowNumber() < Page)
            return rows;
    }
}

} // namespace tv::import
