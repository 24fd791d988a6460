/*
 * Moves letters between the database and plain structs: one function reads the letterhead for a
 * language from the settings table, the other writes a finished letter into an order row that
 * already exists. The two meet only through the caller, who carries the letterhead's first four
 * fields and its filter code into the letter content. The write works out its values first, then
 * hands its statements to writeOrderRow as a callback.
 */
#include "orders/entry/LetterSave.h"

#include "core/TextHelpers.h"
#include "documents/FooterFiles.h"
#include "documents/OrderFooter.h"
#include "orders/entry/OrderRow.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace tv::orders {

LetterheadRow readLetterhead(const QString &sysConnectionString, int language)
{
    tv::db::Connection connection(sysConnectionString);
    // Only language 1 selects id 2; any other value falls back to id 1.
    tv::db::Recordset rs = connection.openRecordset(
        QStringLiteral("SELECT `firma`, `adresa`, `PSC`, `mesto`, `ico`, `dic`, `cislo uctu`, `nazev banky`, "
                       "`Kod-filtr` FROM `sys_nastaveni` WHERE `id` = ?"),
        {language == 1 ? 2 : 1});
    LetterheadRow row;
    if (!rs.hasCurrentRow())
        return row;
    // Values are read by position, so the SELECT's column order must match LetterheadRow::fields,
    // with `Kod-filtr` ninth at index 8.
    for (int i = 0; i < 8; ++i)
        row.fields[size_t(i)] = rs.value(i).toString();
    row.kodFiltr = rs.value(8).toString();
    return row;
}

void SaveLetter(const QString &connectionString, qint64 nom, const LetterContent &c, const OrderAuthor &author,
                const QTime &time, const core::WriteCheck &check)
{
    const QString when = requireOrderDateTime(c.date, time, QStringLiteral("Uložení dopisu"));
    // Text that is not a number converts to 0 and so counts as another footer type.
    const bool footerOfLetter = author.footerType.toInt() == 3;
    const QString footerHtml = footerOfLetter ? tv::documents::GetFooterHtml(4) : QString();
    const int letterKind = c.language == 1 ? kind::EnglishLetter : kind::CzechLetter;

    writeOrderRow(connectionString, nom, c.cisObj, check, [&](tv::db::Connection &connection) {
        // Placeholders bind by position, so a column and its value must move together. `Text` gets
        // only a file name, e.g. "F0012/05032024.txt" for number 0012/05032024; the body goes into
        // `file_html_text`.
        connection.execute(
            QStringLiteral("UPDATE `ArchObj` SET `Firma` = ?, `Pobocka` = ?, `Adres` = ?, `PSC` = ?, `Mesto` = ?, "
                           "`Tel` = '', `Fax` = '', `Dat_obj` = ?, `LineRec1` = ?, `LineRec2` = ?, `LineRec3` = ?, "
                           "`LineRec4` = ?, `LineRec5` = ?, `LineRec9` = ?, `LineRec10` = ?, `Text` = ?, `paticka` = ?, "
                           "`coml` = COALESCE(`coml`, 0), `file_html_text` = ?, `Typ` = ?, `Poc9` = ? WHERE `nom` = ?"),
            {c.letterhead[0], c.kodFiltr, c.letterhead[1], c.letterhead[2], c.letterhead[3], when, c.lines[0],
             c.lines[1], c.lines[2], c.lines[3], c.lines[4], author.name, author.extension,
             QStringLiteral("F") + c.cisObj + QStringLiteral(".txt"), author.footerType, c.html,
             QString::number(letterKind),
             c.language == 1 ? tv::core::recordItem(author.phoneEng) + QLatin1Char('~') + tv::core::recordItem(author.email)
                             : author.phone,
             nom});
        // For other footer types `file_paticka` keeps whatever the row already held.
        if (footerOfLetter)
            connection.execute(QStringLiteral("UPDATE `ArchObj` SET `file_paticka` = ? WHERE `nom` = ?"),
                               {footerHtml, nom});
        // Uses the callback's connection, so the footer is written together with the row.
        tv::documents::SaveOrderFooter(connection, c.cisObj, letterKind);
    });
}

} // namespace tv::orders
