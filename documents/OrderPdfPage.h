// The frame every order PDF shares: a pen that draws or only counts the
// bytes of a content stream, the one-page protocol (measuring pass, the
// fonts "Fnt1a" and "Fnt1b" as objects 8 and 12, the stream 13, the writing
// pass, the page 14, the images "Img1" and "Img2", the catalogue) and the
// letterhead pieces.
#pragma once

#include "documents/FooterBlock.h"
#include "documents/PageLayout.h"
#include "documents/ProtocolPdf.h"
#include "pdf/PdfCreator.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace tv::documents {

// The bitmap files an order PDF may show; "" for none.
struct OrderPdfImages {
    QString logo;          // "Img1"
    QString footerPicture; // "Img2", drawn by the requisition of footer type 3
};

// logo_qel_tmp.bmp and typ4_tmp.bmp in the documents' temporary folder.
OrderPdfImages orderPdfImages();

// Which images were found readable as bitmaps (and are loaded after the page).
struct UsableImages {
    bool logo = false;
    bool footerPicture = false;
};

// Draws with Measure false, or only counts the bytes with Measure true.
class PdfPen {
public:
    PdfPen(pdf::clsPDFCreator &pdf, bool measure, int sheet = 1) : pdf_(pdf), measure_(measure), sheet_(sheet) {}

    // A text at its baseline (x, y) that keeps to `box` (noted for the
    // layout checks in the writing pass).
    void text(float x, float y, const QString &text, const QString &font, float size, const Box &box);
    // A text alone on its line: its box reaches from x to `right`.
    void text(float x, float y, const QString &text, const QString &font, float size, float right);
    // The texts of a set block.
    void block(const SetBlock &set);
    void rectangle(float x, float y, float w, float h);
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void line(float x1, float y1, float x2, float y2);
    void stroke();   // Path 1
    void lineCap0(); // SetLineCap 0
    void image(const QString &name, float x, float y, float w, float h);
    void footerBlock(const FooterBlockText &block);
    qint32 bytes() const { return bytes_; }
    // The sheet drawn, from 1.
    int sheet() const { return sheet_; }

private:
    pdf::clsPDFCreator &pdf_;
    bool measure_;
    int sheet_;
    qint32 bytes_ = 0;
};

// Calls `draw` with each "~" line of `text` in turn, as split() gives them,
// in one buffer that `draw` may change: a long body makes no list of lines.
template <typename Draw> void forEachTildeLine(const QString &text, Draw &&draw)
{
    QString line;
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(QLatin1Char('~'), from);
        line.resize(0); // keeps the room of the longest line so far
        line += QStringView(text).mid(from, (end < 0 ? text.size() : end) - from);
        draw(line);
        if (end < 0)
            return;
        from = end + 1;
    }
}

using PageDrawing = std::function<void(PdfPen &, const UsableImages &)>;
// Draws sheet pen.sheet() of a document of several.
using SheetDrawing = PageDrawing;

// Writes the one-page document `fileName` titled `title` with the page that
// `draw` draws (run twice). An image whose file is missing or no readable
// bitmap is neither drawn nor loaded. The error is the writer's reason when
// the file cannot be made (nothing is written then).
PdfOutcome writeOrderPdfPage(const QString &fileName, const QString &title, const OrderPdfImages &images,
                             const PageDrawing &draw);
// The same with `sheets` pages, each drawn by `draw` (run twice a sheet).
PdfOutcome writeOrderPdfSheets(const QString &fileName, const QString &title, const OrderPdfImages &images,
                               int sheets, const SheetDrawing &draw);
// "Strana n z m" at (3, 24.4) in "Fnt1a" 8 when the document has more than
// one sheet.
void drawSheetNumber(PdfPen &pen, int sheets);

// The address box lines LineRec1..5 without "#", at x 12.5 from y 24.75
// down by 0.5 (an empty line is left out, its place kept), inside the
// address box (fitAddressBox).
void drawAddressLines(PdfPen &pen, const QString &record);
// Five or so lines set in the address box from (12.5, 24.75), 0.5 apart at
// 12 points; longer ones wrap, then take a smaller type (where a blank line
// takes no place), then end in "…".
SetBlock fitAddressBox(const QStringList &lines);
// `text` on its line from (x, y) to right, at `size` or, when wider, in a
// smaller type (down to 7 points), then ending in "…".
SetBlock fitOneLine(const QString &text, float x, float y, float right, const QString &font, float size);
// The heading at (3, 25) and the order number at (numberX, 25), "Fnt1b" 10,
// the number up to the address box.
void drawOrderHeading(PdfPen &pen, const QString &heading, float numberX, const QString &number);
// A label and, elsewhere, the value of a record field, both "Fnt1a" 12; the
// value keeps to the box from (valueX, valueY) to valueRight and down to
// valueBottom.
struct LabelledField {
    const char *label; // UTF-8
    float x, y;
    int field;
    float valueX, valueY, valueRight, valueBottom;
};
void drawLabelledFields(PdfPen &pen, const QString &record, std::initializer_list<LabelledField> fields);

// "Vyřizuje:", "Telefon:", "Linka:" with LineRec9, Poc9 and LineRec10 on
// the line y 2.5 (the Czech letter and the requisition), each value up to
// the next label, above the footer block.
void drawHandlingPerson(PdfPen &pen, const QString &record);

// The logo "Img1" at (2.5, 26.2), 17.2 x 2.7, when it is usable.
void drawLogo(PdfPen &pen, const UsableImages &images);
// The logo frame as three segments after line cap 0, stroked.
void drawLogoFrameSegments(PdfPen &pen);

} // namespace tv::documents
