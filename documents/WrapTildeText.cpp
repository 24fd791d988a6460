#include "documents/WrapTildeText.h"

#include <algorithm>
#include <optional>

namespace tv::documents {

void forEachWrappedLine(QStringView text, int maxLen, const std::function<void(QStringView)> &take)
{
    maxLen = std::max(1, maxLen);
    const QChar blank(QLatin1Char(' '));
    const QStringView all = text;
    // Each piece waits for the next one: a blank before a line mark goes
    // from every line but the last, then one after it from every line but
    // the first.
    std::optional<QStringView> pending;
    bool first = true;
    auto piece = [&](QStringView next) {
        if (pending) {
            QStringView line = *pending;
            if (line.endsWith(blank))
                line.chop(1);
            if (!first && line.startsWith(blank))
                line = line.mid(1);
            take(line);
            first = false;
        }
        pending = next;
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
            piece(line);
        } else {
            while (line.size() > maxLen) {
                qsizetype cut = maxLen;
                const bool blankAtCut = line.at(maxLen - 1) == blank || line.at(maxLen) == blank;
                if (!blankAtCut) {
                    const qsizetype lastBlank = line.left(maxLen).lastIndexOf(blank);
                    if (lastBlank >= 0)
                        cut = lastBlank + 1;
                }
                piece(line.left(cut));
                line = line.mid(cut);
                qsizetype lead = 0;
                while (lead < line.size() && line.at(lead) == blank)
                    ++lead;
                line = line.mid(lead);
            }
            if (!line.trimmed().isEmpty())
                piece(line);
        }
        if (lastLine)
            break;
        lineStart = lineEnd + 1;
    }
    if (!pending) {
        take(QStringView());
        return;
    }
    QStringView line = *pending;
    if (!first && line.startsWith(blank))
        line = line.mid(1);
    take(line);
}

QString WrapTildeText(const QString &text, int maxLen)
{
    QString result;
    result.reserve(text.size() + text.size() / std::max(1, maxLen) + 1);
    bool first = true;
    forEachWrappedLine(text, maxLen, [&](QStringView line) {
        if (!first)
            result += QLatin1Char('~');
        first = false;
        result += line;
    });
    return result;
}

} // namespace tv::documents
