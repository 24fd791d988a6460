#include "import/tree/AccountListRows.h"

#include "import/RowsByKey.h"

namespace tv::import {

QList<AccountListRow> lockAccountList(db::Connection &conn)
{
    QList<AccountListRow> rows;
    readLockedByKey(conn, QStringLiteral("memImport"), QStringLiteral("`id`, `Grant`, `Ucet`, `Nazev`, `Castka`"),
                    [&](const db::RowStream &rs) {
                        AccountListRow r;
                        r.id = rs.value(0).toLongLong();
                        r.grant = rs.text(1);
                        r.ucet = rs.text(2);
                        r.nazev = rs.text(3);
                        if (!rs.isNull(4))
                            r.castka = rs.text(4);
                        rows.append(std::move(r));
                    });
    return rows;
}

} // namespace tv::import
