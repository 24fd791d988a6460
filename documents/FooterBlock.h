// The organisation's footer block of the PDF documents: three lines under the
// page frame (labels, values, second account and web address).
#pragma once

#include "pdf/PdfCreator.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tv::documents {

// The bank account printed on documents: InstCisloUctu2 once the switch
// moment InstNewdateUcet (seconds since 1970, local calendar) has passed,
// when that moment is not 0 and the second account is not "99999-999/0100";
// otherwise InstCisloUctu trimmed.
QString CurrentBankAccount(const QDateTime &now = QDateTime::currentDateTime());

// The three lines: the labels "IČO", "Bankovní spojení", "Telefon", "Fax",
// "E-mail" spaced as columns; InstICO, InstNazevBanky and the settings
// file's ORGANIZACE TELEFON, FAX, EMAIL under them; the account under the
// bank column and ORGANIZACE WWW under the e-mail column.
QStringList FooterBlockLines(const QDateTime &now = QDateTime::currentDateTime());

// Draws the lines at (2, 1.5), (2, 1.2), (2, 0.9) in "Fnt1a" at 8 points;
// returns the bytes written (or measured).
qint32 DrawFooterBlock(pdf::clsPDFCreator &pdf, const QStringList &lines, bool measure);

} // namespace tv::documents
