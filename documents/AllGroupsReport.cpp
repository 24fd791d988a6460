/*
 * Turns budget rows into an HTML list with one block per grant. The two read functions copy
 * recordset rows into plain structs, allGroupsReport() joins the groups to their grants and builds
 * the page in memory, and PrintSkupUctu() writes it to disk. The join relies on the group rows of
 * a grant standing next to each other, because a block ends where the grant text changes.
 */
#include "documents/AllGroupsReport.h"

#include "core/Castka.h"
#include "documents/HtmlDocument.h"
#include "documents/ListReport.h"
#include "platform/db/Recordset.h"

namespace tv::documents {
namespace {

using core::Castka;

// Looks the column up by name for one row without moving a cursor. A column that the recordset
// lacks gives a null value, the same as a database NULL, so the report prints an empty cell
// instead of stopping.
QVariant at(const db::Recordset &rs, int row, const char *field)
{
    const int f = rs.fieldIndex(QString::fromLatin1(field));
    return f < 0 ? QVariant() : rs.valueAt(row, f);
}

// Null becomes an empty text here, so a cell keeps its place in the row even without a value.
QString inLine(const QVariant &v)
{
    return v.isNull() ? QString() : printedText(v.toString());
}

// Writes the last row of a grant's block and then closes the inner table, the cell and row around
// it and the outer table, all of which allGroupsReport() opened. The six cells match the group
// rows: number, label, three sums and an empty percent cell, since percentages are not added up.
void writeTotals(HtmlLines &out, const QString &s, Castka p, Castka d, Castka z)
{
    out << QStringLiteral("          <tr>") << QStringLiteral("            <td></td>")
        << QStringLiteral("            <td><font size=") + s + QStringLiteral("><strong> Celkem za skupinu, Kč</strong></font></td>");
    for (const Castka &c : {p, d, z})
        out << QStringLiteral("            <td align=right><font size=") + s + QStringLiteral("><strong>") + c.text()
                   + QStringLiteral("</strong></font></td>");
    out << QStringLiteral("            <td></td>") << QStringLiteral("          </tr>")
        << QStringLiteral("        </table></td>") << QStringLiteral("  </tr>") << QStringLiteral("</table>");
}

} // namespace

QList<BudgetGrant> readBudgetGrants(const db::Recordset &rs)
{
    QList<BudgetGrant> rows;
    for (int row = 0; row < rs.recordCount(); ++row)
        rows.append({at(rs, row, "_Grant"), at(rs, row, "Castka1"), at(rs, row, "Castka2")});
    return rows;
}

QList<BudgetGroup> readBudgetGroups(const db::Recordset &rs)
{
    QList<BudgetGroup> rows;
    // The values are positional and must follow the member order of BudgetGroup. A NULL grant
    // becomes an empty text here, which the later join treats as an ordinary key.
    for (int row = 0; row < rs.recordCount(); ++row)
        rows.append({at(rs, row, "Grant").toString(), at(rs, row, "Nazev"), at(rs, row, "Castka_plan"),
                     at(rs, row, "Castka_Cerpani"), at(rs, row, "Zustatek"), at(rs, row, "Procent")});
    return rows;
}

// Walks the groups in runs of equal grant text. For the grants A, A, B the first pass covers rows
// 0 to 1 and the second row 2. Unsorted input would give a grant several blocks, each with partial
// totals. The font size goes unquoted into the tags of the group and total rows.
HtmlLines allGroupsReport(const QList<BudgetGrant> &grants, const QList<BudgetGroup> &groups, const QString &s)
{
    HtmlLines out;
    out << QStringLiteral("<html>") << QString() << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=Content-Language content=cs>") << QStringLiteral("<meta http-equiv=Content-Type")
        << QStringLiteral("content=text/html; charset=windows-1250>") << pagePolicyMeta() << pageFitStyle()
        << QStringLiteral("<meta name=GENERATOR content=Microsoft FrontPage Express 2.0>") << QStringLiteral("<title></title>")
        << QStringLiteral("</head>") << QStringLiteral("<body>") << QString();
    out << QStringLiteral("<table border=0 width=100%>");
    writeLabelRow(out, nullptr);
    out << QStringLiteral("</table>") << QStringLiteral("<body bgcolor=#FFFFFF>") << QStringLiteral("<div align=center><center>");

    int k = 1;
    qsizetype i = 0;
    while (i < groups.size()) {
        const QString g = groups.at(i).grant;
        qsizetype end = i;
        while (end < groups.size() && groups.at(end).grant == g)
            ++end;
        // The first plan row with exactly this text wins, so later duplicates are ignored. Null
        // grants are passed over, because their text would otherwise equal an empty group key.
        const auto found = std::find_if(grants.begin(), grants.end(),
                                        [&](const BudgetGrant &b) { return !b.grant.isNull() && b.grant.toString() == g; });
        // Skipping must still move to the end of the run, or the loop would never finish. Such a
        // run prints nothing and does not advance k.
        if (found == grants.end()) {
            i = end;
            continue;
        }
        out << QStringLiteral("<table border=0 width=700>") << QStringLiteral("  <tr>")
            << QStringLiteral("    <td align=center valign=top width=200><p align=center><font size=3><strong>GRANT -</strong><em><strong>")
            << ownLine(found->grant) << QStringLiteral("    </strong></em></font></p></td>")
            << QStringLiteral("    <td width=400><font size=3><strong>Rozpočet : ") << ownLine(found->plan)
            << QStringLiteral("    Kč</strong></font></td>")
            << QStringLiteral("    <td width=500><font size=3><strong>Název - </strong><em><strong>") << ownLine(found->name)
            << QStringLiteral("    </strong></em></font></td>") << QStringLiteral("  </tr>") << QStringLiteral("  <tr>")
            << QStringLiteral("    <td colspan=3><table border=0 cellspacing=0 width=700 align=center>")
            << QStringLiteral("          <tr>") << QStringLiteral("            <td align=center bgcolor=#C0C0C0>&nbsp;</td>")
            << QStringLiteral("            <td width=200 bgcolor=#C0C0C0><p align=left><font size=2><strong><u>Název</u></strong></font></p></td>");
        for (const char *heading : {"Rozpočet,", "Čerpání,", "Zůstatek,"})
            out << QStringLiteral("            <td align=right bgcolor=#C0C0C0><p align=right><font size=2><strong><u>")
                       + QString::fromUtf8(heading)
                << QStringLiteral("Kč</u></strong></font></p></td>");
        out << QStringLiteral("            <td align=center bgcolor=#C0C0C0><p align=right><font size=2><strong><u>V %</u></strong></font></p></td>")
            << QStringLiteral("          </tr>");
        // Sums and numbering start afresh for each grant, so every block is numbered from 1.
        Castka p, d, z;
        int n = 1;
        for (qsizetype r = i; r < end; ++r) {
            const BudgetGroup &row = groups.at(r);
            // The + operator binds tighter than <<, so the pieces joined by + reach the output as
            // one entry.
            out << QStringLiteral("          <tr>")
                << QStringLiteral("            <td align=right><font size=") + s + QLatin1Char('>') + QString::number(n)
                       + QStringLiteral(".</font></td>")
                << QStringLiteral("            <td><font size=") + s + QLatin1Char('>') + inLine(row.nazev) + QStringLiteral("</font></td>");
            for (const QVariant &v : {row.plan, row.cerpani, row.zustatek, row.procent})
                out << QStringLiteral("            <td align=right><font size=") + s + QLatin1Char('>') + inLine(v)
                           + QStringLiteral("</font></td>");
            out << QStringLiteral("          </tr>");
            // The sums are taken from the stored values, not from the text prepared for printing.
            p += Castka::parse(row.plan.toString());
            d += Castka::parse(row.cerpani.toString());
            z += Castka::parse(row.zustatek.toString());
            ++n;
        }
        writeTotals(out, s, p, d, z);
        // A gap is written only when more rows follow. k starts at 1, so it reaches 5 after the
        // fourth such block, which gets a second break; later blocks get one again.
        if (end < groups.size()) {
            out << QStringLiteral("<BR>");
            if (++k == 5)
                out << QStringLiteral("<BR>");
        }
        i = end;
    }
    out << QStringLiteral("</center></div>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return out;
}

// Returns the path only after writing, so an exception from writeTo() leaves the caller without
// one. With no matching groups the page is still written, holding just its frame.
QString PrintSkupUctu(const QList<BudgetGrant> &grants, const QList<BudgetGroup> &groups)
{
    const QString path = listReportPath();
    allGroupsReport(grants, groups, listFontSize()).writeTo(path);
    return path;
}

} // namespace tv::documents
