// The text columns of the schema files and their limits.
#include "platform/db/ColumnLimits.h"

#include "platform/db/SchemaFiles.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <stdexcept>

namespace tv::db {
namespace {

// "65 535": groups of three digits with a blank between.
QString grouped(qint64 n)
{
    // Works from the right, so an inserted blank does not shift the positions still to come:
    // 16777215 becomes "16777 215" (i = 5), then "16 777 215" (i = 2). With three digits or fewer,
    // i starts at 0 or below and nothing is inserted.
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits;
}

// The Czech noun after a count: 1 znak, 2 znaky, 5 znaků.
QString counted(qint64 n, const char *one, const char *few, const char *many)
{
    // Zero takes the third form as well, like 5 and more: "0 znaků".
    const char *word = n == 1 ? one : (n >= 2 && n <= 4 ? few : many);
    return grouped(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

// Compares the type exactly, so the caller must pass it in upper case. The size counts only for
// CHAR and VARCHAR; a type not listed here gives nullopt and so no column entry.
std::optional<ColumnLimit> limitOfType(const QString &type, const QString &size)
{
    // CHAR without a length means CHAR(1) in SQL, hence the 1 for an empty size.
    if (type == QLatin1String("VARCHAR") || type == QLatin1String("CHAR"))
        return ColumnLimit::characters(size.isEmpty() ? 1 : size.toLongLong());
    if (type == QLatin1String("TINYTEXT"))
        return ColumnLimit::bytes(255);
    if (type == QLatin1String("TEXT"))
        return ColumnLimit::bytes(65535);
    if (type == QLatin1String("MEDIUMTEXT"))
        return ColumnLimit::bytes(16777215);
    if (type == QLatin1String("LONGTEXT"))
        return ColumnLimit::bytes(4294967295LL);
    return std::nullopt;
}

// The schema's number leads, so tables of one name in two schemas keep separate entries; lower
// case makes the lookup ignore case. Schema::Work with PLASTY and a column Kod gives
// "2.plasty.kod".
QString keyOf(Schema schema, QStringView table, QStringView column)
{
    return QString::number(int(schema)) + QLatin1Char('.') + table.toString().toLower() + QLatin1Char('.')
           + column.toString().toLower();
}

// The views of workdb_protocols.sql that show a system table whole:
// view name (lower case) -> the system table.
QHash<QString, QString> workViews()
{
    // The semicolon must follow the table name directly, so a view with a WHERE, a join or its own
    // column list does not match and is not treated as the system table.
    static const QRegularExpression view(
        QStringLiteral("CREATE\\s+(?:OR\\s+REPLACE\\s+)?VIEW\\s+`?(\\w+)`?\\s+AS\\s+SELECT\\s+\\*\\s+FROM\\s+"
                       "`@SYS_DB@`\\.`?(\\w+)`?\\s*;"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(schemafiles::workViews);
    QHash<QString, QString> views;
    for (auto it = view.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The view name is the lookup key and must be lower case here and in the lookups; the
        // table name may keep its case because keyOf lowers it.
        views.insert(m.captured(1).toLower(), m.captured(2));
    }
    return views;
}

// What the schema files yield when read: the column lists, indexed by the numeric value of Schema,
// an index over them by keyOf, and the views that lead to a system table.
struct Catalogue {
    std::array<QList<SchemaTextColumn>, 3> columns;
    QHash<QString, ColumnLimit> byKey;
    QHash<QString, QString> views;
};

// Parses the schema texts once, at the first call. Initialization of a local static is
// thread-safe, and the object is const afterwards, so threads may read it together and references
// into it stay valid.
const Catalogue &catalogue()
{
    static const Catalogue c = [] {
        Catalogue c;
        c.columns[int(Schema::System)] = parseSchemaTextColumns(QString::fromUtf8(schemafiles::system));
        c.columns[int(Schema::Grants)] = parseSchemaTextColumns(QString::fromUtf8(schemafiles::grants));
        c.columns[int(Schema::Work)] = parseSchemaTextColumns(QString::fromUtf8(schemafiles::work));
        // Relies on the enumerators of Schema being 0 to 2; a new one needs a larger array, its
        // own parse line and a higher bound here.
        for (int s = 0; s < 3; ++s)
            for (const SchemaTextColumn &col : c.columns[size_t(s)])
                c.byKey.insert(keyOf(Schema(s), col.table, col.column), col.limit);
        c.views = workViews();
        return c;
    }();
    return c;
}

} // namespace

// Walks UTF-16 units but counts code points or UTF-8 bytes. For "a", "č" and one character outside
// the BMP (four units in all) the result is 3 characters or 1 + 2 + 4 = 7 bytes.
qint64 ColumnLimit::measure(QStringView text) const
{
    qint64 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // The bounds test comes before text[i + 1], so a high surrogate at the very end is not
        // read past and counts as a lone one.
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (unit_ == Unit::Characters)
            ++n;
        else if (pair)
            n += 4;
        else
            n += u < 0x80 ? 1 : (u < 0x800 ? 2 : 3); // a lone surrogate goes as U+FFFD
        // The low half was counted with its pair; without the skip it would count again.
        if (pair)
            ++i;
    }
    return n;
}

// The amount used must be measured in this limit's own unit, best by its measure(). 255 less 55
// leaves 200; 255 less 300 leaves 0, which only an empty text fits.
ColumnLimit ColumnLimit::less(qint64 used) const
{
    return {unit_, std::max<qint64>(0, size_ - used)};
}

QString ColumnLimit::describe() const
{
    return unit_ == Unit::Characters ? counted(size_, "znak", "znaky", "znaků")
                                     : counted(size_, "bajt", "bajty", "bajtů");
}

// Reads line by line, with the current table as the only state: a CREATE TABLE line sets it, a
// line starting with ")" clears it, and the lines between give the columns. The statement's head
// must therefore stand on one line.
QList<SchemaTextColumn> parseSchemaTextColumns(const QString &sql)
{
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?(\\w+)`?\\s*(?:\\(|LIKE\\s+`?(\\w+)`?)"),
        QRegularExpression::CaseInsensitiveOption);
    // The type must follow the backquoted name directly, so key and index lines, which name
    // columns without a type, give no match.
    static const QRegularExpression column(
        QStringLiteral("`([^`]+)`\\s+(VARCHAR|CHAR|TINYTEXT|MEDIUMTEXT|LONGTEXT|TEXT)\\b(?:\\s*\\(\\s*(\\d+)\\s*\\))?"),
        QRegularExpression::CaseInsensitiveOption);
    QList<SchemaTextColumn> out;
    QString table; // the table whose column lines are being read
    for (const QString &line : sql.split(QLatin1Char('\n'))) {
        // Cuts the line at the SQL comment, so a column or table that is commented out is not
        // taken for a real one.
        const QString code = line.section(QStringLiteral("--"), 0, 0);
        if (const auto m = create.match(code); m.hasMatch()) {
            if (m.capturedLength(2) > 0) {
                // CREATE TABLE a LIKE b: the columns of b under a's name.
                const QString from = m.captured(2);
                // The loop appends to out, which could invalidate iterators over it, so it walks a
                // copy; the copy shares its data until the first append. The source table must
                // already have been read, or nothing is copied.
                const QList<SchemaTextColumn> known = out;
                for (const SchemaTextColumn &c : known)
                    if (c.table.compare(from, Qt::CaseInsensitive) == 0)
                        out.append({m.captured(1), c.column, c.type, c.limit});
                // This form has no column list, so the lines after it belong to no table.
                table.clear();
            } else {
                table = m.captured(1);
            }
            // The rest of the CREATE line is not searched; columns are read from the next line on.
            continue;
        }
        if (table.isEmpty())
            continue;
        // Only a ")" at the start of the line ends the table; the one in VARCHAR(20) does not.
        if (code.trimmed().startsWith(QLatin1Char(')'))) {
            table.clear();
            continue;
        }
        for (auto it = column.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            // The pattern ignores case but limitOfType does not.
            const QString type = m.captured(2).toUpper();
            if (const auto limit = limitOfType(type, m.captured(3)))
                out.append({table, m.captured(1),
                            m.captured(3).isEmpty() ? type : type + QLatin1Char('(') + m.captured(3) + u')', *limit});
        }
    }
    return out;
}

std::optional<ColumnLimit> findColumnLimit(Schema schema, QStringView table, QStringView column)
{
    const Catalogue &c = catalogue();
    // A view is resolved in the system schema and its answer is final, even when it is nullopt.
    // The recursion goes one level deep, because Schema::System does not enter this branch.
    if (schema == Schema::Work) {
        const auto view = c.views.constFind(table.toString().toLower());
        if (view != c.views.constEnd())
            return findColumnLimit(Schema::System, *view, column);
    }
    const auto it = c.byKey.constFind(keyOf(schema, table, column));
    if (it == c.byKey.constEnd())
        return std::nullopt;
    return *it;
}

ColumnLimit columnLimit(Schema schema, QStringView table, QStringView column)
{
    if (const auto limit = findColumnLimit(schema, table, column))
        return *limit;
    throw std::invalid_argument("no text column " + table.toString().toStdString() + "."
                                + column.toString().toStdString() + " in the schema");
}

QList<SchemaTextColumn> schemaTextColumns(Schema schema)
{
    return catalogue().columns[size_t(schema)];
}

std::optional<ColumnLimit> limitOfTableColumn(QStringView table, QStringView column)
{
    const Catalogue &c = catalogue();
    bool known = c.views.contains(table.toString().toLower());
    std::optional<ColumnLimit> found;
    for (Schema s : {Schema::System, Schema::Grants, Schema::Work}) {
        for (const SchemaTextColumn &col : c.columns[size_t(s)])
            known = known || col.table.compare(table, Qt::CaseInsensitive) == 0;
        if (const auto l = findColumnLimit(s, table, column)) {
            // Equal limits from two schemas are no conflict, as when a work view bears the name of
            // its system table. Different limits leave the column ambiguous, so the answer is none
            // rather than a guess.
            if (found && *found != *l)
                return std::nullopt;
            found = l;
        }
    }
    // A known table without this column must not borrow a limit from PLASTY, hence the test of
    // both flags.
    if (!found && !known)
        return findColumnLimit(Schema::Work, u"PLASTY", column);
    return found;
}

// Limits are equal only when unit and size both match: VARCHAR(255) and TINYTEXT give two entries,
// 255 characters and 255 bytes.
QList<ColumnLimit> limitsOfColumnName(QStringView column)
{
    QList<ColumnLimit> limits;
    for (const auto &list : catalogue().columns)
        for (const SchemaTextColumn &c : list)
            if (c.column.compare(column, Qt::CaseInsensitive) == 0 && !limits.contains(c.limit))
                limits.append(c.limit);
    return limits;
}

QString tooLongForBoxMessage(const QString &boxName, const ColumnLimit &limit)
{
    // The two-argument arg() fills both places in one pass, so a "%2" within the box name stays as
    // it is.
    QString text = QStringLiteral("Pole „%1“ pojme nejvýše %2").arg(boxName, limit.describe());
    // A byte limit needs the hint because the user counts letters: 255 bytes hold only 127 letters
    // like "č".
    if (limit.unit() == ColumnLimit::Unit::Bytes)
        text += QStringLiteral(" textu (písmeno s diakritikou zabírá 2 bajty)");
    return text + QStringLiteral(". Delší text nelze zapsat.");
}

} // namespace tv::db
