// Copying an order: the typed number's checks and the new ArchObj row made
// from the source row, checked and inserted in one transaction.
#pragma once

#include "core/commands/UserRights.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tv::orders {

// The question before the copy.
QString copyQuestion(const QString &cisObj);
// The messages of a refused number.
QString copyFormMessage();
QString copyTakenMessage(const QString &number);

// The typed number trimmed when it is four digits, "/" and the eight digits
// of a valid date (DDMMYYYY); nullopt otherwise.
std::optional<QString> copyNumber(const QString &typed);

enum class CopyResult { Copied, BadForm, Taken, SourceGone };
struct CopyOutcome {
    CopyResult result = CopyResult::BadForm;
    QString number;  // the checked number
    qint64 nom = 0;  // the new row's key
};

// Adds the copy of order `sourceNom` under the typed number: the source's
// supplier, grant, author, delivery date, Cis_global, Castka, Typ, Text,
// Text1, Prikazce, item lines and quantities; SpravceRozp followed by one
// blank; objWF and objZauct one blank; coml 0; Dat_obj `today`;
// file_html_text `html`. NULL columns become "". A number already in use
// (also one taken meanwhile: the unique key) gives Taken. `check` runs first
// in the copying transaction (archiveWriteCheck: the right read again from
// the user's row) and throws to refuse: nothing is copied then. Throws
// DbError.
CopyOutcome copyOrder(db::Connection &c, qint64 sourceNom, const QString &typed, const QString &html,
                      const QDate &today, const core::WriteCheck &check);

} // namespace tv::orders
