/*
 * Reads and changes the rows behind a form and finds the values its linked fields show. On
 * reading, a row becomes a clsField through readFieldParam, and linkedValue may then replace its
 * caption. The writes share one order: connection, transaction, requireStudioRight, statements,
 * commit. Where a row must exist, it is looked up and locked first, so the early returns come
 * before anything is written.
 */
#include "protocols/FormStore.h"

#include "core/TextHelpers.h"
#include "core/commands/UserRights.h"
#include "documents/ProtocolServices.h"
#include "platform/db/Connection.h"
#include "protocols/PatientProtocols.h"

namespace tv::protocols {

// Called as the first step inside each write's transaction, on the connection that does the write.
// It returns nothing to test, so callers simply go on once it comes back.
void requireStudioRight(db::Connection &conn)
{
    core::requireRight(conn, core::loggedInActor(), protocolAdminAllowed);
}

namespace {

// Works on the caller's connection, so loadFields can resolve many links without opening one for
// each field.
QString linkedValue(db::Connection &conn, const QString &column, const LinkContext &ctx)
{
    const QString name = column.trimmed().toUpper();
    // A protocol not yet saved has no archiv key, so its number comes from the context without a
    // query. DATUMTVOR has no such shortcut: with idProt 0 it looks for key 0, and no row gives
    // "".
    if (name == QLatin1String("CISLOPROT") && ctx.idProt == 0)
        return core::recordItem(ctx.nazDoc);
    if (name == QLatin1String("CISLOPROT") || name == QLatin1String("DATUMTVOR")) {
        db::Recordset rs = conn.openRecordset(
            QStringLiteral("SELECT `cislo_prot`, `date_create` FROM archiv WHERE `key` = ?"), {ctx.idProt});
        if (rs.eof())
            return {};
        return core::recordItem(rs.text(name == QLatin1String("CISLOPROT") ? QStringLiteral("cislo_prot")
                                                                       : QStringLiteral("date_create")));
    }
    // The column name comes from the form's data: looked up among the row's
    // columns, never put into the statement.
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT * FROM pacients WHERE `id` = ? ORDER BY `prijmeni`"), {ctx.idPac});
    if (rs.eof() || rs.fieldIndex(column.trimmed()) < 0)
        return {};
    return core::recordItem(rs.text(column.trimmed()));
}

} // namespace

QString linkedValue(const QString &connectionString, const QString &column, const LinkContext &ctx)
{
    db::Connection conn(connectionString);
    return linkedValue(conn, column, ctx);
}

clsDocument loadFields(const QString &connectionString, qint64 idForm, const LinkContext &ctx)
{
    db::Connection conn(connectionString);
    // Fields with an empty order box share razeni 999; the key as second sort item keeps them in a
    // fixed order.
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT * FROM formulars WHERE `document` = ? ORDER BY `razeni` ASC, `key` ASC"), {idForm});
    clsDocument doc;
    for (; !rs.eof(); rs.moveNext()) {
        clsField f;
        f.Typ = rs.value(QStringLiteral("type_field")).toInt();
        f.Key = rs.value(QStringLiteral("key")).toLongLong();
        f.ID = rs.value(QStringLiteral("id")).toLongLong();
        f.TabIndex = rs.value(QStringLiteral("razeni")).toInt();
        f.MDB = rs.text(QStringLiteral("pac_field"));
        // Must run before the link is resolved: it sets Caption from the parameter string, and the
        // linked value then overwrites it. In the reverse order the stored caption would win.
        // Design mode (1) keeps the stored caption.
        readFieldParam(rs.text(QStringLiteral("param_field")), f);
        if (!f.MDB.trimmed().isEmpty() && ctx.mode != 1)
            f.Caption = linkedValue(conn, f.MDB, ctx);
        doc.Add(f);
    }
    return doc;
}

std::optional<QStringList> readFormParam(const QString &connectionString, qint64 idForm)
{
    db::Connection conn(connectionString);
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `form_param` FROM documents WHERE `id` = ? ORDER BY `key` LIMIT 1"), {idForm});
    if (rs.eof())
        return std::nullopt;
    const QString text = rs.text(QStringLiteral("form_param"));
    // Splitting an empty text would give a list with one empty item, so the empty column is
    // handled apart.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('~'));
}

bool storeFormParam(const QString &connectionString, qint64 idForm, const QString &formParam)
{
    db::Connection conn(connectionString);
    // Declared before the transaction and so destroyed after it: the short lock wait covers the
    // whole transaction.
    const db::ScopedLockWait lockWait(conn, db::kShortLockWait);
    db::Transaction t(conn);
    requireStudioRight(conn);
    // Picks the lowest key of this id, the same row readFormParam reads, and locks it until the
    // transaction ends. The update then goes by key, so another row with the same id would stay
    // unchanged.
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `key` FROM documents WHERE `id` = ? ORDER BY `key` LIMIT 1 FOR UPDATE"), {idForm});
    if (rs.eof())
        return false;
    conn.execute(QStringLiteral("UPDATE documents SET `form_param` = ? WHERE `key` = ?"),
                 {formParam, rs.value(QStringLiteral("key"))});
    t.commit();
    return true;
}

qint64 addField(const QString &connectionString, qint64 idForm, int type, const QString &typeName,
                PanelValues defaults)
{
    db::Connection conn(connectionString);
    const db::ScopedLockWait lockWait(conn, db::kShortLockWait);
    db::Transaction t(conn);
    requireStudioRight(conn);
    // The row must exist before its key is known, and both the id and the caption are made from
    // that key. The insert is therefore only a first half; the update below completes it in the
    // same transaction, replacing the 999 too.
    conn.execute(QStringLiteral("INSERT INTO formulars (`document`, `razeni`) VALUES (?, 999)"), {idForm});
    const qint64 key = conn.lastInsertId();
    // Replaces whatever caption the caller passed in the defaults.
    defaults.caption = documents::ZeroPaddedText(key) + QLatin1Char(' ') + typeName;
    conn.execute(QStringLiteral("UPDATE formulars SET `id` = ?, `type_field` = ?, `param_field` = ?, `razeni` = ?, "
                                "`pac_field` = '' WHERE `key` = ?"),
                 {key, type, fieldParamText(defaults), razeniOf(defaults.order), key});
    t.commit();
    return key;
}

// The values must have passed checkPanelValues, because they are written here as they come.
bool updateField(const QString &connectionString, qint64 idForm, qint64 key, int type, const PanelValues &values,
                 const QString &pacField)
{
    db::Connection conn(connectionString);
    const db::ScopedLockWait lockWait(conn, db::kShortLockWait);
    db::Transaction t(conn);
    requireStudioRight(conn);
    // The lookup decides whether the row is there. The update's row count would not do: MySQL by
    // default counts only changed rows, so saving unchanged values would look like a missing row.
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `key` FROM formulars WHERE `document` = ? AND `key` = ? FOR UPDATE"), {idForm, key});
    if (rs.eof())
        return false;
    conn.execute(QStringLiteral("UPDATE formulars SET `type_field` = ?, `param_field` = ?, `razeni` = ?, `id` = ?, "
                                "`pac_field` = ? WHERE `key` = ?"),
                 {type, fieldParamText(values), razeniOf(values.order), key, pacField, key});
    t.commit();
    return true;
}

bool deleteField(const QString &connectionString, qint64 idForm, qint64 key)
{
    db::Connection conn(connectionString);
    return db::inTransaction(conn, [&] {
        // The right is checked inside the transaction here too. The row count is enough for the
        // result, as a delete counts the rows it removes; a key belonging to another form matches
        // nothing and gives false.
        requireStudioRight(conn);
        return conn.execute(QStringLiteral("DELETE FROM formulars WHERE `document` = ? AND `key` = ?"), {idForm, key})
               > 0;
    });
}

namespace {

// The statement must return a column called "name" beside idColumn; it takes no parameters, and
// both callers pass fixed text.
QList<ListEntry> entries(const QString &connectionString, const QString &sql, const QString &idColumn)
{
    db::Connection conn(connectionString);
    db::Recordset rs = conn.openRecordset(sql);
    QList<ListEntry> list;
    for (; !rs.eof(); rs.moveNext())
        list.append({rs.value(idColumn).toInt(), rs.text(QStringLiteral("name"))});
    return list;
}

} // namespace

QList<ListEntry> fieldTypes(const QString &connectionString)
{
    return entries(connectionString, QStringLiteral("SELECT `type`, `name` FROM typefields ORDER BY `type`"),
                   QStringLiteral("type"));
}

QList<ListEntry> valueLists(const QString &connectionString)
{
    return entries(connectionString, QStringLiteral("SELECT `id`, `name` FROM lists ORDER BY `id`"),
                   QStringLiteral("id"));
}

QStringList patientColumns(const QString &connectionString)
{
    // The empty entry stands for a field without a link: addField stores '' and loadFields skips
    // such a field.
    QStringList columns{QString(), QStringLiteral("DATUMTVOR"), QStringLiteral("CISLOPROT")};
    db::Connection conn(connectionString);
    // Asking the schema makes a column added to pacients appear without a change here. DATABASE()
    // keeps out tables of the same name in other schemas.
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `COLUMN_NAME` AS name FROM information_schema.COLUMNS "
                       "WHERE `TABLE_SCHEMA` = DATABASE() AND `TABLE_NAME` = 'pacients' ORDER BY `ORDINAL_POSITION`"));
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("name")).toUpper();
        if (name != QLatin1String("DATAPACIENT") && name != QLatin1String("KEY") && name != QLatin1String("ID"))
            columns << name;
    }
    return columns;
}

} // namespace tv::protocols
