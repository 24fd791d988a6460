// The organisation's letterhead data: the first row of sys_nastaveni, with
// missing values filled in and saved once, taken into the Inst* globals.
#pragma once

#include <QDateTime>
#include <QString>

namespace tv::core {

// The installation's values for letterhead columns that hold NULL.
struct LetterheadDefaults {
    QString psc;
    QString mesto;
    QString ico;
    QString dic;
    QString cisloUctu;
    QString nazevBanky;
};
LetterheadDefaults letterheadDefaults();

// "99999-999/0100": no second bank account.
inline constexpr auto kNoSecondAccount = "99999-999/0100";

// Reads the first row (lowest id) of sys_nastaveni on the system database:
// NULL columns get the defaults, an empty "Cislo uctu_2" gets
// kNoSecondAccount, an empty newdate_ucet the seconds from 1970-01-01 to
// `now` (local time); the row is saved only when something was filled in.
// Then the Inst* globals are taken. Without a row nothing changes. Returns
// false with *error set when the database cannot be used (the globals keep
// their values).
bool LoadLetterhead(const QDateTime &now = QDateTime::currentDateTime(), QString *error = nullptr);

} // namespace tv::core
