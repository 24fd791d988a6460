// The organisation's footer block of the PDF documents: three lines under the
// page frame (labels, values, second account and web address).
#pragma once

#include "pdf/PdfCreator.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tv::documents {

// The block's texts: the labels line at 8 points and the two values lines
// at `valueSize`.
struct FooterBlockText {
    QStringList lines; // labels, values, second values
    float valueSize = 8;
};

// The three lines: the labels "IČO", "Bankovní spojení", "Telefon", "Fax",
// "E-mail" spaced as columns by fixed runs of blanks; InstICO,
// InstNazevBanky and the settings file's ORGANIZACE TELEFON, FAX, EMAIL under
// them; the account in force (bankAccount) under the bank and ORGANIZACE WWW
// after what the telephone's column takes of the second line. A value starts
// where the number of blanks before it, measured in the Times widths the page
// is drawn with, brings it nearest to its place, two blanks at least after an
// earlier value. A value wider than its column (up to two blanks before the
// next label; the last: a blank before the frame's right edge) is placed by the first of
// these that holds it whole: wrapped at its blanks into two lines of its
// column, the second on the second line; moved left on its line, ending at
// its column's end, into the room the values left of it leave free; moved
// whole to the second line, as near its place as the room there lets it.
// The web address goes where the second line has room, first right of the
// telephone's column start. When 8 points do not hold every value whole, the
// values lines take 7, then 6 points; only what still does not fit there
// ends in "…".
FooterBlockText FooterBlockLines(const QDateTime &now = QDateTime::currentDateTime());

// Draws the lines at (2, 1.5), (2, 1.2), (2, 0.9) in "Fnt1a"; returns the
// bytes written (or measured). The texts are noted as placed on `page`.
qint32 DrawFooterBlock(pdf::clsPDFCreator &pdf, const FooterBlockText &block, bool measure, int page = 1);

} // namespace tv::documents
