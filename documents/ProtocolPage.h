// Drawing the protocol pages: the letterhead page (page frame, logo frame,
// footer block, texts, logo) and a framed page of texts, each with the
// measuring pass and the writing pass of the system's PDF documents.
#pragma once

#include "documents/FooterBlock.h"
#include "documents/PageLayout.h"
#include "pdf/PdfCreator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tv::documents {

// One line of text at (x, y) cm, left-aligned, in a font resource at a
// size, and the box it keeps to.
struct PageText {
    float x = 0;
    float y = 0;
    QString text;
    QString font = QStringLiteral("Fnt1a");
    float size = 8;
    Box box;
};
using PageTexts = QList<PageText>;

// A field of a protocol form as the page shows it: its kind (1 label, 2
// text box, 3 multi-line box, 4 list), its place and size on the form in
// twips, its lines (one, or the multi-line box's), its font and size.
struct FormField {
    int type = 0;
    double left = 0, top = 0, width = 0, height = 0;
    QStringList lines;
    QString font = QStringLiteral("Fnt1a");
    float size = 8;
};

// The texts of the fields on the page (scale: twips per cm), each at its
// form position (pagePosition) in a box as wide as the field (up to the
// frame's right edge; the frame's width when the field has none) and as
// high as the field; a multi-line box reaches down to the next field drawn
// below it (or the frame's bottom), its lines 0.325 cm apart or more in a
// large type. Within its box a text wraps, then takes a smaller type, then
// ends in "…".
PageTexts layoutFormFields(const QList<FormField> &fields, double scale);

// The corrections of page 2 from (2.57, 26.8) down, 0.425 cm apart (more in
// a large type), inside the frame.
PageTexts layoutCorrections(const QStringList &lines, const QString &font, float size);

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
// The texts are noted as placed on page 1.
int drawLetterheadPage(pdf::clsPDFCreator &pdf, const FooterBlockText &footer, const PageTexts &texts, bool withLogo);

// A further page: the frame (2, 2, 17.2 x frameHeight) and the texts, noted
// as placed on page `page`.
int drawTextPage(pdf::clsPDFCreator &pdf, const PageTexts &texts, float frameHeight, int page = 2);

} // namespace tv::documents
