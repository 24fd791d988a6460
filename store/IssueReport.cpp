/*
 * Collects the issues of one store into an HTML page with a totals line after each item.
 * writeIssueReport drives the rest: readIssues fetches the rows, issueReportHtml turns them into
 * one string, and the string is encoded and written in a single call. Items are told apart only by
 * comparing a row with the one before it, so the grouping depends on the ORDER BY of the query.
 * The sums are exact decimals; one that grows out of range arrives as core::AmountError and
 * becomes a refusal before the file is touched.
 */
#include "store/IssueReport.h"

#include "core/Castka.h"
#include "core/TypedNumber.h"
#include "documents/HtmlDocument.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"
#include "store/Quantity.h"
#include "store/ReportHead.h"


namespace tv::store {

namespace {

const QString S = QStringLiteral("1");      // font size of the cells
const QString C = QStringLiteral("cellb");  // class of the cells

// A sum as the report writes it: a leading blank for the packages when not
// negative; a decimal comma when it is not whole.
QString sumText(const Quantity &q, bool signPosition)
{
    // 2.5 becomes " 2,5" with signPosition and "2,5" without it; a negative value starts with "-"
    // either way.
    const QString t = q.text(QLatin1Char(','));
    return signPosition && !q.isNegative() ? QLatin1Char(' ') + t : t;
}

void head(QString &h, const QString &storeName)
{
    const QString nl = QStringLiteral("\r\n");
    h += storeReportHead(QStringLiteral("Souhrn výdaného zboži"), ReportRules::A);
    h += QStringLiteral("<font face='Arial CE' size=2><b>Výdano, sklad - <em>") + reportText(storeName)
         + QStringLiteral("</em></title>") + nl;
    h += QStringLiteral("<br><table border=1 cellpadding=2 cellspacing=0 class=cell_hidd width=100%>") + nl;
    h += QStringLiteral("  <tr>") + nl;
    const QString open = QStringLiteral("      <td class=cellb align='center' bgcolor='#C0C0C0'");
    const QString font = QStringLiteral("><font size=") + S;
    h += open + font + QStringLiteral("><div style='width:10px'>Poz.</div></font></td>") + nl;
    h += open + font + QStringLiteral("><div style='width:300px'><b>ZBOŽI&nbsp;(KATALOGOVÉ&nbsp;ČÍSLO)</b></div></font></td>") + nl;
    h += open + QStringLiteral(" width='50'") + font + QStringLiteral("><div style='width:40px'><b>MNOŽSTVÍ</b></div></font></td>") + nl;
    h += open + QStringLiteral(" width='60'") + font + QStringLiteral("><b>DATUM</u></b></font></td>") + nl;
    h += open + QStringLiteral(" width='150'") + font + QStringLiteral("><b>ODBERATEL</td>") + nl;
    h += QStringLiteral("  </tr>") + nl;
}

// Writes the sums of one finished item. The colspans 2 + 1 + 2 cover the five columns set up in
// head(), so a column added or dropped there has to be carried over here.
void totals(QString &h, const Quantity &packages, const Quantity &pieces, const QString &unit, bool last)
{
    const QString nl = QStringLiteral("\r\n");
    h += QStringLiteral("  <tr>") + nl;
    h += QStringLiteral("      <td colspan=2 align=right  valign='top' class=") + C + QStringLiteral("><font size=") + S
         + QStringLiteral("><u><em><b>Všeho výdáno:</b></em></u>&nbsp;</td>") + nl;
    // `last` changes only the number of blanks inside the tag, which makes no difference to how
    // the cell is displayed.
    h += (last ? QStringLiteral("      <td colspan=1  valign='top' class=") : QStringLiteral("      <td colspan=1 valign='top' class="))
         + C + QStringLiteral("><font size=") + S + QStringLiteral("><b>") + sumText(packages, true)
         + QStringLiteral(" X ") + sumText(pieces, false) + QStringLiteral("</b> ") + documents::printedHtml(reportText(unit)) + QStringLiteral("</td>") + nl;
    h += QStringLiteral("      <td colspan=2 class=") + C + QStringLiteral(">&nbsp;</td>") + nl;
    h += QStringLiteral("  </tr>") + nl;
}

} // namespace

// The values are taken by index, so the SELECT list and the fields of IssueRow must keep the same
// order. `sklad` is bound as a parameter and never becomes part of the SQL text.
QList<IssueRow> readIssues(const QString &connStr, const QString &sklad)
{
    db::Connection c(connStr);
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `NAM_CHIM`, `KATAL`, `KUS_VY`, `MIRA`, `DAT_VYD`, `KOMU` "
                                                      "FROM CHEM_VYD WHERE `sklad` = ? ORDER BY `nam_chim`, `katal`"),
                                       {sklad});
    QList<IssueRow> rows;
    rows.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        rows.append({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                     rs.value(3).toString(), rs.value(4).toString(), rs.value(5).toString()});
    return rows;
}

// Tries the joint with blanks first and a bare X only when there is none, so an "x" inside a unit
// text does not split a quantity that has a proper " x ". The 3 added to the joint is the length
// of " x ".
QPair<Quantity, Quantity> issueQuantities(const QString &kusVy)
{
    // Each part as its box read it ("1 000 ks", "12,-"), an older text by its leading number.
    const auto read = [](QStringView part) { return Quantity::fromVal(core::quantityValue(part.toString())); };
    // The issue joins packages and pieces by " x "; an older text may join
    // them by an "X" alone (either case), its pieces ending at a further "X".
    if (const qsizetype joint = kusVy.indexOf(u" x ", 0, Qt::CaseInsensitive); joint >= 0)
        return {read(QStringView(kusVy).left(joint)), read(QStringView(kusVy).mid(joint + 3))};
    const auto isX = [](QChar c) { return c == u'x' || c == u'X'; };
    const qsizetype x = std::find_if(kusVy.begin(), kusVy.end(), isX) - kusVy.begin();
    // Without any X, find_if stops at the end and x equals the size: the whole text counts as
    // packages and the pieces are zero.
    if (x >= kusVy.size())
        return {read(kusVy), Quantity()};
    const QStringView rest = QStringView(kusVy).mid(x + 1);
    // For "5X10X3" x is 1, rest is "10X3" and y is 2, giving 5 and 10. Without a further X, y is
    // the size of rest and all of it is read.
    const qsizetype y = std::find_if(rest.begin(), rest.end(), isX) - rest.begin();
    return {read(QStringView(kusVy).left(x)), read(rest.left(y))};
}

// Walks the rows once, writing each and adding up its quantities. An item is known to be complete
// only when the next one appears, so its totals are written just before the new item's first row,
// and those of the last item after the loop.
QString issueReportHtml(const QString &storeName, const QList<IssueRow> &rows)
{
    const QString nl = QStringLiteral("\r\n");
    QString h;
    // A rough estimate of the head plus 520 characters a row, which saves repeated growing of the
    // string; a longer report still fits.
    h.reserve(2048 + rows.size() * 520);
    head(h, storeName);
    const QString cell = QStringLiteral("      <td valign='top' class=") + C + QStringLiteral("><font size=") + S
                         + QLatin1Char('>');
    const QString rowStart = QStringLiteral("  <tr>\r\n");
    const QString rowEnd = QStringLiteral("  </tr>\r\n");
    const QString cellEnd = QStringLiteral("</td>\r\n");
    const QString cellEndDot = QStringLiteral(".</td>\r\n");
    const QString dateCell = QStringLiteral("      <td valign='top' align=center class=") + C + QStringLiteral("><font size=")
                             + S + QLatin1Char('>');
    const QString komuCell = QStringLiteral("      <td valign='top' class=") + C + QStringLiteral(" align=center><font size=")
                             + S + QLatin1Char('>');
    // Counts items, not rows: every row of one item shows the same number.
    int position = 1;
    Quantity packages;
    Quantity pieces;
    QString previous;
    QString unit;
    for (const IssueRow &r : rows) {
        const QString item = r.nazev + QStringLiteral(" (") + r.katal + QLatin1Char(')');
        // `item` holds at least " ()", even for a blank name and number, so `previous` is empty
        // only before the first row and no totals line comes ahead of it.
        if (!previous.isEmpty() && previous != item) {
            ++position;
            totals(h, packages, pieces, unit, false);
            packages = pieces = Quantity();
        }
        const QString pos = QString::number(position);
        // Appended piece by piece: the report can run to tens of megabytes.
        h += rowStart;
        h += cell;
        h += pos;
        h += cellEndDot;
        h += cell;
        h += documents::printedHtml(reportText(item));
        h += cellEnd;
        h += cell;
        // Upper case is for display only, "2 x 3" being shown as "2 X 3"; the sums below are read
        // from the stored text.
        h += documents::printedHtml(reportText(r.kusVy.toUpper()));
        h += QLatin1Char(' ');
        h += documents::printedHtml(reportText(r.mira));
        h += cellEnd;
        h += dateCell;
        h += documents::printedHtml(reportText(r.datVyd));
        h += cellEnd;
        h += komuCell;
        h += documents::printedHtml(reportText(r.komu));
        h += cellEnd;
        h += rowEnd;
        const auto [p, k] = issueQuantities(r.kusVy);
        packages = packages + p;
        pieces = pieces + k;
        previous = item;
        // Set after the totals check above, so a totals line shows the unit of the finished item's
        // last row and not that of the row which starts the next item.
        unit = r.mira;
    }
    // With no rows the page consists of the head alone.
    if (!rows.isEmpty())
        totals(h, packages, pieces, unit, true);
    return h;
}

QString issueReportPath(const QString &folder, const QString &storeName)
{
    return storeReportPath(folder, QStringLiteral("Souhrn výdaného zboži - "), storeName);
}

WrittenReport writeIssueReport(const QString &connStr, const QString &sklad, const QString &storeName,
                               const QString &folder)
{
    const QList<IssueRow> rows = readIssues(connStr, sklad);
    // Success with an empty path tells the caller that there was nothing to report; a file already
    // lying in the folder is left as it is.
    if (rows.isEmpty())
        return {Outcome::done(), {}};
    const QString path = issueReportPath(folder, storeName);
    QString html;
    // The page is built completely before writing starts, so a sum out of range cannot leave a
    // partly written report behind.
    try {
        html = issueReportHtml(storeName, rows);
    } catch (const core::AmountError &e) {
        return {Outcome::refused(e.text()), {}}; // sums beyond any quantity: no report
    }
    // writeFileSafely hands back the reason as text, and an empty text means the file was written.
    if (const QString failed = paths::writeFileSafely(path, cp1250::encodeHtml(html)); !failed.isEmpty())
        return {Outcome::refused(failed), {}};
    return {Outcome::done(), path};
}

} // namespace tv::store
