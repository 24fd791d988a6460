// The organisation's letterhead (first row of sys_nastaveni, the "QEL"
// section of the settings window) and the handling-person look-up of the
// signature data (sys_nastaveniobj).
#pragma once

#include "core/commands/UserRights.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tv::admin {

// Columns of txtFields 0..8: Firma, Adresa, PSC, Mesto, ICO, DIC,
// "Cislo uctu", "Nazev banky", "Cislo uctu_2".
QStringList letterheadColumns();

// The nine values of the first row (by id; NULL as ""), nothing without a row.
std::optional<QStringList> LoadLetterhead(db::Connection &conn);

// Writes field `index` (0..8) of the first row, guarded by `shown`, the
// value the window showed (NULL as "", outer white space aside). Only an
// administrator may (the type stored now, read in the writing transaction);
// returns "" or the refusal: the rights message, or letterheadChangedMessage()
// when the row is gone or the field changed on another PC since it was shown
// (nothing written).
QString WriteLetterheadField(db::Connection &conn, int index, const QString &shown, const QString &value,
                             const core::Actor &actor);
QString letterheadChangedMessage();

struct HandlingPerson {
    QString telefon;
    QString linka;
    QString email;
};

// The first row in stored order whose Vyrizuje begins with `name` (without
// regard to case; an empty name searches for " "); nothing when none does.
std::optional<HandlingPerson> FindHandlingPerson(db::Connection &conn, const QString &name);

} // namespace tv::admin
