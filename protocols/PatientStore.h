// The patient register's work on the patients of the working database
// (pacients, read unfiltered through pacients_prot): the list with its search
// choices, a new patient, saving a record and deleting a patient. Every call
// opens its own connection and throws db::DbError when the database fails.
// Each write reads the acting user's row again in its transaction
// (registerWriteAllowed): a user deleted meanwhile, or nobody logged in,
// writes nothing.
#pragma once

#include "core/commands/UserRights.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::protocols {

// One patient as the list shows it. `key` addresses the row; `id` equals it.
struct PatientRow {
    qint64 key = 0;
    qint64 id = 0;
    QString prijmeni;
    QString jmeno;
    QString rc;
    QString prijmcislo;
    QString registraci; // "DD.MM.YYYY" or ""
    QString poznamka;
    QString datapacient; // nine "~"-separated items
};

// The search choices of "Třídění dle:", in this order.
enum class PatientSearch { RegCislo = 0, Jmeno = 1, RC = 2, Biopsie = 3, Registrace = 4 };
QStringList patientSearchChoices();

// Empty `search`: every patient, newest registration first, no date last,
// then by surname. Otherwise the patients whose column of `choice` begins
// with the text ("%" and "_" act as wildcards, "\" and "!" are ordinary
// characters), ordered by that column
// ("Příjmení a jměno" matches the surname and orders by surname, name;
// "Registrován dne" matches "DD.MM.YYYY" and orders by date). One query.
QList<PatientRow> readPatients(const QString &connectionString, const QString &search,
                               PatientSearch choice);

// A new empty patient (datapacient "~~~~~~~~", id = key), in one
// transaction; returns its key. A refused right throws db::DbError whose
// text() is the refusal.
qint64 addPatient(const QString &connectionString, const core::Actor &actor);

// What a save writes: the record boxes.
struct PatientRecord {
    QString prijmeni;
    QString jmeno;
    QString rc;
    QString titul;
    QString adresa1;
    QString adresa2;
    QString adresa3;
    QString telefon;
    QString poznamka;
    QString prijmcislo;
    QString registraci; // "DD.MM.YYYY" or ""
};

// title~address 1~address 2~address 3~telephone~note~~~ (nine items).
QString extraFieldList(const PatientRecord &r);
// The separators of that record, which its column holds beside the items.
inline constexpr int kPatientRecordSeparators = 8;
// The biopsy number as stored: one space for an empty box.
QString storedBiopsyNumber(const QString &box);

// What a save left: no problem when saved; otherwise the message, and
// `reload` when the patient changed or went meanwhile.
struct PatientSave {
    QString problem;
    bool reload = false;
};

// Writes into the patient `shown.key` (its id stays) the boxes of `r` that
// differ from `shown`, the list row the boxes were filled from, each column
// and datapacient item guarded by its shown value. An empty registration
// date is stored as NULL; a text that is no "DD.MM.YYYY" date gives a Czech
// message and writes nothing; so does a change of one of those columns or
// items on another PC since it was shown. When saved, `shown` takes the
// stored values. A record that the datapacient column cannot hold is
// refused with the note box's limit and nothing is written; so is a refused
// right (its message as the problem).
PatientSave SavePatient(const QString &connectionString, PatientRow &shown, const PatientRecord &r,
                        const core::Actor &actor);

// The message that refuses to delete a patient with a locked protocol.
QString lockedPatientMessage();
// True while any protocol of the patient, of any document type, is locked.
bool patientHasLockedProtocol(const QString &connectionString, qint64 key);
// Deletes the patient `key` unless one of its protocols is locked (then it
// returns lockedPatientMessage() and deletes nothing) or the right is
// refused (its message). Its open protocols stay. Returns "" when done.
QString deletePatient(const QString &connectionString, qint64 key, const core::Actor &actor);

} // namespace tv::protocols
