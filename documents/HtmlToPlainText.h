// The plain text of an order's HTML body or footer, with "~" as the line mark.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace tv::documents {

// How a table's cells and rows show in the plain text.
struct PlainTextTables {
    QChar cellMark = {}; // written at the end of every cell (td, th), none when null
    // A row and the table itself end a line; else the cells run on, and a
    // cell's mark stands for the line ends of the blocks next to it.
    bool rowLines = true;
    // Written between two cells of a row that hold text, with no blank
    // around it from the cells (a cell of blanks and "&nbsp;" holds none);
    // none when empty.
    QStringView cellSeparator = {};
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
