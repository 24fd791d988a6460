#include "documents/WrapTildeText.h"

#include "core/TextHelpers.h"

namespace tv::documents {

QString WrapTildeText(const QString &text, int maxLen)
{
    maxLen = std::max(1, maxLen);
    const QChar blank(QLatin1Char(' '));
    const QStringView all(text);
    QString result;
    result.reserve(text.size() + text.size() / maxLen + 1);
    auto append = [&](QStringView piece) {
        if (!result.isEmpty())
            result += QLatin1Char('~');
        result += piece;
    };
    // Each line is cut at offsets into the text: the rest of a line is never
    // copied, so the work is one pass whatever the length.
    qsizetype lineStart = 0;
    for (;;) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('~'), lineStart);
        const bool lastLine = lineEnd < 0;
        if (lastLine)
            lineEnd = text.size();
        QStringView line = all.mid(lineStart, lineEnd - lineStart);
        if (line.size() <= maxLen) {
            result += QLatin1Char('~');
            result += line;
        } else {
            while (line.size() > maxLen) {
                qsizetype cut = maxLen;
                const bool blankAtCut = line.at(maxLen - 1) == blank || line.at(maxLen) == blank;
                if (!blankAtCut) {
                    const qsizetype lastBlank = line.left(maxLen).lastIndexOf(blank);
                    if (lastBlank >= 0)
                        cut = lastBlank + 1;
                }
                append(line.left(cut));
                line = line.mid(cut);
                qsizetype lead = 0;
                while (lead < line.size() && line.at(lead) == blank)
                    ++lead;
                line = line.mid(lead);
            }
            if (!line.trimmed().isEmpty())
                append(line);
        }
        if (lastLine)
            break;
        lineStart = lineEnd + 1;
    }
    if (result.startsWith(QLatin1Char('~')))
        result.remove(0, 1);
    core::replaceAll(result, u" ~", u"~");
    core::replaceAll(result, u"~ ", u"~");
    return result;
}

} // namespace tv::documents
