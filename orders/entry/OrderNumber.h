// Order numbers: a counter of at least four digits, "/", and the day the
// number was made as DDMMYYYY. One counter sequence per working database,
// shared by orders and letters.
#pragma once

#include "core/commands/UserRights.h"
#include "platform/db/RetryPolicy.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tv::db {
class Connection;
}

namespace tv::orders {

// The counter of a well-formed number (four to nine digits, "/", eight
// digits, nothing after); nothing for any other text. Longer digit runs are
// not counters: they stay out of the count, so that one stray row cannot
// end the sequence.
std::optional<qint64> OrderCounter(const QString &cisObj);

// The largest counter the sequence may reach.
inline constexpr qint64 kMaxOrderCounter = 999999999;

// Counter with leading zeros to four digits, "/", DDMMYYYY of `date`.
// MakeOrderNumber(12, 5 March 2026) = "0012/05032026"; 12345 keeps its digits.
QString MakeOrderNumber(qint64 counter, const QDate &date);

// The highest counter of the well-formed numbers in ArchObj plus 1 (1 for a
// table without one): one look-up of the indexed generated column
// `cis_counter`, which holds OrderCounter(Cis_obj). Throws tv::db::DbError
// when the database fails or the counter would pass kMaxOrderCounter.
qint64 NextArchNumber(tv::db::Connection &connection);

struct ReservedOrder {
    qint64 nom = 0;
    QString cisObj;
};

// How a reservation reads the counter again after a refused insert (a
// number taken meanwhile, a deadlock, a conflicting commit): up to 20
// attempts, each after a random wait that grows, so that windows that met
// on one number (on one server or on the nodes of a cluster) spread out.
// An insert waits the windows' short lock wait for a number that another
// PC's open transaction holds; a number held longer is reported at once.
inline constexpr tv::db::RetryPolicy kReserveRetry{.attempts = 20,
                                                   .firstWait = std::chrono::milliseconds(2),
                                                   .longestWait = std::chrono::milliseconds(250),
                                                   .lockWait = tv::db::kShortLockWait};

// Makes the next number for `date` and inserts the ArchObj row that holds
// only it. The unique index on Cis_obj refuses a number taken by another
// window meanwhile; the counter is then read again. A number held by a row
// that the counter does not count (a text equal to it in the column's
// collation, e.g. with blanks after it) is refused at once with a message
// naming that row, and a number that another PC's open transaction holds
// past kReserveRetry.lockWait with a message saying so. Each insert runs in a
// transaction that `check` opens (the right of the order's window, read again
// from the user's row; empty: none, for a run without a login), which throws
// to refuse: nothing is reserved then. Throws tv::db::DbError when the
// database fails, in those cases, or when every attempt met a number taken
// meanwhile.
ReservedOrder ReserveOrderNumber(const QString &connectionString, const tv::core::WriteCheck &check,
                                 const QDate &date = QDate::currentDate());

// The text shown when no number can be reserved.
QString reserveFailedMessage(const QString &driverText);

} // namespace tv::orders
