// A digest of what the postings table ImportUctyCastky holds, the key left
// out: its row count and the sum of each row's CRC32 over its columns. Two
// loads of the same rows give the same digest whatever their order and keys.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace tv::bench {

inline QString postingsDigest(db::Connection &c)
{
    return c
        .scalar(QStringLiteral(
            "SELECT CONCAT(COUNT(*), '/', IFNULL(SUM(CRC32(CONCAT_WS('|', Datum, Doklad, `Text`, Castka, Ucet, `Grant`, "
            "NazevUctu, `MD/DAL`))), 0)) FROM ImportUctyCastky"))
        .toString();
}

} // namespace tv::bench
