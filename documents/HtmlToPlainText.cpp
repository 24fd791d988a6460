#include "documents/HtmlToPlainText.h"

namespace tv::documents {

QString HtmlToPlainText(const QString &html)
{
    QString text = html;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Every round removes at least the tag it found, so the loop ends.
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        const QString tag = text.mid(open, close - open + 1);
        const QString upper = tag.toUpper();
        if (upper.contains(QStringLiteral("<O:P>"))) {
            text.replace(tag, QStringLiteral("~"));
            continue;
        }
        text.remove(tag);
        if (upper == QStringLiteral("<HEAD>")) {
            const qsizetype end = text.indexOf(QStringLiteral("</HEAD>"), 0, Qt::CaseInsensitive);
            if (end >= 0)
                text.remove(0, end + 7);
        }
    }
    return text;
}

} // namespace tv::documents
