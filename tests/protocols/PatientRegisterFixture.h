// A small world for the patient register: two document types, patients
// registered across months and years (one without a date, one with an
// apostrophe), and open and locked protocols.
#pragma once

#include "core/commands/UserRights.h"
#include "tests/protocols/ProtocolTestDb.h"

namespace tv::test {

// Fills the test database with a fixed set of rows before each test and keeps their keys in
// members, so a test can act on a row and then read it back. SetUp adds document types first, then
// patients, then protocols, because a protocol row stores the keys of the other two. The patient
// and protocol helpers also serve tests that need extra rows, and the value readers fetch one
// column by key.
class PatientRegisterTest : public ProtocolDbTest
{
protected:
    void SetUp() override
    {
        ProtocolDbTest::SetUp();
        core::globals().UserType = 2;
        core::globals().UserPrijmeni = QStringLiteral("Dvořák");
        core::globals().UserJmeno = QStringLiteral("Jiří");
        // This name carries the "Protokol " prefix that the register's tab drops; "Krev" has none
        // and stays as it is.
        biopsie = addDocumentType(QStringLiteral("Protokol Biopsie"));
        krev = addDocumentType(QStringLiteral("Krev"));
        novakJan = patient("Novák", "Jan", "800101/1234", "B1/24", "2024-03-05");
        novakova = patient("Nováková", "Eva", "755512/0001", " ", "2023-12-20");
        adam = patient("Adam", "Petr", "900101/0002", "C7", "2024-03-15");
        obrien = patient("O'Brien", "Anna", "010101/0003", " ", QVariant());
        // Shares surname and registration date with Novák Jan, so only the given name separates
        // the two when sorting by name.
        novakAdam = patient("Novák", "Adam", "850101/0004", " ", "2024-03-05");
        // Novák Jan: two open protocols of Biopsie (out of text order) and a
        // locked one; Nováková: a locked Krev protocol only; Adam: one open.
        openLate = protocol(biopsie, novakJan, "12/2024", "02.01.2024 10:00", false, "ab~c~~");
        lockedOld = protocol(biopsie, novakJan, "07/2023", "15.12.2023 09:00", true, "x~");
        // The null QVariant stores NULL in `lock`, which has to count as open just like the 0 of
        // openLate.
        openEarly = protocol(biopsie, novakJan, "11/2024", "02.01.2024 09:30", QVariant(), "");
        lockedKrev = protocol(krev, novakova, "K1/2023", "20.12.2023 08:00", true, "");
        adamOpen = protocol(biopsie, adam, "A'1", "01.02.2024 08:00", false, "");
    }

    qint64 patient(const char *prijmeni, const char *jmeno, const char *rc, const char *biopsy, const QVariant &reg)
    {
        // Eight "~" separate nine empty items in `datapacient`.
        const qint64 key = sysExec(QStringLiteral("INSERT INTO pacients (`prijmeni`, `jmeno`, `rc`, `prijmcislo`, "
                                                  "`registraci`, `poznamka`, `datapacient`) "
                                                  "VALUES (?, ?, ?, ?, ?, '', '~~~~~~~~')"),
                                   {QString::fromUtf8(prijmeni), QString::fromUtf8(jmeno), QString::fromUtf8(rc),
                                    QString::fromUtf8(biopsy), reg});
        // `id` repeats the generated key, which is known only after the insert, hence a second
        // statement.
        sysExec(QStringLiteral("UPDATE pacients SET `id` = `key` WHERE `key` = ?"), {key});
        return key;
    }
    qint64 protocol(qint64 doc, qint64 pac, const char *cislo, const char *created, const QVariant &locked,
                    const char *data)
    {
        // Type and position describe a single field whatever `data` holds, so "ab~c~~" previews as
        // just "ab".
        return sysExec(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `date_create`, "
                                      "`data_fields`, `type_fields`, `pozice_fields`, `lock`) "
                                      "VALUES (?, ?, ?, ?, ?, '2~', '1500~3000~300~2250', ?)"),
                       {doc, pac, QString::fromUtf8(cislo), QString::fromUtf8(created), QString::fromUtf8(data),
                        locked.isNull() ? QVariant() : QVariant(locked.toBool() ? 1 : 0)});
    }
    // A column name cannot be a bound parameter, so it is pasted into the SQL: pass literal names
    // only.
    QVariant archivValue(qint64 key, const char *column)
    {
        return sysScalar(QStringLiteral("SELECT `%1` FROM archiv WHERE `key` = ?").arg(QLatin1String(column)),
                         {key});
    }
    // The logged-in user, whose row the register's writes read again.
    static core::Actor actor() { return core::loggedInActor(); }
    QVariant patientValue(qint64 key, const char *column)
    {
        return sysScalar(QStringLiteral("SELECT `%1` FROM pacients WHERE `key` = ?").arg(QLatin1String(column)),
                         {key});
    }

    qint64 biopsie = 0, krev = 0;
    qint64 novakJan = 0, novakova = 0, adam = 0, obrien = 0, novakAdam = 0;
    qint64 openLate = 0, lockedOld = 0, openEarly = 0, lockedKrev = 0, adamOpen = 0;
};

} // namespace tv::test
