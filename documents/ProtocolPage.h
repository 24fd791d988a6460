// Drawing the protocol pages: the letterhead page (page frame, logo frame,
// footer block, texts, logo) and a framed page of texts, each with the
// measuring pass and the writing pass of the system's PDF documents.
#pragma once

#include "pdf/PdfCreator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tv::documents {

// One line of text at (x, y) cm, left-aligned, in a font resource at a size.
struct PageText {
    float x = 0;
    float y = 0;
    QString text;
    QString font = QStringLiteral("Fnt1a");
    float size = 8;
};
using PageTexts = QList<PageText>;

// The number of a stored list item: blanks ignored, "," read as ".", the
// leading number of the text, 0 when there is none (or it is not finite).
double itemNumber(const QString &item);

// What may place or size a protocol form or field: positions and sizes in
// twips up to kMaxFormTwips (positions also down to -kMaxFormTwips), font
// sizes in points up to kMaxFontPoints.
inline constexpr double kMaxFormTwips = 100000;
inline constexpr double kMaxFontPoints = 400;

// itemNumber held within [lo, hi]: a value beyond reads as the nearer limit.
double itemNumberIn(const QString &item, double lo, double hi);

// Twips of the form per centimetre of the page: item 2 of the form
// parameters (the form's width) divided by 21; 10935 / 21 when the item is
// missing, not a number, below 1 or above kMaxFormTwips.
double pageScaleOf(const QStringList &formParam);

// The page position of a field in cm: x = Left / scale + 0.5, y = 27 - Top /
// scale, rounded half to even to two decimals (scale = twips per cm). A
// position off the A4 sheet stays there (the field is not seen); only
// magnitudes beyond kMaxPagePositionCm, which a PDF number cannot carry with
// its two decimals, are held at that limit.
inline constexpr double kMaxPagePositionCm = 1000;
std::pair<float, float> pagePosition(double left, double top, double scale);

// Loads the fonts "Fnt1a" (Times New Roman 8) and "Fnt1b" (bold 12), then
// draws one page: the frame (2, 2, 17.2 x 24), the open logo frame up to
// y 29, the footer lines, the texts and, with withLogo, the image "Img1" at
// (2.5, 26.2) 17.2 x 2.7 (the caller loads it after the page). Returns the
// page's object number. Call once per document, right after InitPdfDocument.
int drawLetterheadPage(pdf::clsPDFCreator &pdf, const QStringList &footer, const PageTexts &texts, bool withLogo);

// A further page: the frame (2, 2, 17.2 x frameHeight) and the texts.
int drawTextPage(pdf::clsPDFCreator &pdf, const PageTexts &texts, float frameHeight);

} // namespace tv::documents
