/*
 * Draws the order pages and the letterhead pieces they share. The same callback draws each sheet
 * twice, since the stream is opened with its byte count before any content is written: a measuring
 * pen adds up the bytes, then a writing pen sends the same operators to the PDF.
 * writeOrderPdfSheets keeps the order of calls on the PDF writer. The helpers for address,
 * heading, fields and logo fit their texts to boxes and draw through the pen alone, so both passes
 * get the same calls.
 */
#include "documents/OrderPdfPage.h"

#include "documents/FooterBlock.h"
#include "documents/FooterFiles.h"
#include "documents/OrderRecord.h"
#include "documents/PdfDocument.h"

#include <QFileInfo>

#include <algorithm>

namespace tv::documents {

OrderPdfImages orderPdfImages()
{
    const QString folder = documentsTempFolder() + QLatin1Char('/');
    return {folder + QString::fromLatin1(kLogoBitmap), folder + QString::fromLatin1(kFooterPictureBitmap)};
}

void PdfPen::text(float x, float y, const QString &text, const QString &font, float size, const Box &box)
{
    // Both passes send the text through printedForm, so the count covers the form that is written.
    // Only the writing pass notes the text, which keeps each one from being recorded twice.
    bytes_ += pdf_.DrawBinaryText(x, y, printedForm(text), font, size, 0, 0, measure_);
    if (!measure_ && PlacedTextRecorder::active())
        PlacedTextRecorder::note({sheet_, x, y, text, font, size, box});
}

void PdfPen::text(float x, float y, const QString &t, const QString &font, float size, float right)
{
    text(x, y, t, font, size, linesBox(x, y, right, y, size));
}

void PdfPen::block(const SetBlock &set)
{
    for (const PlacedText &t : set.texts)
        if (!t.text.isEmpty())
            text(t.x, t.y, t.text, t.font, t.size, t.box);
}

void PdfPen::rectangle(float x, float y, float w, float h)
{
    bytes_ += pdf_.Rectangle(x, y, w, h, 1, 0, measure_);
}

void PdfPen::moveTo(float x, float y)
{
    bytes_ += pdf_.MoveTo(x, y, measure_);
}

void PdfPen::lineTo(float x, float y)
{
    bytes_ += pdf_.LineTo(x, y, 1, measure_);
}

void PdfPen::line(float x1, float y1, float x2, float y2)
{
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void PdfPen::stroke()
{
    // The writing branch adds nothing to bytes_, so bytes() is a stream length only for a
    // measuring pen. The 3 has to equal what Path(1) writes.
    if (measure_)
        bytes_ += 3; // "S" CR LF
    else
        pdf_.Path(1);
}

void PdfPen::lineCap0()
{
    if (measure_)
        bytes_ += 5; // "0 J" CR LF
    else
        pdf_.SetLineCap(0);
}

void PdfPen::image(const QString &name, float x, float y, float w, float h)
{
    bytes_ += pdf_.DrawImg(name, x, y, w, h, measure_);
}

void PdfPen::footerBlock(const FooterBlockText &block)
{
    bytes_ += DrawFooterBlock(pdf_, block, measure_, sheet_);
}

namespace {

// Decodes the whole bitmap just to learn whether it can be loaded; the pixels are dropped.
bool readableBitmap(const pdf::clsPDFCreator &pdf, const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QByteArray pixels, palette;
    qint32 w = 0, h = 0;
    quint8 bits = 0;
    return pdf.LoadBmpData(file, pixels, palette, w, h, bits, 0);
}

} // namespace

PdfOutcome writeOrderPdfPage(const QString &fileName, const QString &title, const OrderPdfImages &images,
                             const PageDrawing &draw)
{
    return writeOrderPdfSheets(fileName, title, images, 1, draw);
}

PdfOutcome writeOrderPdfSheets(const QString &fileName, const QString &title, const OrderPdfImages &images,
                               int sheets, const SheetDrawing &draw)
{
    pdf::clsPDFCreator pdf;
    QString error;
    if (!InitPdfDocument(pdf, fileName, title, &error))
        return {{}, error};
    // Settled once before the first sheet, so both passes and the loading at the end follow the
    // same flags.
    const UsableImages usable{readableBitmap(pdf, images.logo), readableBitmap(pdf, images.footerPicture)};

    // The leading 0 puts the page object of sheet n at index n.
    QList<int> pages{0};
    // A count below 1 still gives one page.
    for (int sheet = 1; sheet <= std::max(sheets, 1); ++sheet) {
        // `draw` has to issue the same calls in both passes; state it changes in the first would
        // make the announced length wrong.
        PdfPen measure(pdf, true, sheet);
        draw(measure, usable);
        // Loaded once, after the first measuring pass and before the first stream; later sheets
        // use the same font names.
        if (sheet == 1) {
            pdf.LoadFont(QStringLiteral("Fnt1a"), 8, QStringLiteral("Times New Roman"), 0);
            pdf.LoadFont(QStringLiteral("Fnt1b"), 12, QStringLiteral("Times New Roman"), 1);
        }
        pdf.LoadStrem(measure.bytes());
        PdfPen write(pdf, false, sheet);
        draw(write, usable);
        pdf.EndStrem();
        // Read before TypePage: with the first stream as object 13, the page is 14.
        pages.append(pdf.MaxObjects() + 1);
        qint16 contents = 0;
        pdf.TypePage(contents);
    }
    if (usable.logo)
        pdf.LoadImgFromBMPFile(QStringLiteral("Img1"), images.logo, 0);
    if (usable.footerPicture)
        pdf.LoadImgFromBMPFile(QStringLiteral("Img2"), images.footerPicture, 0);
    pdf.CreatePDFZaver(&pdf);
    // A single page is closed with the list {0}, not with its object number.
    if (const QString error = ClosePdfDocument(pdf, fileName, sheets > 1 ? pages : QList<int>{0}); !error.isEmpty())
        return {{}, error};
    return {fileName, {}};
}

void drawSheetNumber(PdfPen &pen, int sheets)
{
    if (sheets > 1)
        pen.text(3, 24.4f, QStringLiteral("Strana %1 z %2").arg(pen.sheet()).arg(sheets), QStringLiteral("Fnt1a"), 8,
                 11.9f);
}

void drawAddressLines(PdfPen &pen, const QString &record)
{
    QStringList lines;
    // LineRec1..5 are the items 19, 21, 23, 25 and 27; the Poc items lie between them.
    for (int i = 0; i < 5; ++i)
        lines << orderField(record, 19 + 2 * i).remove(QLatin1Char('#'));
    pen.block(fitAddressBox(lines));
}

SetBlock fitAddressBox(const QStringList &lines)
{
    constexpr float kLeft = 12.5f, kRight = 19.9f, kTop = 24.75f, kBottom = 22.75f;
    BlockStyle style;
    style.blankRowsWhenSmaller = false;
    style.minSize = 6; // a small box
    return fitRows(lineRows(lines, kLeft, kRight), linesBox(kLeft, kTop, kRight, kBottom, 12), style);
}

SetBlock fitOneLine(const QString &text, float x, float y, float right, const QString &font, float size)
{
    BlockStyle style;
    style.size = size;
    // The line step shrinks with the type: size 10 gives about 0.42.
    style.step = 0.5f * size / 12;
    // A text that starts below 7 points keeps its own size as the minimum.
    style.minSize = std::min(size, 7.0f);
    return fitRows(lineRows({text}, x, right, font), linesBox(x, y, right, y, size), style);
}

void drawOrderHeading(PdfPen &pen, const QString &heading, float numberX, const QString &number)
{
    const QString bold = QStringLiteral("Fnt1b");
    pen.text(3, 25, heading, bold, 10, numberX - 0.1f);
    pen.block(fitOneLine(number, numberX, 25, 11.9f, bold, 10));
}

void drawLabelledFields(PdfPen &pen, const QString &record, std::initializer_list<LabelledField> fields)
{
    const QString font = QStringLiteral("Fnt1a");
    for (const LabelledField &f : fields) {
        pen.text(f.x, f.y, QString::fromUtf8(f.label), font, 12, f.valueX - 0.1f);
        // The top edge lies above the baseline by the ink height of 12-point type, so the first
        // line fits and further ones go down to valueBottom.
        const Box box{f.valueX, f.valueBottom, f.valueRight, f.valueY + inkAbove(12)};
        pen.block(fitRows(lineRows({orderField(record, f.field)}, f.valueX, f.valueRight), box, {}));
    }
}

void drawHandlingPerson(PdfPen &pen, const QString &record)
{
    // Down to the frame's bottom edge, clear of it.
    constexpr float kBottom = 2.05f;
    // Items 35 to 37 are LineRec9, Poc9 and LineRec10. In an English letter's record with a "~" in
    // Poc9, item 37 is the e-mail instead.
    drawLabelledFields(pen, record,
                       {{"Vyřizuje:", 3, 2.5f, 35, 5, 2.5f, 9.8f, kBottom},
                        {"Telefon:", 10, 2.5f, 36, 11.7f, 2.5f, 14.8f, kBottom},
                        {"Linka:", 15, 2.5f, 37, 16.5f, 2.5f, 20, kBottom}});
}

void drawLogo(PdfPen &pen, const UsableImages &images)
{
    if (images.logo)
        pen.image(QStringLiteral("Img1"), 2.5f, 26.2f, 17.2f, 2.7f);
}

void drawLogoFrameSegments(PdfPen &pen)
{
    // The cap is set before the first moveTo, as PDF allows no graphics state operator inside a
    // path. The three segments, left, top and right, are then painted by one stroke.
    pen.lineCap0();
    pen.line(2, 25.5f, 2, 29);
    pen.line(2, 29, 20.2f, 29);
    pen.line(20.2f, 29, 20.2f, 25.5f);
    pen.stroke();
}

} // namespace tv::documents
