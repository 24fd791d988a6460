#include "platform/TextWrap.h"

#include <QList>

#include <utility>

namespace tv {
namespace {

bool blank(QStringView text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// The pieces the text wraps at: its words, a run of number words (a number's
// groups, a date, an amount) kept as one piece; a word ending in "," or ";"
// ends its run. Each piece is [from, to) of the text.
QList<std::pair<qsizetype, qsizetype>> wrapPieces(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> pieces;
    bool joinable = false;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char(' '), from);
        if (end < 0)
            end = text.size();
        const QStringView word = text.mid(from, end - from);
        if (!word.isEmpty()) {
            const bool number = numberWord(word);
            // One blank between the groups: a run of blanks parts them.
            if (number && joinable && !pieces.isEmpty() && pieces.last().second == from - 1)
                pieces.last().second = end;
            else
                pieces.append({from, end});
            joinable = number && numberRunGoesOn(word);
        } else {
            joinable = false;
        }
        from = end + 1;
    }
    return pieces;
}

} // namespace

bool numberWord(QStringView word)
{
    bool digit = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (!(c == u'.' || c == u',' || c == u'/' || c == u'-' || (c == u'+' && i == 0)))
            return false;
    }
    return digit;
}

bool numberRunGoesOn(QStringView word)
{
    return !word.endsWith(u',') && !word.endsWith(u';');
}

QStringList wrapText(QStringView text, float width, const TextMeasure &measure, int maxLines, bool *more,
                     bool *cutWord)
{
    if (more)
        *more = false;
    if (cutWord)
        *cutWord = false;
    // A text of thousands of characters is wider than any page.
    if (blank(text) || (text.size() <= 2000 && measure(text) <= width))
        return {text.toString()};
    const float space = measure(u" ");
    QStringList lines;
    QString line;
    float lineWidth = 0;
    bool full = false;
    auto newLine = [&] {
        if (maxLines >= 0 && lines.size() >= maxLines) {
            full = true;
            return;
        }
        lines << line;
        line.clear();
        lineWidth = 0;
    };
    // Puts `piece` on the line, a blank before it when `blankBefore`, or on
    // the next line when it does not fit.
    auto put = [&](QStringView piece, float pieceWidth, bool blankBefore) {
        const float extra = blankBefore && !line.isEmpty() ? space : 0;
        if (!line.isEmpty() && lineWidth + extra + pieceWidth > width) {
            newLine();
            if (full)
                return;
        } else if (extra > 0) {
            line += QLatin1Char(' ');
            lineWidth += extra;
        }
        line += piece;
        lineWidth += pieceWidth;
    };
    auto putWord = [&](QStringView word) {
        const float wordWidth = measure(word);
        if (wordWidth <= width) {
            put(word, wordWidth, true);
            return;
        }
        if (cutWord)
            *cutWord = true;
        // Character by character, a surrogate pair kept whole.
        for (qsizetype i = 0; i < word.size() && !full;) {
            const qsizetype units = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
            const QStringView c = word.mid(i, units);
            put(c, measure(c), i == 0);
            i += units;
        }
    };
    for (const auto &[from, to] : wrapPieces(text)) {
        if (full)
            break;
        const QStringView piece = text.mid(from, to - from);
        const float pieceWidth = piece.size() <= 2000 ? measure(piece) : width + 1;
        if (pieceWidth <= width) {
            put(piece, pieceWidth, true);
            continue;
        }
        // A run of groups wider than a line: at its blanks.
        for (qsizetype at = 0; at < piece.size() && !full;) {
            qsizetype end = piece.indexOf(QLatin1Char(' '), at);
            if (end < 0)
                end = piece.size();
            putWord(piece.mid(at, end - at));
            at = end + 1;
        }
    }
    if (!full && !line.isEmpty())
        newLine();
    if (more)
        *more = full;
    return lines;
}

} // namespace tv
