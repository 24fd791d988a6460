// The head of the store's HTML reports: meta lines, the title and the eight
// style rules, up to the empty line after "<html>", each line ending in CR LF.
#pragma once

#include <QString>

namespace tv::store {

// Rules A (the issue report, "Objednáno") or B (the two archive reports:
// grey left borders of the cells, a top and left border of the table).
enum class ReportRules { A, B };

QString storeReportHead(const QString &title, ReportRules rules);

// A value for the report: "<", ">", "&" and '"' escaped, other text as it is.
QString reportText(const QString &s);

// <folder>/<prefix><store name>.html with the store name made a safe file
// name (no folder part, no "..").
QString storeReportPath(const QString &folder, const QString &prefix, const QString &storeName);

} // namespace tv::store
