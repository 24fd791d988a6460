// Writing a letter on the organisation's letterhead into its reserved
// ArchObj row (kind 3 Czech, 4 English).
#pragma once

#include "orders/entry/OrderSave.h"

#include <QString>

#include <array>

namespace tv::orders {

struct LetterContent {
    int language = 0;                 // 0 Czech, 1 English
    QString cisObj;
    std::array<QString, 4> letterhead; // firma, adresa, PSC, mesto
    QString kodFiltr;                 // "Kod-filtr" of the letterhead row
    QString date;                     // "dd.mm.yyyy"
    std::array<QString, 5> lines;     // the address lines
    QString html;                     // the letter body
    bool operator==(const LetterContent &) const = default;
};

// The letterhead row of a language (sys_nastaveni id 1 Czech, 2 English):
// firma, adresa, PSC, mesto, ico, dic, "cislo uctu", "nazev banky" and
// "Kod-filtr"; empty texts when the row or a value is missing.
struct LetterheadRow {
    std::array<QString, 8> fields;
    QString kodFiltr;
};
LetterheadRow readLetterhead(const QString &sysConnectionString, int language);

// Writes the letter into row `nom` in one transaction with its footer row:
// kind 3 or 4, Poc9 the phone (English: phone, "~", e-mail), file_paticka
// the user's footer of type 4 when the footer type setting is 3. Values as
// typed. `check` runs first in the transaction, as for SaveOrder. Throws
// tv::db::DbError; the row then stays as it was.
void SaveLetter(const QString &connectionString, qint64 nom, const LetterContent &content,
                const OrderAuthor &author, const QTime &time = QTime::currentTime(),
                const core::WriteCheck &check = {});

} // namespace tv::orders
