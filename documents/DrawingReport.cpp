/*
 * Reads one grant's plan entry and archived orders and writes them as an HTML table with totals.
 * BuildCerpani() runs the two queries, filters the orders with orderOfGrant() and hands plain
 * structs to drawingReport(), which needs no database. There each order becomes item rows followed
 * by its three amounts, while running sums feed the closing totals. The small helpers above emit
 * the row kinds and keep empty cells filled.
 */
#include "documents/DrawingReport.h"

#include "core/Castka.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/PrintedStoredHtml.h"
#include "documents/RefreshMeta.h"
#include "documents/Quantity.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <cmath>

namespace tv::documents {
namespace {

using core::Castka;

const QString kNbsp = QStringLiteral("&nbsp;");
// Font size of the table's cells, placed directly after "size=" in the tags.
const QString kS = QStringLiteral("2");

// Tests the raw text but returns the converted one, so the decision does not depend on what the
// conversion adds. With blankTest a text of spaces counts as missing too; without it only a truly
// empty text does.
QString orNbsp(const QString &html, bool blankTest, const QString &raw)
{
    const bool missing = blankTest ? raw.trimmed().isEmpty() : raw.isEmpty();
    return missing ? kNbsp : html;
}

// Spaces become &nbsp; so that an amount cannot wrap: "1 250" is shown as "1&nbsp;250". The
// replacement comes after htmlText(), so the inserted entities do not pass through that conversion
// themselves.
QString shownAmount(const QString &raw)
{
    if (raw.trimmed().isEmpty())
        return kNbsp;
    QString v = htmlText(raw);
    core::replaceAll(v, u" ", kNbsp);
    return printedHtml(v);
}

void writeStyle(HtmlLines &out)
{
    const QString b = QStringLiteral(" solid #C0C0C0");
    struct Style { const char *name, *left, *right, *top, *bottom; };
    const Style styles[] = {
        {"cellw", "1px solid #000000", "1px solid #C0C0C0", "1px solid #000000", "1px solid #C0C0C0"},
        {"cell_top", "1px solid #FFFFFF", "1px solid #C0C0C0", "0px solid #C0C0C0", "1px solid #C0C0C0"},
        {"cell_first", "1px solid #C0C0C0", "1px solid #C0C0C0", "1px solid #FFFFFF", "1px solid #C0C0C0"},
        {"cellb", "1px solid #FFFFFF", "1px solid #C0C0C0", "1px solid #FFFFFF", "1px solid #C0C0C0"}};
    out << QStringLiteral("<style>");
    for (const Style &s : styles)
        out << QStringLiteral(".%1 {FONT: 8pt Arial;border-left:%2;border-right:%3;border-top:%4;border-bottom:%5}")
                   .arg(QLatin1String(s.name), QLatin1String(s.left), QLatin1String(s.right), QLatin1String(s.top),
                        QLatin1String(s.bottom));
    const char *hidden[] = {"cell_hidd", "cell_hidd2", "cell_hidd_first", "cell_hidd_first2"};
    for (const char *name : hidden) {
        // Only cell_hidd_first gets a visible bottom edge. spacerRow() uses that class, which is
        // how a line is drawn after each order and before the totals.
        const QString first = QLatin1String(name) == QLatin1String("cell_hidd_first") ? QStringLiteral("1px") : QStringLiteral("0px");
        out << QStringLiteral(".%1 {FONT: 8pt Arial;border-bottom:%2%3;border-top:0px%3;border-left:0px%3;border-right:0px%3}")
                   .arg(QLatin1String(name), first, b);
    }
    out << QStringLiteral("</style>");
}

// The label has to begin with ">" because it completes the font tag left open after the size, and
// it has to end with the closing cell tag. The spans 1 + 4 + 1 + 1 cover the table's seven
// columns.
void summaryRow(HtmlLines &out, const QString &label, const QString &value)
{
    out << QStringLiteral("  <tr><td valign='top' class=cell_hidd_first2>&nbsp;</td>")
        << QStringLiteral("      <td valign='top' class=cell_hidd_first2 align=right colspan=4><font size=") + kS + label
        << QStringLiteral("      <td valign='top' class=cell_hidd_first2 align=right><font size=") + kS
               + QStringLiteral("><strong>") + value + QStringLiteral("</td>")
        << QStringLiteral("      <td valign='top' class=cell_hidd_first2>&nbsp;</td>") << QStringLiteral("  </tr>");
}

void spacerRow(HtmlLines &out)
{
    out << QStringLiteral("  <tr><td class=cell_hidd_first colspan=7>&nbsp;</td>") << QStringLiteral("  </tr>");
}

// Takes the label in the same form as summaryRow(): it finishes the open font tag and closes its
// own cell.
void totalRow(HtmlLines &out, const QString &label, const QString &value)
{
    out << QStringLiteral("  <tr><td class=cell_hidd_first2>&nbsp;</td>")
        << QStringLiteral("      <td class=cell_hidd_first2 colspan=4 align=right><font size=") + kS + label
        << QStringLiteral("      <td class=cell_hidd_first2 align=right><font size=") + kS + QStringLiteral("><strong>")
               + value + QStringLiteral("</td>")
        << QStringLiteral("      <td class=cell_hidd_first2 colspan=2>&nbsp;</td>") << QStringLiteral("  </tr>");
}

} // namespace

// Compares whole items, case included: "12, 34" contains grant "34" but not "3". A blank grant
// matches a blank item, as in an empty column.
bool orderOfGrant(const QString &grantColumn, const QString &grant)
{
    const QString wanted = grant.trimmed();
    for (const QString &item : grantColumn.split(QLatin1Char(',')))
        if (item.trimmed() == wanted)
            return true;
    return false;
}

bool storeOrderType(const QString &typ)
{
    QString t = core::trimBlanks(typ);
    if (t.isEmpty())
        return true;
    // Text that is no number marks the order as not a store order, unlike blank text, which counts
    // as one.
    if (!core::IsNumberText(t))
        return false;
    t.remove(QChar(0x00A0));
    // In the default rounding mode halves go to the even neighbour, so 0.6 and 1.4 count as 1,
    // while 0.5 becomes 0 and 1.5 becomes 2.
    return std::nearbyint(t.toDouble()) == 1.0;
}

// Builds the whole page in memory. Orders appear in the order given, and the closing totals cover
// just those orders that printed at least one item row.
HtmlLines drawingReport(const DrawingPlan &plan, const QList<DrawingOrder> &orders)
{
    HtmlLines out;
    writeStyle(out);
    out << QStringLiteral("<html>") << QString() << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=Content-Language content=cs>")
        << QStringLiteral("<meta http-equiv=Content-Type content=text/html; charset=windows-1250>") << pagePolicyMeta() << pageFitStyle() << listPrintStyle()
        << QStringLiteral("<title>Grant ") + htmlText(plan.grant) + QStringLiteral("</title>") << QStringLiteral("</head>")
        << QString()
        << QStringLiteral("<font face='Arial CE' size=3><strong>Čerpání skupiny ") + printedText(plan.grant)
               + QStringLiteral(": ") + printedText(plan.investigator)
        << QStringLiteral("<br><font face='Arial CE' size=3><strong>Přidělené prostředky: ") + printedText(plan.funds)
               + QStringLiteral(" Kč")
        << QStringLiteral("<br><br><table border=1 cellpadding=1 cellspacing=0 class=cell_hidd width=100%>");

    const QString head = QStringLiteral("      <td class=cellb align='center' bgcolor='#C0C0C0'");
    out << QStringLiteral("  <tr>")
        << head + QStringLiteral(" width='60'><font size=") + kS + QStringLiteral("><strong>DATUM</u></strong></font></td>")
        << head + QStringLiteral("><font size=") + kS
               + QStringLiteral("><strong>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;FIRMA&nbsp;&nbsp;&nbsp;&nbsp;"
                                "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</strong></font></td>")
        << head + QStringLiteral("><font size=") + kS + QStringLiteral("><strong>Z&nbsp;KATAL</strong></font></td>")
        << head + QStringLiteral(" width='400'><font size=") + kS
               + QStringLiteral("><strong>") + kNbsp.repeated(15)
               + QStringLiteral("P&nbsp;R&nbsp;O&nbsp;D&nbsp;U&nbsp;K&nbsp;T") + kNbsp.repeated(15)
               + QStringLiteral("</strong></font></td>")
        << head + QStringLiteral(" width='50'><font size=") + kS + QStringLiteral("><strong>MN</strong></font></td>")
        << head + QStringLiteral(" width='150'><font size=") + kS + QStringLiteral("><strong>ČÁSTKA,&nbsp;KČ</strong></font></td>")
        << head + QStringLiteral(" width='100'><font size=") + kS + QStringLiteral("><strong>DOKLAD</td>")
        << QStringLiteral("  </tr>");

    Castka estimated, invoiced, booked;
    for (const DrawingOrder &o : orders) {
        struct Line { QString item, price, quantity; };
        // Slot 0 is for the stored HTML of an order that is not a store order; slots 1 to 8 take
        // the item lines. The item is already HTML at this point, while price and quantity stay
        // raw because the amount is calculated from them.
        Line grid[9];
        // The stored HTML goes in without price or quantity, so its row shows &nbsp; for both the
        // quantity and the amount.
        if (!storeOrderType(o.typ))
            grid[0] = {printedStoredHtml(withoutRefreshMeta(o.htmlText)), {}, {}};
        // Field 0 of a line record is the item and field 1 its price; the quantity comes from the
        // separate poc entry with the same index.
        for (int k = 0; k < 8; ++k)
            grid[k + 1] = {printedText(core::GetField(o.lineRec[k], 0)), core::GetField(o.lineRec[k], 1), o.poc[k]};
        bool written = false;
        for (const Line &line : grid) {
            // Unused slots are dropped here, so gaps between filled lines leave no empty rows.
            if (line.item.trimmed().isEmpty())
                continue;
            // The first printed row of an order gets the class without a top border; the following
            // rows get the one with a white top edge.
            const QString c = written ? QStringLiteral("cellb") : QStringLiteral("cell_top");
            written = true;
            const QString cell = QStringLiteral("      <td valign='top' class=") + c;
            // A blank price leaves the amount cell empty instead of showing a calculated zero.
            const QString amount = line.price.trimmed().isEmpty()
                ? kNbsp
                : lineAmount(Castka::parse(line.price), quantityMillionths(line.quantity)).text();
            out << QStringLiteral("  <tr>")
                << QStringLiteral("      <td valign='top' class=cell_first align='center'><font size=") + kS
                       + QLatin1Char('>') + orNbsp(printedText(o.datObj), false, o.datObj) + QStringLiteral("</td>")
                << cell + QStringLiteral("><font size=") + kS + QLatin1Char('>') + orNbsp(printedText(o.firma), false, o.firma)
                       + QStringLiteral("</td>")
                << cell + QStringLiteral("><font size=") + kS + QLatin1Char('>')
                       + orNbsp(printedText(o.pobocka), false, o.pobocka) + QStringLiteral("</td>")
                << cell + QStringLiteral("><font size=") + kS + QLatin1Char('>') + line.item + QStringLiteral("</td>")
                << cell + QStringLiteral(" align=center><font size=") + kS + QLatin1Char('>')
                       + orNbsp(printedText(line.quantity), true, line.quantity) + QStringLiteral("</td>")
                << cell + QStringLiteral(" align=right><font size=") + kS + QLatin1Char('>') + amount + QStringLiteral("</td>")
                << cell + QStringLiteral(" align=center><font size=") + kS + QLatin1Char('>')
                       + orNbsp(printedText(o.cisObj), true, o.cisObj) + QStringLiteral("</td>")
                << QStringLiteral("  </tr>");
        }
        // An order without a printed row also skips its summary and is left out of the sums, so
        // the totals agree with what the reader sees.
        if (!written)
            continue;
        // Castka holds two amounts in one text: field 0 is the invoiced one, field 1 the booked
        // one.
        const QString invoice = core::GetField(o.castka, 0);
        const QString booking = core::GetField(o.castka, 1);
        summaryRow(out, QStringLiteral("><strong>Předpokladaná celkem: </td>"), shownAmount(o.poc10));
        summaryRow(out, QStringLiteral("><strong>Výfakturováno celkem: </td>"), shownAmount(invoice));
        summaryRow(out, QStringLiteral("><strong>Zaučtováno celkem: </td>"), shownAmount(booking));
        spacerRow(out);
        // The summary row prints Poc10 as a whole, but only its first field enters the total.
        estimated += Castka::parse(core::GetField(o.poc10, 0));
        invoiced += Castka::parse(invoice);
        booked += Castka::parse(booking);
    }
    spacerRow(out);
    out << QStringLiteral("  <tr><td class=cell_hidd_first2>&nbsp;</td>")
        << QStringLiteral("      <td class=cell_hidd_first2 colspan=4 align=right><font size=") + kS
               + QStringLiteral("><strong><u>Celkem za skupinu</u></td>")
        << QStringLiteral("      <td class=cell_hidd_first2 align=right><font size=") + kS + QStringLiteral(">&nbsp;</td>")
        << QStringLiteral("      <td class=cell_hidd_first2 colspan=2>&nbsp;</td>") << QStringLiteral("  </tr>");
    totalRow(out, QStringLiteral("><strong>Předpokladána: </td>"), estimated.text());
    totalRow(out, QStringLiteral("><strong>Výfakturováno: </td>"), invoiced.text());
    totalRow(out, QStringLiteral("><strong>Zaučtováno: </td>"), booked.text());
    // Only booked amounts reduce the balance. With funds of 100000, 50000 invoiced and 40000
    // booked, it is 60000.
    totalRow(out, QStringLiteral("><strong>Z ů s t a t e k: </td>"), (Castka::parse(plan.funds) - booked).text());
    out << QStringLiteral("</table></body></html>");
    return out;
}

QString drawingReportPath(const QString &grant)
{
    const QString name = paths::safeFileName(QStringLiteral("Čerpání-") + grant + QStringLiteral(".html"));
    // The grant is accepted only if fileNamePart() returns the name unchanged. One that would need
    // altering is refused, so its report cannot end up under a different name.
    if (name.isEmpty() || paths::fileNamePart(QStringLiteral("Čerpání-") + grant) != QStringLiteral("Čerpání-") + grant)
        throw DocumentError(QStringLiteral("Z GRANTu \"%1\" nelze vytvořit název souboru.").arg(grant));
    return paths::FixPath(core::trimBlanks(core::GetZadankySaveDir()) + QLatin1Char('/') + name);
}

// Works in two steps, each with a connection of its own that is closed before the next begins:
// first the plan entry, then the orders. An empty grant selects every archived order.
bool BuildCerpani(const QString &fileName, const QString &grant, const QString &grantyConnection,
                  const QString &workConnection)
{
    DrawingPlan plan;
    {
        db::Connection conn(grantyConnection);
        // Should a grant have several plan rows, the one with the lowest id is used.
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `_grant`, `Castka1`, `Castka2` FROM `GrantyPlan` WHERE `_grant` = ? ORDER BY `id` LIMIT 1"),
            {grant});
        if (!rs.eof())
            plan = {rs.text(QStringLiteral("_grant")), rs.text(QStringLiteral("Castka1")), rs.text(QStringLiteral("Castka2"))};
        else
            plan.grant = grant;
        conn.close();
    }
    QList<DrawingOrder> orders;
    {
        QString columns = QStringLiteral("`Cis_obj`, `Dat_obj`, `GRANT`, `Firma`, `Pobocka`, `Poc10`, `Typ`, `Castka`, "
                                         "`file_html_text`");
        // Adds the pairs LineRec1, Poc1 to LineRec8, Poc8 after the nine fixed columns. The index
        // arithmetic below depends on this sequence.
        for (int k = 1; k <= 8; ++k)
            columns += QStringLiteral(", `LineRec%1`, `Poc%1`").arg(k);
        QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM `ArchObj`");
        db::Params params;
        if (!grant.isEmpty()) {
            sql += QStringLiteral(" WHERE `GRANT` LIKE ? ESCAPE '!'");
            // This is only a coarse filter: a search for 12 also finds "112, 5", which
            // orderOfGrant() rejects later. escapeLike() keeps wildcard characters in the grant
            // literal, and the ESCAPE character in the query has to agree with it.
            params.append(QLatin1Char('%') + db::escapeLike(grant.trimmed()) + QLatin1Char('%'));
        }
        // The report keeps this row order, as nothing sorts the orders afterwards.
        sql += QStringLiteral(" ORDER BY `Cis_obj`, `nom`");
        db::Connection conn(workConnection);
        db::Recordset rs = conn.openRecordset(sql, params);
        const int n = rs.recordCount();
        // Only the first column is looked up by name; the others are reached by their distance
        // from it, so the SELECT list and the offsets must change together.
        const int f0 = rs.fieldIndex(QStringLiteral("Cis_obj"));
        // NULL becomes an empty text, which the report then treats like any other missing value.
        auto text = [&](int row, int field) {
            const QVariant v = rs.valueAt(row, field);
            return v.isNull() ? QString() : v.toString();
        };
        for (int row = 0; row < n; ++row) {
            const QString grantColumn = text(row, f0 + 2);
            if (!grant.isEmpty() && !orderOfGrant(grantColumn, grant))
                continue;
            // The initialisers are positional: offsets 0 to 8 must follow the member order of
            // DrawingOrder. The two arrays start empty and are filled below.
            DrawingOrder o{text(row, f0), text(row, f0 + 1), grantColumn, text(row, f0 + 3), text(row, f0 + 4),
                           text(row, f0 + 5), text(row, f0 + 6), text(row, f0 + 7), text(row, f0 + 8), {}, {}};
            for (int k = 0; k < 8; ++k) {
                // Pairs start at offset 9, so k = 0 reads offsets 9 and 10, and k = 7 reads 23 and
                // 24.
                o.lineRec[k] = text(row, f0 + 9 + 2 * k);
                o.poc[k] = text(row, f0 + 10 + 2 * k);
            }
            orders.append(o);
        }
        conn.close();
    }
    // Leaving before writeTo() means a report already stored under this name stays as it was.
    if (orders.isEmpty())
        return false;
    drawingReport(plan, orders).writeTo(fileName);
    return true;
}

} // namespace tv::documents
