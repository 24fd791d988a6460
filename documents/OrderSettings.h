// Values the order documents (HTML and PDF) take from the settings and the
// letterhead: the ordering department, the town in the locative case and the
// bank account in force.
#pragma once

#include <QDateTime>
#include <QString>

namespace tv::documents {

// ORGANIZACE ODDELENI: the ordering department's name; "" by default.
QString orderingDepartment();
// ORGANIZACE MESTO_LOKATIV: the town after "V "; InstMesto by default.
QString townLocative();

// The account an order prints at local time `now`: InstCisloUctu2 unchanged
// once `now` (local calendar seconds from 1970) is past InstNewdateUcet
// (its leading number, 0 meaning never) and InstCisloUctu2 is not
// "99999-999/0100"; otherwise InstCisloUctu trimmed.
QString bankAccount(const QDateTime &now = QDateTime::currentDateTime());

} // namespace tv::documents
