#include "orders/archive/StateSql.h"

#include "core/TextHelpers.h"

namespace tv::orders {
namespace {

// Sub-field 0 / 1 of Castka is not zero (castkaFieldNonZero): after blanks,
// tabs and line feeds, an optional sign, zeros and at most one decimal
// point ("," or "."), a digit 1-9 comes before any other character.
const QString kActualNonZero = QStringLiteral(R"(^[ \t\n]*([-+][ \t\n]*)?[0 \t\n]*([.,][0 \t\n]*)?[1-9])");
const QString kBookedNonZero = QStringLiteral(R"(^[^#]*#[ \t\n]*([-+][ \t\n]*)?[0 \t\n]*([.,][0 \t\n]*)?[1-9])");

// A field in Castka::parse's plain form: blanks anywhere, a sign first, up to
// 12 digits (so that the server's sum stays within the range), a decimal ","
// or "." and up to 2 digits, with at least one digit; or blanks alone. A sign
// or a separator without a digit holds no amount: the program counts it as
// left out.
const QString kPlainAmount =
    QStringLiteral(R"(^ *(([-+] *)?([0-9] *){1,12}([.,] *([0-9] *){0,2})?|([-+] *)?[.,] *([0-9] *){1,2})?\z)");

const QString kCastka = QStringLiteral("COALESCE(`Castka`, '') REGEXP ?");

// Not blank after trimming blanks; not empty.
QString notBlank(const char *col)
{
    return QStringLiteral("CHAR_LENGTH(TRIM(COALESCE(`%1`, ''))) > 0").arg(QLatin1String(col));
}

// The exact value of a plain field (no digit: 0).
QString plainValue(const char *field)
{
    return QStringLiteral("IF(%1 REGEXP '[0-9]', CAST(REPLACE(REPLACE(%1, ' ', ''), ',', '.') AS DECIMAL(20, 2)), 0)")
        .arg(QLatin1String(field));
}


} // namespace

ListCondition stateColourCondition(RowColour colour)
{
    const QString a = kCastka, b = kCastka;
    const QString booked = QStringLiteral("(%1 AND %2)").arg(notBlank("Cis_global"), b);
    const QString delivered = QStringLiteral("CHAR_LENGTH(COALESCE(`Dat_vyriz`, '')) > 0");
    switch (colour) {
    case RowColour::Silver: return {booked, {kBookedNonZero}};
    case RowColour::LightRed:
        return {QStringLiteral("(%1 AND NOT %2)").arg(a, b), {kActualNonZero, kBookedNonZero}};
    case RowColour::LightGreen:
        return {QStringLiteral("(NOT %1 AND %2 AND NOT %3)").arg(a, delivered, booked),
                {kActualNonZero, kBookedNonZero}};
    case RowColour::Yellow:
        return {QStringLiteral("(NOT %1 AND NOT %2 AND %3 AND NOT %4)").arg(a, delivered, notBlank("objWF"), booked),
                {kActualNonZero, kBookedNonZero}};
    default: return {};
    }
}

ListCondition summaryStatement(const ListCondition &where)
{
    // Per order: h (Castka holds "#"), f0 and f1 (its first two fields,
    // trimmed Castka) and nc (GRANT holds no ",").
    const QString fields = QStringLiteral(
        "SELECT LOCATE('#', t) > 0 AS h, SUBSTRING_INDEX(t, '#', 1) AS f0, "
        "SUBSTRING_INDEX(SUBSTRING_INDEX(t, '#', 2), '#', -1) AS f1, nc FROM "
        "(SELECT TRIM(COALESCE(`Castka`, '')) AS t, LOCATE(',', COALESCE(`GRANT`, '')) = 0 AS nc FROM `ArchObj`%1) AS o")
                               .arg(where.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql);
    // An order is summed here when both its fields are plain, else by the program.
    const QString plain = QStringLiteral("f0 REGEXP ? AND f1 REGEXP ?");
    return {QStringLiteral("SELECT COUNT(*), CAST(SUM(IF(nc AND h AND %1, %2, 0)) AS CHAR), "
                           "CAST(SUM(IF(nc AND h AND %1, %3, 0)) AS CHAR), SUM(nc AND h AND NOT (%1)) FROM (%4) AS m")
                .arg(plain, plainValue("f0"), plainValue("f1"), fields),
            // The outer query's markers come first in the text, the inner ones last.
            db::Params{kPlainAmount, kPlainAmount, kPlainAmount, kPlainAmount, kPlainAmount, kPlainAmount}
                + where.params};
}

ListSummary summariseList(db::Connection &c, const ListCondition &where)
{
    const QString filter = where.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql;
    const ListCondition statement = summaryStatement(where);
    db::Recordset rs = c.openRecordset(statement.sql, statement.params);
    ListSummary s;
    if (rs.eof())
        return s;
    s.count = rs.value(0).toInt();
    for (const auto &[total, column] : {std::pair{&s.actual, 1}, std::pair{&s.booked, 2}})
        if (!rs.value(column).isNull())
            total->add(rs.value(column).toString());
    if (rs.value(3).toLongLong() > 0) {
        // Fields the server does not read as plain amounts: read here.
        db::Params oddParams = where.params;
        oddParams << kPlainAmount << kPlainAmount;
        db::Recordset rows = c.openRecordset(QStringLiteral("SELECT t FROM (SELECT TRIM(COALESCE(`Castka`, '')) AS t, "
                                                            "LOCATE(',', COALESCE(`GRANT`, '')) = 0 AS nc FROM `ArchObj`%1) AS o "
                                                            "WHERE nc AND LOCATE('#', t) > 0 AND NOT "
                                                            "(SUBSTRING_INDEX(t, '#', 1) REGEXP ? AND "
                                                            "SUBSTRING_INDEX(SUBSTRING_INDEX(t, '#', 2), '#', -1) REGEXP ?)")
                                                 .arg(filter),
                                             oddParams);
        for (; !rows.eof(); rows.moveNext()) {
            const QString t = rows.value(0).toString();
            s.actual.add(core::GetField(t, 0));
            s.booked.add(core::GetField(t, 1));
        }
    }
    return s;
}

} // namespace tv::orders
