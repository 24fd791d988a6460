/*
 * Writes the page for the selected groups: the head, one list block for each named entry, then a
 * table of totals for the selection. The drawn sum and the last record are gathered while the
 * blocks are written and used again in the totals, so the block loop has to come first. The
 * finished text is encoded to bytes as the last step.
 */
#include "grants/drawing/SelectedListHtml.h"

#include "core/Castka.h"
#include "core/TextHelpers.h"
#include "documents/BuildObjLJ.h"
#include "documents/HtmlDocument.h"
#include "grants/drawing/GrantFigures.h"
#include "platform/Cp1250.h"

namespace tv::grants {

using core::Castka;

// The order of the items is the one listBlockHtml reads by position, with the investigator as
// second name (6). The balance is computed here and not taken from the entry's zustatek: plan 1000
// and drawn 250 give 750. The percent is passed on as the entry holds it.
QStringList listBlockRecord(const SelEntry &e, const QString &investigator)
{
    const QString balance = (Castka::parse(e.plan) - Castka::parse(e.cerpani)).text();
    return {e.grant, e.nazev, e.plan, balance, e.procent, e.cerpani, investigator, e.ucet};
}

QString selectedListHtml(const SelectedListInput &in)
{
    const QString nl = QStringLiteral("\r\n");
    const QString q = QStringLiteral("\"");
    QString h;
    auto line = [&](const QString &s) { h += s + nl; };

    line(QStringLiteral("<!DOCTYPE HTML PUBLIC ") + q + QStringLiteral("-//W3C//DTD HTML 4.0 Transitional//EN") + q + u'>');
    line(QStringLiteral("<HTML><HEAD><TITLE>Tarvido</TITLE>"));
    line(QStringLiteral("<META content=cs http-equiv=Content-Language>"));
    line(QStringLiteral("<META content=") + q + QStringLiteral("text/html; charset=windows-1250") + q
         + QStringLiteral(" http-equiv=Content-Type>"));
    line(documents::pagePolicyMeta());
    line(documents::pageFitStyle());
    line(QStringLiteral("<META content=") + q + QStringLiteral("MSHTML 5.00.2314.1000") + q
         + QStringLiteral(" name=GENERATOR 2.0 Express FrontPage></HEAD>"));
    line(QStringLiteral("<BODY bgColor=#ffffff>"));
    line(QStringLiteral("<DIV align=center>"));
    line(QStringLiteral("<CENTER>"));

    Castka drawn; // CerpaniVyber of this list
    QStringList lastRecord;
    documents::BuildObjLJ builder;
    builder.TypeViewForm = 1; // the first block carries the label row
    for (const SelEntry &e : in.entries) {
        // An entry without a name gets no block and adds nothing to the drawn sum.
        if (e.nazev.isEmpty())
            continue;
        const QStringList record = listBlockRecord(e, in.investigator);
        // The postings source may be unset; the block is then built with an empty list of
        // postings.
        const QList<ListPosting> rows =
            in.postings ? in.postings(e.grant, core::CutAtCtrlChar(e.ucet)) : QList<ListPosting>();
        QStringList items;
        for (const QString &item : record)
            items << core::recordItem(item);
        // The record travels as one text joined by "~", so each item is known only by its place
        // and the order must not change.
        h += documents::generatorList(builder, items.join(QLatin1Char('~')), rows, in.selIndex, true, in.fontSize).text();
        drawn += Castka::parse(e.cerpani);
        lastRecord = record;
        // These fixed lines follow each block. "</table>" ends the table, and the centred DIV is
        // closed and opened again so that the next block or the totals start in a fresh one.
        for (const char *s : {"  ", "  ", "  <tr>", "    <td>&nbsp;&nbsp;</td>",
                              "    <td colspan=20>&nbsp;&nbsp;</td>",
                              "    <td colspan=30>&nbsp;&nbsp;</td>", "    <td width=150</td>",
                              "    <td colspan=40>&nbsp;&nbsp;</td>",
                              "    <td colspan=40 width=175>&nbsp;&nbsp;</td>", "  </tr>",
                              "</table>", "</center></div><div align=center><center>", "  ", "  "})
            line(QString::fromUtf8(s));
    }

    // Plan and balance are summed over the entries in a loop of their own, the balance from the
    // zustatek texts and not from the block records.
    Castka plan;
    Castka balance;
    for (const SelEntry &e : in.entries) {
        plan += Castka::parse(e.plan);
        balance += Castka::parse(e.zustatek);
    }
    // The remaining share of the selection's plan, in percent.
    QString percent = QStringLiteral("0,00");
    // A zero or negative plan keeps "0,00", which also avoids dividing by zero. 10000 hundredths
    // are 100 percent: drawn 250 of plan 1000 is 25, leaving 75, and drawn 1200 of 1000 leaves
    // minus 20.
    if (plan.hundredths() > 0)
        percent = (Castka::fromHundredths(10000) - percentOf(drawn, plan, 2)).text();

    const QString S = in.fontSize;
    // The totals name a single grant, that of the first entry; an empty selection leaves the cell
    // blank.
    const QString firstGrant = in.entries.isEmpty() ? QString() : in.entries.first().grant;
    const QString td = QStringLiteral("       <td");
    // Ends a cell begun with td and a label. Each such cell takes three lines (opening, value,
    // this), and the tags here close the strong, em and font left open by the first.
    const QString close = QStringLiteral("       </strong></em></font></td>");
    line(QStringLiteral("<table border=0 width=100%>"));
    line(QStringLiteral("   <tr>"));
    line(QStringLiteral("       <td colspan=5><hr>"));
    line(QStringLiteral("       </td>"));
    line(QStringLiteral("   </tr>"));
    line(QStringLiteral("   <tr>"));
    line(td + QStringLiteral(" colspan=3><font size=") + S + QStringLiteral("><strong>GRANT -</strong><em><strong>"));
    line(firstGrant.toHtmlEscaped());
    line(close);
    line(td + QStringLiteral(" colspan=2 width=450><font size=") + S + QStringLiteral("><strong>Název - </strong><em><strong>"));
    // Item 6 is the investigator, the same in every record. If no block was written, the record is
    // empty and value() gives an empty text.
    line(lastRecord.value(6).toHtmlEscaped());
    line(close);
    line(QStringLiteral("   </tr>"));
    line(QStringLiteral("   <tr>"));
    line(td + QStringLiteral(" width=450><font size=") + S + QStringLiteral("><strong>Rozpočet za výběr, Kč : </strong><em><strong>"));
    line(plan.text());
    line(close);
    line(td + QStringLiteral(" width=450><font size=") + S + QStringLiteral("><strong>Čerpání za výběr, Kč : </strong><em><strong>"));
    line(drawn.text());
    line(close);
    line(td + QStringLiteral("><font size=") + S + QStringLiteral("></font>&nbsp;</td>"));
    line(td + QStringLiteral(" colspan=2 width=450><font size=") + S + QStringLiteral("><strong>Zůstatek za výběr, Kč : </strong><em><strong>"));
    line(balance.text());
    line(close);
    line(QStringLiteral("   </tr>"));
    line(QStringLiteral("   <tr>"));
    // Three blank cells move the percent to the fourth column, under the balance of the row above.
    for (int i = 0; i < 3; ++i)
        line(td + QStringLiteral("><font size=") + S + QStringLiteral("><em><strong></strong></em></font>&nbsp;</td>"));
    line(td + QStringLiteral(" colspan=3><font size=") + S + QStringLiteral("><strong>Zůstatek za výběr, %  </strong><em><strong>"));
    line(percent);
    line(close);
    line(QStringLiteral("   </tr>"));
    line(QStringLiteral("</table></body></html>"));
    return h;
}

QByteArray selectedListBytes(const SelectedListInput &input)
{
    // The bytes have to be in windows-1250, the charset the page's META line declares; otherwise a
    // browser would show Czech letters wrongly.
    return cp1250::encodeHtml(selectedListHtml(input));
}

} // namespace tv::grants
