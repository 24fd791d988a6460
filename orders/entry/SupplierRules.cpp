/*
 * Holds the text, sort and position rules of the supplier list; only the search touches a
 * recordset, and it leaves that standing where it stopped. The order of the names in
 * supplierColumns fixes the box indexes SupplierLine picks by, so the two must change together.
 */
#include "orders/entry/SupplierRules.h"

#include "core/TextHelpers.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

namespace tv::orders {

const std::array<QString, 18> &supplierColumns()
{
    static const std::array<QString, 18> columns = {
        QStringLiteral("Firma"), QStringLiteral("Pobocka"), QStringLiteral("Adres_1"), QStringLiteral("Adres_2"),
        QStringLiteral("PSC"),   QStringLiteral("Mesto"),   QStringLiteral("Fax"),     QStringLiteral("Email"),
        QStringLiteral("HTTP"),  QStringLiteral("Tel"),     QStringLiteral("Tel2"),    QStringLiteral("ICO"),
        QStringLiteral("DIC"),   QStringLiteral("Bank"),    QStringLiteral("Ucet"),    QStringLiteral("DPH"),
        QStringLiteral("Poznam"), QStringLiteral("Jednat")};
    return columns;
}

QString SupplierLine(const std::array<QString, 18> &boxes)
{
    QString line;
    // Phone (9) comes before fax (6), the order in which OrderContent keeps its seven supplier
    // fields.
    for (int i : {0, 1, 2, 4, 5, 9, 6})
        line += core::subFieldItem(boxes[size_t(i)]) + QLatin1Char('#');
    return line;
}

QString FormatPostcode(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{3,}$"));
    if (!digits.match(text).hasMatch())
        return text;
    return text.left(text.size() - 2) + QLatin1Char(' ') + text.right(2);
}

std::optional<QString> headingSort(const QString &current, int column)
{
    if (column != 0 && column != 1)
        return std::nullopt;
    const QString name = column == 0 ? QStringLiteral("firma") : QStringLiteral("pobocka");
    // Only the direction of the current sort counts, not its column: "firma DESC" and a click on
    // column 1 give "pobocka ASC". An empty sort gives DESC.
    return name + (current.toUpper().contains(QLatin1String("DESC")) ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

int positionAfterDelete(int deletedPosition, int remaining)
{
    if (remaining <= 0)
        return 0;
    // Steps to the row before the deleted one, within the list: position 5 with 9 rows left gives
    // 4, position 1 stays 1, and 12 with 3 left gives 3. The test above keeps the upper bound from
    // falling below 1.
    return qBound(1, (deletedPosition <= 1 ? 2 : deletedPosition) - 1, remaining);
}

bool findContaining(tv::db::Recordset &rs, const QString &field, const QString &text)
{
    if (rs.recordCount() == 0)
        return false;
    // The search starts at the first row each time, so repeating it with the same text finds the
    // same row again.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rs.text(field).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace tv::orders
