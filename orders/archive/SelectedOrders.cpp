/*
 * Keeps the selected orders as a list of key and record line, and builds such a line from an order
 * row. Every access by key goes through indexOf, so lookup, adding and removing agree on what
 * counts as the same order. Entries stay in the order in which they were added.
 */
#include "orders/archive/SelectedOrders.h"

#include "core/TextHelpers.h"

namespace tv::orders {

int SelectedOrders::indexOf(const QString &key) const
{
    // Keys match without regard to case, so "a1" and "A1" are one order.
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool SelectedOrders::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

bool SelectedOrders::add(const QString &key, const QString &line)
{
    // A key already present keeps its first line; the new line is dropped.
    if (contains(key))
        return false;
    entries_.append({key, line});
    return true;
}

bool SelectedOrders::remove(const QString &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    entries_.removeAt(i);
    return true;
}

QString SelectedOrders::line(const QString &key) const
{
    const int i = indexOf(key);
    // An unknown key gives an empty text; contains tells it apart from an entry whose line is
    // empty.
    return i < 0 ? QString() : entries_[i].line;
}

QStringList SelectedOrders::keys() const
{
    QStringList k;
    for (const Entry &e : entries_)
        k << e.key;
    return k;
}

QString selectionLine(const QVariantHash &row)
{
    // The sequence is the record's layout, as fields are found by position: cis_obj is field 2
    // counted from 0, firma field 25. Names are lower-case to match the row's keys.
    QStringList columns = {QStringLiteral("prikazce"), QStringLiteral("spravcerozp"), QStringLiteral("cis_obj"),
                           QStringLiteral("dat_obj"), QStringLiteral("grant")};
    for (int k = 1; k <= 10; ++k)
        columns << QStringLiteral("linerec%1").arg(k) << QStringLiteral("poc%1").arg(k);
    columns << QStringLiteral("firma") << QStringLiteral("pobocka") << QStringLiteral("adres")
            << QStringLiteral("psc") << QStringLiteral("mesto") << QStringLiteral("tel") << QStringLiteral("fax")
            << QStringLiteral("autor") << QStringLiteral("dat_vyriz") << QStringLiteral("cis_global")
            << QStringLiteral("castka") << QStringLiteral("typ") << QStringLiteral("text")
            << QStringLiteral("text1");
    QString line;
    for (const QString &c : columns) {
        const QVariant v = row.value(c);
        if (!v.isNull())
            line += core::recordItem(v.toString());
        // Written for NULL or absent columns too, so that later fields keep their places; a line
        // has 39 fields, each closed by "~".
        line += QLatin1Char('~');
    }
    return line;
}

} // namespace tv::orders
