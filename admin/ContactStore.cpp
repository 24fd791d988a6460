/*
 * Opens stored contact passwords for display and moves old ones over to the installation's key. A
 * stored value may be sealed, scrambled or plain text, and openContactPassword() tells these apart
 * for both uses. Resealing walks the table, opens each value that the current box cannot open
 * itself, and writes it back sealed.
 */
#include "admin/ContactStore.h"

#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "platform/Cp1250.h"

#include <stdexcept>

namespace tv::admin {

secret::SecretBox contactKeyBox() { return secret::SecretBox(core::GetContactKeyFile()); }

QString unreadablePasswordText() { return QStringLiteral("(nečitelné)"); }

namespace {

// A password kept the old way in scrambled form: numbers joined by "~", or
// for one character its number alone (a printable character of the old code
// page, written as the scrambler writes it).
bool isScrambled(const QString &text)
{
    if (text.contains(QLatin1Char('~')))
        return true;
    // A lone number may also be a plain password, so it has to survive a round trip: it decodes to
    // one printable character of the code page, and that character encodes to exactly the same
    // digits. Otherwise the text is taken as typed.
    const QString number = text.trimmed();
    const QString one = core::DecodeText(number);
    return one.size() == 1 && one[0].isPrint() && cp1250::toByte(one[0].unicode())
           && core::EncodeText(one) == number;
}

} // namespace

std::optional<QString> openContactPassword(const QVariant &stored, const secret::SecretBox &box,
                                           const secret::SecretBox &legacy)
{
    const QString text = stored.isNull() ? QString() : stored.toString();
    if (!secret::SecretBox::isSealed(text))
        return isScrambled(text) ? core::DecodeText(text.trimmed()) : text;
    // The installation's key comes first; the legacy key is tried only when that fails.
    secret::SecretResult opened = box.open(text);
    if (!opened.ok())
        opened = legacy.open(text);
    if (!opened.ok())
        return std::nullopt;
    return opened.text;
}

int ResealContacts(db::Connection &conn, const secret::SecretBox &box, const secret::SecretBox &legacy)
{
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `id`, `Heslo` FROM sys_kontakty WHERE `Heslo` IS NOT NULL"));
    int changed = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QString old = rs.text(QStringLiteral("Heslo"));
        // Sealed with this installation's key already: nothing to do.
        if (secret::SecretBox::isSealed(old) && box.open(old).ok())
            continue;
        const std::optional<QString> plain = openContactPassword(old, box, legacy);
        // A value that neither key opens is left alone, because overwriting it would lose the
        // password for good.
        if (!plain)
            continue;
        // Stays a null QVariant, which is written as NULL, when the password is empty or only
        // blanks.
        QVariant sealed;
        if (!core::trimBlanks(*plain).isEmpty()) {
            const secret::SecretResult r = box.seal(*plain);
            // Stops the whole run. No transaction is opened here, and a later run skips the rows
            // already sealed with `box`.
            if (!r.ok())
                throw std::runtime_error(r.error.toStdString());
            sealed = r.text;
        }
        // The old value in the WHERE clause keeps a password edited since the read from being
        // overwritten; such a row adds 0 to the count.
        changed += int(conn.execute(
            QStringLiteral("UPDATE sys_kontakty SET `Heslo` = ? WHERE `id` = ? AND `Heslo` = ?"),
            {sealed, rs.value(QStringLiteral("id")), old}));
    }
    return changed;
}

} // namespace tv::admin
