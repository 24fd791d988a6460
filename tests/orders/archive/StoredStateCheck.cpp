/*
 * Reads the orders back from `ArchObj` and works out again, in C++, the year, colour index and
 * clause that the server keeps beside each of them. `readOrders` supplies both sides: the text
 * columns the rules start from and the kept columns they are compared with. `wrongStoredStates`
 * reports where the two disagree, and `listedByRules` uses the same helpers to tell which orders a
 * state's list holds. `awkwardOrders` and `insertOrders` prepare the table, and must run before
 * either check has anything to read.
 */
#include "tests/orders/archive/StoredStateCheck.h"

#include "orders/archive/PageFill.h"
#include "orders/archive/StateSql.h"
#include "platform/db/DateText.h"

namespace tv::test {
namespace {

using orders::RowColour;
using orders::StateFields;

std::optional<QString> optional(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

// The server's TRIM: blanks (U+0020) at both ends.
QString sqlTrim(const std::optional<QString> &s)
{
    if (!s)
        return {};
    qsizetype from = 0, to = s->size();
    // `QString::trimmed` would not do here: it also strips tabs and line feeds, so a mark of "\t"
    // would count as empty instead of filled.
    while (from < to && s->at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s->at(to - 1) == QLatin1Char(' '))
        --to;
    return s->mid(from, to - from);
}

bool filled(const std::optional<QString> &s)
{
    return !sqlTrim(s).isEmpty();
}

// The quotes keep an empty text apart from NULL in the report.
QString shown(const std::optional<QString> &v)
{
    return v ? QStringLiteral("\"%1\"").arg(*v) : QStringLiteral("NULL");
}

struct Order {
    qint64 nom = 0;
    StateFields fields;
    std::optional<QString> objZauct, grant, datObj;
    // Kept as read, so that a NULL year can still be told from 0.
    QVariant year, colour, clause;
};

QList<Order> readOrders(db::Connection &c)
{
    // The whole table is copied out, so the recordset is gone before `wrongStoredStates` runs
    // further queries on the same connection. The positions 0 to 10 below follow the order of the
    // SELECT list; a column added in the middle shifts them.
    QList<Order> orders;
    db::Recordset rs = c.openRecordset(QStringLiteral(
        "SELECT `nom`, `Castka`, `Dat_vyriz`, `objWF`, `Cis_global`, `objZauct`, `GRANT`, `Dat_obj`, `obj_year`, "
        "`list_colour`, `list_clause` FROM `ArchObj` ORDER BY `nom`"));
    for (; !rs.eof(); rs.moveNext())
        orders.append({rs.value(0).toLongLong(),
                       {optional(rs.value(1)), optional(rs.value(2)), optional(rs.value(3)), optional(rs.value(4))},
                       optional(rs.value(5)), optional(rs.value(6)), optional(rs.value(7)), rs.value(8), rs.value(9),
                       rs.value(10)});
    return orders;
}

std::optional<int> yearOf(const std::optional<QString> &datObj)
{
    if (!datObj)
        return std::nullopt;
    const auto parsed = db::parseDateText(*datObj);
    // A text that doesn't parse gives no year, just as NULL does.
    return parsed ? std::optional<int>(parsed->moment.date().year()) : std::nullopt;
}

} // namespace

OrderRows awkwardOrders(int year)
{
    const QVariant null;
    const QVariant castka[] = {
        null, "", " ", "0,00", "0,00##", "1 250,00#0,00#", "1 250,00#1 250,00#", "0,00#2,50#", "5", " 5 ", "0#5",
        "abc", "x5#5x", "-0,00#-0", "+0#+0,01", "0,0,5#0.0.5", ".5#,5", "- 5#+ 5", "+-5#-+5", "\t5#\t5", "\n0#\n3",
        "\r5#\r5", "1e5#0e5", "#", "##", "#7", "0 0 0 1#0 0 0", "00,00#000", "\u0663#\u0663", "\uFF11#\uFF11",
        "5#0#9", "0#0#9", ",#,", "-#-", "0.#.0", " #5", "5 #", "\t#\t", "0\t1#0\n1", "1#", "#1#"};
    const struct {
        QVariant datVyriz, objWF, cisGlobal;
    } marks[] = {
        {null, null, null},  {"01.02.2026", null, null}, {" ", "W", null},       {"", " ", "G"},
        {"\t", "\t", "  "}, {null, "W", "G"},           {"01.02.2026", "W", "G"}, {"", "W", ""},
    };
    // The second date is the last second before `year` begins, the nearest miss for the year test.
    const QVariant dates[] = {QStringLiteral("%1-03-04 12:00:00").arg(year),
                              QStringLiteral("%1-12-31 23:59:59").arg(year - 1), null};
    const QVariant bookings[] = {null, " ", "Z"};
    OrderRows out{{"Castka", "Dat_vyriz", "objWF", "Cis_global", "objZauct", "Dat_obj", "`GRANT`"}, {}};
    int n = 0;
    for (const QVariant &c : castka)
        for (const auto &m : marks) {
            ++n;
            // Booking and date depend on n modulo 9, and nine rows in a row give all nine pairs.
            // As there are eight mark sets, a given set meets a different pair with each next
            // Castka text. Row 10, for example, gets bookings[1], dates[0] and, as a multiple of
            // 5, the grant list "12,13".
            out.rows.append({c, m.datVyriz, m.objWF, m.cisGlobal, bookings[n % 3], dates[n / 3 % 3],
                             n % 5 ? "12" : "12,13"});
        }
    return out;
}

void insertOrders(db::Connection &c, const OrderRows &orders)
{
    QStringList marks;
    db::Params params;
    for (const QVariantList &r : orders.rows) {
        // One group of placeholders per row, with the values appended in the same order: two rows
        // of three columns give "(?, ?, ?), (?, ?, ?)" and six parameters. Each row needs as many
        // values as there are columns, and at least one row is needed for valid SQL. Column names
        // go in as given, so the caller quotes `GRANT`.
        marks << QLatin1Char('(') + QStringList(r.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        params << r;
    }
    c.execute(QStringLiteral("INSERT INTO ArchObj (") + orders.columns.join(QStringLiteral(", "))
                  + QStringLiteral(") VALUES ") + marks.join(QStringLiteral(", ")),
              params);
}

int stateIndexOfColour(RowColour colour)
{
    for (int index = 1; index <= 4; ++index)
        if (orders::colourOfStateIndex(index) == colour)
            return index;
    return 0;
}

bool stateClauseHolds(int index, const StateFields &f, const std::optional<QString> &objZauct)
{
    static const QStringList noPriceTexts{QString(), QStringLiteral("0,00"), QStringLiteral("0,00##")};
    // Whole texts are compared, not amounts: " 0,00 " is no price, but "0,00#2,50#" and "0" are
    // prices. NULL trims to an empty string, which equals the first entry.
    const bool noPrice = noPriceTexts.contains(sqlTrim(f.castka));
    switch (index) {
    case 1: return noPrice && filled(f.objWF) && !filled(f.datVyriz);
    case 2: return filled(f.datVyriz) && noPrice;
    case 3: return filled(f.datVyriz) && filled(f.objWF) && !noPrice;
    case 4: return filled(objZauct);
    default: return false;
    }
}

QStringList wrongStoredStates(db::Connection &c)
{
    QStringList wrong;
    for (const Order &o : readOrders(c)) {
        // Index 0, a colour outside the four states, has no clause, so such an order is expected
        // to keep 0 for both.
        const int colour = stateIndexOfColour(orders::ColorRowsByState(o.fields));
        const bool clause = stateClauseHolds(colour, o.fields, o.objZauct);
        const std::optional<int> year = yearOf(o.datObj);
        // The totals of this order alone: the server's shares beside the page fill's.
        orders::ListRow row;
        row.nom = o.nom;
        row.grant = o.grant.value_or(QString());
        row.state = o.fields;
        // A page of one order makes its totals that order's own share, so errors in two orders
        // can't cancel out.
        const orders::GridPage page = orders::layOutPage({row}, 0, 2, {});
        const orders::ListSummary kept = orders::summariseList(c, {QStringLiteral("`nom` = ?"), {o.nom}});
        // The year's NULL is checked first because `toInt` turns NULL into 0: an order without a
        // readable date must keep NULL, not 0.
        if (o.colour.toInt() == colour && o.clause.toInt() == int(clause)
            && o.year.isNull() == !year && (!year || o.year.toInt() == *year)
            && kept.actual.text() == page.totalActual.text() && kept.booked.text() == page.totalBooked.text())
            continue;
        // All values go into a single `arg` call, hence the numbers as strings: chained calls
        // would also replace a "%1" that stands inside a column's text.
        wrong << QStringLiteral("nom %1 (Castka %2, Dat_vyriz %3, objWF %4, Cis_global %5, objZauct %6, GRANT %7, "
                                "Dat_obj %8): kept %9/%10/%11, totals %12 | %13; the rules %14/%15/%16, "
                                "totals %17 | %18")
                     .arg(QString::number(o.nom), shown(o.fields.castka), shown(o.fields.datVyriz),
                          shown(o.fields.objWF), shown(o.fields.cisGlobal), shown(o.objZauct), shown(o.grant),
                          shown(o.datObj), o.year.toString(), o.colour.toString(), o.clause.toString(),
                          kept.actual.text(), kept.booked.text(),
                          year ? QString::number(*year) : QStringLiteral("NULL"), QString::number(colour),
                          QString::number(int(clause)), page.totalActual.text(), page.totalBooked.text());
    }
    return wrong;
}

QSet<qint64> listedByRules(db::Connection &c, int index, std::optional<int> year)
{
    QSet<qint64> listed;
    for (const Order &o : readOrders(c)) {
        if (stateIndexOfColour(orders::ColorRowsByState(o.fields)) != index)
            continue;
        // Without a year, colour alone decides and the clause isn't looked at. With one, an
        // undated order drops out, since an empty optional differs from any year.
        if (year && (yearOf(o.datObj) != year || !stateClauseHolds(index, o.fields, o.objZauct)))
            continue;
        listed.insert(o.nom);
    }
    return listed;
}

} // namespace tv::test
