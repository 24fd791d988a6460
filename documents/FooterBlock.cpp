#include "documents/FooterBlock.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/OrderSettings.h"
#include "pdf/FontMetrics.h"
#include "pdf/PdfFormat.h"

#include <algorithm>
#include <cmath>

namespace tv::documents {

namespace {

// The block's text widths: Times New Roman (Fnt1a), in thousandths of the size.
float timesWidth(const QString &text)
{
    static const pdf::FontMetrics times = pdf::TimesNewRomanMetrics(0);
    return times.widthOf(pdf::toPdfBytes(text));
}

// `text` with `value` appended after the number of blanks that brings the
// value's start nearest to `x` (a width as timesWidth gives); at least one
// blank after earlier text.
void putAt(QString &text, float x, const QString &value)
{
    if (value.isEmpty())
        return;
    const float blank = timesWidth(QStringLiteral(" "));
    const float gap = x - timesWidth(text);
    const int least = text.isEmpty() ? 0 : 1;
    const int blanks = std::max(least, int(std::lround(gap / blank)));
    text += QString(blanks, QLatin1Char(' '));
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
    // Where each label starts: the width of the labels line before it.
    const auto labelX = [&](const char *label) { return timesWidth(labels.left(labels.indexOf(QString::fromUtf8(label)))); };
    const float bank = labelX("Bankovní"), phone = labelX("Telefon"), fax = labelX("Fax"), mail = labelX("E-mail");
    const core::Globals &g = core::globals();
    QString values;
    putAt(values, 0, g.InstICO.trimmed());
    putAt(values, bank, g.InstNazevBanky.trimmed());
    putAt(values, phone, organisation("TELEFON"));
    putAt(values, fax, organisation("FAX"));
    putAt(values, mail, organisation("EMAIL"));
    QString second;
    putAt(second, bank, bankAccount(now));
    putAt(second, phone, organisation("WWW"));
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
