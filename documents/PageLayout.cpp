#include "documents/PageLayout.h"

#include "pdf/FontMetrics.h"
#include "pdf/PdfFormat.h"

#include <algorithm>
#include <cmath>

namespace tv::documents {
namespace {

constexpr float kCmPerPoint = 2.54f / 72.0f;
const QString kEllipsis = QStringLiteral("…");
constexpr qsizetype kMostCellLines = 400;

PlacedTextRecorder *&currentRecorder()
{
    static PlacedTextRecorder *recorder = nullptr;
    return recorder;
}

bool blank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

} // namespace

bool Box::contains(const Box &inner, float slack) const
{
    return inner.left >= left - slack && inner.right <= right + slack && inner.bottom >= bottom - slack
           && inner.top <= top + slack;
}

bool Box::meets(const Box &other, float slack) const
{
    return left < other.right - slack && other.left < right - slack && bottom < other.top - slack
           && other.bottom < top - slack;
}

float writtenSize(float size)
{
    return pdf::roundHalfEven(size, 0);
}

float textWidth(QStringView text, QStringView font, float size)
{
    // The faces' own metrics: the fonts are loaded only after the measuring
    // pass, which must place every text as the writing pass does.
    static const pdf::FontMetrics regular = pdf::TimesNewRomanMetrics(0);
    static const pdf::FontMetrics bold = pdf::TimesNewRomanMetrics(1);
    const pdf::FontMetrics &metrics = font == u"Fnt1b" ? bold : regular;
    return metrics.widthOf(pdf::toPdfBytes(text.toString())) * writtenSize(size) / 1000.0f * kCmPerPoint;
}

float inkAbove(float size)
{
    return 0.8f * writtenSize(size) * kCmPerPoint;
}

float inkBelow(float size)
{
    return 0.217f * writtenSize(size) * kCmPerPoint;
}

Box inkBox(float x, float y, QStringView text, QStringView font, float size)
{
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char(' '))
        ++lead;
    qsizetype end = text.size();
    while (end > lead && text.at(end - 1) == QLatin1Char(' '))
        --end;
    const float left = x + textWidth(text.left(lead), font, size);
    const float right = end > lead ? left + textWidth(text.mid(lead, end - lead), font, size) : left;
    return {left, y - inkBelow(size), right, y + inkAbove(size)};
}

Box linesBox(float x, float first, float right, float last, float size)
{
    return {x, last - inkBelow(size), right, first + inkAbove(size)};
}

PlacedTextRecorder::PlacedTextRecorder()
{
    currentRecorder() = this;
}

PlacedTextRecorder::~PlacedTextRecorder()
{
    if (currentRecorder() == this)
        currentRecorder() = nullptr;
}

void PlacedTextRecorder::note(const PlacedText &text)
{
    if (PlacedTextRecorder *r = currentRecorder())
        r->texts.append(text);
}

bool PlacedTextRecorder::active()
{
    return currentRecorder() != nullptr;
}

QStringList wrapToWidth(QStringView text, float width, QStringView font, float size, int maxLines, bool *more)
{
    if (more)
        *more = false;
    // A text of thousands of characters is wider than any page.
    if (blank(text) || (text.size() <= 2000 && textWidth(text, font, size) <= width))
        return {text.toString()};
    const float space = textWidth(u" ", font, size);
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
    qsizetype from = 0;
    while (from < text.size() && !full) {
        qsizetype end = text.indexOf(QLatin1Char(' '), from);
        if (end < 0)
            end = text.size();
        const QStringView word = text.mid(from, end - from);
        from = end + 1;
        if (word.isEmpty())
            continue;
        const float wordWidth = textWidth(word, font, size);
        if (wordWidth <= width) {
            put(word, wordWidth, true);
            continue;
        }
        // Character by character, a surrogate pair kept whole.
        for (qsizetype i = 0; i < word.size() && !full;) {
            const qsizetype units = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
            const QStringView c = word.mid(i, units);
            put(c, textWidth(c, font, size), i == 0);
            i += units;
        }
    }
    if (!full && !line.isEmpty())
        newLine();
    if (more)
        *more = full;
    return lines;
}

QString withEllipsis(QStringView text, float width, QStringView font, float size)
{
    QString shown = text.toString();
    while (!shown.isEmpty() && textWidth(QString(shown + kEllipsis), font, size) > width)
        shown.chop(shown.size() > 1 && shown.at(shown.size() - 1).isLowSurrogate() ? 2 : 1);
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    return shown + kEllipsis;
}

SetBlock setRows(const QList<Row> &rows, float first, float size, const BlockStyle &style, int maxLines, bool more)
{
    SetBlock set;
    set.size = size;
    set.lastBaseline = first;
    const float step = style.step * size / style.size;
    const bool skipBand = style.skipTop > style.skipBottom;
    float y = first;
    // Where the texts of the last row shown begin, to end it in "…".
    qsizetype lastRowAt = 0;
    auto endInEllipsis = [&](qsizetype at) {
        PlacedText &t = set.texts[at];
        t.text = withEllipsis(t.text, t.box.right - t.box.left, t.font, size);
        set.cut = true;
    };
    for (const Row &row : rows) {
        const bool blankRow = std::all_of(row.begin(), row.end(), [](const Cell &c) { return blank(c.text); });
        if (blankRow && size < style.size && !style.blankRowsWhenSmaller)
            continue;
        QList<QStringList> cells;
        qsizetype n = 1;
        for (const Cell &c : row) {
            // More lines than any page holds end the cell.
            bool longer = false;
            cells.append(wrapToWidth(c.text, c.right - c.left, c.font, size, kMostCellLines, &longer));
            n = std::max(n, longer ? kMostCellLines + 1 : cells.last().size());
        }
        if (skipBand && y - float(n - 1) * step - inkBelow(size) < style.skipTop && y + inkAbove(size) > style.skipBottom)
            y = std::min(y, style.skipBottom - inkAbove(size));
        qsizetype shown = n;
        if (maxLines >= 0 && set.lines + n > maxLines) {
            shown = maxLines - set.lines;
            if (shown <= 0) {
                if (!set.texts.isEmpty())
                    endInEllipsis(lastRowAt);
                return set;
            }
        }
        lastRowAt = set.texts.size();
        const float last = y - float(shown - 1) * step;
        for (qsizetype k = 0; k < row.size(); ++k) {
            const Cell &c = row.at(k);
            const Box box = linesBox(c.left, y, c.right, last, size);
            for (qsizetype i = 0; i < cells.at(k).size() && i < shown; ++i) {
                set.texts.append({1, c.left, y - float(i) * step, cells.at(k).at(i), c.font, size, box});
                if (i == shown - 1 && cells.at(k).size() > shown)
                    endInEllipsis(set.texts.size() - 1);
            }
        }
        set.lines += int(shown);
        set.lastBaseline = last;
        y = last - step;
        if (shown < n)
            return set;
    }
    if (more && !set.texts.isEmpty())
        endInEllipsis(set.texts.size() - 1);
    return set;
}

int linesBetween(float first, float lowest, float size, const BlockStyle &style)
{
    const float step = style.step * size / style.size;
    const float room = first - inkBelow(size) - lowest;
    return room < -0.001f ? 0 : int(std::floor(room / step + 0.001f)) + 1;
}

SetBlock fitRows(const QList<Row> &rows, const Box &box, const BlockStyle &style, bool more)
{
    auto inRegion = [&](SetBlock set) {
        for (PlacedText &t : set.texts) {
            t.box.top = box.top;
            t.box.bottom = box.bottom;
        }
        return set;
    };
    // A smaller type keeps the first baseline where it holds the rows (a
    // line shrunk to fit its width stays on its line), else starts higher.
    const float given = box.top - inkAbove(style.size);
    for (float size = style.size; size >= style.minSize; size = std::floor(size - 0.5f)) {
        for (const float first : {given, box.top - inkAbove(size)}) {
            SetBlock set = setRows(rows, first, size, style, -1, more);
            if (set.texts.isEmpty() || set.lastBaseline - inkBelow(size) >= box.bottom - 0.001f)
                return inRegion(set);
        }
    }
    const float size = style.minSize;
    const float first = box.top - inkAbove(size);
    return inRegion(setRows(rows, first, size, style, linesBetween(first, box.bottom, size, style), more));
}

QStringList firstParagraphs(QStringView text, int count, bool *more)
{
    QStringList lines;
    *more = false;
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(QLatin1Char('~'), from);
        if (lines.size() == count) {
            *more = true;
            return lines;
        }
        lines << text.mid(from, (end < 0 ? text.size() : end) - from).toString();
        if (end < 0)
            return lines;
        from = end + 1;
    }
}

QList<Row> lineRows(const QStringList &lines, float left, float right, const QString &font)
{
    QList<Row> rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append({Cell{left, right, line, font}});
    return rows;
}

} // namespace tv::documents
