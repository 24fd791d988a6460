// The list of the grants of the grant register: plan, granted amount, plan
// less Castka3, the remaining percent and Castka3 per grant, ordered by cost
// centre and grant number, with the period of the imported postings and
// the totals.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace tv::db {
class Recordset;
}

namespace tv::documents {

class HtmlLines;

// A GrantyPlan row; NULL values stay null.
struct GrantListRow {
    QVariant grant, castka1, poskytnute, castka3, castka2, stredisko;
};

// The rows of a GrantyPlan recordset; the cursor stays.
QList<GrantListRow> readGrantRows(const db::Recordset &grants);

// `period`: first date "~" last date.
HtmlLines grantListReport(QList<GrantListRow> rows, const QString &period);

// Writes List.htm and returns its path (DocumentError).
QString TiskGrantTabl(const QList<GrantListRow> &rows, const QString &period);

// 100 - drawn * 100 / plan to one decimal (half to even), as CastkaText;
// "0,00" for a zero plan.
QString remainingPercentOfPlan(const QString &plan, const QString &drawn);

} // namespace tv::documents
