// Parsing of sort texts and ordering of rows.
#include "platform/db/SortOrder.h"

#include "platform/db/Collation.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"

#include <algorithm>

namespace tv::db {

namespace {

// The number of a money text: blanks skipped, "," read as ".", the leading
// number ("1 234,50" -> 1234.5); 0 when there is none.
double amountValue(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace() || c == QChar(0x00A0))
            continue;
        t += c == u',' ? QChar(u'.') : c;
    }
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        point = point || t[end] == u'.';
        ++end;
    }
    return t.left(end).toDouble();
}

[[noreturn]] void sortError(const QString &text, const QString &what)
{
    throw DbError(DbError::Kind::Expression, QStringLiteral("Řazení záznamů"),
                  QStringLiteral("Chybné řazení „%1“: %2").arg(text, what));
}

// Splits at commas outside `...` and [...].
QStringList splitKeys(const QString &text)
{
    QStringList parts;
    QString current;
    // The character that ends the quoted name being read, null outside one. While it is set,
    // commas are plain text, so "`a,b` DESC, c" gives two parts, not three.
    QChar close;
    for (QChar c : text) {
        if (!close.isNull()) {
            current += c;
            if (c == close)
                close = QChar();
            continue;
        }
        if (c == QLatin1Char('`'))
            close = QLatin1Char('`');
        else if (c == QLatin1Char('['))
            close = QLatin1Char(']');
        if (c == QLatin1Char(',')) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is added even when empty, so a trailing comma reaches parseSortText as an
    // empty item and is refused there.
    parts << current;
    return parts;
}

// The per-row sort value of one key column.
struct Column
{
    bool descending = false;
    enum class Type { Text, Number } type = Type::Text;
    std::vector<char> isNull;
    std::vector<QString> text;
    std::vector<double> number;
};

} // namespace

// Turns each part into a name and a direction, then resolves the name to an index into `fields`.
// sortRows uses that index unchecked, so the keys are good only with the same field list.
std::vector<SortKey> parseSortText(const QString &text, const std::vector<FieldInfo> &fields)
{
    std::vector<SortKey> keys;
    if (text.trimmed().isEmpty())
        return keys;
    for (const QString &rawPart : splitKeys(text)) {
        QString part = rawPart.trimmed();
        if (part.isEmpty())
            sortError(text, QStringLiteral("prázdná položka"));
        SortKey key;
        QString name;
        if (part.startsWith(QLatin1Char('`')) || part.startsWith(QLatin1Char('['))) {
            const QChar close = part.startsWith(QLatin1Char('`')) ? QLatin1Char('`') : QLatin1Char(']');
            const qsizetype end = part.indexOf(close, 1);
            if (end < 0)
                sortError(text, QStringLiteral("neukončený název pole"));
            name = part.mid(1, end - 1);
            part = part.mid(end + 1).trimmed();
        } else {
            // An unquoted name ends at its first blank, so a name holding blanks must be quoted:
            // "my field DESC" gives the name "my" and the direction "my field DESC" minus it,
            // "field DESC", which is refused below.
            const qsizetype blank = part.indexOf(QLatin1Char(' '));
            name = blank < 0 ? part : part.left(blank);
            part = blank < 0 ? QString() : part.mid(blank + 1).trimmed();
        }
        if (part.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            key.descending = true;
        else if (!part.isEmpty() && part.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
            sortError(text, QStringLiteral("neznámý směr „%1“").arg(part));
        // Letter case is ignored. The loop does not stop at a match, so of several fields with the
        // same name the last one is taken.
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                key.field = int(i);
        if (key.field < 0)
            sortError(text, QStringLiteral("pole „%1“ neexistuje").arg(name));
        if (fields[size_t(key.field)].kind == FieldKind::Blob)
            sortError(text, QStringLiteral("podle pole „%1“ nelze řadit").arg(name));
        keys.push_back(key);
    }
    return keys;
}

// Computes the sort values first, sorts positions rather than rows, then rebuilds the view from
// them; the row store itself is only read.
void sortRows(std::vector<int> &view, const RowStore &rows,
              const std::vector<FieldInfo> &fields, const std::vector<SortKey> &keys)
{
    if (keys.empty() || view.size() < 2)
        return;
    // Sort values computed once per visible row, indexed by position in view.
    std::vector<Column> columns(keys.size());
    const size_t n = view.size();
    for (size_t k = 0; k < keys.size(); ++k) {
        Column &col = columns[k];
        const FieldInfo &f = fields[size_t(keys[k].field)];
        col.descending = keys[k].descending;
        col.isNull.resize(n);
        // Dates and money texts are compared as numbers too, so that "9,00" comes before "10,00",
        // which a comparison of the texts would reverse.
        const bool number = f.isNumber() || f.isDate() || f.amountText;
        col.type = number ? Column::Type::Number : Column::Type::Text;
        if (number)
            col.number.resize(n);
        else
            col.text.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const QVariant v = rows.value(size_t(view[i]), keys[k].field);
            const bool null = !v.isValid() || v.isNull();
            col.isNull[i] = null;
            // A null row keeps the empty default in its value vector; the comparison looks at
            // isNull first and never reads it.
            if (null)
                continue;
            // Tested before isNumber, because a money text needs amountValue to get past its
            // blanks and comma.
            if (f.amountText) {
                col.number[i] = amountValue(v.toString());
            } else if (f.isNumber()) {
                col.number[i] = v.toDouble();
            } else if (f.isDate()) {
                const auto d = parseDateText(v.toString());
                // A date text that does not parse counts as 0 here, not as null.
                col.number[i] = d ? double(d->key()) : 0.0;
            } else if (v.metaType().id() == QMetaType::QString) {
                // Reads the string in place, sparing a copy per row. The collation key is made
                // once here, so the many comparisons of the sort are plain string compares.
                col.text[i] = collationKey(*static_cast<const QString *>(v.constData()));
            } else {
                col.text[i] = collationKey(v.toString());
            }
        }
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    // The first key on which two rows differ decides; later keys only break ties.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Column &c : columns) {
            int r = 0;
            const bool na = c.isNull[size_t(a)], nb = c.isNull[size_t(b)];
            if (na || nb) {
                // Nulls come before values, and two nulls are equal. The sign is turned for a
                // descending key below, so there nulls come last.
                r = na == nb ? 0 : (na ? -1 : 1);
            } else if (c.type == Column::Type::Number) {
                const double x = c.number[size_t(a)], y = c.number[size_t(b)];
                r = x < y ? -1 : (y < x ? 1 : 0);
            } else {
                r = c.text[size_t(a)].compare(c.text[size_t(b)]);
            }
            // Descending flips the test instead of reversing the finished order, which would also
            // reverse the rows that tie.
            if (r != 0)
                return c.descending ? r > 0 : r < 0;
        }
        return false;
    });
    std::vector<int> sorted(n);
    // With view {7, 3, 9} and order {2, 0, 1} the result is {9, 7, 3}. It needs a second vector,
    // as writing into view would overwrite ids still to be read.
    for (size_t i = 0; i < n; ++i)
        sorted[i] = view[size_t(order[i])];
    view.swap(sorted);
}

} // namespace tv::db
