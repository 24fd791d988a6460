#include "orders/entry/OrderNumber.h"

#include "platform/db/CausalReads.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace tv::orders {
namespace {

const QRegularExpression &wellFormed()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4,9})/[0-9]{8}")));
    return re;
}

tv::db::DbError reserveError(const QString &message, const QString &sqlState = {}, int native = 0)
{
    return tv::db::DbError(tv::db::DbError::Kind::Driver, QStringLiteral("Rezervace čísla objednávky"), message,
                           sqlState, native);
}

// After a refused insert of `number`: the row that holds it when the counter
// does not count that row (a retry would meet it again), else nothing.
std::optional<QString> uncountedHolder(tv::db::Connection &connection, const QString &number, qint64 counter)
{
    const tv::db::Recordset rs = connection.openRecordset(
        QStringLiteral("SELECT `nom`, `Cis_obj`, `cis_counter` FROM `ArchObj` WHERE `Cis_obj` = ? LIMIT 1"), {number});
    if (rs.eof() || (!rs.isNull(QStringLiteral("cis_counter"))
                     && rs.value(QStringLiteral("cis_counter")).toLongLong() == counter))
        return std::nullopt;
    return QStringLiteral("Číslo objednávky %1 je obsazeno záznamem „%2“ (nom %3), který počítadlo čísel nepočítá. "
                          "Opravte číslo toho záznamu.")
        .arg(number, rs.text(QStringLiteral("Cis_obj")), rs.value(QStringLiteral("nom")).toString());
}

// A refused duplicate (1062), a deadlock (1213) or a certification failure
// of a cluster (40001): worth another attempt (a statement the server ended
// is not, though a cluster node answers it with 1213).
bool retryable(const tv::db::DbError &e)
{
    return e.failure() == tv::db::Failure::Duplicate || e.failure() == tv::db::Failure::WriteConflict;
}

// The code a refusal in these words keeps: a refused duplicate's none, so
// that the words naming the number stay what the user reads.
int codeKept(const tv::db::DbError &e)
{
    return e.failure() == tv::db::Failure::Duplicate ? 0 : e.nativeError();
}

} // namespace

std::optional<qint64> OrderCounter(const QString &cisObj)
{
    const auto m = wellFormed().match(cisObj);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString MakeOrderNumber(qint64 counter, const QDate &date)
{
    return QStringLiteral("%1/%2").arg(counter, 4, 10, QLatin1Char('0')).arg(date.toString(QStringLiteral("ddMMyyyy")));
}

qint64 NextArchNumber(tv::db::Connection &connection)
{
    const QVariant top = connection.scalar(QStringLiteral("SELECT MAX(`cis_counter`) FROM `ArchObj`"));
    const qint64 highest = top.isNull() ? 0 : top.toLongLong();
    if (highest >= kMaxOrderCounter)
        throw reserveError(QStringLiteral("Počítadlo čísel objednávek dosáhlo %1, další číslo nelze vytvořit.")
                               .arg(kMaxOrderCounter));
    return highest + 1;
}

ReservedOrder ReserveOrderNumber(const QString &connectionString, const tv::core::WriteCheck &check, const QDate &date)
{
    tv::db::Connection connection(connectionString);
    const tv::db::ScopedLockWait lockWait(connection, kReserveRetry.lockWait);
    // The counter as the cluster has it: a number another node took before is read.
    const tv::db::CausalReads causal(connection);
    for (int attempt = 1;; ++attempt) {
        const qint64 counter = NextArchNumber(connection);
        const QString number = MakeOrderNumber(counter, date);
        try {
            tv::db::Transaction t(connection);
            if (check)
                check(connection);
            connection.execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES (?)"), {number});
            const qint64 nom = connection.lastInsertId();
            t.commit();
            return {nom, number};
        } catch (const tv::db::DbError &e) {
            // Another PC's open transaction holds the number (or the gap it
            // falls in): reading the counter again would meet it again. The
            // lock wait's wording, the number in its detail.
            if (e.failure() == tv::db::Failure::LockWait)
                throw reserveError(QStringLiteral("Číslo objednávky %1 právě drží jiný počítač.").arg(number),
                                   e.sqlState(), e.nativeError());
            if (!retryable(e))
                throw;
            if (const auto holder = uncountedHolder(connection, number, counter))
                throw reserveError(*holder, e.sqlState(), codeKept(e));
            if (attempt < kReserveRetry.attempts) {
                // Windows that met on one number part at random, so that
                // the next reads see each other's rows.
                tv::db::waitBeforeRetry(kReserveRetry, attempt + 1);
                continue;
            }
            throw reserveError(
                QStringLiteral("Číslo objednávky bylo %1krát obsazeno jiným oknem.").arg(kReserveRetry.attempts),
                e.sqlState(), codeKept(e));
        }
    }
}

QString reserveFailedMessage(const QString &driverText)
{
    return QStringLiteral("Číslo objednávky nelze vytvořit: ") + driverText;
}

} // namespace tv::orders
