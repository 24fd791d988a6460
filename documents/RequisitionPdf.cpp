#include "documents/RequisitionPdf.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/FooterBlock.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderRecord.h"
#include "documents/OrderSettings.h"
#include "documents/Requisition.h"
#include "documents/WrapTildeText.h"

#include <algorithm>

namespace tv::documents {
namespace {

const QString kRegular = QStringLiteral("Fnt1a");
const QString kBold = QStringLiteral("Fnt1b");
// The frame's right edge (where the lines across the page end; the writer
// draws a rectangle one unit wider than asked), and the room a text keeps
// from it.
constexpr float kFrameRight = 20.2f;
constexpr float kFramePadding = 0.2f;

// A line without "#" at x 3, y; the next one 0.5 lower.
void drawBlockLine(PdfPen &pen, QString &line, float &y)
{
    line.remove(QLatin1Char('#'));
    pen.text(3, y, line, kRegular, 12);
    y -= 0.5f;
}

// A block of "~" lines without "#" at x 3 from y down by 0.5.
void drawBlock(PdfPen &pen, const QString &text, float y)
{
    forEachTildeLine(text, [&](QString &line) { drawBlockLine(pen, line, y); });
}

// The same of the text wrapped to `maxLen` (WrapTildeText), line by line.
void drawWrappedBlock(PdfPen &pen, const QString &text, int maxLen, float y)
{
    QString line;
    forEachWrappedLine(text, maxLen, [&](QStringView wrapped) {
        line.resize(0); // keeps the room of the longest line so far
        line += wrapped;
        drawBlockLine(pen, line, y);
    });
}

void drawItemRows(PdfPen &pen, const QString &record, float y)
{
    int number = 1;
    for (int row = 1; row <= 8; ++row) {
        const QString line = orderField(record, 17 + 2 * row);
        QString name = core::trimBlanks(line);
        if (!name.isEmpty())
            name = core::GetField(name, 0);
        if (name.isEmpty())
            name = QStringLiteral(" ");
        const QString quantity = core::trimBlanks(orderField(record, 18 + 2 * row));
        const QString unit = core::GetField(line, 2);
        if (!quantity.isEmpty())
            pen.text(3, y, QString::number(number++) + QLatin1Char('.'), kRegular, 12);
        pen.text(4, y, name, kRegular, 12);
        pen.text(18, y, quantity + QLatin1Char(' ') + (quantity.contains(unit) ? QString() : unit), kRegular, 12);
        y -= 0.5f;
    }
}

} // namespace

PdfOutcome writeRequisitionPdf(const QString &fileName, const QString &record, const QString &footerText,
                               const QString &bodyText, const OrderPdfImages &images)
{
    auto f = [&](int i) { return orderField(record, i); };
    const auto &g = core::globals();
    const int type = orderTypeNumber(f(14));
    const bool poz = core::GetTypFormulara().toUpper() == QStringLiteral("FALSE");
    const bool storeOrder = type == 1;
    const QString paidFrom = core::trimBlanks(core::GetField(f(17), 1));
    const QString payment = paidFrom.toUpper().startsWith(QStringLiteral("GRANT"))
                                ? QStringLiteral("GRANTu: ") + f(2)
                                : paidFrom + QStringLiteral(", číslo: ") + f(2);
    const QString placeAndDate = QStringLiteral("V ") + townLocative() + QStringLiteral(", dne: ") + f(1);
    QString ids = QStringLiteral("IČO ") + g.InstICO.trimmed();
    if (!g.InstDIC.trimmed().isEmpty())
        ids += QString(10, QLatin1Char(' ')) + QStringLiteral("DIČ ") + g.InstDIC.trimmed();
    const QString department = orderingDepartment().toUpper();
    const QStringList footer = FooterBlockLines();
    const QString note = WrapTildeText(f(16), 90);
    const QString price = core::trimBlanks(f(38));
    const bool footerPicture = leadingNumber(f(39)) == 3;
    const bool purchaseRequest = !poz && storeOrder;
    auto orBlanks = [](const QString &v) { return v.isEmpty() ? QString(10, QLatin1Char(' ')) : v; };

    OrderPdfImages shown = images;
    if (!footerPicture)
        shown.footerPicture.clear();
    return writeOrderPdfPage(fileName, QStringLiteral("OBJEDNAVKA"), shown, [&](PdfPen &pen, const UsableImages &usable) {
        pen.rectangle(2, 2, 17.2f, 24);
        pen.rectangle(12, 22.3f, 7, 3);
        drawLogoFrameSegments(pen);
        if (poz) {
            pen.text(7.6f, 28, department, kBold, 14);
            pen.text(8.6f, 26.5f, ids, kRegular, 12);
        }
        pen.footerBlock(footer);
        pen.text(12.5f, 24.75f, QStringLiteral("Dodavatel:"), kBold, 12);
        pen.text(12.5f, 24.25f, f(3), kRegular, 12);
        pen.text(12.5f, 23.75f, f(4), kRegular, 12);
        pen.text(12.5f, 23.25f, f(5), kRegular, 12);
        pen.text(12.5f, 22.75f, f(6) + QStringLiteral("  ") + f(7), kRegular, 12);
        pen.text(12, 22, QStringLiteral("Tel.: ") + orBlanks(f(8)), kRegular, 8);
        pen.text(16, 22, QStringLiteral("Fax:  ") + orBlanks(f(9)), kRegular, 8);
        if (purchaseRequest) {
            pen.text(3, 25, QStringLiteral("POŽADAVEK na nákup - č."), kBold, 10);
            pen.text(7.5f, 25, f(0), kBold, 10);
            pen.text(4, 20, QStringLiteral("Objednáváme z katalogu: ") + f(4), kBold, 10);
        } else {
            pen.text(3, 25, QStringLiteral("ŽÁDANKA - č."), kBold, 10);
            pen.text(6, 25, f(0), kBold, 10);
        }
        pen.lineCap0();
        pen.line(2, 3.2f, 20.2f, 3.2f);
        pen.line(2, 8, 20.2f, 8);
        if (!bodyText.isEmpty()) {
            pen.stroke();
            drawWrappedBlock(pen, bodyText, 85, 19);
        } else {
            pen.line(3, 19, 19.5f, 19);
            pen.line(3, 18.25f, 19.5f, 18.25f);
            pen.stroke();
            pen.text(4, 18.5f, QStringLiteral("Název materialu, (katal. číslo)"), kBold, 10);
            pen.text(18, 18.5f, QStringLiteral("Množství"), kBold, 10);
            drawItemRows(pen, record, storeOrder ? 17.5f : 21);
        }
        drawBlock(pen, note, 12);
        if (!price.isEmpty()) {
            pen.text(3, 9, QStringLiteral("Předpokládaná cena s DPH:"), kRegular, 12);
            pen.text(8.5f, 9, f(38) + QStringLiteral(" Kč"), kBold, 12);
        }
        pen.text(3, 8.5f, QStringLiteral("Hrazeno z"), kRegular, 12);
        pen.text(5.5f, 8.5f, payment, kRegular, 12);
        // At 15, or further left so that it ends inside the frame.
        const float dateX = std::min(15.0f, kFrameRight - kFramePadding - pen.width(placeAndDate, kRegular, 12));
        pen.text(dateX, 8.5f, placeAndDate, kRegular, 12);
        drawHandlingPerson(pen, record);
        if (!footerText.isEmpty())
            drawBlock(pen, footerText, 7.45f);
        drawLogo(pen, usable);
        if (usable.footerPicture)
            pen.image(QStringLiteral("Img2"), 3, 3.3f, 16, 2);
    });
}

} // namespace tv::documents
