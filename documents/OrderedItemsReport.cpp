/*
 * Writes, for each ordered item, the archived orders that mention its name or catalogue number as
 * HTML table rows, closed by a total row. A single item is searched with a LIKE query whose rows
 * are then checked in memory; a list of items reads the whole archive once and looks for all terms
 * together. Both ways give writeRows a list of orders with a bit mask of matching lines. The
 * caller's position is a running number that advances only for items that got rows.
 */
#include "documents/OrderedItemsReport.h"

#include "core/Castka.h"
#include "core/TextHelpers.h"
#include "core/TypedNumber.h"
#include "documents/DrawingReport.h"
#include "documents/HtmlDocument.h"
#include "documents/RefreshMeta.h"
#include "documents/MultiMatcher.h"
#include "documents/PrintedStoredHtml.h"
#include "documents/Quantity.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <cmath>
#include <set>

namespace tv::documents {
namespace {

using core::Castka;

const QString kNbsp = QStringLiteral("&nbsp;");

// An archived order with its item lines in lower case for matching.
struct ArchivedOrder {
    QString cisObj, datObj, grant, firma, pobocka, typ, html, person, delivered, booked;
    // The three arrays share one index, from 0 for LineRec1 and Poc1.
    QString lineRec[8], poc[8], folded[8];
};

// readOrders takes these columns by position, so a change here has to be made there too.
const QString kColumns = [] {
    QString c = QStringLiteral("`Cis_obj`, `Dat_obj`, `GRANT`, `Firma`, `Pobocka`, `Typ`, `file_html_text`, "
                               "`LineRec9`, `Dat_vyriz`, `objZauct`");
    for (int k = 1; k <= 8; ++k)
        c += QStringLiteral(", `LineRec%1`, `Poc%1`").arg(k);
    return c;
}();

QList<ArchivedOrder> readOrders(const QString &connectionString, const QString &where, const db::Params &params)
{
    db::Connection conn(connectionString);
    db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM `ArchObj`") + where
                                              + QStringLiteral(" ORDER BY `Cis_obj`, `Dat_obj`, `nom`"),
                                          params);
    QList<ArchivedOrder> orders;
    const int n = rs.recordCount();
    orders.reserve(n);
    auto text = [&](int row, int field) {
        const QVariant v = rs.valueAt(row, field);
        // NULL reads as an empty text.
        return v.isNull() ? QString() : v.toString();
    };
    for (int row = 0; row < n; ++row) {
        ArchivedOrder o{text(row, 0), text(row, 1), text(row, 2), text(row, 3), text(row, 4),
                        text(row, 5), text(row, 6), text(row, 7), text(row, 8), text(row, 9), {}, {}, {}};
        for (int k = 0; k < 8; ++k) {
            // Ten single columns come first, then the pairs: k = 2 reads LineRec3 from field 14
            // and Poc3 from 15.
            o.lineRec[k] = text(row, 10 + 2 * k);
            o.poc[k] = text(row, 11 + 2 * k);
            o.folded[k] = o.lineRec[k].toLower();
        }
        orders.append(std::move(o));
    }
    conn.close();
    return orders;
}

// The search terms of an item in lower case; blank terms are left out.
QStringList searchTerms(const OrderedItem &item)
{
    // Lower case as in `folded`, or nothing would match. Blanks around a term are kept and have to
    // match as well.
    QStringList terms;
    for (const QString &t : {item.name, item.catalogue})
        if (!t.trimmed().isEmpty())
            terms << t.toLower();
    return terms;
}

// An order and the item lines (bits 0..7) that mention the item.
struct Match {
    // An index into the list of orders the matches were made from, so that list has to be passed
    // to writeRows with them.
    int order;
    unsigned lines;
};

// `tail` ends the unquoted class value, with a blank or the tag's end, and stops right after "font
// size=", which the 1 added here completes.
QString cellStart(const QString &cls, const QString &tail)
{
    return QStringLiteral("      <td valign='top' class=") + cls + tail + QStringLiteral("1>");
}

QString orBlank(const QString &raw)
{
    return raw.trimmed().isEmpty() ? kNbsp : printedText(raw);
}

void writeRows(HtmlLines &out, const OrderedItem &item, const QList<ArchivedOrder> &orders, const QList<Match> &matches,
               short &position)
{
    const QString t0 = QStringLiteral("><font size="), tc = QStringLiteral(" align=center><font size="),
                  tr = QStringLiteral(" align=right><font size="), tl = QStringLiteral(" align=left><font size=");
    // Whole millionths add up without binary rounding: 2.5 is 2500000.
    qint64 sum = 0; // millionths
    bool any = false;
    for (const Match &m : matches) {
        const ArchivedOrder &o = orders.at(m.order);
        struct Shown { QString item, price, quantity; };
        QList<Shown> shown;
        if (storeOrderType(o.typ)) {
            for (int k = 0; k < 8; ++k)
                if (m.lines & (1u << k))
                    shown.append({core::GetField(o.lineRec[k], 0), core::GetField(o.lineRec[k], 1), o.poc[k]});
        } else {
            shown.append({withoutRefreshMeta(o.html), {}, {}});
        }
        bool first = true;
        for (const Shown &s : shown) {
            // A line with an empty item gives no row and does not count in the sum; one of blanks
            // alone does both.
            if (s.item.isEmpty())
                continue;
            const QString cls = first ? QStringLiteral("cell_top") : QStringLiteral("cellb");
            first = false;
            any = true;
            const bool textOrder = !storeOrderType(o.typ);
            QString grant = o.grant;
            // A browser can break a long list of grants only at a blank: "A,B" becomes "A, B".
            core::replaceAll(grant, u",", u", ");
            grant = orBlank(grant);
            const QString quantity = orBlank(s.quantity);
            // Without a price the cell stays blank instead of showing a zero amount.
            const QString amount = s.price.trimmed().isEmpty()
                ? kNbsp
                : printedHtml(lineAmount(Castka::parse(s.price), quantityMillionths(s.quantity)).text());
            // Every row of an item carries the same position, as it moves on only after the last
            // one.
            out << QStringLiteral("  <tr>") << cellStart(cls, t0) + QString::number(position) + QStringLiteral(".</td>")
                << cellStart(cls, t0) + (s.item.trimmed().isEmpty() ? kNbsp : (textOrder ? printedStoredHtml(s.item) : printedText(s.item)))
                       + QStringLiteral("</td>")
                << cellStart(cls, t0) + (o.firma.isEmpty() ? kNbsp : printedText(o.firma)) + QStringLiteral("</td>")
                << cellStart(cls, t0) + (o.pobocka.isEmpty() ? kNbsp : printedText(o.pobocka)) + QStringLiteral("</td>")
                << cellStart(cls, tc) + quantity + QStringLiteral("</td>")
                << cellStart(cls, tr) + amount + QStringLiteral("</td>")
                << cellStart(cls, tc) + orBlank(o.cisObj) + QStringLiteral("</td>")
                << cellStart(cls, tc) + grant + QStringLiteral("</td>")
                << cellStart(cls, tl) + orBlank(o.person) + QStringLiteral("</td>")
                << QStringLiteral("      <td valign='top' class=cell_first align='center'><font size=1>")
                       + (o.datObj.isEmpty() ? kNbsp : printedText(o.datObj)) + QStringLiteral("</td>")
                << cellStart(cls, tc) + orBlank(o.delivered) + QStringLiteral("</td>")
                << cellStart(cls, tc) + orBlank(o.booked) + QStringLiteral("</td>") << QStringLiteral("  </tr>");
            // The quantity as its box reads it ("1 000 ks" is 1000); a text the
            // box would not take counts up to its first blank, decimal comma read.
            const QString trimmed = s.quantity.trimmed();
            QString refusal;
            const bool typed = core::readTypedNumber(trimmed, core::TypedKind::Quantity, refusal).has_value();
            // left() with -1 returns the whole text, so a quantity without a blank is passed on
            // complete.
            sum += quantityMillionths(typed ? trimmed : trimmed.left(trimmed.indexOf(QLatin1Char(' '))));
        }
    }
    // An item without rows gets no total and leaves its number to the next item.
    if (!any)
        return;
    ++position;
    // The exact sum with the decimals it has.
    const QString sumText = sum < 0 ? quantityText(sum) : QLatin1Char(' ') + quantityText(sum);
    // The spans 4 + 1 + 7 cover the twelve cells of the rows above and put the sum under the
    // quantity.
    out << QStringLiteral("  <tr>")
        << QStringLiteral("      <td colspan=4 align=right  valign='top' class=cell_top><font size=1><u><em><b>"
                          "Všeho objednáno:</b></em></u>&nbsp;</td>")
        << QStringLiteral("      <td colspan=1 align=center valign='top' class=cell_top><font size=1><b>") + sumText
               + QStringLiteral("</b> ") + printedText(item.unit) + QStringLiteral("</td>")
        << QStringLiteral("      <td colspan=7 class=cell_top>&nbsp;</td>") << QStringLiteral("  </tr>");
}

} // namespace

OrderedItem OrderedItem::parse(const QString &itemList)
{
    // The third part is skipped: "Papír~A4~x~bal" gives the name "Papír", the catalogue number
    // "A4" and the unit "bal".
    const QStringList parts = itemList.split(QLatin1Char('~'));
    if (parts.size() < 4)
        throw DocumentError(QStringLiteral("Položka \"%1\" nemá název, katalogové číslo a jednotku.").arg(itemList));
    return {parts.at(0), parts.at(1), parts.at(3)};
}

HtmlLines orderedItemRows(const QString &itemList, short &position, const QString &connectionString)
{
    const OrderedItem item = OrderedItem::parse(itemList);
    const QStringList terms = searchTerms(item);
    HtmlLines out;
    // Returning here also keeps the query below from having a WHERE without conditions.
    if (terms.isEmpty())
        return out;
    QStringList tests;
    db::Params params;
    for (const QString &t : {item.name, item.catalogue}) {
        if (t.trimmed().isEmpty())
            continue;
        for (int k = 1; k <= 8; ++k) {
            tests << QStringLiteral("`LineRec%1` LIKE ? ESCAPE '!'").arg(k);
            // Appended in step with the tests, so each "?" gets its own value; two terms make 16
            // of both. The escaping makes a "%" in a name match only itself.
            params.append(QLatin1Char('%') + db::escapeLike(t) + QLatin1Char('%'));
        }
    }
    const QList<ArchivedOrder> orders =
        readOrders(connectionString, QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" OR ")), params);
    QList<Match> matches;
    for (int i = 0; i < orders.size(); ++i) {
        unsigned lines = 0;
        // The query only narrows the orders down. This check finds the lines that hold a term, and
        // an order without such a line is dropped.
        for (int k = 0; k < 8; ++k)
            for (const QString &t : terms)
                if (orders.at(i).folded[k].contains(t))
                    lines |= 1u << k;
        if (lines)
            matches.append({i, lines});
    }
    writeRows(out, item, orders, matches, position);
    return out;
}

HtmlLines orderedItemsRows(const QStringList &itemLists, short &position, const QString &connectionString)
{
    // All lists are parsed before the archive is read, so a malformed one throws before any query.
    QList<OrderedItem> items;
    for (const QString &list : itemLists)
        items.append(OrderedItem::parse(list));
    // Every distinct term once; the items that search for it.
    QStringList patterns;
    // Indexed by pattern number: if items 0 and 1 share a catalogue number, it is one pattern
    // whose entry holds both.
    std::vector<std::vector<int>> itemsOf;
    QHash<QString, int> idOf;
    for (int i = 0; i < items.size(); ++i)
        for (const QString &t : searchTerms(items.at(i))) {
            auto it = idOf.find(t);
            if (it == idOf.end()) {
                it = idOf.insert(t, int(patterns.size()));
                patterns << t;
                itemsOf.emplace_back();
            }
            // Items come in rising order, so comparing with the last entry is enough to keep out
            // an item whose name and catalogue number are the same.
            if (itemsOf[*it].empty() || itemsOf[*it].back() != i)
                itemsOf[*it].push_back(i);
        }
    HtmlLines out;
    if (patterns.isEmpty())
        return out;
    // No condition: the archive is read once, however many items are asked for.
    const QList<ArchivedOrder> orders = readOrders(connectionString, QString(), {});
    const MultiMatcher matcher(patterns);
    std::vector<QList<Match>> matches(items.size());
    std::vector<unsigned> lines(items.size(), 0);
    // The items found in the current order, so that only their masks have to be cleared
    // afterwards.
    std::vector<int> touched;
    for (int o = 0; o < orders.size(); ++o) {
        for (int k = 0; k < 8; ++k)
            matcher.scan(orders.at(o).folded[k], [&](int id) {
                for (int i : itemsOf[id]) {
                    if (lines[i] == 0)
                        touched.push_back(i);
                    lines[i] |= 1u << k;
                }
            });
        for (int i : touched) {
            // Orders are visited in query order, so each item's matches keep the sorting by number
            // and date.
            matches[i].append({o, lines[i]});
            lines[i] = 0;
        }
        touched.clear();
    }
    // Rows follow the order of the given lists, not the order in which matches were found.
    for (int i = 0; i < items.size(); ++i)
        writeRows(out, items.at(i), orders, matches[i], position);
    return out;
}

void BuildObjednano(const QString &fileName, const QString &itemList, short &position, const QString &connectionString)
{
    // The rows are complete before the file is touched; if the search throws, nothing is appended.
    orderedItemRows(itemList, position, connectionString).appendTo(fileName);
}

void BuildObjednanoForStore(const QString &fileName, const QStringList &itemLists, short &position,
                            const QString &connectionString)
{
    orderedItemsRows(itemLists, position, connectionString).appendTo(fileName);
}

} // namespace tv::documents
