// Statements of the budget plan register on the grants database: reading the
// grant rows, creating, renumbering, saving and deleting a grant with its
// dependants, and counting a grant's documents. Every value is bound; every
// change that touches more than one table runs in one transaction.
#pragma once

#include "core/commands/UserRights.h"
#include "grants/register/GrantRow.h"
#include "grants/register/RegisterMode.h"

#include <QList>
#include <QString>

namespace tv::db {
class Connection;
}

namespace tv::grants {

// What the register reads at load and after every edit.
struct GrantQuery {
    RegisterMode mode = RegisterMode::Full;
    QString grantActiv;  // the single grant (SingleGrant mode)
    QString userFilter;  // the user's grant filter, "0" = all (ArchiveView only)
};

// The rows of GrantyPlan the mode lists, in table order: SingleGrant that
// grant; ArchiveView with a filter other than "0" the grants whose numbers
// begin with one of the filter's items; otherwise all rows.
QList<GrantRow> readGrantRows(tv::db::Connection &conn, const GrantQuery &query);

// The stored row of the grant with this number (trimmed), whatever the
// register lists; a row with id 0 when none is stored.
GrantRow readGrantRow(tv::db::Connection &conn, const QString &number);

// True when a grant with this number (trimmed) is stored, other than the row
// `exceptId` (0 = none). Numbers compare as the table's unique key does.
bool grantNumberTaken(tv::db::Connection &conn, const QString &number, qint64 exceptId = 0);

// Changed: another PC changed a column the save writes since it was shown.
enum class GrantChange { Done, Duplicate, NotFound, Changed };

// Every change below begins its transaction by reading the acting user's
// type again (core::requireRight with userTypeEditsGrants): a user demoted
// or deleted on another PC since the window read the type gets
// db::DbError(Value) with the rights message, and nothing is written.

// Inserts a grant with the defaults ("0,00" amounts, " " texts, archiv "0")
// under the trimmed number, unless the number is taken.
GrantChange insertGrant(tv::db::Connection &conn, const tv::core::Actor &actor, const QString &number);

// Gives the grant `oldNumber` the trimmed `newNumber`, and moves its
// documents and account-group rows with it, in one transaction. Duplicate
// when another grant has the new number; NotFound when the old one is gone.
GrantChange renumberGrant(tv::db::Connection &conn, const tv::core::Actor &actor, const QString &oldNumber,
                          const QString &newNumber);

// The nine columns a save writes, as the boxes give them.
struct GrantValues {
    QString grant;      // Text4, the row to write
    QString poskytnute; // Text5
    QString castka2;    // Text6
    QString castka1;    // Text8
    QString zahajeni;   // Text3
    QString ukonceni;   // Text1
    QString cislo;      // Text2
    QString stredisko;  // Text7
    bool archiv = false; // Check1
    QString agentura;   // Text9
};

// An empty box gives its default: "0,00" for amounts, " " for texts.
GrantValues withDefaults(GrantValues v);

// Writes the columns (defaults applied) whose boxes differ from `shown`, the
// row the boxes were filled from, into that row, each guarded by its shown
// value. Castka3 and the number are not written. NotFound when the row is
// gone; Changed (nothing written) when another PC changed one of those
// columns since it was shown.
GrantChange saveGrant(tv::db::Connection &conn, const tv::core::Actor &actor, const GrantRow &shown,
                      const GrantValues &v);

// Deletes the grant, its documents and its account-group rows in one
// transaction. NotFound when the grant row is gone (nothing is deleted).
GrantChange deleteGrant(tv::db::Connection &conn, const tv::core::Actor &actor, const QString &number);

// Number of documents stored under the grant's document key.
int countDocuments(tv::db::Connection &conn, const QString &grantNumber);

} // namespace tv::grants
