// The account groups of the grant current in the grant register: plan,
// drawn, balance and percent per group and the register's grant totals.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace tv::db {
class Recordset;
}

namespace tv::documents {

class HtmlLines;
struct BuildObjLJ;

// What the report copies from the grant register.
struct GroupReportOwner {
    QString grant;        // _Grant of the current grant
    QString name;         // lblName2
    QString accounts;     // Label9: the account list of the current group row
    QString totals[3];    // txtCelkem 5, 6, 7: plan, drawn, balance
};

// A group row; NULL values stay null.
struct GroupReportRow {
    QVariant nazev, plan, cerpani, zustatek, procent;
};

// The rows of a SkupUctuGrant recordset in its order; the cursor stays.
QList<GroupReportRow> readGroupRows(const db::Recordset &groups);

HtmlLines groupReport(BuildObjLJ &builder, const GroupReportOwner &owner, const QList<GroupReportRow> &rows,
                      const QString &fontSize);

// Writes List.htm and returns its path (db::DbError, DocumentError).
QString CreateSestavuUctu(BuildObjLJ &builder, const GroupReportOwner &owner, const QList<GroupReportRow> &rows);

} // namespace tv::documents
