// HtmlToPlainText's contract read literally, as a reference for the tests
// and the fuzz target: take the first tag, replace that exact text
// everywhere, start again. One pass over the text per tag.
#pragma once

#include <QString>

namespace tv::documents::test {

inline QString literalReading(const QString &html)
{
    QString text = html;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            return text;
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
}

} // namespace tv::documents::test
