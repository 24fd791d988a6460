/*
 * Turns a recordset of grants into an HTML page with a title table and a table of one numbered row
 * per grant, closed by totals. The rows are first copied out of the recordset, then sorted, and
 * one loop both prints them and adds up the totals. Amounts stay as stored until arithmetic needs
 * them, and are parsed to Castka there. Writing the page to the list report's path is the last
 * step.
 */
#include "documents/GrantListReport.h"

#include "core/Castka.h"
#include "core/Percent.h"
#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/ListReport.h"
#include "platform/db/Recordset.h"

#include <algorithm>

namespace tv::documents {
namespace {

using core::Castka;

// Null and blank text both become "0,00", so plan and drawn amounts can be parsed and printed
// alike; other text comes back untrimmed.
QString orZero(const QVariant &v)
{
    QString t = v.isNull() ? QString() : v.toString();
    return t.trimmed().isEmpty() ? QStringLiteral("0,00") : t;
}

// Null gives a default Castka, the value the totals start from, so such a row leaves the total as
// it was.
Castka amount(const QVariant &v)
{
    return v.isNull() ? Castka() : Castka::parse(v.toString());
}

// Opens a cell and its font tag; the caller must end it with `close`. The attributes follow
// "valign=top" directly, so they have to begin with a blank.
QString cell(const QString &attributes)
{
    return QStringLiteral("    <td valign=top") + attributes + QStringLiteral("><font size=2>");
}

} // namespace

QList<GrantListRow> readGrantRows(const db::Recordset &rs)
{
    QList<GrantListRow> rows;
    // The order is that of GrantListRow's members, which are filled by position below: Castka3
    // comes before Castka2. A change here needs the same change in the struct.
    const QStringList names{QStringLiteral("_Grant"), QStringLiteral("Castka1"), QStringLiteral("Poskytnute"),
                            QStringLiteral("Castka3"), QStringLiteral("Castka2"), QStringLiteral("stredisko")};
    int f[6];
    for (int i = 0; i < 6; ++i)
        f[i] = rs.fieldIndex(names[i]);
    // A column the recordset lacks has a negative index and reads as null in every row, instead of
    // failing.
    auto at = [&](int row, int i) { return f[i] < 0 ? QVariant() : rs.valueAt(row, f[i]); };
    for (int row = 0; row < rs.recordCount(); ++row)
        rows.append({at(row, 0), at(row, 1), at(row, 2), at(row, 3), at(row, 4), at(row, 5)});
    return rows;
}

// A zero plan returns early, before it could become a divisor. A plan of 200 with 50 drawn is 25
// percent drawn and leaves 75; 300 drawn leaves -50, as nothing limits the result at zero.
QString remainingPercentOfPlan(const QString &plan, const QString &drawn)
{
    const Castka p = Castka::parse(plan);
    if (p.isZero())
        return QStringLiteral("0,00");
    // 10000 hundredths are 100, the whole plan in percent.
    return (Castka::fromHundredths(10000) - core::percentOf(Castka::parse(drawn), p, 1)).text();
}

HtmlLines grantListReport(QList<GrantListRow> rows, const QString &period)
{
    // Both keys compare as text, so grant "10" comes before "9", and a null centre, being empty
    // text, comes first. The sort is stable: rows equal in both keys keep the recordset's order.
    // `rows` is a copy, so the caller's list stays as it was.
    std::stable_sort(rows.begin(), rows.end(), [](const GrantListRow &a, const GrantListRow &b) {
        const QString sa = a.stredisko.toString(), sb = b.stredisko.toString();
        if (sa != sb)
            return sa < sb;
        return a.grant.toString() < b.grant.toString();
    });
    HtmlLines out;
    out << QStringLiteral("<html>") << QString() << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=Content-Language content=cs>")
        << QStringLiteral("<meta http-equiv=Content-Type content=text/html; charset=windows-1250>") << pagePolicyMeta() << pageFitStyle()
        << QStringLiteral("<title></title>") << QStringLiteral("</head>") << QStringLiteral("<body>") << QString()
        << QStringLiteral("<body bgcolor=#FFFFFF>") << QStringLiteral("<div align=center><center>");
    out << QStringLiteral("<table border=0 width=100%>");
    writeLabelRow(out, nullptr);
    // HtmlLines ends each piece with a line break, which a browser shows as a blank; that parts
    // "Seznam" from "GRANTu". 126 is the code of "~", so a period "A~B" prints A after "od" and B
    // after "do".
    out << QStringLiteral("  <tr><td colspan=5 align=center><font size=3><strong>Seznam")
        << QStringLiteral("GRANTu</strong><em><strong> </strong></em></font></td></tr>")
        << QStringLiteral("  <tr><td colspan=5 align=center><font size=3 face=Times New Roman CE><strong>Aktualizace za období")
        << QStringLiteral("od ") << printedText(core::GetField(period, 0, 126)) << QStringLiteral(" do ")
        << printedText(core::GetField(period, 1, 126)) << QStringLiteral("</strong></font></td></tr>")
        << QStringLiteral("  <tr><td colspan=5 align=center>&nbsp;</td></tr>") << QStringLiteral("</table>")
        << QStringLiteral("</center></div><div align=center><center>");

    // This table has nine columns. The heading, grant, dash and total rows each write nine cells
    // without a colspan, so a column added to one must be added to all four.
    out << QStringLiteral("<table border=0 cellspacing=0 width=100%>") << QStringLiteral("  <tr>");
    // The text goes into the markup unescaped; only fixed headings are passed.
    auto heading = [&](const QString &attributes, const QString &text) {
        out << QStringLiteral("    <td bgcolor=#C0C0C0") + attributes + QStringLiteral("><font size=2><strong><u>") + text
                   + QStringLiteral("</u></strong></font></td>");
    };
    out << QStringLiteral("    <td bgcolor=#C0C0C0 width=3% align=center>&nbsp;</td>")
        << QStringLiteral("    <td bgcolor=#C0C0C0 width=8% align=center><p align=center><font size=2><strong><u>GRANT</u></strong></font></p></td>");
    heading(QStringLiteral(" width=15% align=right"), QStringLiteral("Rozpočet plán., Kč"));
    heading(QStringLiteral(" width=12% align=right"), QStringLiteral("Poskytnuté, Kč"));
    heading(QStringLiteral(" width=12% align=right"), QStringLiteral("Čerpání, Kč"));
    heading(QStringLiteral(" width=12% align=right"), QStringLiteral("Čerpání, %"));
    heading(QStringLiteral(" width=12% align=right"), QStringLiteral("Zůstátek, Kč"));
    out << QStringLiteral("    <td bgcolor=#C0C0C0 width=1%>&nbsp;</td>")
        << QStringLiteral("    <td bgcolor=#C0C0C0 width=20%><font size=2><strong><u>Název")
        << QStringLiteral("GRANTu</u></strong></font></td>") << QStringLiteral("  </tr>");

    Castka planTotal, grantedTotal, balanceTotal, drawnTotal;
    int n = 1;
    const QString close = QStringLiteral("    </font></td>");
    for (const GrantListRow &r : rows) {
        // Balance and percent are both worked out from these two texts, so a null counts as zero
        // in each. A plan of 1000 with 250 drawn gives a balance of 750 and 75 percent.
        const QString plan = orZero(r.castka1);
        const QString drawn = orZero(r.castka3);
        const Castka balance = Castka::parse(plan) - Castka::parse(drawn);
        const QString percent = remainingPercentOfPlan(plan, drawn);
        // castka1 and poskytnute are printed from the row's own values, while castka3 is printed
        // from `drawn` and so shows "0,00" when null. Balance and percent are figures made here
        // and need no escaping: printedHtml only keeps a figure such as "1 030,00" on one line.
        out << QStringLiteral("  <tr>") << cell(QStringLiteral(" width=3% align=center"))
            << QLatin1Char(' ') + QString::number(n) << QStringLiteral(".") << close
            << cell(QStringLiteral(" width=10% align=center")) << ownLine(r.grant) << close
            << cell(QStringLiteral(" width=12% align=right")) << ownLine(r.castka1) << close
            << cell(QStringLiteral(" width=12% align=right")) << ownLine(r.poskytnute) << close
            << cell(QStringLiteral(" width=12% align=right")) << printedHtml(balance.text()) << close
            << cell(QStringLiteral(" width=8% align=right")) << printedHtml(percent) << close
            << cell(QStringLiteral(" width=12% align=right")) << printedText(drawn) << close
            << QStringLiteral("    <td valign=top width=1%>&nbsp;</td>")
            << cell(QStringLiteral(" width=20%")) << ownLine(r.castka2) << close << QStringLiteral("  </tr>");
        // The balance total adds the rows' balances. Percents are not added up, as their sum would
        // mean nothing.
        planTotal += amount(r.castka1);
        grantedTotal += amount(r.poskytnute);
        balanceTotal += balance;
        drawnTotal += amount(r.castka3);
        ++n;
    }
    // A line of dashes over the four columns that carry a total; the percent column between them
    // stays blank.
    const QString rule = QStringLiteral("    <td width=12% align=right><font size=2><strong>----------------</strong></font></td>");
    out << QStringLiteral("  <tr>") << QStringLiteral("    <td width=3%>&nbsp;</td>") << QStringLiteral("    <td width=8%>&nbsp;</td>")
        << rule << rule << rule << QStringLiteral("    <td width=8%>&nbsp;</td>") << rule
        << QStringLiteral("    <td width=1%>&nbsp;</td>") << QStringLiteral("    <td width=20%>&nbsp;</td>")
        << QStringLiteral("  </tr>");
    // Writes one total cell. The calls below must follow the cell order of the grant rows: plan,
    // granted, balance, a blank for the percent, then drawn.
    auto total = [&](const QString &width, const Castka &c) {
        out << QStringLiteral("    <td width=") + width + QStringLiteral(" align=right><font size=2><strong>") + c.text()
                   + QStringLiteral("</strong></font></td>");
    };
    out << QStringLiteral("  <tr>") << QStringLiteral("    <td width=3%>&nbsp;</td>")
        << QStringLiteral("    <td width=8% align=center><font size=2><strong>Celkem,") << QStringLiteral("Kč</strong></font></td>");
    total(QStringLiteral("12%"), planTotal);
    total(QStringLiteral("12%"), grantedTotal);
    total(QStringLiteral("12%"), balanceTotal);
    out << QStringLiteral("    <td width=8%>&nbsp;</td>");
    total(QStringLiteral("12%"), drawnTotal);
    out << QStringLiteral("    <td width=1%>&nbsp;</td>") << QStringLiteral("    <td width=20%>&nbsp;</td>")
        << QStringLiteral("  </tr>") << QStringLiteral("</table>") << QStringLiteral("</center></div>")
        << QStringLiteral("</body>") << QStringLiteral("</html>");
    return out;
}

// A failed write throws, so a returned path names a document that was written whole.
QString TiskGrantTabl(const QList<GrantListRow> &rows, const QString &period)
{
    const QString path = listReportPath();
    grantListReport(rows, period).writeTo(path);
    return path;
}

} // namespace tv::documents
