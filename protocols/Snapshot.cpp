/*
 * Turns the shown values of a form's controls into parallel text lists and writes them to archiv,
 * as a new row or over a stored one. buildSnapshot comes first and works only in memory; its lists
 * then go to saveSnapshot, which checks the user's right and writes in the same transaction. An
 * expected refusal comes back as text in SaveOutcome, while a database failure is thrown.
 * storedPatient reads back the patient a row belongs to.
 */
#include "protocols/Snapshot.h"

#include "core/TextHelpers.h"
#include "platform/db/Connection.h"
#include "core/commands/UserRights.h"
#include "platform/db/RowChanges.h"
#include "protocols/FormStore.h"
#include "protocols/PatientProtocols.h"

namespace tv::protocols {

SnapshotLists buildSnapshot(const QList<ControlValue> &controls, clsDocument &document)
{
    SnapshotLists l;
    const QChar t(QLatin1Char('~'));
    for (const ControlValue &c : controls) {
        clsField *f = document.findKey(c.key);
        if (!f)
            continue;
        f->Data = core::recordItem(c.value);
        // Every item ends with "~", the last one too: values A and B give "A~B~", and a split on
        // "~" yields one empty item more than there are fields. The lists must grow together in
        // this loop, since item n of each one describes the same field.
        l.data += f->Data + t;
        l.keys += QString::number(c.key) + t;
        l.positions += numberText(f->Top) + t + numberText(f->Left) + t + numberText(f->Height) + t + numberText(f->Width) + QStringLiteral("\r\n");
        l.types += QString::number(f->Typ) + t;
        l.fonts += numberText(f->Font) + t;
        l.bolds += (f->Bold ? QStringLiteral("1") : QStringLiteral("0")) + t;
        l.kursivs += (f->Kursiv ? QStringLiteral("1") : QStringLiteral("0")) + t;
        l.colors += QString::number(f->color) + t;
    }
    return l;
}

SaveOutcome saveSnapshot(const QString &connectionString, const SaveRequest &r, const SnapshotLists &l,
                         const QDateTime &now)
{
    const QString date = now.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    db::Connection conn(connectionString);
    // The user's right, read again in the writing transaction.
    const auto refusal = [&conn] { return core::recheckRight(conn, core::loggedInActor(), registerWriteAllowed); };
    if (r.mode != 2) {
        if (r.idPac <= 0)
            return {0, QStringLiteral("Protokol nelze uložit: není vybrán pacient.")};
        return db::inTransaction(conn, [&]() -> SaveOutcome {
            if (const QString refused = refusal(); !refused.isEmpty())
                return {0, refused};
            conn.execute(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `date_create`, "
                                        "`data_fields`, `key_fields`, `pozice_fields`, `type_fields`, `font_fields`, "
                                        "`bold_fields`, `kursiv_fields`, `color_fields`) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {r.idForm, r.idPac, r.nazDoc, date, l.data, l.keys, l.positions, l.types, l.fonts, l.bolds,
                          l.kursivs, l.colors});
            return {conn.lastInsertId(), {}};
        });
    }
    // Declared before the transaction, so it is destroyed after it and the shorter wait covers all
    // the locked work.
    const db::ScopedLockWait lockWait(conn, db::kShortLockWait);
    db::Transaction t(conn);
    if (const QString refused = refusal(); !refused.isEmpty())
        return {0, refused};
    // FOR UPDATE holds the row until the transaction ends, so the lock and the values tested below
    // cannot change before the UPDATE. Each return ahead of the commit leaves without writing.
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `lock`, `data_fields` FROM archiv WHERE `key` = ? FOR UPDATE"), {r.idProt});
    if (rs.eof())
        return {0, QStringLiteral("Protokol již v archivu neexistuje, změny nebyly uloženy.")};
    if (!rs.isNull(QStringLiteral("lock")) && rs.value(QStringLiteral("lock")).toInt() != 0)
        return {0, QStringLiteral("Protokol je uzamčen, změny nebyly uloženy.")};
    // An unset shownData skips this comparison; the row then only has to exist and be unlocked.
    if (r.shownData && !db::sameAsShown(rs.value(QStringLiteral("data_fields")), *r.shownData, db::Shown::Text))
        return {0, QStringLiteral("Protokol mezitím změnil jiný uživatel, změny nebyly uloženy. Zavřete ho a "
                                  "otevřete znovu.")};
    // The protocol keeps its own patient, whatever the register shows.
    conn.execute(QStringLiteral("UPDATE archiv SET `id` = ?, `date_create` = ?, `data_fields` = ?, "
                                "`key_fields` = ?, `pozice_fields` = ?, `type_fields` = ?, `font_fields` = ?, "
                                "`bold_fields` = ?, `kursiv_fields` = ?, `color_fields` = ? WHERE `key` = ?"),
                 {r.idForm, date, l.data, l.keys, l.positions, l.types, l.fonts, l.bolds, l.kursivs, l.colors,
                  r.idProt});
    t.commit();
    return {r.idProt, {}};
}

std::optional<qint64> storedPatient(const QString &connectionString, qint64 idProt)
{
    db::Connection conn(connectionString);
    const QVariant v = conn.scalar(QStringLiteral("SELECT `id_pac` FROM archiv WHERE `key` = ?"), {idProt});
    // A missing row and a null id_pac both end here.
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

} // namespace tv::protocols
