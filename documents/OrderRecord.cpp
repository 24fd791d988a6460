/*
 * Turns an order row into one "~" separated string and reads items back by index. The column list
 * fixes those indexes, so a column inserted or moved there shifts the numbers that callers of
 * orderField pass.
 */
#include "documents/OrderRecord.h"

#include "core/TextHelpers.h"
#include "platform/db/Recordset.h"

namespace tv::documents {

const QStringList &orderRecordColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("CIS_OBJ"), QStringLiteral("DAT_OBJ"), QStringLiteral("GRANT"),
                      QStringLiteral("Firma"), QStringLiteral("Pobocka"), QStringLiteral("Adres"),
                      QStringLiteral("PSC"), QStringLiteral("Mesto"), QStringLiteral("Tel"),
                      QStringLiteral("Fax"), QStringLiteral("Autor"), QStringLiteral("Dat_vyriz"),
                      QStringLiteral("Cis_global"), QStringLiteral("Castka"), QStringLiteral("Typ"),
                      QStringLiteral("Text"), QStringLiteral("Text1"), QStringLiteral("Prikazce"),
                      QStringLiteral("SpravceRozp")};
        // LineRec and Poc alternate from index 19, so LineRec9 is 19 + 2 x 8 = 35 and Poc9 is 36.
        for (int k = 1; k <= 10; ++k) {
            c << QStringLiteral("LineRec%1").arg(k) << QStringLiteral("Poc%1").arg(k);
        }
        c << QStringLiteral("paticka") << QStringLiteral("file_paticka");
        return c;
    }();
    return columns;
}

QString OrderRecordToString(const db::Recordset &orders)
{
    const bool englishLetter = orders.text(QStringLiteral("Typ")) == QStringLiteral("4");
    QString record;
    for (const QString &column : orderRecordColumns()) {
        const QString value = orders.text(column);
        if (englishLetter && column == QStringLiteral("Poc9")) {
            // The phone, "~" and the e-mail: two items on purpose.
            const qsizetype tilde = value.indexOf(QLatin1Char('~'));
            // Each part is cleaned on its own, so only the first "~" survives: "a~b~c" becomes
            // "a~b-c".
            record += tilde < 0 ? value : core::recordItem(value.left(tilde)) + QLatin1Char('~')
                                               + core::recordItem(value.mid(tilde + 1));
        } else {
            record += core::recordItem(value);
        }
        // The last item gets its "~" too, so the string ends in a separator.
        record += QLatin1Char('~');
    }
    return record;
}

QString orderField(const QString &record, int index)
{
    // 126 is the character code of "~".
    return core::GetField(record, index, 126);
}

} // namespace tv::documents
