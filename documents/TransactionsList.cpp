/*
 * Postings of a grant selection are turned into an HTML table with a subtotal per account. Rows
 * are copied out of a recordset first, then sorted and formatted into lines, and finally written
 * to the list file. Amounts are parsed into Castka for the arithmetic, while record and posting
 * texts pass through printedText before they enter a cell. Writing the report also adds to a
 * running total in the globals, so calling it twice for one record counts that record twice.
 */
#include "documents/TransactionsList.h"

#include "core/Castka.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "documents/BuildObjLJ.h"
#include "documents/HtmlDocument.h"
#include "documents/ListReport.h"
#include "platform/db/Recordset.h"

#include <algorithm>

namespace tv::documents {
namespace {

using core::Castka;

// A negative field index and a NULL value both give an empty string, so the callers need no check
// of their own.
QString valueText(const db::Recordset &rs, int row, int field)
{
    if (field < 0)
        return {};
    const QVariant v = rs.valueAt(row, field);
    return v.isNull() ? QString() : v.toString();
}

// A header cell: label in bold, value in bold italics.
QString headerCell(const QString &attributes, const QString &s, const QString &label, const QString &value)
{
    // Label and value go into the markup unchanged, which lets labels carry &nbsp; but means that
    // values must already be prepared for HTML.
    return QStringLiteral("       <td") + attributes + QStringLiteral("><font size=") + s + QStringLiteral("><strong>")
           + label + QStringLiteral("</strong><em><strong>") + value + QStringLiteral("</strong></em></font></td>");
}

QString cell(const QString &attributes, const QString &s, const QString &content)
{
    return QStringLiteral("    <td") + attributes + QStringLiteral("><font size=") + s + QLatin1Char('>') + content
           + QStringLiteral("</font></td>");
}

QString headingCell(const QString &attributes, const QString &align, const QString &heading)
{
    return QStringLiteral("    <td bgcolor=#C0C0C0") + attributes + QStringLiteral("><p align=") + align
           + QStringLiteral("><font size=2><strong><u>") + heading + QStringLiteral("</u></strong></font></p></td>");
}

// Adds three rows: a dashed rule, the subtotal and an empty spacer. Their colspans repeat those of
// the posting rows, so the sum stands under the amount column; a change of column widths has to be
// made in both places.
void writeAccountEnd(HtmlLines &out, const QString &s, Castka total)
{
    QString sum = total.text();
    // Spaces inside the amount become non-breaking, so that the browser cannot wrap the number.
    core::replaceAll(sum, u" ", u"&nbsp;");
    out << QStringLiteral("  <tr>") << QStringLiteral("    <td></td>") << QStringLiteral("    <td colspan=20></td>")
        << QStringLiteral("    <td colspan=30></td>") << QStringLiteral("    <td colspan=60></td>")
        << cell(QStringLiteral(" align=right colspan=120"), s, QStringLiteral("<strong>----------------</strong>"))
        << QStringLiteral("    <td colspan=40></td>") << QStringLiteral("  </tr>");
    out << QStringLiteral("  <tr>") << QStringLiteral("    <td></td>") << QStringLiteral("    <td colspan=20></td>")
        << QStringLiteral("    <td colspan=30></td>")
        << cell(QStringLiteral(" colspan=60"), s, QStringLiteral("<strong>Celkem za účet, Kč</strong>"))
        << cell(QStringLiteral(" align=right colspan=120"), s,
                QStringLiteral("<strong>") + sum + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;</strong>"))
        << QStringLiteral("    <td colspan=40></td>") << QStringLiteral("  </tr>");
    out << QStringLiteral("  <tr>") << QStringLiteral("    <td>&nbsp;</td>") << QStringLiteral("    <td colspan=20></td>")
        << QStringLiteral("    <td colspan=30></td>") << QStringLiteral("    <td colspan=60></td>")
        << QStringLiteral("    <td colspan=120></td>") << QStringLiteral("    <td colspan=40></td>")
        << QStringLiteral("  </tr>");
}

} // namespace

QList<ListPosting> readPostings(const db::Recordset &rs)
{
    QList<ListPosting> rows;
    const int datum = rs.fieldIndex(QStringLiteral("Datum"));
    const int doklad = rs.fieldIndex(QStringLiteral("Doklad"));
    const int text = rs.fieldIndex(QStringLiteral("Text"));
    const int castka = rs.fieldIndex(QStringLiteral("Castka"));
    const int ucet = rs.fieldIndex(QStringLiteral("Ucet"));
    const int mdDal = rs.fieldIndex(QStringLiteral("MD/DAL"));
    // The values are listed in the order of ListPosting's members. All six are strings, so a
    // swapped pair would compile without complaint.
    for (int row = 0; row < rs.recordCount(); ++row)
        rows.append({valueText(rs, row, datum), valueText(rs, row, doklad), valueText(rs, row, text),
                     valueText(rs, row, castka), valueText(rs, row, ucet), valueText(rs, row, mdDal)});
    return rows;
}

// Works in whole hundredths, where 10000 stands for 100 percent. For "12,5" h is 8750, which gives
// "87", then the decimals "50", and after the final zero is cut "87,5".
QString remainingPercent(const QString &percent)
{
    const qint64 h = 10000 - Castka::parse(percent).hundredths();
    QString t = QString::number(h / 100);
    const qint64 cents = std::abs(h % 100);
    // Integer division turns -50 / 100 into 0 and loses the sign, so "100,5" needs the minus put
    // back to give "-0,5". From -100 downwards the quotient carries the sign itself.
    if (h < 0 && h > -100)
        t.prepend(QLatin1Char('-'));
    if (cents != 0) {
        // Padding to two digits keeps 8705 as "87,05" instead of "87,5". One cut is enough,
        // because the decimals are not both zero here.
        t += QLatin1Char(',') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        if (t.endsWith(QLatin1Char('0')))
            t.chop(1);
    }
    return t;
}

// Takes the postings by value because it sorts them; the caller's list keeps its order.
HtmlLines generatorList(BuildObjLJ &builder, const QString &record, QList<ListPosting> postings, short selIndex,
                        bool appendMode, const QString &s)
{
    auto field = [&](int i) { return printedText(core::GetField(record, i, 126)); };
    HtmlLines out;
    if (!appendMode)
        writeListHead(out, QStringLiteral("List.htm"));
    out << QStringLiteral("<body bgcolor=#FFFFFF topmargin=0>") << QStringLiteral("<TABLE border=0 width=100%>");
    writeLabelRow(out, &builder);

    // The plain space after each comma gives the browser a place to break a long account list.
    QString accounts = field(7);
    core::replaceAll(accounts, u",", u", ");
    out << QStringLiteral("   <tr>") << headerCell(QStringLiteral(" colspan=3"), s, QStringLiteral("GRANT : "), field(0));
    // When the selection name equals the grant name, an empty cell of the same width takes its
    // place, so the name is shown once, in the next row.
    if (core::GetField(record, 1, 126) == core::GetField(record, 6, 126))
        out << QStringLiteral("       <td width=200 colspan=2></td>");
    else
        out << headerCell(QStringLiteral(" width=200 colspan=2"), s, QStringLiteral("Název : "), field(6));
    // The remaining percent is computed from the raw record field, not from the printed text,
    // because it has to be parsed as a number.
    out << QStringLiteral("   </tr>") << QStringLiteral("   <tr>")
        << headerCell(QStringLiteral(" colspan=3 width=450"), s, QStringLiteral("Účet (skupina účtu) : "), accounts)
        << headerCell(QStringLiteral(" colspan=2 width=450"), s, QStringLiteral("Název : "), field(1))
        << QStringLiteral("   </tr>") << QStringLiteral("   <tr>")
        << headerCell(QStringLiteral(" width=450"), s, QStringLiteral("Rozpočet, Kč : &nbsp;"), field(2))
        << headerCell(QStringLiteral(" colspan=1 width=450"), s, QStringLiteral("Čerpání, Kč :"), field(5))
        << QStringLiteral("       <td></td>") << headerCell(QString(), s, QStringLiteral("Zůstatek, Kč : "), field(3))
        << QStringLiteral("   </tr>") << QStringLiteral("   <tr>")
        << headerCell(QString(), s, QStringLiteral("Poskytnute, Kč : "), field(8))
        << headerCell(QStringLiteral(" colspan=1"), s, QStringLiteral("Čerpání, % : "), field(4))
        << QStringLiteral("       <td>&nbsp</td>")
        << headerCell(QStringLiteral(" colspan=3"), s, QStringLiteral("Zůstatek, % : "),
                      remainingPercent(core::GetField(record, 4, 126)))
        << QStringLiteral("   </tr>");
    // Selection index 3 gets one more row, which repeats the plan, balance and percent already
    // shown above.
    if (selIndex == 3)
        out << QStringLiteral("   <tr>")
            << headerCell(QStringLiteral(" width=300"), s, QStringLiteral("Celkem, Kč : &nbsp;&nbsp;"), field(2))
            << headerCell(QStringLiteral(" width=400"), s, QStringLiteral("Zůstatek, Kč : "), field(3))
            << QStringLiteral("       <td>&nbsp;</td>")
            << headerCell(QStringLiteral(" width=150"), s, QStringLiteral("V% :"), field(4)) << QStringLiteral("   </tr>");
    out << QStringLiteral("</table>");

    // The loop below compares only neighbouring postings, so equal accounts must stand together or
    // one account would get several subtotals. The stable sort keeps the incoming order within an
    // account. Accounts are compared as text, so "1000" comes before "200".
    std::stable_sort(postings.begin(), postings.end(),
                     [](const ListPosting &a, const ListPosting &b) { return a.ucet < b.ucet; });
    out << QStringLiteral("<div align=left>") << QStringLiteral("<table class=rows border=0 cellspacing=0>");
    // Without postings the column headings are left out, and the loop then writes neither rows nor
    // a subtotal.
    if (!postings.isEmpty())
        out << QStringLiteral("  <tr>") << QStringLiteral("    <td align=center bgcolor=#C0C0C0 width=20>&nbsp;</td>")
            << headingCell(QStringLiteral(" colspan=20"), QStringLiteral("center"), QStringLiteral("Datum"))
            << headingCell(QStringLiteral(" colspan=30 width=200"), QStringLiteral("left"), QStringLiteral("Číslo&nbsp;dokladů"))
            << headingCell(QStringLiteral(" colspan=60 width=400"), QStringLiteral("left"), QStringLiteral("Účel"))
            << QStringLiteral("    <td bgcolor=#C0C0C0 align=right colspan=120><p align=right><font size=2><strong><u>"
                              "Cástka,&nbsp;Kc</u></strong>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</font></p></td>")
            << headingCell(QStringLiteral(" colspan=40"), QStringLiteral("right"), QStringLiteral("Účet"))
            << QStringLiteral("  </tr>");
    // Sum and row number both belong to the current account and start again after its subtotal.
    Castka total;
    int n = 1;
    for (qsizetype i = 0; i < postings.size(); ++i) {
        const ListPosting &p = postings.at(i);
        const Castka v = Castka::parse(p.castka);
        QString amount = printedText(p.castka);
        // Only the exact text "DAL" is subtracted and shown negated; any other value, an empty one
        // included, is added and shown as it was read. A posting of 500 followed by a "DAL"
        // posting of 200 leaves a total of 300.
        if (p.mdDal == QLatin1String("DAL")) {
            amount = printedHtml((-v).text());
            total -= v;
        } else {
            total += v;
        }
        out << QStringLiteral("  <tr>") << cell(QStringLiteral(" align=right"), s, QString::number(n) + QLatin1Char('.'))
            << cell(QStringLiteral(" colspan=20 align=left"), s, printedText(p.datum))
            << cell(QStringLiteral(" colspan=30 align=left"), s, printedText(p.doklad))
            << cell(QStringLiteral(" colspan=60 align=left"), s, printedText(p.text))
            << cell(QStringLiteral(" colspan=120 align=right"), s, amount + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"))
            << cell(QStringLiteral(" colspan=40 align=left"), s, printedText(p.ucet)) << QStringLiteral("  </tr>");
        // Looks one posting ahead; the size test comes first, so the last posting never reads past
        // the end and still closes its account. Accounts 501, 501, 518 are numbered 1, 2, then 1
        // again, with a subtotal after the second and the third row.
        if (i + 1 < postings.size() && postings.at(i + 1).ucet == p.ucet) {
            ++n;
            continue;
        }
        writeAccountEnd(out, s, total);
        total = Castka();
        n = 1;
    }
    if (appendMode)
        out << QStringLiteral(" ") << QStringLiteral(" ");
    else
        out << listClosingLine();
    return out;
}

QString GeneratorList(BuildObjLJ &builder, const QString &record, const QList<ListPosting> &postings,
                      short selIndex, bool appendMode)
{
    const QString path = listReportPath();
    const HtmlLines out = generatorList(builder, record, postings, selIndex, appendMode, listFontSize());
    if (appendMode)
        out.appendTo(path);
    else
        out.writeTo(path);
    // Comes after the write, so an exception while building or saving the report leaves the total
    // unchanged. The amount added is the record's drawn field, not the sum of the listed postings.
    core::globals().CerpaniVyber += Castka::parse(core::GetField(record, 5, 126)).toDouble();
    return path;
}

} // namespace tv::documents
