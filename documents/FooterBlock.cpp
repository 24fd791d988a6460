#include "documents/FooterBlock.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/OrderSettings.h"

namespace tv::documents {

namespace {

// `text` with `value` starting at column `column` (at least one blank before it).
void putAt(QString &text, int column, const QString &value)
{
    if (value.isEmpty())
        return;
    if (text.size() < column)
        text += QString(column - text.size(), QLatin1Char(' '));
    else if (!text.isEmpty())
        text += QLatin1Char(' ');
    text += value;
}

QString organisation(const char *key)
{
    return core::readIniValue(QStringLiteral("ORGANIZACE"), QString::fromLatin1(key), QString(), 255);
}

} // namespace

QStringList FooterBlockLines(const QDateTime &now)
{
    const QString labels = QStringLiteral("IČO") + QString(57, QLatin1Char(' ')) + QStringLiteral("Bankovní spojení")
                           + QString(34, QLatin1Char(' ')) + QStringLiteral("Telefon") + QString(32, QLatin1Char(' '))
                           + QStringLiteral("Fax") + QString(37, QLatin1Char(' ')) + QStringLiteral("E-mail");
    // Label columns: IČO 0, bank 60, telephone 110, fax 149, e-mail 189.
    const core::Globals &g = core::globals();
    QString values;
    putAt(values, 0, g.InstICO.trimmed());
    putAt(values, 60, g.InstNazevBanky.trimmed());
    putAt(values, 110, organisation("TELEFON"));
    putAt(values, 149, organisation("FAX"));
    putAt(values, 189, organisation("EMAIL"));
    QString second = QString(65, QLatin1Char(' '));
    second += bankAccount(now);
    putAt(second, 110, organisation("WWW"));
    return {labels, values, second};
}

qint32 DrawFooterBlock(pdf::clsPDFCreator &pdf, const QStringList &lines, bool measure)
{
    const float ys[] = {1.5f, 1.2f, 0.9f};
    qint32 n = 0;
    for (int i = 0; i < 3 && i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            n += pdf.DrawBinaryText(2, ys[i], lines.at(i), QStringLiteral("Fnt1a"), 8, 0, 0, measure);
    return n;
}

} // namespace tv::documents
