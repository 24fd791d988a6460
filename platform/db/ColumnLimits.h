// How much text each text column of the three databases holds, read from
// the schema files of db/schema/ (built into the program) and counted as the
// server counts: CHAR(n) and VARCHAR(n) hold n characters (utf8mb4: code
// points, not bytes), TINYTEXT 255, TEXT 65 535, MEDIUMTEXT 16 777 215 and
// LONGTEXT 4 294 967 295 bytes of UTF-8. A box that writes a column takes at
// most what it holds; the messages name the box and the limit in Czech.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tv::db {

// The databases the schema files create.
enum class Schema {
    System, // tarvido_sys.sql
    Grants, // tarvido_granty.sql
    Work,   // workdb.sql, with the system tables that workdb_protocols.sql shows as views
};

class ColumnLimit
{
public:
    enum class Unit { Characters, Bytes };

    constexpr ColumnLimit() = default;
    constexpr ColumnLimit(Unit unit, qint64 size) : unit_(unit), size_(size) {}
    static constexpr ColumnLimit characters(qint64 n) { return {Unit::Characters, n}; }
    static constexpr ColumnLimit bytes(qint64 n) { return {Unit::Bytes, n}; }

    Unit unit() const { return unit_; }
    qint64 size() const { return size_; }

    // The text's length as the column counts it.
    qint64 measure(QStringView text) const;
    bool fits(QStringView text) const { return measure(text) <= size_; }
    // The room that stays when `used` of it is taken (the other items and
    // separators of a packed record); never below 0.
    ColumnLimit less(qint64 used) const;
    // "255 znaků", "65 535 bajtů".
    QString describe() const;

    friend bool operator==(const ColumnLimit &, const ColumnLimit &) = default;

private:
    Unit unit_ = Unit::Characters;
    qint64 size_ = 0;
};

// The limit of `column` of `table` (names without regard to case; a store
// table has the columns of PLASTY). Throws std::invalid_argument when the
// schema holds no such text column, so that a misspelt name shows at once.
ColumnLimit columnLimit(Schema schema, QStringView table, QStringView column);
// The same, nullopt when there is no such text column.
std::optional<ColumnLimit> findColumnLimit(Schema schema, QStringView table, QStringView column);

// One text column as the schema files declare it.
struct SchemaTextColumn {
    QString table;
    QString column;
    QString type; // as declared, upper case: "VARCHAR(255)", "MEDIUMTEXT"
    ColumnLimit limit;
};
// Every text column of the tables a schema file creates (views not included).
QList<SchemaTextColumn> schemaTextColumns(Schema schema);
// The limit of a column known by its table alone, as the layer knows a
// statement's or a recordset field's table: the one schema that has it (no
// two schemas share a table and a text column of one name), or for a table
// no schema file creates, the store table's (PLASTY). nullopt when none.
std::optional<ColumnLimit> limitOfTableColumn(QStringView table, QStringView column);
// The column limits of every table named `column` in any schema, without
// repeats: one entry when the name means one limit everywhere.
QList<ColumnLimit> limitsOfColumnName(QStringView column);

// Parses schema text (CREATE TABLE statements as db/schema/ writes them) into
// its text columns; for tests of the reading itself.
QList<SchemaTextColumn> parseSchemaTextColumns(const QString &sql);

// The Czech message of a box that cannot take a longer text, e.g.
// Pole „Název zboží“ pojme nejvýše 255 znaků.
QString tooLongForBoxMessage(const QString &boxName, const ColumnLimit &limit);

} // namespace tv::db
