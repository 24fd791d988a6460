/*
 * Turns the content of an order window into column values and stores them in the row reserved for
 * it. SaveOrder first settles the date and the footer HTML, then works through writeOrderRow: one
 * UPDATE for the columns common to all kinds, a second for the kinds that have a body or item
 * lines, and last the footer row. The small text functions above it give the stored form of dates,
 * item lines and services texts. Nothing is kept between calls.
 */
#include "orders/entry/OrderSave.h"

#include "core/Castka.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/FooterFiles.h"
#include "documents/OrderFooter.h"
#include "orders/OrderColumnRoom.h"
#include "orders/entry/OrderRow.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDate>

namespace tv::orders {

OrderAuthor currentOrderAuthor()
{
    const auto &g = tv::core::globals();
    OrderAuthor a;
    a.name = g.UserJmeno + QLatin1Char(' ') + g.UserPrijmeni;
    a.phone = tv::core::GetTelefon();
    a.phoneEng = tv::core::GetTelefonEng();
    a.email = tv::core::GetEmail();
    a.extension = tv::core::GetLinka();
    a.footerType = tv::core::GetSelectTypBottom();
    return a;
}

// Blanks around the date are dropped before the strict parse: " 05.03.2026 " at 14:07:09 gives
// "2026-03-05 14:07:09".
QString orderDateTime(const QString &dateText, const QTime &time)
{
    const QDate d = QDate::fromString(dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return {};
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
}

QString requireOrderDateTime(const QString &dateText, const QTime &time, const QString &context)
{
    const QString when = orderDateTime(dateText, time);
    // A valid date never gives an empty text, so emptiness alone tells that the box was wrong.
    if (when.isEmpty())
        throw tv::db::DbError(tv::db::DbError::Kind::Value, context, QStringLiteral("Špatný formát datumu."));
    return when;
}

QString servicesHtml(const QString &text)
{
    QString s = text;
    // CR LF must go first: replaced after the single characters, "a\r\nb" would become
    // "a<br><br>b" instead of "a<br>b".
    core::replaceAll(s, u"\r\n", u"<br>");
    core::replaceAll(s, u"\r", u"<br>");
    core::replaceAll(s, u"\n", u"<br>");
    return s;
}

QString itemLineRecord(const OrderItem &item)
{
    // As no part can still hold a "#", the record always has exactly two: "Papír #4", "12,50" and
    // "ks" give "Papír -4#12,50#ks". The quantity is not part of it; SaveOrder puts that into the
    // Poc column of the same line.
    return tv::core::subFieldItem(item.name) + QLatin1Char('#') + tv::core::subFieldItem(item.price) + QLatin1Char('#')
           + tv::core::subFieldItem(item.unit);
}

QString itemLineTooLong(const OrderItem &item)
{
    // The room of `LineRec1` is taken for all eight item lines.
    const tv::db::ColumnLimit room = orderColumnRoom(u"LineRec1");
    const QString line = itemLineRecord(item);
    if (room.fits(line))
        return {};
    // The difference is what the price, the unit and the two "#" take. If the line measures 52 and
    // the name 40, the name's room is the column's less 12.
    return tv::db::tooLongForBoxMessage(QStringLiteral("Zboží"), room.less(room.measure(line) - room.measure(item.name)));
}

void SaveOrder(const QString &connectionString, qint64 nom, const OrderContent &c, const OrderAuthor &author,
               const QTime &time, const core::WriteCheck &check)
{
    // A wrong date throws here, before the footer is fetched or a connection for the write is
    // opened. The footer type below is the stored setting plus 1; a setting that is not a number
    // reads as 0 and so asks for type 1.
    const QString when = requireOrderDateTime(c.date, time, QStringLiteral("Uložení objednávky"));
    // The footer HTML comes from the system database, before the transaction.
    const QString footerHtml = tv::documents::GetFooterHtml(author.footerType.toInt() + 1);

    // The block may run again from its start after a deadlock, so it only reads what was prepared
    // outside and writes the same values each time.
    writeOrderRow(connectionString, nom, c.cisObj, check, [&](tv::db::Connection &connection) {
        // The values must stand in the order of the question marks. `Autor` takes `stredisko`,
        // while the writing user's name, phone and extension go to `LineRec9`, `Poc9` and
        // `LineRec10`, and the price to `Poc10`. `Prikazce` gets only the first 35 characters of
        // the note; `Text1` gets all of it.
        connection.execute(
            QStringLiteral("UPDATE `ArchObj` SET `Firma` = ?, `Pobocka` = ?, `Adres` = ?, `PSC` = ?, `Mesto` = ?, "
                           "`Tel` = ?, `Fax` = ?, `Dat_obj` = ?, `Autor` = ?, `Prikazce` = ?, `Text1` = ?, `Typ` = ?, "
                           "`LineRec9` = ?, `Poc9` = ?, `LineRec10` = ?, `objWF` = COALESCE(`objWF`, ' '), "
                           "`coml` = COALESCE(`coml`, 0), `zkatalog` = COALESCE(`zkatalog`, ' '), `Poc10` = ?, "
                           "`objZauct` = COALESCE(`objZauct`, ' '), `paticka` = ?, `file_paticka` = ? WHERE `nom` = ?"),
            {c.supplier[0], c.supplier[1], c.supplier[2], c.supplier[3], c.supplier[4], c.supplier[5], c.supplier[6],
             when, c.stredisko,
             QLatin1Char('#') + tv::core::subFieldItem(c.hrazeno.trimmed()) + QLatin1Char('#')
                 + tv::core::subFieldItem(c.note.left(35)),
             tv::core::subFieldItem(c.note),
             QString::number(c.kind), author.name, author.phone, author.extension, tv::core::FormatCastka(c.price, 0),
             author.footerType, footerHtml, nom});

        // The two letter kinds match neither branch: they get the common columns and the footer
        // only.
        if (c.kind == kind::Store) {
            QString sql = QStringLiteral("UPDATE `ArchObj` SET ");
            tv::db::Params params;
            for (int i = 0; i < 8; ++i) {
                const OrderItem &item = c.items[size_t(i)];
                // Columns and values are added in step, so i = 0 yields `LineRec1`, `Poc1` and
                // their two values; `GRANT` and `nom` must follow after the loop.
                sql += QStringLiteral("`LineRec%1` = ?, `Poc%1` = ?, ").arg(i + 1);
                params << itemLineRecord(item) << item.quantity;
            }
            sql += QStringLiteral("`GRANT` = ?, `Text` = '' WHERE `nom` = ?");
            params << c.grants << nom;
            connection.execute(sql, params);
        } else if (c.kind == kind::Text || c.kind == kind::Services) {
            // `Text` receives just a file name built from the number, such as
            // "F0012/05032026.txt"; the body itself goes to `file_html_text`.
            connection.execute(
                QStringLiteral("UPDATE `ArchObj` SET `GRANT` = ?, `Text` = ?, `file_html_text` = ? WHERE `nom` = ?"),
                {c.grants, QStringLiteral("F") + c.cisObj + QStringLiteral(".txt"),
                 c.kind == kind::Text ? c.html : servicesHtml(c.servicesText), nom});
        }
        // Using the same connection keeps the footer in this transaction: if it throws, the
        // updates above are undone too.
        tv::documents::SaveOrderFooter(connection, c.cisObj, c.kind);
    });
}

QString saveFailedMessage(const QString &what, const QString &reason)
{
    // Both texts are filled in by one call, so a "%1" or "%2" inside `what` or `reason` is left as
    // it is.
    return QStringLiteral("%1 nelze uložit: %2").arg(what, reason);
}

} // namespace tv::orders
