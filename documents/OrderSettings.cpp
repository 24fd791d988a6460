/*
 * Reads the order documents' settings from both stores and chooses between the two bank accounts
 * by date.
 */
#include "documents/OrderSettings.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"


namespace tv::documents {
namespace {

const QString kSection = QStringLiteral("ORGANIZACE");

qint64 leadingDigits(const QString &text)
{
    // Stops at the first non-digit, or once the value passes 10^14, so the multiplication cannot
    // overflow. "1700x" gives 1700, an empty text 0.
    qint64 v = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9' || v > 100'000'000'000'000LL)
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

} // namespace

QString orderingDepartment()
{
    return core::readBothStores(kSection, QStringLiteral("ODDELENI"), QString(), 256);
}

QString townLocative()
{
    return core::readBothStores(kSection, QStringLiteral("MESTO_LOKATIV"), core::globals().InstMesto, 256);
}

QString bankAccount(const QDateTime &now)
{
    const auto &g = core::globals();
    // The local date and time are labelled UTC, so no zone offset enters the seconds.
    const qint64 nowSeconds = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
    const qint64 switchMoment = leadingDigits(g.InstNewdateUcet);
    if (nowSeconds > switchMoment && switchMoment != 0 && g.InstCisloUctu2 != QStringLiteral("99999-999/0100"))
        return g.InstCisloUctu2;
    return core::trimBlanks(g.InstCisloUctu);
}

} // namespace tv::documents
