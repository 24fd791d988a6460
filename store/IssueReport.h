// The issue report "Souhrn výdaného zboži": the issues of one store grouped
// by item (name and catalogue number) with a totals line per item, as an
// HTML file in windows-1250 with CR LF line ends.
#pragma once

#include "store/Quantity.h"
#include "store/StoreCommon.h"

#include <QList>
#include <QString>

namespace tv::store {

// One CHEM_VYD row as the report reads it (NULL as "").
struct IssueRow {
    QString nazev;  // NAM_CHIM
    QString katal;  // KATAL
    QString kusVy;  // KUS_VY, "packages x pieces"
    QString mira;   // MIRA
    QString datVyd; // DAT_VYD, "DD.MM.YYYY"
    QString komu;   // KOMU
};

// The issues of store table `sklad` ("" for the issues without a store),
// ordered by name and catalogue number. Throws db::DbError.
QList<IssueRow> readIssues(const QString &connStr, const QString &sklad);

// The packages and pieces of a KUS_VY text, each read as core::quantityValue
// reads it: "2,5 x 4" gives 2.5 and 4, "1 000 x 2 box" 1000 and 2; a text
// without "X" gives packages only.
QPair<Quantity, Quantity> issueQuantities(const QString &kusVy);

// The whole report (lines end in CR LF); values HTML-escaped.
QString issueReportHtml(const QString &storeName, const QList<IssueRow> &rows);

// <folder>/Souhrn výdaného zboži - <store name>.html, the store name made a
// safe file name (no folder part, no "..").
QString issueReportPath(const QString &folder, const QString &storeName);

struct WrittenReport {
    Outcome outcome;
    QString path; // "" when there were no issues (nothing written)
};
// Reads the issues of `sklad` and writes the report whole into `folder`;
// no issues: nothing is written. A file that cannot be written is refused
// with its reason. Throws db::DbError.
WrittenReport writeIssueReport(const QString &connStr, const QString &sklad, const QString &storeName,
                               const QString &folder);

} // namespace tv::store
