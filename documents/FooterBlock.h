// The organisation's footer block of the PDF documents: three lines under the
// page frame (labels, values, second account and web address).
#pragma once

#include "pdf/PdfCreator.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tv::documents {

// The three lines: the labels "IČO", "Bankovní spojení", "Telefon", "Fax",
// "E-mail" spaced as columns by fixed runs of blanks; InstICO,
// InstNazevBanky and the settings file's ORGANIZACE TELEFON, FAX, EMAIL under
// them; the account in force (bankAccount) under the bank and ORGANIZACE WWW
// under the telephone. A value starts where the number of blanks before it,
// measured in the Times widths the page is drawn with, brings it nearest to
// its label's start (at least one blank after an earlier value). A value
// wider than its column, up to the next label (the last: the frame's right
// edge), goes on at its blanks on the second line under its start; a word
// wider than its column moves left, ending at its column's end, into the
// room the values left of it leave free, else whole to the second line,
// ending at the frame's edge; only what still does not fit ends in "…".
QStringList FooterBlockLines(const QDateTime &now = QDateTime::currentDateTime());

// Draws the lines at (2, 1.5), (2, 1.2), (2, 0.9) in "Fnt1a" at 8 points;
// returns the bytes written (or measured). The texts are noted as placed on
// `page`.
qint32 DrawFooterBlock(pdf::clsPDFCreator &pdf, const QStringList &lines, bool measure, int page = 1);

} // namespace tv::documents
