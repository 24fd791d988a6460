// The plain text of an order's HTML body or footer, with "~" as the line mark.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace tv::documents {

// How a table's cells and rows show in the plain text. Every table row
// (tr, and a table's or a row group's start and end) ends a line. With a
// mark or a separator set, a cell ends at the next cell's or row's tag where
// its end tag is left out, as a browser reads it, and a cell's end tag with
// no cell open does nothing.
struct PlainTextTables {
    QChar cellMark = {}; // written at the end of every cell (td, th), none when null
    // Written between two cells of a row, from its first cell that holds
    // text to its last: an empty cell between them keeps its place ("a | |
    // c"), with no blank around it from the cells (a cell of blanks and
    // "&nbsp;" holds none); none when empty.
    QStringView cellSeparator = {};
    // With a mark or a separator: a line end inside a cell (a line break,
    // a "~", a block) before the cell's text or at its end makes no line;
    // between its texts it ends a line, or, without cellLines, it is a
    // blank, so that only rows and the text around the tables make lines.
    bool cellLines = true;
};

// Line feeds become blanks, carriage returns go, "&nbsp;" becomes a blank (no
// other entity is decoded). A tag runs from a "<" to the first ">" after it
// and goes where it stands; a "<" without a later ">" stays as text with the
// rest, and so does a ">" outside a tag.
//
// Lines: "<br>" and a "~" of the text end a line. The start and the end of a
// block (p, div, li, headings, a table row, Word's "<o:p>", …) end one too,
// where text stands before it and after it in the same cell: nested blocks,
// a block at the start or the end, and blocks in a row make no empty line.
// Blanks next to a line end go with it ("&nbsp;" stays: an empty paragraph
// of one keeps its line).
//
// "<HEAD>" (exactly, any case) drops everything before it and up to and
// including the next "</HEAD>" (any case) when there is one.
//
// One pass, written over the text itself: the work and the memory grow with
// the length of the text only.
QString HtmlToPlainText(QString html, const PlainTextTables &tables = {});

// `html` without the blanks, tabs, carriage returns and line feeds that
// stand alone between two tags of which one starts or ends a block, a row,
// a cell or a line, or between such a tag and the text's start or end:
// they are the layout of the source, not text.
QString withoutBlanksBetweenBlocks(const QString &html);

} // namespace tv::documents
