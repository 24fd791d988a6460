#include "documents/OrderLetterPdf.h"

#include "core/TextHelpers.h"
#include "documents/FooterBlock.h"
#include "documents/OrderRecord.h"
#include "documents/WrapTildeText.h"

namespace tv::documents {
namespace {

const QString kRegular = QStringLiteral("Fnt1a");
const QString kBold = QStringLiteral("Fnt1b");
const QString kTitle = QStringLiteral("OBJEDNAVKA");

QStringList wrappedLines(const QString &text, int maxLen)
{
    const QString wrapped = WrapTildeText(text, maxLen);
    return wrapped.isEmpty() ? QStringList() : wrapped.split(QLatin1Char('~'));
}

} // namespace

PdfOutcome writeOrderLetterPdfCz(const QString &fileName, const QString &record, const QString &letterText,
                                 const OrderPdfImages &images)
{
    const QStringList footer = FooterBlockLines();
    auto f = [&](int i) { return orderField(record, i); };
    return writeOrderPdfPage(fileName, kTitle, {images.logo, {}}, [&](PdfPen &pen, const UsableImages &usable) {
        pen.rectangle(2, 2, 17.2f, 24);
        pen.rectangle(12, 22.3f, 7, 3);
        pen.moveTo(2, 25.5f);
        pen.lineTo(2, 29);
        pen.lineTo(20.2f, 29);
        pen.lineTo(20.2f, 25.5f);
        pen.stroke();
        pen.footerBlock(footer);
        drawAddressLines(pen, record);
        pen.text(3, 25, QStringLiteral("ŽÁDANKA - č."), kBold, 10);
        pen.text(6, 25, f(0), kBold, 10);
        pen.text(3, 20, QStringLiteral("Věc"), kBold, 12);
        pen.lineCap0();
        pen.line(3, 19.9f, 3.7f, 19.9f);
        pen.line(2, 3.2f, 20.2f, 3.2f);
        pen.stroke();
        // The first line waits for a second one: a body that wraps to
        // nothing shows "   -".
        float y = 19;
        QString first;
        int lines = 0;
        QString line;
        forEachWrappedLine(letterText, 95, [&](QStringView wrapped) {
            if (++lines == 1) {
                first = wrapped.toString();
                return;
            }
            if (lines == 2) {
                pen.text(3, y, first, kRegular, 12);
                y -= 0.5f;
            }
            line.resize(0);
            line += wrapped;
            pen.text(3, y, line, kRegular, 12);
            y -= 0.5f;
        });
        if (lines == 1)
            pen.text(3, y, first.isEmpty() ? QStringLiteral("   -") : first, kRegular, 12);
        drawLabelledFields(pen, record, {{"Datum:", 3, 3.5f, 1, 5, 3.5f}});
        drawHandlingPerson(pen, record);
        drawLogo(pen, usable);
    });
}

QList<EnglishItemLine> englishItemLines(const QString &letterText)
{
    // Every run of blanks as one blank.
    QString text;
    text.reserve(letterText.size());
    for (const QChar c : letterText)
        if (c != QLatin1Char(' ') || !text.endsWith(QLatin1Char(' ')))
            text += c;
    core::replaceAll(text, u"&nbsp;", u" ");
    const QStringList cells = text.split(QLatin1Char('#'));
    QList<EnglishItemLine> lines;
    if (cells.size() < 2)
        return lines;
    const qsizetype last = cells.size() - 1;
    for (qsizetype k = 3; k < last; k += 3) {
        const QString quantity = k + 1 < last ? cells.at(k + 1) : QString();
        const QString catalogue = k + 2 < last ? cells.at(k + 2) : QString();
        QStringList material = wrappedLines(cells.at(k), 70);
        if (cells.at(k).trimmed().isEmpty())
            material = quantity.trimmed().isEmpty() && catalogue.trimmed().isEmpty() ? QStringList()
                                                                                       : QStringList{cells.at(k)};
        for (qsizetype i = 0; i < material.size(); ++i)
            lines.append(i == 0 ? EnglishItemLine{material.at(i), quantity, catalogue}
                                : EnglishItemLine{material.at(i), {}, {}});
    }
    if (last >= 3)
        for (const QString &line : wrappedLines(cells.at(last), 70))
            lines.append({line, {}, {}});
    return lines;
}

PdfOutcome writeOrderLetterPdfEn(const QString &fileName, const QString &record, const QString &letterText,
                                 const OrderPdfImages &images)
{
    const QList<EnglishItemLine> items = englishItemLines(letterText);
    auto f = [&](int i) { return orderField(record, i); };
    return writeOrderPdfPage(fileName, kTitle, {images.logo, {}}, [&](PdfPen &pen, const UsableImages &usable) {
        pen.rectangle(2, 1, 17.2f, 25);
        pen.rectangle(12, 22.3f, 7, 3);
        drawLogoFrameSegments(pen);
        pen.text(6, 28, f(3).toUpper(), kBold, 14);
        pen.text(9, 27.35f, f(6) + QLatin1Char(' ') + f(7) + QStringLiteral(", ") + f(5), kBold, 12);
        pen.text(9.5f, 26.75f, f(4).toUpper(), kBold, 12);
        drawAddressLines(pen, record);
        pen.text(3, 25, QStringLiteral("To"), kBold, 10);
        pen.text(3, 19.5f, QStringLiteral("Material"), kRegular, 10);
        pen.text(16, 19.5f, QStringLiteral("Quantity"), kRegular, 10);
        pen.text(17.75f, 19.5f, QStringLiteral("Cat.number"), kRegular, 10);
        pen.lineCap0();
        pen.line(2, 3.2f, 20.2f, 3.2f);
        pen.line(3, 20, 19.5f, 20);
        pen.line(3, 19.25f, 19.5f, 19.25f);
        pen.stroke();
        float y = 18.7f;
        for (const EnglishItemLine &line : items) {
            pen.text(3, y, line.material, kRegular, 12);
            if (!line.quantity.isEmpty())
                pen.text(16, y, line.quantity, kRegular, 12);
            if (!line.catalogue.isEmpty())
                pen.text(17.75f, y, line.catalogue, kRegular, 12);
            y -= 0.5f;
        }
        drawLabelledFields(pen, record,
                           {{"Date:", 3, 3.5f, 1, 4.7f, 3.5f},
                            {"Corresponding person", 3, 2.5f, 35, 7.5f, 2.5f},
                            {"phone number", 13, 3.5f, 36, 17, 3.5f},
                            {"e-mail address", 12, 2.5f, 37, 15, 2.5f}});
        drawLogo(pen, usable);
    });
}

} // namespace tv::documents
