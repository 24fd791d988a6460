/*
 * Lists patients and adds, saves and deletes them. A row from readPatients is also the baseline of
 * a later save: SavePatient compares the boxes with it, sends the shown values along as guards,
 * and brings the row up to date once the write succeeds, so that the next save starts from what is
 * stored. The writes test the user's right inside their transaction. deletePatient shares a guard
 * row with LockProtocol, so that deleting a patient and locking one of the patient's protocols
 * exclude each other.
 */
#include "protocols/PatientStore.h"

#include "core/RuleGuard.h"
#include "core/TextHelpers.h"
#include "platform/db/ColumnLimits.h"
#include "platform/db/Connection.h"
#include "platform/db/RowChanges.h"
#include "protocols/PatientProtocols.h"

#include <QDate>

#include <optional>

namespace tv::protocols {
namespace {

// Used for both pacients_prot and pacients, so both must offer these columns. The date comes as
// DD.MM.YYYY text, the form in which SavePatient compares it with the box.
const char *const kColumns = "`key`, `id`, `prijmeni`, `jmeno`, `rc`, `prijmcislo`, "
                             "DATE_FORMAT(`registraci`, '%d.%m.%Y') AS `reg_text`, `poznamka`, `datapacient`";

// List values lose their outer blanks, so a biopsy number stored as one space shows as empty.
QString trimmed(const QVariant &v) { return v.toString().trimmed(); }

} // namespace

QStringList patientSearchChoices()
{
    // The order must follow the values of PatientSearch, 0 to 4.
    return {QStringLiteral("Reg. číslo"), QStringLiteral("Příjmení a jměno"), QStringLiteral("RČ"),
            QStringLiteral("Číslo biopsie"), QStringLiteral("Registrován dne")};
}

QList<PatientRow> readPatients(const QString &connectionString, const QString &search, PatientSearch choice)
{
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kColumns);
    db::Params params;
    if (search.isEmpty()) {
        // `registraci` IS NULL is 0 for a dated row and 1 for an undated one, which puts the
        // undated rows last even though the dates run downwards.
        sql += QStringLiteral(" FROM pacients_prot ORDER BY `registraci` IS NULL, `registraci` DESC, "
                              "`prijmeni` ASC, `key` ASC");
    } else {
        QString where;
        QString order;
        // Just these fixed column texts are joined into the SQL; the search text itself goes in as
        // a parameter.
        switch (choice) {
        case PatientSearch::RegCislo:
            where = QStringLiteral("CAST(`id` AS CHAR)");
            order = QStringLiteral("`id` ASC");
            break;
        case PatientSearch::Jmeno:
            where = QStringLiteral("`prijmeni`");
            order = QStringLiteral("`prijmeni` ASC, `jmeno` ASC");
            break;
        case PatientSearch::RC:
            where = QStringLiteral("`rc`");
            order = QStringLiteral("`rc` ASC");
            break;
        case PatientSearch::Biopsie:
            where = QStringLiteral("`prijmcislo`");
            order = QStringLiteral("`prijmcislo` ASC");
            break;
        // The date is matched as text but sorted as a date: "12.03." finds that day in whatever
        // year. A patient without a date matches no search here, since a null is not LIKE
        // anything.
        case PatientSearch::Registrace:
            where = QStringLiteral("DATE_FORMAT(`registraci`, '%d.%m.%Y')");
            order = QStringLiteral("`registraci` ASC");
            break;
        }
        sql += QStringLiteral(" FROM pacients WHERE ") + where + QStringLiteral(" LIKE ? ESCAPE '!' ORDER BY ") + order +
               QStringLiteral(", `key` ASC");
        // "%" and "_" stay the user's wildcards; "!" escapes only itself, so
        // that a "\" is an ordinary character.
        QString pattern = search;
        // The appended "%" makes it a search by beginning: "ab!" is sent as "ab!!%" and finds
        // values that start with "ab!".
        params << core::replaceAll(pattern, u"!", u"!!") + QLatin1Char('%');
    }
    db::Connection c(connectionString);
    db::Recordset rs = c.openRecordset(sql, params);
    QList<PatientRow> out;
    const int n = rs.recordCount();
    out.reserve(n);
    // Columns are looked up by name once, before the loop, so the order within kColumns is free.
    const int fKey = rs.fieldIndex(QStringLiteral("key")), fId = rs.fieldIndex(QStringLiteral("id")),
              fPr = rs.fieldIndex(QStringLiteral("prijmeni")), fJm = rs.fieldIndex(QStringLiteral("jmeno")),
              fRc = rs.fieldIndex(QStringLiteral("rc")), fBi = rs.fieldIndex(QStringLiteral("prijmcislo")),
              fRe = rs.fieldIndex(QStringLiteral("reg_text")), fPo = rs.fieldIndex(QStringLiteral("poznamka")),
              fDa = rs.fieldIndex(QStringLiteral("datapacient"));
    for (int i = 0; i < n; ++i) {
        PatientRow r;
        r.key = rs.valueAt(i, fKey).toLongLong();
        r.id = rs.valueAt(i, fId).toLongLong();
        r.prijmeni = trimmed(rs.valueAt(i, fPr));
        r.jmeno = trimmed(rs.valueAt(i, fJm));
        r.rc = trimmed(rs.valueAt(i, fRc));
        r.prijmcislo = trimmed(rs.valueAt(i, fBi));
        r.registraci = trimmed(rs.valueAt(i, fRe));
        r.poznamka = trimmed(rs.valueAt(i, fPo));
        const QVariant data = rs.valueAt(i, fDa);
        // A null record is replaced by eight separators, that is nine empty items, the same form
        // addPatient stores.
        r.datapacient = data.isNull() ? QStringLiteral("~~~~~~~~") : trimmed(data);
        out.append(std::move(r));
    }
    return out;
}

qint64 addPatient(const QString &connectionString, const core::Actor &actor)
{
    db::Connection c(connectionString);
    return db::inTransaction(c, [&] {
        core::requireRight(c, actor, registerWriteAllowed);
        // The key is known only after the insert, so the row is written first and its id filled in
        // from lastInsertId on the same connection. The transaction keeps a row without its id
        // from staying behind if the second step fails.
        c.execute(QStringLiteral("INSERT INTO pacients (`datapacient`) VALUES (?)"), {QStringLiteral("~~~~~~~~")});
        const qint64 key = c.lastInsertId();
        c.execute(QStringLiteral("UPDATE pacients SET `id` = ? WHERE `key` = ?"), {key, key});
        return key;
    });
}

QString extraFieldList(const PatientRecord &r)
{
    QString record;
    // The order of the boxes is the storage format: SavePatient addresses the items by index, with
    // the note at 5. Six items with a separator after each, plus the final two, make eight
    // separators and nine items.
    for (const QString *box : {&r.titul, &r.adresa1, &r.adresa2, &r.adresa3, &r.telefon, &r.poznamka})
        record += core::recordItem(*box) + QLatin1Char('~');
    return record + QStringLiteral("~~");
}

// A box holding just blanks does not count as empty here and is returned as typed.
QString storedBiopsyNumber(const QString &box) { return box.isEmpty() ? QStringLiteral(" ") : box; }

PatientSave SavePatient(const QString &connectionString, PatientRow &shown, const PatientRecord &r,
                        const core::Actor &actor)
{
    QVariant date; // NULL for an empty box
    const QString dateText = r.registraci.trimmed();
    if (!dateText.isEmpty()) {
        // Refuses text such as "31.02.2024" before a connection is opened or a change collected.
        const QDate d = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            return {QStringLiteral("Datum registrace \"") + dateText + QStringLiteral("\" není platné datum."), false};
        date = d;
    }
    // The boxes the user changed, each guarded by what it showed.
    db::RowChanges changes;
    // The shown value was trimmed when it was read, so the box is trimmed for the comparison too,
    // and blanks added at its ends count as no change. The value written is the one passed in,
    // with such blanks kept.
    auto column = [&](const char *name, const QString &was, const QString &now, const QVariant &value) {
        if (was != now.trimmed())
            changes.columns.push_back({QLatin1String(name), was, value, db::Shown::Text});
    };
    column("jmeno", shown.jmeno, r.jmeno, r.jmeno);
    column("prijmeni", shown.prijmeni, r.prijmeni, r.prijmeni);
    column("rc", shown.rc, r.rc, r.rc);
    column("poznamka", shown.poznamka, r.poznamka, r.poznamka);
    // Compared by what the box holds but written through storedBiopsyNumber, so emptying the box
    // stores one space.
    column("prijmcislo", shown.prijmcislo, r.prijmcislo, storedBiopsyNumber(r.prijmcislo));
    column("registraci", shown.registraci, dateText, date);
    // The items of datapacient each as a part of their own: the first five
    // boxes show them, the note box the note column.
    const QStringList stored = shown.datapacient.split(QLatin1Char('~'));
    const QStringList now = extraFieldList(r).split(QLatin1Char('~'));
    // Covers the six items that have a box; the last three are left as stored. The note is
    // compared with the note column, yet its guard is the copy in datapacient, because that copy
    // is what gets replaced. value() reads a missing item of a short record as empty.
    for (int i = 0; i < 6; ++i) {
        const QString boxWas = i < 5 ? stored.value(i) : core::recordItem(shown.poznamka);
        if (boxWas.trimmed() != now[i].trimmed())
            changes.parts.push_back({QStringLiteral("datapacient"), i, stored.value(i), now[i], QLatin1Char('~'),
                                     int(now.size()), db::Shown::Text});
    }
    // The record as it will be stored must fit its column; the note is the
    // item that grows it.
    QString data = shown.datapacient;
    // Applies the collected changes to the shown record, giving the text the column should hold
    // after the save. It serves the length check and later becomes the new shown.datapacient.
    for (const db::PartChange &ch : changes.parts)
        data = db::withPart(data, ch);
    const db::ColumnLimit room = db::columnLimit(db::Schema::Work, u"pacients", u"datapacient");
    if (!room.fits(data)) {
        // Takes the note's share out of the total to find what the other items and separators
        // need. If the record measures 1010 and the note 300, 710 lie beside it, and a column with
        // room for 1000 leaves 290 for the note.
        const qint64 beside = room.measure(data) - room.measure(now.value(5));
        return {db::tooLongForBoxMessage(QStringLiteral("Poznámka"), room.less(beside)), false};
    }
    db::Connection c(connectionString);
    QString refusal;
    // An empty optional means the right was refused, with the message left in `refusal`; otherwise
    // the value tells how the row write ended.
    const std::optional<db::RowSave> saved = db::inTransaction(c, [&]() -> std::optional<db::RowSave> {
        refusal = core::recheckRight(c, actor, registerWriteAllowed);
        if (!refusal.isEmpty())
            return std::nullopt;
        // Within this lambda r is the outcome of the write and hides the patient record of the
        // same name.
        const db::RowSave r = db::writeRowChanges(c, {QStringLiteral("pacients"), QStringLiteral("key"), shown.key},
                                                  changes);
        // An empty biopsy number is stored as one space, also when the box was left as it was.
        if (r == db::RowSave::Saved)
            c.execute(QStringLiteral("UPDATE pacients SET `prijmcislo` = ' ' WHERE `key` = ? AND `prijmcislo` IS NULL"),
                      {shown.key});
        return r;
    });
    if (!saved)
        return {refusal, false};
    // The two failures ask the caller to reload and return before `shown` is touched, so it keeps
    // its old values.
    switch (*saved) {
    case db::RowSave::Changed:
        return {QStringLiteral("Pacienta mezitím změnil jiný uživatel. Změna nebyla uložena, pacient je načten "
                               "znovu."),
                true};
    case db::RowSave::Gone:
        return {QStringLiteral("Pacient již v seznamu není."), true};
    case db::RowSave::Saved:
        break;
    }
    // The list row shows what was stored.
    shown.prijmeni = r.prijmeni.trimmed();
    shown.jmeno = r.jmeno.trimmed();
    shown.rc = r.rc.trimmed();
    shown.poznamka = r.poznamka.trimmed();
    shown.prijmcislo = r.prijmcislo.trimmed();
    shown.registraci = dateText;
    // The next save splits this text for its guards, so it must match what was just written.
    shown.datapacient = data;
    return {};
}

QString lockedPatientMessage() { return QStringLiteral("Pacienta nelze smazat, má uzavřený protokol."); }

bool patientHasLockedProtocol(const QString &connectionString, qint64 key)
{
    // Reads without holding rows, so the answer can be outdated by the time of a delete;
    // deletePatient counts again for itself.
    db::Connection c(connectionString);
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM archiv WHERE `id_pac` = ? AND `lock` <> 0"), {key})
               .toLongLong() > 0;
}

QString deletePatient(const QString &connectionString, qint64 key, const core::Actor &actor)
{
    db::Connection c(connectionString);
    return db::inTransaction(c, [&]() -> QString {
        const QString refusal = core::recheckRight(c, actor, registerWriteAllowed);
        if (!refusal.isEmpty())
            return refusal;
        // The patient's protocol rows stay locked until the delete commits, so
        // that no protocol is locked meanwhile; on a cluster the guard row,
        // which every lock writes too, does the same.
        core::touchGuard(c, core::guard::ProtocolLocks);
        // A null lock is not <> 0, so such a protocol counts as open and does not stop the delete.
        const qint64 locked = c.scalar(QStringLiteral("SELECT COUNT(*) FROM archiv WHERE `id_pac` = ? "
                                                      "AND `lock` <> 0 FOR UPDATE"),
                                       {key})
                                  .toLongLong();
        if (locked > 0)
            return lockedPatientMessage();
        // Removes the patient row alone. A key that no longer exists deletes nothing and returns
        // an empty string as well.
        c.execute(QStringLiteral("DELETE FROM pacients WHERE `key` = ?"), {key});
        return QString();
    });
}

} // namespace tv::protocols
