/*
 * Builds the HTML report of one grant's account groups: a small table naming the grant, then a
 * bordered table with a row per group and a closing totals row. Group rows are copied from a
 * recordset and printed in its order. The totals are not added up here but arrive ready in the
 * owner, so they need not equal the sum of the rows shown.
 */
#include "documents/GroupReport.h"

#include "core/TextHelpers.h"
#include "documents/BuildObjLJ.h"
#include "documents/HtmlDocument.h"
#include "documents/ListReport.h"
#include "platform/db/Recordset.h"

namespace tv::documents {
namespace {

const QString kBorder = QStringLiteral("1px solid #000000");

// Each cell draws its top and left edges; the right edge is asked for only in the last column,
// which has no neighbour to draw it. `top2` thickens the top line to set off the totals row. The
// result starts with a blank, so it can follow other attributes directly.
QString style(bool bottom, bool top2, bool right)
{
    QString s = QStringLiteral(" style='");
    if (bottom)
        s += QStringLiteral("border-bottom: ") + kBorder + QStringLiteral("; ");
    s += QStringLiteral("border-top: ") + (top2 ? QStringLiteral("2px solid #000000") : kBorder);
    s += QStringLiteral("; border-left: ") + kBorder;
    if (right)
        s += QStringLiteral("; border-right: ") + kBorder;
    return s + QLatin1Char('\'');
}

// Null prints as an empty cell; other values are escaped.
QString cellText(const QVariant &v)
{
    return v.isNull() ? QString() : printedText(v.toString());
}

} // namespace

QList<GroupReportRow> readGroupRows(const db::Recordset &rs)
{
    QList<GroupReportRow> rows;
    // The order matches GroupReportRow's members, which are filled by position. A column not found
    // reads as null in every row.
    const int f[5] = {rs.fieldIndex(QStringLiteral("nazev")), rs.fieldIndex(QStringLiteral("Castka_plan")),
                      rs.fieldIndex(QStringLiteral("Castka_cerpani")), rs.fieldIndex(QStringLiteral("zustatek")),
                      rs.fieldIndex(QStringLiteral("procent"))};
    auto at = [&](int row, int i) { return f[i] < 0 ? QVariant() : rs.valueAt(row, f[i]); };
    for (int row = 0; row < rs.recordCount(); ++row)
        rows.append({at(row, 0), at(row, 1), at(row, 2), at(row, 3), at(row, 4)});
    return rows;
}

HtmlLines groupReport(BuildObjLJ &builder, const GroupReportOwner &owner, const QList<GroupReportRow> &rows,
                      const QString &s)
{
    HtmlLines out;
    writeListHead(out, QStringLiteral("Tarvido"));
    out << QStringLiteral("<body bgcolor=#FFFFFF topmargin=0>") << QStringLiteral("<TABLE border=0 width=100%>");
    writeLabelRow(out, &builder);
    // A blank after each comma lets the browser wrap a long list: "501,502" becomes "501, 502".
    QString accounts = printedText(owner.accounts);
    core::replaceAll(accounts, u",", u", ");
    // The values are already escaped here, since the loop below puts them into the markup as they
    // are.
    const std::pair<QString, QString> info[] = {{QStringLiteral("GRANT : "), printedText(owner.grant)},
                                                {QStringLiteral("Název : "), printedText(owner.name)},
                                                {QStringLiteral("Skupina účtů : "), accounts}};
    for (const auto &[label, value] : info)
        out << QStringLiteral("  <tr>")
            << QStringLiteral("    <td colspan=4><font size=") + s + QStringLiteral("><strong>") + label
                   + QStringLiteral("</strong></font></td>")
            << QStringLiteral("    <td><font size=") + s + QStringLiteral("><em>") + value + QStringLiteral("</em></font></td>")
            << QStringLiteral("  </tr>");
    out << QStringLiteral("</TABLE><br>")
        << QStringLiteral("<TABLE cellpadding='3' cellspacing='0' border='0' width='100%'>") << QStringLiteral("  <tr>");
    // Each pair is a cell's extra attributes and its heading. The no-break blanks hold a heading
    // on one line, and the name column, having no width, takes what the others leave.
    const std::pair<QString, QString> headings[] = {
        {QString(), QStringLiteral("&nbsp;Název&nbsp;účtu&nbsp;")},
        {QStringLiteral(" width=150"), QStringLiteral("&nbsp;Rozpočet,&nbsp;Kč&nbsp;&nbsp;")},
        {QStringLiteral(" width=150"), QStringLiteral("&nbsp;Čerpání,&nbsp;Kč&nbsp;")},
        {QStringLiteral(" width=150"), QStringLiteral("&nbsp;Zůstatek,&nbsp;Kč&nbsp;")},
        {QStringLiteral(" width=50"), QStringLiteral("&nbsp;V&nbsp;%&nbsp;")}};
    // Index 4 is the last column, the one that draws the right edge.
    for (int i = 0; i < 5; ++i)
        out << QStringLiteral("    <td align=center bgcolor=#C0C0C0") + headings[i].first + style(true, false, i == 4)
                   + QStringLiteral("><font size=") + s + QStringLiteral("><strong>") + headings[i].second
                   + QStringLiteral("</strong></font></td>");
    out << QStringLiteral("  </tr>");
    for (const GroupReportRow &r : rows) {
        // Listed in the order of the headings; the name is set left and the four figures right.
        const QVariant values[] = {r.nazev, r.plan, r.cerpani, r.zustatek, r.procent};
        out << QStringLiteral("  <tr>");
        for (int i = 0; i < 5; ++i)
            out << QStringLiteral("    <td align=") + (i == 0 ? QStringLiteral("left") : QStringLiteral("right"))
                       + style(false, false, i == 4) + QStringLiteral("><font size=") + s + QLatin1Char('>')
                       + cellText(values[i]) + QStringLiteral(" </font></td>");
        out << QStringLiteral("  </tr>");
    }
    // The totals row also fills five columns: the label, three totals and a blank cell under the
    // percent.
    out << QStringLiteral("  <tr>")
        << QStringLiteral("    <td align=right") + style(true, true, false) + QStringLiteral("><font size=") + s
               + QStringLiteral("><strong>Celkem za GRANT, Kč</strong></font></td>");
    for (const QString &total : owner.totals)
        out << QStringLiteral("    <td align=right") + style(true, true, false) + QStringLiteral("><font size=") + s
                   + QLatin1Char('>') + printedText(total) + QStringLiteral("</font></td>");
    // The blank cell closes the grid on the right. No closing tag for the table or the body is
    // written here, so listClosingLine has to come last.
    out << QStringLiteral("    <td align=right") + style(true, true, true) + QStringLiteral("><font size=") + s
               + QStringLiteral(">&nbsp;</font></td>")
        << QStringLiteral("  </tr>") << listClosingLine();
    return out;
}

// The font size is asked for anew for each report and used in all its cells.
QString CreateSestavuUctu(BuildObjLJ &builder, const GroupReportOwner &owner, const QList<GroupReportRow> &rows)
{
    const QString path = listReportPath();
    groupReport(builder, owner, rows, listFontSize()).writeTo(path);
    return path;
}

} // namespace tv::documents
