/*
 * Creates, renames, finds and deletes whole stores. A store is a row in `typ`, with its display
 * name in `Typ` and its table's name in `File`, plus that table itself. CREATE, ALTER and DROP
 * TABLE commit by themselves in MySQL, so the two halves cannot share a transaction and the order
 * of steps protects them instead. Creation makes the table first and lists it last, dropping it
 * again if a later step fails; deletion takes the row out first and drops the table last.
 */
#include "store/StoreList.h"

#include "core/TextHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace tv::store {

namespace {

constexpr int kErTableExists = 1050;
// Seconds tried after `now` before creation gives up on finding a free name.
constexpr int kNameAttempts = 120;

// Reads the table list of the named database and compares in lower case, because servers differ in
// how they keep the case of table names.
bool hasTable(db::Connection &c, const QString &dbName, const QString &table)
{
    db::Recordset rs = c.openRecordset(QStringLiteral("SHOW TABLES FROM ") + db::checkTableName(dbName));
    const QString wanted = table.toLower();
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.value(0).toString().toLower() == wanted)
            return true;
    }
    return false;
}

// Looks in both places, since a row in `typ` can name a table that is gone and a table can exist
// without a row. Either one blocks the name.
bool nameTaken(db::Connection &c, const QString &table)
{
    const QVariant inList = c.scalar(QStringLiteral("SELECT COUNT(*) FROM typ WHERE LOWER(`File`) = LOWER(?)"),
                                     {table});
    const QVariant asTable = c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                                     "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(?)"),
                                      {table});
    return inList.toLongLong() > 0 || asTable.toLongLong() > 0;
}

// Used while another failure or refusal is already being reported; an exception from here would
// take its place.
void dropQuietly(db::Connection &c, const QString &ident)
{
    try {
        c.execute(QStringLiteral("DROP TABLE IF EXISTS ") + ident);
    } catch (const db::DbError &) {
        // The first failure is the one reported.
    }
}

} // namespace

// 12.12.2026 21:05:07 gives "Skl12122026210507". The name is exact to the second, so two stores
// created in the same second ask for the same one.
QString storeTableName(const QDateTime &moment)
{
    return QStringLiteral("Skl") + moment.toString(QStringLiteral("ddMMyyyyHHmmss"));
}

// Returns the new table's name only on success. Database errors do not leave this function: they
// become a refusal with the error's message after the common prefix.
CreatedStore createStore(const QString &connStr, const QString &typedName, const QDateTime &now)
{
    if (auto refusal = storeRightRefusal())
        return {Outcome::refused(*refusal), {}};
    const QString name = core::trimBlanks(typedName);
    // A blank name is refused with an empty message, so the caller gets ok == false and no text to
    // show.
    if (name.isEmpty())
        return {Outcome::refused({}), {}};

    const QString failed = QStringLiteral("Sklad nelze vytvořit: ");
    QString table;
    QString ident;
    try {
        if (auto refusal = storeRightRefusalNow(connStr))
            return {Outcome::refused(*refusal), {}};
        db::Connection c(connStr);
        // Each round moves the moment on by one second: if ...210507 is taken, ...210508 is tried
        // next. An empty `table` means that nothing has been created yet.
        for (int i = 0; i < kNameAttempts && table.isEmpty(); ++i) {
            const QString candidate = storeTableName(now.addSecs(i));
            if (nameTaken(c, candidate))
                continue;
            const QString candidateIdent = storeTableIdent(candidate);
            try {
                // The columns of PLASTY without its rows: nothing to empty afterwards.
                c.execute(QStringLiteral("CREATE TABLE ") + candidateIdent
                          + QStringLiteral("  AS SELECT * FROM PLASTY WHERE FALSE"));
            } catch (const db::DbError &e) {
                // Another PC can create the table between nameTaken and this statement; the
                // server's error then counts as a taken name and the next second is tried.
                if (e.nativeError() == kErTableExists)
                    continue; // made by someone else meanwhile
                throw;
            }
            // Set only after CREATE TABLE succeeded, so the clean-up below drops a table made by
            // this call and not someone else's.
            table = candidate;
            ident = candidateIdent;
        }
        if (table.isEmpty())
            return {Outcome::refused(failed + QStringLiteral("není volný název tabulky.")), {}};
        try {
            // CREATE TABLE AS SELECT copies columns but neither keys nor AUTO_INCREMENT. `nom` is
            // therefore dropped and added again as a numbered primary key, on which addItem relies
            // for the key of a new row.
            c.execute(QStringLiteral("ALTER TABLE ") + ident + QStringLiteral(" DROP `nom`"));
            c.execute(QStringLiteral("ALTER TABLE ") + ident
                      + QStringLiteral(" ADD `nom` INT( 11 ) UNSIGNED NOT NULL AUTO_INCREMENT AFTER `TypBal2` ,"
                                       " ADD PRIMARY KEY ( `nom` )"));
            // The list names the new store only while the right still holds.
            const std::optional<QString> refusal = db::inTransaction(c, [&]() -> std::optional<QString> {
                if (auto refused = storeRightRefusal(c))
                    return refused;
                c.execute(QStringLiteral("INSERT INTO typ (`Typ`, `File`) VALUES (?, ?)"), {name, table});
                return std::nullopt;
            });
            // A refusal comes back as a value, not an exception, so the catch below does not see
            // it and the table has to be dropped here as well.
            if (refusal) {
                dropQuietly(c, ident);
                return {Outcome::refused(*refusal), {}};
            }
        } catch (const db::DbError &e) {
            dropQuietly(c, ident);
            return {Outcome::refused(failed + e.message()), {}};
        }
    } catch (const db::DbError &e) {
        return {Outcome::refused(failed + e.message()), {}};
    }
    return {Outcome::done(), table};
}

// Changes the display name alone; the table keeps its name, so its items are untouched. No row for
// `table` still counts as done.
Outcome renameStore(const QString &connStr, const QString &table, const QString &newName)
{
    if (auto refusal = storeRightRefusal())
        return Outcome::refused(*refusal);
    const QString name = core::trimBlanks(newName);
    if (name.isEmpty())
        return Outcome::refused({});
    db::Connection c(connStr);
    return db::inTransaction(c, [&] {
        if (auto refusal = storeRightRefusal(c))
            return Outcome::refused(*refusal);
        c.execute(QStringLiteral("UPDATE typ SET `Typ` = ? WHERE `File` = ?"), {name, core::trimBlanks(table)});
        return Outcome::done();
    });
}

bool isStoreTable(const QString &connStr, const QString &table)
{
    if (!db::isValidTableName(table) || table.compare(QLatin1String("PLASTY"), Qt::CaseInsensitive) == 0)
        return false;
    db::Connection c(connStr);
    // The parameters must follow the marks in the statement: the table name first, then the column
    // names.
    db::Params params{table};
    for (const QString &column : storeColumns())
        params << column;
    const QVariant n = c.scalar(QStringLiteral("SELECT COUNT(DISTINCT COLUMN_NAME) FROM information_schema.COLUMNS "
                                               "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(?) "
                                               "AND COLUMN_NAME IN (")
                                    + placeholders(storeColumns().size()) + QLatin1Char(')'),
                                params);
    // A table with 22 of the 23 columns is no store table; additional columns do not matter. A
    // missing table counts 0 and gives false.
    return n.toLongLong() == storeColumns().size();
}

// `typId` picks the row and `table` picks the table, with no check that they belong together, so
// the caller has to pass both from the same row.
Outcome deleteStore(const QString &connStr, qint64 typId, const QString &table)
{
    if (auto refusal = storeRightRefusal())
        return Outcome::refused(*refusal);
    const QString file = core::trimBlanks(table);
    // Decided before anything is deleted. If the table does not have the columns of a store, the
    // row still goes but the table stays.
    const bool dropTable = isStoreTable(connStr, file);
    db::Connection c(connStr);
    // The list loses the store first, while the right is read in the same
    // transaction; the table goes after (DROP TABLE commits by itself).
    const Outcome listed = db::inTransaction(c, [&] {
        if (auto refusal = storeRightRefusal(c))
            return Outcome::refused(*refusal);
        c.execute(QStringLiteral("DELETE FROM typ WHERE `id` = ?"), {typId});
        return Outcome::done();
    });
    // A refused user leaves both row and table as they were.
    if (!listed.ok)
        return listed;
    if (dropTable)
        c.execute(QStringLiteral("DROP TABLE IF EXISTS ") + storeTableIdent(file));
    return Outcome::done();
}

bool storeTableExists(const QString &connStr, const QString &dbName, const QString &table)
{
    db::Connection c(connStr);
    return hasTable(c, dbName, core::trimBlanks(table));
}

// Takes the store off the list by its table name and leaves any table alone, unlike deleteStore,
// which goes by `id` and may drop the table.
Outcome removeStoreRow(const QString &connStr, const QString &table)
{
    if (auto refusal = storeRightRefusal())
        return Outcome::refused(*refusal);
    db::Connection c(connStr);
    return db::inTransaction(c, [&] {
        if (auto refusal = storeRightRefusal(c))
            return Outcome::refused(*refusal);
        // By the unique key (its collation ignores case): that row's lock only.
        c.execute(QStringLiteral("DELETE FROM typ WHERE `File` = ?"), {core::trimBlanks(table)});
        return Outcome::done();
    });
}

} // namespace tv::store
