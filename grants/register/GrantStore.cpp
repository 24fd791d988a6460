// Statements of the budget plan register on GrantyPlan and its dependants.
#include "grants/register/GrantStore.h"

#include "budgets/DeleteGrantActiv.h"
#include "core/GrantFilter.h"
#include "core/PlanLocks.h"
#include "grants/register/DocumentRules.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowChanges.h"
#include "platform/db/RowStream.h"
#include "platform/db/WritesByKey.h"

namespace tv::grants {

using tv::db::Connection;

namespace {

// The right of every change, read again from the user's row.
void requireGrantRight(Connection &conn, const tv::core::Actor &actor)
{
    // Refuses by throwing, so the caller's remaining statements do not run. It belongs inside the
    // transaction, ahead of the first write.
    tv::core::requireRight(conn, actor, userTypeEditsGrants);
}

// A grant's documents (`_grant` the grant between blanks) locked through
// their index, that grant's key range only (see core::GrantKeyCondition).
QList<qint64> lockDocuments(Connection &conn, const QString &grant)
{
    const tv::core::SqlCondition key =
        tv::core::GrantKeyCondition(grant, QStringLiteral("documents"), QStringLiteral("_grant"));
    QList<qint64> ids;
    // FOR UPDATE holds the row locks until the surrounding transaction ends, so this must be
    // called inside one. The fixed order makes callers lock a grant's documents in the same
    // sequence.
    tv::db::RowStream rs(conn,
                         QStringLiteral("SELECT `id_grant` FROM `documents` FORCE INDEX (`ix_grant`) WHERE ") + key.sql
                             + QStringLiteral(" ORDER BY `_grant`, `id_grant` FOR UPDATE"),
                         key.params());
    // The keys are collected in full before the caller writes, so no result is still being read on
    // the connection by then.
    while (rs.next())
        ids.append(rs.value(0).toLongLong());
    return ids;
}

// SQLSTATE class 23: a unique key refused the row.
bool isDuplicateKey(const tv::db::DbError &e)
{
    // SQLSTATE "23000" matches, for example. The test of the kind keeps a rights refusal, which is
    // of kind Value, from being reported as a duplicate.
    return e.kind() == tv::db::DbError::Kind::Driver && e.sqlState().startsWith(QLatin1String("23"));
}

GrantRow rowFrom(const tv::db::Recordset &rs)
{
    // Keeps NULL as a null QString, apart from "", because saveGrant passes these texts on as the
    // guard values of the row.
    auto text = [&](const char *field) {
        const QVariant v = rs.value(QString::fromLatin1(field));
        return v.isNull() ? QString() : v.toString();
    };
    GrantRow r;
    r.id = rs.value(QStringLiteral("id")).toLongLong();
    r.grant = text("_grant");
    r.castka1 = text("Castka1");
    r.poskytnute = text("Poskytnute");
    r.cislo = text("cislo");
    r.stredisko = text("stredisko");
    r.agentura = text("agentura");
    r.zahajeni = text("zahajeni");
    r.ukonceni = text("ukonceni");
    r.castka2 = text("Castka2");
    r.archiv = text("archiv");
    return r;
}

} // namespace

QList<GrantRow> readGrantRows(Connection &conn, const GrantQuery &query)
{
    tv::db::Recordset rs;
    if (query.mode == RegisterMode::SingleGrant) {
        rs = conn.openRecordset(
            QStringLiteral("SELECT * FROM `GrantyPlan` WHERE `_grant` = ? ORDER BY `id`"),
            {query.grantActiv});
    } else {
        // The whole table is read and the user's filter is then set on the recordset. The full
        // register ignores the user's filter.
        rs = conn.openRecordset(QStringLiteral("SELECT * FROM `GrantyPlan` ORDER BY `id`"));
        if (query.mode == RegisterMode::ArchiveView && query.userFilter != QLatin1String("0"))
            rs.setFilter(tv::core::GrantLikeFilter(query.userFilter));
    }
    QList<GrantRow> rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows.append(rowFrom(rs));
    return rows;
}

GrantRow readGrantRow(Connection &conn, const QString &number)
{
    tv::db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT * FROM `GrantyPlan` WHERE `_grant` = ? ORDER BY `id` LIMIT 1"), {number.trimmed()});
    rs.moveFirst();
    // With no such grant the result is an empty row with id 0, which GrantRegister::save takes as
    // not found.
    return rs.eof() ? GrantRow{} : rowFrom(rs);
}

bool grantNumberTaken(Connection &conn, const QString &number, qint64 exceptId)
{
    // The row exceptId is left out of the count, so a grant being renumbered does not collide with
    // itself.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `GrantyPlan` WHERE `_grant` = ? AND `id` <> ?"),
                       {number.trimmed(), exceptId})
               .toLongLong()
        > 0;
}

GrantChange insertGrant(Connection &conn, const tv::core::Actor &actor, const QString &number)
{
    const QString g = number.trimmed();
    try {
        return tv::db::inTransaction(conn, [&] {
            requireGrantRight(conn, actor);
            // Answers the usual duplicate without a failed insert. Two PCs can both pass this
            // check; the unique key then refuses the second insert, and the handler below turns
            // that into Duplicate.
            if (grantNumberTaken(conn, g))
                return GrantChange::Duplicate;
            // Text columns start as one blank, the same value withDefaults gives an empty box.
            // Since isEnded trims, the blank end date leaves the new grant not ended, and archiv
            // '0' leaves it not archived.
            conn.execute(QStringLiteral(
                             "INSERT INTO `GrantyPlan` (`_grant`, `Poskytnute`, `Castka1`, `Castka2`, "
                             "`Castka3`, `zahajeni`, `ukonceni`, `cislo`, `stredisko`, `agentura`, `archiv`) "
                             "VALUES (?, '0,00', '0,00', ' ', '0,00', ' ', ' ', ' ', ' ', ' ', '0')"),
                         {g});
            return GrantChange::Done;
        });
    } catch (const tv::db::DbError &e) {
        if (isDuplicateKey(e)) // inserted by someone else meanwhile
            return GrantChange::Duplicate;
        throw;
    }
}

GrantChange renumberGrant(Connection &conn, const tv::core::Actor &actor, const QString &oldNumber,
                          const QString &newNumber)
{
    // The same key form is used for the plan row, the documents and the account groups, so all
    // three are found and rewritten alike.
    const QString oldKey = documentKey(oldNumber);
    const QString newKey = documentKey(newNumber);
    try {
        // The grant's rows only, no gap beside them (the IN lists of its keys).
        const tv::db::ReadCommitted level(conn);
        // Begins after `level` is set and ends before it goes out of scope, because an isolation
        // level applies to transactions started after it.
        return tv::db::inTransaction(conn, [&] {
            requireGrantRight(conn, actor);
            // The row locked as it stands now, and written only while it
            // still has the number read: a renumbering by another PC
            // meanwhile leaves nothing to move here.
            const QList<tv::core::LockedPlan> plan = tv::core::lockPlans(conn, tv::core::PlanSelection::one(oldKey));
            if (plan.isEmpty())
                return GrantChange::NotFound;
            // From here the row is addressed by its id, which the renumbering does not change.
            const qint64 id = plan.first().id;
            if (grantNumberTaken(conn, newKey, id))
                return GrantChange::Duplicate;
            conn.execute(QStringLiteral("UPDATE `GrantyPlan` SET `_grant` = ? WHERE `id` = ? AND `_grant` = ?"),
                         {newKey, id, oldKey});
            // Documents refer to the grant by its number, not its id, so they must move in the
            // same transaction or they would be left under the old number. The rows are looked up
            // by the old key before the update rewrites it.
            tv::db::runOnKeys(conn, QStringLiteral("UPDATE `documents` SET `_grant` = ?"), {newKey},
                              lockDocuments(conn, oldKey), QStringLiteral("id_grant"));
            // The account group rows carry the number as well. A failure here also undoes the plan
            // row and the documents.
            tv::db::runOnKeys(conn, QStringLiteral("UPDATE `SkupUctuGrant` SET `Grant` = ?"), {newKey},
                                  tv::budgets::lockGrantGroupRows(conn, oldKey));
            return GrantChange::Done;
        });
    } catch (const tv::db::DbError &e) {
        // Another PC can take the new number between the count above and the update; the unique
        // key then refuses it.
        if (isDuplicateKey(e))
            return GrantChange::Duplicate;
        throw;
    }
}

GrantValues withDefaults(GrantValues v)
{
    // Replaces null and "" alike, but leaves a text of blanks as typed. An empty amount becomes
    // "0,00", an empty project number " ".
    auto orDefault = [](QString &s, const char *def) {
        if (s.isEmpty())
            s = QString::fromLatin1(def);
    };
    orDefault(v.poskytnute, "0,00");
    orDefault(v.castka2, " ");
    orDefault(v.castka1, "0,00");
    orDefault(v.zahajeni, " ");
    orDefault(v.ukonceni, " ");
    orDefault(v.cislo, " ");
    orDefault(v.stredisko, " ");
    orDefault(v.agentura, " ");
    return v;
}

GrantChange saveGrant(Connection &conn, const tv::core::Actor &actor, const GrantRow &shown,
                      const GrantValues &values)
{
    const GrantValues v = withDefaults(values);
    // The values as the boxes showed them, by the same defaults.
    GrantValues was;
    was.poskytnute = shown.poskytnute;
    was.castka2 = shown.castka2;
    was.castka1 = shown.castka1;
    was.zahajeni = shown.zahajeni;
    was.ukonceni = shown.ukonceni;
    was.cislo = shown.cislo;
    was.stredisko = shown.stredisko;
    was.agentura = shown.agentura;
    // Defaults on both sides keep an untouched box from counting as a change: a NULL cislo shown
    // as an empty box gives " " in both v and was, so the column is not written and stays NULL.
    was = withDefaults(was);
    // The boxes the user changed, each guarded by the row's value as read.
    tv::db::RowChanges changes;
    // Ties each column to its box and its stored field. A further text field needs an entry here,
    // its line in `was` and a default in withDefaults. The grant number is absent, as
    // renumberGrant changes it.
    const struct {
        const char *column;
        QString GrantValues::*box;
        QString GrantRow::*stored;
    } boxes[] = {{"Poskytnute", &GrantValues::poskytnute, &GrantRow::poskytnute},
                 {"Castka2", &GrantValues::castka2, &GrantRow::castka2},
                 {"Castka1", &GrantValues::castka1, &GrantRow::castka1},
                 {"zahajeni", &GrantValues::zahajeni, &GrantRow::zahajeni},
                 {"ukonceni", &GrantValues::ukonceni, &GrantRow::ukonceni},
                 {"cislo", &GrantValues::cislo, &GrantRow::cislo},
                 {"stredisko", &GrantValues::stredisko, &GrantRow::stredisko},
                 {"agentura", &GrantValues::agentura, &GrantRow::agentura}};
    // Compares the defaulted texts but guards with the raw stored one: for a NULL cislo changed to
    // "A1", the expected old value is the null QString, not " ".
    for (const auto &b : boxes)
        if (v.*b.box != was.*b.box)
            changes.columns.push_back({QLatin1String(b.column), shown.*b.stored, v.*b.box, tv::db::Shown::Text});
    // Compared as yes or no, so a stored archiv of NULL or "0" with the box unticked is left
    // unwritten.
    if (v.archiv != isArchived(shown))
        changes.columns.push_back({QStringLiteral("archiv"), shown.archiv,
                                   v.archiv ? QStringLiteral("1") : QStringLiteral("0"), tv::db::Shown::Text});
    // The row is found by id, so a renumbering meanwhile does not hide it. The rights check is
    // handed over because saveRowChanges does the writing.
    const tv::db::RowSave saved =
        tv::db::saveRowChanges(conn, {QStringLiteral("GrantyPlan"), QStringLiteral("id"), shown.id}, changes,
                               [&](tv::db::Connection &c) { requireGrantRight(c, actor); });
    switch (saved) {
    case tv::db::RowSave::Gone:
        return GrantChange::NotFound;
    case tv::db::RowSave::Changed:
        return GrantChange::Changed;
    case tv::db::RowSave::Saved:
        break;
    }
    return GrantChange::Done;
}

GrantChange deleteGrant(Connection &conn, const tv::core::Actor &actor, const QString &number)
{
    const QString key = documentKey(number);
    // The grant's rows only, no gap beside them (the IN lists of its keys).
    const tv::db::ReadCommitted level(conn);
    return tv::db::inTransaction(conn, [&] {
        requireGrantRight(conn, actor);
        // The plan row goes first: when no row has this number, the function returns before it
        // touches any dependants.
        if (conn.execute(QStringLiteral("DELETE FROM `GrantyPlan` WHERE `_grant` = ?"), {key}) == 0)
            return GrantChange::NotFound;
        // Runs inside this transaction, so the grant and what depends on it are deleted together
        // or not at all.
        tv::budgets::DeleteGrantActiv(conn, key);
        // The statement has no placeholder of its own, hence the empty values; runOnKeys adds the
        // condition on id_grant from the locked keys.
        tv::db::runOnKeys(conn, QStringLiteral("DELETE FROM `documents`"), {}, lockDocuments(conn, key),
                          QStringLiteral("id_grant"));
        return GrantChange::Done;
    });
}

// Trims the column, so a record stored as " 123 " counts for grant 123. This is a plain read that
// locks nothing, so the number can be out of date by the time a later command runs.
int countDocuments(Connection &conn, const QString &grantNumber)
{
    return int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `documents` WHERE TRIM(`_grant`) = ?"),
                           {documentKey(grantNumber)})
                   .toLongLong());
}

} // namespace tv::grants
