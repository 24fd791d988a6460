#include "admin/ContactStore.h"

#include "core/TextHelpers.h"

#include <stdexcept>

namespace tv::admin {

QString contactPasswordDisplay(const QVariant &stored)
{
    return stored.isNull() || stored.toString().isEmpty() ? QString() : QStringLiteral("*****");
}

int ResealContacts(db::Connection &conn, const secret::SecretBox &box)
{
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `id`, `Heslo` FROM sys_kontakty WHERE `Heslo` IS NOT NULL AND `Heslo` NOT LIKE 'sb1:%'"));
    int changed = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QString old = rs.text(QStringLiteral("Heslo"));
        if (secret::SecretBox::isSealed(old))
            continue;
        const QString plain = old.contains(QLatin1Char('~')) ? core::DecodeText(old.trimmed()) : old;
        QVariant sealed;
        if (!core::trimBlanks(plain).isEmpty()) {
            const secret::SecretResult r = box.seal(plain);
            if (!r.ok())
                throw std::runtime_error(r.error.toStdString());
            sealed = r.text;
        }
        changed += int(conn.execute(
            QStringLiteral("UPDATE sys_kontakty SET `Heslo` = ? WHERE `id` = ? AND `Heslo` = ?"),
            {sealed, rs.value(QStringLiteral("id")), old}));
    }
    return changed;
}

} // namespace tv::admin
