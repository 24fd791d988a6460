#include "documents/WrapTildeText.h"

#include <QStringList>

namespace tv::documents {

QString WrapTildeText(const QString &text, int maxLen)
{
    maxLen = std::max(1, maxLen);
    const QChar blank(QLatin1Char(' '));
    QString result;
    auto append = [&](const QString &piece) {
        if (!result.isEmpty())
            result += QLatin1Char('~');
        result += piece;
    };
    for (QString line : text.split(QLatin1Char('~'))) {
        if (line.size() <= maxLen) {
            result += QLatin1Char('~') + line;
            continue;
        }
        while (line.size() > maxLen) {
            qsizetype cut = maxLen;
            const bool blankAtCut = line.at(maxLen - 1) == blank || line.at(maxLen) == blank;
            if (!blankAtCut) {
                const qsizetype lastBlank = line.lastIndexOf(blank, maxLen - 1);
                if (lastBlank >= 0)
                    cut = lastBlank + 1;
            }
            append(line.left(cut));
            line = line.mid(cut);
            qsizetype lead = 0;
            while (lead < line.size() && line.at(lead) == blank)
                ++lead;
            line.remove(0, lead);
        }
        if (!line.trimmed().isEmpty())
            append(line);
    }
    if (result.startsWith(QLatin1Char('~')))
        result.remove(0, 1);
    result.replace(QStringLiteral(" ~"), QStringLiteral("~"));
    result.replace(QStringLiteral("~ "), QStringLiteral("~"));
    return result;
}

} // namespace tv::documents
