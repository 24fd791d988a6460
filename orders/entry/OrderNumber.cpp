#include "orders/entry/OrderNumber.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace tv::orders {
namespace {

const QRegularExpression &wellFormed()
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{4,})/[0-9]{8}$"));
    return re;
}

// A refused duplicate (1062), a deadlock (1213), a lock wait timeout (1205)
// or a certification failure of a cluster (40001): worth another attempt.
bool retryable(const tv::db::DbError &e)
{
    const int native = e.nativeError();
    return native == 1062 || native == 1213 || native == 1205 || e.sqlState() == QLatin1String("40001")
           || (e.sqlState() == QLatin1String("23000") && e.message().contains(QLatin1String("Duplicate")));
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
    // The numbers are read from the index alone; the longest digit runs come
    // first, so a fifth digit counts above 9999.
    const QVariant top = connection.scalar(QStringLiteral(
        "SELECT MAX(CAST(SUBSTRING_INDEX(`Cis_obj`, '/', 1) AS UNSIGNED)) FROM `ArchObj` "
        "WHERE `Cis_obj` REGEXP '^[0-9]{4,}/[0-9]{8}$'"));
    return top.isNull() ? 1 : top.toLongLong() + 1;
}

ReservedOrder ReserveOrderNumber(const QString &connectionString, const QDate &date)
{
    tv::db::Connection connection(connectionString);
    for (int attempt = 1;; ++attempt) {
        const QString number = MakeOrderNumber(NextArchNumber(connection), date);
        try {
            connection.execute(QStringLiteral("INSERT INTO `ArchObj` (`Cis_obj`) VALUES (?)"), {number});
            return {connection.lastInsertId(), number};
        } catch (const tv::db::DbError &e) {
            if (!retryable(e))
                throw;
            if (attempt < kReserveAttempts) {
                // Windows that met on one number part at random, so that
                // the next reads see each other's rows.
                std::this_thread::sleep_for(std::chrono::milliseconds(
                    QRandomGenerator::global()->bounded(1, 2 + 3 * attempt)));
                continue;
            }
            throw tv::db::DbError(tv::db::DbError::Kind::Driver, QStringLiteral("Rezervace čísla objednávky"),
                                  QStringLiteral("Číslo objednávky bylo %1krát obsazeno jiným oknem.")
                                      .arg(kReserveAttempts),
                                  e.sqlState(), e.nativeError());
        }
    }
}

QString reserveFailedMessage(const QString &driverText)
{
    return QStringLiteral("Číslo objednávky nelze vytvořit: ") + driverText;
}

} // namespace tv::orders
