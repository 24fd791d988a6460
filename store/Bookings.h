// Receipts and issues: each one transaction that locks the item's row, writes
// its new balance (KUS_PR) and, for an issue, appends the CHEM_VYD row.
// A deadlock is retried a few times, then reported; a row that another
// session holds locked for more than a few seconds is refused at once:
// db::rowsInUseMessage().
#pragma once

#include "store/Quantity.h"
#include "store/StoreCommon.h"

namespace tv::store {

struct Booking {
    Outcome outcome;
    QString balance; // the balance text written, when outcome.ok
};

// Adds packages x pieces (the receipt boxes' texts read by the typed-number
// rule, zero rule; a negative one lowers it) to the balance of item `nom`.
// Refused, with nothing written: a quantity the rule refuses (its message),
// "Položka již neexistuje.". Throws db::DbError.
Booking bookReceipt(const QString &connStr, const QString &table, qint64 nom, const QString &packages,
                    const QString &pieces);

// The issue panel's values.
struct IssueInput {
    QString name;     // txtNazevVydej
    QString katal;    // txtKatalVydej
    QString komu;     // txtKomuVydej
    QString mira;     // txtMira
    QString date;     // txtDatVyd, "DD.MM.YYYY" or ""
    QString packages; // Text10
    QString pieces;   // Text11
    QString sklad;    // the store's table
};

// The receipt's packages box as the user types into it: every "." becomes
// "," and the blanks of the number go ("1 000.5" -> "1000,5"); one blank
// stays before a unit and at the end, where a unit may follow ("1 000 ks" ->
// "1000 ks": a quantity may carry its unit). `cursor`, when given, is moved
// with the text before it.
QString receiptPackagesTyped(const QString &text, int *cursor = nullptr);

// KUS_VY of an issue: packages " x " pieces, as typed ("2 x " for empty pieces).
QString issueQuantityText(const QString &packages, const QString &pieces);

// Appends the issue row and lowers the balance of item `nom` by packages x
// pieces (read as the receipt reads them, zero rule; a negative issue, a
// return, raises it; no check against the balance). Refused, with nothing
// written: a quantity the rule refuses (its message), "Špatný formát
// datumu." for a date that is none, "Položka již neexistuje." Throws
// db::DbError.
Booking bookIssue(const QString &connStr, const QString &table, qint64 nom, const IssueInput &issue);

} // namespace tv::store
