/*
 * Turns rows of cells into texts with a baseline, a type size and a bounding box, in centimetres
 * with y growing upwards. Wrapping and shortening both measure through textWidth, so lines break
 * by the same widths that inkBox reports. setRows sets one block at a given size; fitRows calls it
 * at smaller and smaller sizes until the block fits, and fitRowsOnSheets turns to flowRows when
 * even the smallest size leaves text out. Nothing is written to a document here: the blocks are
 * returned, and placed texts reach the current recorder, a process-wide pointer, through note.
 */
#include "documents/PageLayout.h"

#include "pdf/FontMetrics.h"
#include "pdf/PdfFormat.h"
#include "platform/TextWrap.h"

#include <algorithm>
#include <cmath>

namespace tv::documents {
namespace {

constexpr float kCmPerPoint = 2.54f / 72.0f;
const QString kEllipsis = QStringLiteral("…");
constexpr qsizetype kMostCellLines = 400;
// No cell runs on over more lines than some sixty sheets hold.
constexpr int kMostFlowLines = 6000;

PlacedTextRecorder *&currentRecorder()
{
    // Null means that nobody records; the constructor, the destructor and note all work on this
    // one pointer.
    static PlacedTextRecorder *recorder = nullptr;
    return recorder;
}

bool blank(QStringView text)
{
    // An empty text counts as blank too, while a TAB does not.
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
    // Boxes that only touch, or overlap by no more than the slack, do not meet: with a slack of
    // 0.005, a right edge at 2.000 and a neighbour's left edge at 1.997 pass as apart.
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
    // Glyph widths are in thousandths of the type size: a width of 500 at 12 points is 6 points,
    // about 0.21 cm. The rounded size is used, so 10.5 measures as 10.
    return metrics.widthOf(pdf::toPdfBytes(printedForm(text.toString()))) * writtenSize(size) / 1000.0f * kCmPerPoint;
}

QString printedForm(const QString &text)
{
    auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    if (std::none_of(text.begin(), text.end(), control))
        return text;
    QString out = text;
    // Each control character is replaced one for one, so the length and all positions stay those
    // of `text`.
    for (QChar &c : out)
        if (control(c))
            c = QLatin1Char(' ');
    return out;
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
    // Stopping at `lead` leaves `end` equal to it for a blank text, which gives the empty box its
    // left edge after the blanks.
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
    // A recorder that a later one has replaced must not clear the pointer, or the later one would
    // stop receiving texts.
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

QStringList wrapToWidth(QStringView text, float width, QStringView font, float size, int maxLines, bool *more,
                        bool *cutWord)
{
    return wrapText(text, width, [&](QStringView piece) { return textWidth(piece, font, size); }, maxLines, more,
                    cutWord);
}

QString withEllipsis(QStringView text, float width, QStringView font, float size)
{
    QString shown = text.toString();
    // The "…" is measured together with the text, and a surrogate pair is dropped as a whole. A
    // text that already fits still gets its "…", and where nothing fits the "…" stands alone, even
    // if it is wider than `width`.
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
    // The line step shrinks with the type: a step of 0.5 at 12 points becomes 0.375 at 9.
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
        // A dropped blank row takes neither a line nor a step, which leaves more room for the
        // others.
        if (blankRow && size < style.size && !style.blankRowsWhenSmaller)
            continue;
        QList<QStringList> cells;
        qsizetype n = 1;
        for (const Cell &c : row) {
            // More lines than any page holds end the cell.
            bool longer = false;
            bool cutWord = false;
            cells.append(wrapToWidth(c.text, c.right - c.left, c.font, size, kMostCellLines, &longer, &cutWord));
            set.cutWord = set.cutWord || cutWord;
            // A cell stopped at the cap counts as 401 lines, so the row's height, and with it the
            // test of the last baseline in fitRows, allows for the text left over. A row without
            // cells still counts as one line.
            n = std::max(n, longer ? kMostCellLines + 1 : cells.last().size());
        }
        // The row is tested as a whole, from the ink top of its first line to the ink bottom of
        // its last, and moves below the band together. The min keeps a row from ever moving up.
        if (skipBand && y - float(n - 1) * step - inkBelow(size) < style.skipTop && y + inkAbove(size) > style.skipBottom)
            y = std::min(y, style.skipBottom - inkAbove(size));
        qsizetype shown = n;
        if (maxLines >= 0 && set.lines + n > maxLines) {
            // With maxLines 5 and 3 lines already set, a row of 4 lines shows 2; with 5 already
            // set it shows none, and the row before it takes the "…".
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
            // All cells of a row share its vertical extent, so a cell with fewer lines than its
            // neighbours gets the same box height.
            const Box box = linesBox(c.left, y, c.right, last, size);
            for (qsizetype i = 0; i < cells.at(k).size() && i < shown; ++i) {
                set.texts.append({1, c.left, y - float(i) * step, cells.at(k).at(i), c.font, size, box});
                // Every cell with lines left over ends in its own "…", not just the longest one.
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
    // The first line needs only its own ink, each further one a whole step: from 10 down to 8 at
    // 12 points with a step of 0.5, the room is 1.908, so 3 steps and 4 lines. The 0.001 keeps a
    // line that fits exactly from being lost to float rounding.
    return room < -0.001f ? 0 : int(std::floor(room / step + 0.001f)) + 1;
}

SetBlock fitRows(const QList<Row> &rows, const Box &box, const BlockStyle &style, bool more)
{
    // The boxes get the full height of the region, because the block may stand anywhere within it;
    // their left and right edges stay those of the cells.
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
    // Each pass goes to the next smaller whole size: 12 is followed by 11, and 10.5 by 10.
    for (float size = style.size; size >= style.minSize; size = std::floor(size - 0.5f)) {
        for (const float first : {given, box.top - inkAbove(size)}) {
            SetBlock set = setRows(rows, first, size, style, -1, more);
            // Whether a word is cut depends on the size and the column width, not on the baseline,
            // so the second start need not be tried.
            if (!wordsKept(set, size, style))
                break;
            if (set.texts.isEmpty() || set.lastBaseline - inkBelow(size) >= box.bottom - 0.001f)
                return inRegion(set);
        }
    }
    // No size held the rows whole, so the smallest starts as high as the box allows and shows as
    // many lines as linesBetween counts.
    const float size = style.minSize;
    const float first = box.top - inkAbove(size);
    return inRegion(setRows(rows, first, size, style, linesBetween(first, box.bottom, size, style), more));
}

bool wordsKept(const SetBlock &set, float size, const BlockStyle &style)
{
    return !set.cutWord || size <= style.minSize;
}

QList<SetBlock> flowRows(const QList<Row> &rows, float first, float nextFirst, float lowest, float size,
                         const BlockStyle &style, int firstPage)
{
    const float step = style.step * size / style.size;
    QList<SetBlock> sheets;
    auto newSheet = [&](float top) {
        SetBlock set;
        set.size = size;
        set.lastBaseline = top;
        sheets.append(set);
    };
    newSheet(first);
    const bool skipBand = style.skipTop > style.skipBottom;
    float y = first;
    float sheetTop = first + inkAbove(size);
    // No block runs on over more lines than some sixty sheets hold: the last
    // line shown then ends in "…".
    int total = 0;
    bool over = false;
    for (const Row &row : rows) {
        if (total >= kMostFlowLines) {
            over = true;
            break;
        }
        QList<QStringList> cells;
        qsizetype n = 1;
        bool cutWord = false;
        for (const Cell &c : row) {
            bool cut = false, longer = false;
            // Each cell may take only the lines still left of the limit, so `total` never passes
            // kMostFlowLines.
            cells.append(wrapToWidth(c.text, c.right - c.left, c.font, size, kMostFlowLines - total, &longer, &cut));
            over = over || longer;
            cutWord = cutWord || cut;
            n = std::max(n, cells.last().size());
        }
        for (qsizetype i = 0; i < n; ++i) {
            // Here the band is tested for each line, since a row may be split. It comes before the
            // test for the sheet's end, so a line pushed down too far goes on to the next sheet.
            if (skipBand && y - inkBelow(size) < style.skipTop && y + inkAbove(size) > style.skipBottom)
                y = std::min(y, style.skipBottom - inkAbove(size));
            // A sheet is left only once it holds a line; its first line therefore stays even where
            // it reaches below `lowest`, and no empty block comes before it.
            if (y - inkBelow(size) < lowest - 0.001f && sheets.last().lines > 0) {
                newSheet(nextFirst);
                y = nextFirst;
                sheetTop = nextFirst + inkAbove(size);
            }
            // Taken only after newSheet, whose append may move the blocks in memory and leave an
            // older reference dangling.
            SetBlock &set = sheets.last();
            for (qsizetype k = 0; k < row.size(); ++k) {
                const Cell &c = row.at(k);
                if (i < cells.at(k).size())
                    set.texts.append({firstPage + int(sheets.size()) - 1, c.left, y, cells.at(k).at(i), c.font, size,
                                      Box{c.left, lowest, c.right, sheetTop}});
            }
            set.cutWord = set.cutWord || cutWord;
            set.lastBaseline = y;
            ++set.lines;
            y -= step;
        }
        total += int(n);
    }
    if (SetBlock &last = sheets.last(); over && !last.texts.isEmpty()) {
        PlacedText &t = last.texts.last();
        t.text = withEllipsis(t.text, t.box.right - t.box.left, t.font, size);
    }
    return sheets;
}

QList<SetBlock> fitRowsOnSheets(const QList<Row> &rows, const Box &box, const BlockStyle &style)
{
    SetBlock one = fitRows(rows, box, style);
    // Without a line limit setRows marks nothing as cut here, so `cut` means that fitRows fell
    // back to its last resort; the rows are then set afresh from the start.
    if (!one.cut)
        return {one};
    const float first = box.top - inkAbove(style.minSize);
    return flowRows(rows, first, first, box.bottom, style.minSize, style);
}

QStringList firstParagraphs(QStringView text, int count, bool *more)
{
    QStringList lines;
    *more = false;
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(QLatin1Char('~'), from);
        // Tested before the next line is taken, so "a~b~" with a count of 2 gives "a" and "b" and
        // sets *more, though only an empty line follows. `more` must not be null.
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
