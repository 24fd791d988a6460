// WrapTildeText and htmlText as they were first written, as references for
// the tests and the fuzz targets: the wrapper copies the rest of a line at
// every cut, the escaping matches an entity pattern at every "&". Both give
// the contract's results, slowly on long texts.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tv::documents::test {

inline QString literalWrap(const QString &text, int maxLen)
{
    // A width of 0 would cut nothing off, and the loop below would not end.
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
            // Adds "~" even before the first line, so that empty lines keep their place; the extra
            // one at the front is removed at the end.
            result += QLatin1Char('~') + line;
            continue;
        }
        while (line.size() > maxLen) {
            qsizetype cut = maxLen;
            // With no blank on either side of the cut, a word would be split, so the cut moves
            // back behind the last blank: "ab cde" at width 5 gives "ab " and "cde". A word longer
            // than the width is split.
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
    // Takes one blank from each side of a "~"; of two blanks one stays.
    result.replace(QStringLiteral(" ~"), QStringLiteral("~"));
    result.replace(QStringLiteral("~ "), QStringLiteral("~"));
    return result;
}

inline QString literalHtmlText(const QString &plain)
{
    // Only the form counts, not whether the name exists: "&xyz;" stays, "&a" becomes "&amp;a".
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    QString out;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        switch (c.unicode()) {
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '&':
            // Anchored, because a free search from the first "&" of "& &amp;" would find the
            // second one and leave the first unescaped.
            out += entity.match(plain, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                           .hasMatch()
                       ? QStringLiteral("&")
                       : QStringLiteral("&amp;");
            break;
        default: out += c;
        }
    }
    return out;
}

} // namespace tv::documents::test
