/*
 * Prepares and writes the report of goods ordered according to the archive. Each item travels as a
 * search list, a "~" text of four fields that orderedSearchList joins and writeOrderedReport takes
 * apart again. A report for a whole store gets its lists from storeSearchLists; the head from
 * orderedReportHead is passed in as finished text. The table rows themselves come from the
 * documents module, and the file is written only once all of them are there.
 */
#include "store/OrderedReport.h"

#include "core/TextHelpers.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderedItemsReport.h"
#include "platform/db/Connection.h"
#include "store/ReportHead.h"

#include <QRegularExpression>

namespace tv::store {

std::optional<std::pair<QDate, QDate>> yearRange(const QString &yearText)
{
    // Static, so the pattern is compiled once. It admits the ASCII digits 0 to 9 only.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(yearText).hasMatch())
        return std::nullopt;
    const int y = yearText.toInt();
    // "0000" passes the pattern, but QDate knows no year 0.
    if (y < 1)
        return std::nullopt;
    // The second date is exclusive: "2024" gives 2024-01-01 and 2025-01-01.
    return std::make_pair(QDate(y, 1, 1), QDate(y + 1, 1, 1));
}

// SELECT 1 never yields NULL for a row it finds, so a null scalar means that no row matched.
bool archiveHasOrders(const QString &connStr, const std::optional<std::pair<QDate, QDate>> &year)
{
    db::Connection c(connStr);
    if (!year)
        return !c.scalar(QStringLiteral("SELECT 1 FROM ArchObj LIMIT 1")).isNull();
    // The upper bound is compared with <, so an order of 31 December counts even if its value
    // carries a time of day.
    return !c.scalar(QStringLiteral("SELECT 1 FROM ArchObj WHERE `Dat_obj` >= ? AND `Dat_obj` < ? LIMIT 1"),
                     {year->first.toString(Qt::ISODate), year->second.toString(Qt::ISODate)})
                .isNull();
}

QString archiveReportStoreName(const QString &caption)
{
    // Without this check a caption that has no "-" would give an empty name, as section 1 does not
    // exist there.
    if (!caption.contains(QLatin1Char('-')))
        return caption;
    // "Sklad - Chemie - 2" gives " Chemie ", with the blanks around it kept.
    return caption.section(QLatin1Char('-'), 1, 1);
}

// Each part is cleaned before joining; a "~" left in a name would shift the fields that
// writeOrderedReport reads by number.
QString orderedSearchList(const QString &name, const QString &second, const QString &third, const QString &unit)
{
    return QStringList{core::recordItem(name), core::recordItem(second), core::recordItem(third),
                       core::recordItem(unit)}
        .join(QLatin1Char('~'));
}

QString orderedReportPath(const QString &folder, const QString &storeName)
{
    return storeReportPath(folder, QStringLiteral("Souhrn objednaného zboži - "), storeName);
}

QString orderedReportHead(const QString &storeName, const std::optional<QString> &year)
{
    const QString nl = QStringLiteral("\r\n");
    // `year` decides two things together: the set of report rules and the addition to the heading.
    QString h = storeReportHead(QStringLiteral("Souhrn objednaného zboži"), year ? ReportRules::A : ReportRules::B);
    h += QStringLiteral("<font face='Arial CE' size=2><b>Seznam položek: sklad - <em>") + reportText(storeName);
    if (year)
        h += QStringLiteral(", rok ") + reportText(*year);
    h += QStringLiteral("</em></title>") + nl;
    h += QStringLiteral("<br><table border=1 cellpadding=2 cellspacing=0 class=cell_hidd width=100%>") + nl;
    h += QStringLiteral("  <tr>") + nl;
    // These openings stop just before the ">" of the font tag, and each text in `cells` begins
    // with it; a new header cell has to follow the same split.
    const QString plain = QStringLiteral("      <td class=cellb align='center' bgcolor='#C0C0C0'><font size=1");
    const QString w50 = QStringLiteral("      <td class=cellb align='center' bgcolor='#C0C0C0' width='50'><font size=1");
    const QString w100 = QStringLiteral("      <td class=cellb align='center' bgcolor='#C0C0C0' width='100'><font size=1");
    const QString w60 = QStringLiteral("      <td class=cellb align='center' bgcolor='#C0C0C0' width='60'><font size=1");
    const std::pair<QString, const char *> cells[] = {
        {plain, "><div style='width:10px'>Poz.</div></font></td>"},
        {plain, "><div style='width:250px'><b>Z&nbsp;B&nbsp;O&nbsp;Ž&nbsp;I</b></div></font></td>"},
        {plain, "><div style='width:80px'><b>FIRMA<br>DODAVATEL</b></div></font></td>"},
        {plain, "><div style='width:80px'><b>Z&nbsp;KATALOGU</b></div></font></td>"},
        {w50, "><div style='width:40px'><b>MN</b></div></font></td>"},
        {w100, "><b>ČÁSTKA,&nbsp;Kč</b></font></td>"},
        {w100, "><b>DOKLAD</td>"},
        {plain, "><div style='width:50px'><b>GRANT</b></div></td>"},
        {w60, "><b>OBJEDNATEL</td>"},
        {w60, "><b>OBJADNÁNO</u></b></font></td>"},
        {w60, "><b>VYŘÍZENO</td>"},
        {w60, "><b>ZAÚČTOVÁNO</td>"},
    };
    // The cell texts are narrow literals with Czech letters, so they are converted explicitly from
    // UTF-8.
    for (const auto &[open, close] : cells)
        h += open + QString::fromUtf8(close) + nl;
    h += QStringLiteral("  </tr>") + nl;
    return h;
}

Outcome writeOrderedReport(const QString &connStr, const QString &path, const QString &head,
                           const QStringList &searchLists)
{
    QStringList items;
    // 126 is the code of "~", and fields 0 and 1 are the name and the second search text. An item
    // with only one of them filled still stays in.
    for (const QString &list : searchLists)
        if (!core::trimBlanks(core::GetField(list, 0, 126)).isEmpty()
            || !core::trimBlanks(core::GetField(list, 1, 126)).isEmpty())
            items << list;
    short position = 1;
    documents::HtmlLines doc;
    QString h = head;
    // The head is added as one entry of the line list, so its final CR LF is cut off first; those
    // inside it remain.
    if (h.endsWith(QStringLiteral("\r\n")))
        h.chop(2);
    doc << h;
    // One item and several items have separate row builders. When the filter leaves nothing, the
    // file holds the head alone.
    if (!items.isEmpty())
        doc.append(items.size() == 1 ? documents::orderedItemRows(items.first(), position, connStr)
                                     : documents::orderedItemsRows(items, position, connStr));
    // Only a failed write becomes a refusal. The rows are built before this block, so an exception
    // thrown there reaches the caller and no file is written.
    try {
        doc.writeTo(path);
    } catch (const documents::DocumentError &e) {
        return Outcome::refused(e.text());
    }
    return Outcome::done();
}

QStringList storeSearchLists(const QString &connStr, const QString &table)
{
    db::Connection c(connStr);
    // The four columns go by index into name, second, third and unit. Blank rows are included here
    // and are dropped later in writeOrderedReport.
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `nazev`, `katal`, `zkatalog`, `mira` FROM ")
                                       + storeTableIdent(table));
    QStringList lists;
    lists.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        lists << orderedSearchList(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                                   rs.value(3).toString());
    return lists;
}

} // namespace tv::store
