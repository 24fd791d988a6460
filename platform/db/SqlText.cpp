// Identifier quoting and table-name checks.
#include "platform/db/SqlText.h"

#include "platform/db/DbError.h"

namespace tv::db {

QString quoteIdent(const QString &name)
{
    QString q = name;
    // Doubling keeps a backtick inside the name from ending it: a`b becomes `a``b`.
    q.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}

bool isValidTableName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // Compared with ASCII ranges rather than QChar::isLetter, which would also let accented
        // letters through.
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
                        || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

QString checkTableName(const QString &name)
{
    if (!isValidTableName(name))
        throw DbError(DbError::Kind::Value, QStringLiteral("Kontrola názvu tabulky"),
                      QStringLiteral("Neplatný název tabulky „%1“.").arg(name));
    return quoteIdent(name);
}

QString filterQuote(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString textLiteral(const QString &text)
{
    // Hex digits hold neither quotes nor backslashes, so nothing needs escaping: a'b becomes
    // X'612762'. An empty text gives X''.
    return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(text.toUtf8().toHex()) + u'\'';
}

QString escapeLike(const QString &text)
{
    QString e;
    e.reserve(text.size() + 4);
    for (QChar c : text) {
        // The escape character is escaped as well, or a "!" in the text would swallow the
        // character after it: "5%!" becomes "5!%!!".
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            e += QLatin1Char('!');
        e += c;
    }
    return e;
}

} // namespace tv::db
