// The Czech and the English order letter as one-page PDF files.
#pragma once

#include "documents/OrderPdfPage.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tv::documents {

// The Czech letter of the order record string `record`: page frame, address
// box, "ŽÁDANKA - č." with the number, "Věc", the letter text wrapped at 95
// characters from y 19 ("   -" when empty), the signature block, the
// footer block and the logo.
PdfOutcome writeOrderLetterPdfCz(const QString &fileName, const QString &record, const QString &letterText,
                                 const OrderPdfImages &images);

// The English letter: letterhead texts, address box, "To", the items of the
// letter's table (cells ended by "#") under "Material", "Quantity",
// "Cat.number", the English signature block and the logo; no footer block.
PdfOutcome writeOrderLetterPdfEn(const QString &fileName, const QString &record, const QString &letterText,
                                 const OrderPdfImages &images);

// One printed line of the English items: material text, quantity and
// catalogue number (both "" on a material's further lines).
struct EnglishItemLine {
    QString material;
    QString quantity;
    QString catalogue;
    bool operator==(const EnglishItemLine &) const = default;
};

// The lines of the English items from the letter's plain text, a table row
// a "~" line with "#" after each cell, a table its rows up to the next line
// of no cells: the text before the first table is left out, and so is that
// table's first row (the title row) when it is a table of items. In a table
// of items (no row of more than three cells) a row is an item of material
// (wrapped at 70 characters), quantity and catalogue number (both on its
// first line); a row of any other table prints as it reads, its cells parted
// by " | ", in the material column. A line of no cells after a table (the
// text after it) is printed alone. An item with a blank material keeps its
// line when it has a quantity or a catalogue number. A text without "#" has
// no items. Runs of blanks count as one, "&nbsp;" as a blank.
QList<EnglishItemLine> englishItemLines(const QString &letterText);

// The same lines handed to `line` one by one (material, quantity, catalogue
// number), read from `items`, the letter's text as englishItemText() gives
// it: nothing is kept per line but the text of a row printed as it reads.
using EnglishLine = std::function<void(QStringView material, QStringView quantity, QStringView catalogue)>;
void forEachEnglishItemLine(QStringView items, const EnglishLine &line);

// The letter's text as the item lines read it: runs of blanks as one blank,
// then "&nbsp;" as a blank.
QString englishItemText(const QString &letterText);

} // namespace tv::documents
