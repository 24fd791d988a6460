/*
 * Reads, saves and deletes single ArchObj rows by nom. The row from readOrder serves as the guard
 * of later saves: savePanel and saveText compare against it and update it only after a successful
 * save, so it keeps matching what the user was shown. The saves go through saveChecked, which
 * hands the rights check to the writing transaction. Deletion and the hand-over toggle use no
 * panel row; the toggle is guarded by the value readHandOver returned.
 */
#include "orders/archive/OrderStore.h"

#include "core/TextHelpers.h"
#include "orders/archive/PanelEdits.h"
#include "orders/archive/PanelSave.h"

namespace tv::orders {

std::optional<QVariantHash> readOrder(db::Connection &c, qint64 nom)
{
    if (nom <= 0)
        return std::nullopt;
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM `ArchObj` WHERE `nom` = ?"), {nom});
    if (rs.eof())
        return std::nullopt;
    QVariantHash row;
    // The lower-case names are a contract: saveText looks up its guards by column.toLower() and
    // writes back under lower-case keys.
    for (int i = 0; i < rs.fieldCount(); ++i)
        row.insert(rs.fieldInfo(i).name.toLower(), rs.value(i));
    return row;
}

QStringList vanishedOrderNumbers(db::Connection &c, const QStringList &keys)
{
    // An empty list would produce "IN ()", which MySQL rejects.
    if (keys.isEmpty())
        return {};
    // Trailing blanks do not count in the column's comparison; numbers stored
    // with leading blanks are one range of the index, read whole.
    QStringList marks;
    db::Params params;
    bool blank = false;
    // An empty key may stand for a NULL number, which IN never matches, so the query needs its own
    // term for it.
    for (const QString &key : keys) {
        if (key.isEmpty())
            blank = true;
        marks << QStringLiteral("?");
        params << key;
    }
    QString sql = QStringLiteral("SELECT `Cis_obj` FROM `ArchObj` WHERE `Cis_obj` IN (%1) OR `Cis_obj` LIKE ' %'")
                      .arg(marks.join(QLatin1Char(',')));
    if (blank)
        sql += QStringLiteral(" OR `Cis_obj` IS NULL");
    // Starts with all keys as vanished and strikes out each one a stored number matches. Rows
    // fetched only for their leading blank remove nothing unless their trimmed number is a key.
    QStringList gone = keys;
    db::Recordset rs = c.openRecordset(sql, params);
    for (; !rs.eof(); rs.moveNext()) {
        const QString stored = core::trimBlanks(rs.text(QStringLiteral("Cis_obj")));
        gone.removeIf([&](const QString &key) { return key.compare(stored, Qt::CaseInsensitive) == 0; });
    }
    return gone;
}

std::array<QString, 8> composedLines(const std::optional<int> &typ, const PanelValues &p)
{
    std::array<QString, 8> lines;
    if (typ && (*typ == 3 || *typ == 4)) {
        for (int i = 0; i < 5; ++i)
            lines[i] = core::subFieldItem(p.letterLines[i]) + QLatin1Char('#');
        for (int i = 5; i < 8; ++i)
            lines[i] = QStringLiteral("#");
        return lines;
    }
    // Goods "Papir" at unit price "12" give "Papir#12". A missing typ takes this form too.
    for (int i = 0; i < 8; ++i)
        lines[i] = core::subFieldItem(p.txtFields[kItemLines[i].goods]) + QLatin1Char('#')
                   + core::subFieldItem(p.txtFields[kItemLines[i].unitPrice]);
    return lines;
}

namespace {

// saveRowChanges with `check` first in its transaction; nothing to write
// needs no right.
db::RowSave saveChecked(db::Connection &c, qint64 nom, const db::RowChanges &changes, const core::WriteCheck &check)
{
    // An empty change set gets an empty check, so a user without the right is not refused when
    // nothing would be written.
    return db::saveRowChanges(c, {QStringLiteral("ArchObj"), QStringLiteral("nom"), nom}, changes,
                              changes.isEmpty() ? core::WriteCheck() : check);
}

db::RowSave savePanel(db::Connection &c, qint64 nom, QVariantHash &row, PanelValues &shown, const PanelValues &now,
                      SaveScope scope, const std::optional<QString> &editedHtml, const core::WriteCheck &check)
{
    if (nom <= 0)
        return db::RowSave::Gone;
    const db::RowChanges changes = panelChanges(row, shown, now, scope, editedHtml);
    const db::RowSave saved = saveChecked(c, nom, changes, check);
    // On Changed, Gone or an exception both row and shown keep their old values, so a repeated
    // save is still guarded by what was displayed.
    if (saved == db::RowSave::Saved)
        takeSaved(row, shown, now, scope, changes);
    return saved;
}

} // namespace

db::RowSave saveRecord(db::Connection &c, qint64 nom, QVariantHash &row, PanelValues &shown, const PanelValues &now,
                       const std::optional<QString> &editedHtml, const core::WriteCheck &check)
{
    return savePanel(c, nom, row, shown, now, SaveScope::Record, editedHtml, check);
}

db::RowSave saveStateColumns(db::Connection &c, qint64 nom, QVariantHash &row, PanelValues &shown,
                             const PanelValues &now, const core::WriteCheck &check)
{
    return savePanel(c, nom, row, shown, now, SaveScope::StateColumns, std::nullopt, check);
}

bool mayEditOrders(int loginType)
{
    // Negative types have no right; type 3 fails here but passes mayEditOrderState.
    return loginType >= 0 && loginType != 3 && loginType != 5;
}

bool mayEditOrderState(int loginType)
{
    return loginType >= 0 && loginType != 5;
}

core::WriteCheck archiveWriteCheck(const core::Actor &actor, bool stateColumnsOnly)
{
    // The chosen function is handed over as the rule to apply to the user's type when the check
    // runs.
    return core::rightsWriteCheck(actor, stateColumnsOnly ? mayEditOrderState : mayEditOrders);
}

db::RowSave saveText(db::Connection &c, qint64 nom, QVariantHash &row, const QString &marker, const QString &html,
                     const core::WriteCheck &check)
{
    if (nom <= 0)
        return db::RowSave::Gone;
    db::RowChanges changes;
    // Marker and body go into one change set with the displayed values as guards, so a conflict in
    // either stops both.
    for (const auto &[column, value] : {std::pair{QStringLiteral("Text"), marker},
                                        std::pair{QStringLiteral("file_html_text"), html}})
        changes.columns.push_back({column, row.value(column.toLower()), value});
    const db::RowSave saved = saveChecked(c, nom, changes, check);
    if (saved == db::RowSave::Saved) {
        row.insert(QStringLiteral("text"), marker);
        row.insert(QStringLiteral("file_html_text"), html);
    }
    return saved;
}

bool mayDeleteOrders(int userType)
{
    return userType == 2 || userType == 4 || userType == 6;
}

DeleteResult deleteOrder(db::Connection &c, qint64 nom, const core::Actor &actor)
{
    // Tests the type known from the login first, which spares a transaction; the stored type is
    // tested again below, as it may have changed since.
    if (!mayDeleteOrders(actor.type))
        return DeleteResult::Refused;
    if (nom <= 0)
        return DeleteResult::Gone;
    return db::inTransaction(c, [&] {
        // An empty text means the right still holds; otherwise the lambda returns before the
        // DELETE.
        if (!core::recheckRight(c, actor, mayDeleteOrders).isEmpty())
            return DeleteResult::Refused;
        // The number of affected rows tells a real deletion from a row that was already gone.
        return c.execute(QStringLiteral("DELETE FROM `ArchObj` WHERE `nom` = ?"), {nom}) > 0 ? DeleteResult::Deleted
                                                                                            : DeleteResult::Gone;
    });
}

std::optional<HandOver> readHandOver(db::Connection &c, qint64 nom)
{
    if (nom <= 0)
        return std::nullopt;
    db::Recordset rs =
        c.openRecordset(QStringLiteral("SELECT `coml`, `Cis_obj` FROM `ArchObj` WHERE `nom` = ?"), {nom});
    if (rs.eof())
        return std::nullopt;
    HandOver h;
    // The raw value is kept beside the int because NULL and 0 both give coml 0 but differ as a
    // guard.
    h.stored = rs.value(0);
    h.coml = h.stored.isNull() ? 0 : h.stored.toInt();
    h.cisObj = rs.text(QStringLiteral("Cis_obj"));
    return h;
}

QString handOverQuestion(const HandOver &h)
{
    // Uses the same test as writeHandOver, so the question matches the value that will be written.
    if (h.coml == 1)
        return QStringLiteral("Opravdu chcete zrušyt předání objednávky číslo: ") + h.cisObj +
               QStringLiteral("\r\n do Lékárny?");
    return QStringLiteral("Opravdu chcete objednávku číslo: ") + h.cisObj + QStringLiteral("\r\n předat do Lékárny?");
}

HandOverSave writeHandOver(db::Connection &c, qint64 nom, const HandOver &shown, const core::WriteCheck &check)
{
    HandOverSave out;
    // 1 becomes 0; 0, NULL and other values become 1. It is set even when the result is Gone or
    // Changed, so a caller must look at saved before showing it.
    out.coml = shown.coml == 1 ? 0 : 1;
    if (nom <= 0)
        return out;
    db::RowChanges change;
    // Guarded by stored rather than coml: an order read as NULL is compared with NULL, not with 0.
    change.columns.push_back({QStringLiteral("coml"), shown.stored, out.coml});
    out.saved = saveChecked(c, nom, change, check);
    return out;
}

} // namespace tv::orders
