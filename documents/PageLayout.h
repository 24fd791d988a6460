// The one layout rule of the printed PDF documents: every text keeps to its
// box. A text wraps at its blanks (a word wider than the box is cut between
// characters), then takes a smaller type, then ends in "…"; a block of lines
// that grows moves what follows it. Widths come from the writer's own font
// metrics (Times New Roman of "Fnt1a" and "Fnt1b"), sizes are the whole
// points the writer writes. Every text a writer places is noted with its box
// for as long as a PlacedTextRecorder lives.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::documents {

// A rectangle of the sheet in centimetres from its lower-left corner.
struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool contains(const Box &inner, float slack = 0.005f) const;
    bool meets(const Box &other, float slack = 0.005f) const;
};

inline constexpr float kSheetWidth = 21.0f;
inline constexpr float kSheetHeight = 29.7f;

// The size the writer writes a text at: whole points, halves to even.
float writtenSize(float size);
// The width of `text` in cm: "Fnt1b" bold, any other resource regular;
// as printed (printedForm).
float textWidth(QStringView text, QStringView font, float size);
// `text` as the documents print it: a control character (a TAB of a table
// cell, a line end), which no face has a glyph for, as a blank, so that it
// parts the words on its sides. A text of none is shared, not copied.
QString printedForm(const QString &text);
// How far the ink of a line reaches above and below its baseline, in cm.
float inkAbove(float size);
float inkBelow(float size);
// The ink of a text at its baseline (x, y): leading blanks move its start,
// trailing blanks have none. An empty box (left == right) for a blank text.
Box inkBox(float x, float y, QStringView text, QStringView font, float size);
// The box of lines from the baseline `first` down to the baseline `last`
// at `size`, from x to right.
Box linesBox(float x, float first, float right, float last, float size);

// One text as a writer placed it, with the box it must keep to.
struct PlacedText {
    int page = 1;
    float x = 0, y = 0;
    QString text, font;
    float size = 0;
    Box box;
};

// While one lives (tests), every text the documents' writers place in their
// writing pass is noted here. Not thread-safe: one writer at a time.
class PlacedTextRecorder {
public:
    PlacedTextRecorder();
    ~PlacedTextRecorder();
    PlacedTextRecorder(const PlacedTextRecorder &) = delete;
    PlacedTextRecorder &operator=(const PlacedTextRecorder &) = delete;
    QList<PlacedText> texts;
    // Called by the writers; does nothing while no recorder lives.
    static void note(const PlacedText &text);
    static bool active();
};

// `text` cut at its blanks into lines no wider than `width`. A number's
// groups, a date or an amount ("777 123 456", "15. 12. 2026", "1 030,00")
// stay on one line where they fit one; a word wider than the line is cut
// between characters (a surrogate pair stays whole) and *cutWord is set.
// At most `maxLines` lines (-1: all); *more is set when text was left over.
// A blank text is one line as it is.
QStringList wrapToWidth(QStringView text, float width, QStringView font, float size, int maxLines = -1,
                        bool *more = nullptr, bool *cutWord = nullptr);

// `text` shortened until it and a closing "…" fit `width`.
QString withEllipsis(QStringView text, float width, QStringView font, float size);

// One cell of a row of lines: a text wrapped between left and right.
struct Cell {
    float left = 0, right = 0;
    QString text;
    QString font = QStringLiteral("Fnt1a");
};
using Row = QList<Cell>;

// How a block of rows is set: its type, the line step at that type (scaled
// with a smaller one), the smallest type it may take, a band no line may
// enter (a row that would moves below it), and whether a blank row keeps
// its line in a smaller type.
struct BlockStyle {
    float size = 12;
    float step = 0.5f;
    float minSize = 7;
    float skipTop = 0, skipBottom = 0; // no band when equal
    bool blankRowsWhenSmaller = true;
};

// A block as set: its texts with their boxes, the type, the last baseline.
struct SetBlock {
    QList<PlacedText> texts;
    float size = 0;
    float lastBaseline = 0;
    int lines = 0;
    bool cut = false;
    bool cutWord = false; // a word was cut between characters
};

// Sets `rows` from the baseline `first` down, at `size` (each next line a
// scaled step lower), every cell wrapped into its own column, at most
// `maxLines` lines (-1: all): a row beyond is left out and the last line
// shown ends in "…"; `more` says rows beyond `rows` were left out too.
SetBlock setRows(const QList<Row> &rows, float first, float size, const BlockStyle &style, int maxLines = -1,
                 bool more = false);

// The rows fitted to the box: at the style's type with the first baseline
// where the box's top lets the type's ink start; when they reach below the
// box or a word would be cut, in the largest smaller whole type that holds
// them whole; else at the smallest type (words cut only there), cut to what
// the box holds.
SetBlock fitRows(const QList<Row> &rows, const Box &box, const BlockStyle &style, bool more = false);

// Whether a set block may stand at `size`: its words whole, or the type is
// the style's smallest.
bool wordsKept(const SetBlock &set, float size, const BlockStyle &style);

// The rows set at `size` from the baseline `first` down to the ink limit
// `lowest`, running on, line by line, to further sheets that start at the
// baseline `nextFirst`: one block a sheet, its texts numbered from
// `firstPage`, each text's box reaching from its sheet's first line to
// `lowest`.
QList<SetBlock> flowRows(const QList<Row> &rows, float first, float nextFirst, float lowest, float size,
                         const BlockStyle &style, int firstPage = 1);

// The rows fitted to the box as fitRows fits them, one block; when they do
// not fit it at the style's smallest type, at that type running on to
// further sheets, each from the box's top: one block a sheet.
QList<SetBlock> fitRowsOnSheets(const QList<Row> &rows, const Box &box, const BlockStyle &style);

// The lines that fit between the baseline `first` and the ink limit
// `lowest` at `size` (at least 0).
int linesBetween(float first, float lowest, float size, const BlockStyle &style);

// The first `count` "~" lines of `text` (at least one, perhaps empty);
// *more is set when there are further ones.
QStringList firstParagraphs(QStringView text, int count, bool *more);

// Lines of text as rows of one cell from left to right.
QList<Row> lineRows(const QStringList &lines, float left, float right, const QString &font = QStringLiteral("Fnt1a"));

} // namespace tv::documents
