/*
 * Copies an order row of ArchObj under a newly typed number. copyNumber checks the text before the
 * database is touched; copyOrder then runs the caller's check, reads the source row, tests that
 * the number is free and inserts, all in one transaction. Each way out is reported through
 * CopyOutcome, except database errors other than a duplicate key, which are thrown on.
 */
#include "orders/archive/OrderCopy.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace tv::orders {
namespace {

// Columns carried over unchanged (NULL as "").
const char *const kCopied[] = {
    "Grant",    "Firma",    "Pobocka",  "Adres",    "PSC",      "Mesto",    "Tel",      "Fax",
    "Autor",    "Dat_vyriz", "Cis_global", "Castka", "Typ",     "Text",     "Text1",    "Prikazce",
    "LineRec1", "LineRec2", "LineRec3", "LineRec4", "LineRec5", "LineRec6", "LineRec7", "LineRec8",
    "LineRec9", "LineRec10", "Poc1",    "Poc2",     "Poc3",     "Poc4",     "Poc5",     "Poc6",
    "Poc7",     "Poc8",     "Poc9",     "Poc10",
};

} // namespace

QString copyQuestion(const QString &cisObj)
{
    return QStringLiteral("Chcete opravdu kopirovat objednávku číslo ") + cisObj + QStringLiteral(" ?");
}

QString copyFormMessage()
{
    return QStringLiteral("Číslo objednávky musí mít tvar NNNN/DDMMRRRR.");
}

QString copyTakenMessage(const QString &number)
{
    return QStringLiteral("Objednávka číslo ") + number + QStringLiteral(" již existuje.");
}

std::optional<QString> copyNumber(const QString &typed)
{
    // The groups are day, month and year: "0012/05032024" gives 5 March 2024, while
    // "0012/31022024" fits the pattern and fails only at the date test below.
    static const QRegularExpression form(QStringLiteral("^\\d{4}/(\\d{2})(\\d{2})(\\d{4})$"));
    const QString n = typed.trimmed();
    const QRegularExpressionMatch m = form.match(n);
    if (!m.hasMatch())
        return std::nullopt;
    if (!QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
        return std::nullopt;
    return n;
}

CopyOutcome copyOrder(db::Connection &c, qint64 sourceNom, const QString &typed, const QString &html,
                      const QDate &today, const core::WriteCheck &check)
{
    // The result starts as BadForm, so the early return for a refused number needs no assignment.
    CopyOutcome out;
    const std::optional<QString> number = copyNumber(typed);
    if (!number)
        return out;
    out.number = *number;
    try {
        // Declared before the transaction and therefore destroyed after it, so the short lock wait
        // covers the transaction's end too.
        const db::ScopedLockWait lockWait(c, db::kShortLockWait);
        db::Transaction t(c);
        if (check)
            check(c);
        db::Recordset src = c.openRecordset(QStringLiteral("SELECT * FROM `ArchObj` WHERE `nom` = ?"), {sourceNom});
        if (src.eof()) {
            out.result = CopyResult::SourceGone;
            return out;
        }
        // The locking read sees rows other PCs have committed by now, not an older snapshot. A
        // number that still slips in is caught by the unique key at the insert.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM `ArchObj` WHERE `Cis_obj` = ? FOR UPDATE"), {*number})
                .toInt() > 0) {
            out.result = CopyResult::Taken;
            return out;
        }
        QStringList names;
        db::Params params;
        // Name and value are appended together because the values are bound by position.
        auto add = [&](const QString &name, const QVariant &value) {
            names << db::quoteIdent(name);
            params << value;
        };
        auto text = [&](const char *name) { return src.text(QLatin1String(name)); };
        for (const char *name : kCopied)
            add(QLatin1String(name), text(name));
        add(QStringLiteral("Cis_obj"), *number);
        add(QStringLiteral("Dat_obj"), today.toString(QStringLiteral("yyyy-MM-dd")));
        add(QStringLiteral("SpravceRozp"), text("SpravceRozp") + QLatin1Char(' '));
        add(QStringLiteral("objWF"), QStringLiteral(" "));
        add(QStringLiteral("objZauct"), QStringLiteral(" "));
        add(QStringLiteral("coml"), 0);
        add(QStringLiteral("file_html_text"), html);
        // One mark per name: the 36 copied columns and the seven set above make 43.
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        c.execute(QStringLiteral("INSERT INTO `ArchObj` (") + names.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                  params);
        // The key is generated by the insert, as nom is not among the names; it is read on the
        // same connection.
        out.nom = c.lastInsertId();
        t.commit();
    } catch (const db::DbError &e) {
        // 1062 is MySQL's duplicate-key error.
        if (e.nativeError() != 1062)
            throw;
        out.result = CopyResult::Taken;
        return out;
    }
    out.result = CopyResult::Copied;
    return out;
}

} // namespace tv::orders
