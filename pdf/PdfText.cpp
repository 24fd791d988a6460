// Text objects (DrawBinaryText, DrawText) and the text state operators.
#include "PdfCreator.h"

#include "PdfFormat.h"

#include <cmath>

namespace tv::pdf {

void clsPDFCreator::SetWordSpacing(float value)
{
    m_wordSpacing = value;
    WriteLine(formatPdfNumber(value, 3) + " Tw");
}

void clsPDFCreator::SetCharSpacing(float value)
{
    m_charSpacing = value;
    WriteLine(formatPdfNumber(value, 3) + " Tc");
}

void clsPDFCreator::SetTextHorizontalScaling(float percent)
{
    WriteLine(formatPdfNumber(percent, 3) + " Tz");
}

void clsPDFCreator::SetTextRenderingMode(float mode)
{
    if (mode >= 0.0f && mode <= 2.0f)
        WriteLine(formatPdfNumber(mode, 3) + " Tr");
}

qint32 clsPDFCreator::DrawBinaryText(float x, float y, const QString &text,
                                     const QString &fontName, float size, qint32 alignment,
                                     float angle, bool Measure)
{
    const QByteArray lines = TextObject(x, y, text, fontName, size, alignment, angle, false);
    if (Measure)
        return qint32(lines.size() + 2);
    WriteLine(lines);
    return 0;
}

void clsPDFCreator::DrawText(float x, float y, const QString &text, const QString &fontName,
                             float size, qint32 alignment, float angle)
{
    WriteLine(TextObject(x, y, text, fontName, size, alignment, angle, true));
}

// The five lines BT, Tf, Td or Tm, Tj, ET joined by CR LF (without the last
// line end). `fine` is DrawText's form: size and position not rounded, all
// matrix entries with three decimals.
QByteArray clsPDFCreator::TextObject(float x, float y, const QString &text,
                                     const QString &fontName, float size, qint32 alignment,
                                     float angle, bool fine) const
{
    if (alignment == 1)
        x -= Length(text, fontName, size);
    else if (alignment == 2)
        x -= Length(text, fontName, size) / 2.0f;

    const QByteArray sizeText = fine ? formatPdfNumber(size, 3)
                                     : formatPdfNumber(roundHalfEven(size, 0), 3);
    float px = ToPoints(x);
    float py = ToPoints(y);
    if (!fine) {
        px = roundHalfEven(px, 2);
        py = roundHalfEven(py, 2);
    }
    const QByteArray position = formatPdfNumber(px, 3) + ' ' + formatPdfNumber(py, 3);

    QByteArray place;
    if (angle == 0.0f) {
        place = position + " Td";
    } else {
        const float r = float(3.141592 / 180.0);
        const float t = r * angle;
        const float s = float(std::sin(double(t)));
        const float c = float(std::cos(double(t)));
        const float a = fine ? c : roundHalfEven(c, 2);
        const float b = fine ? s : roundHalfEven(s, 2);
        place = formatPdfNumber(a, 3) + ' ' + formatPdfNumber(b, 3) + ' '
                + formatPdfNumber(-s, 3) + ' ' + formatPdfNumber(c, 3) + ' ' + position + " Tm";
    }

    QByteArray out;
    out.reserve(64 + text.size());
    out += "BT\r\n/";
    out += toPdfBytes(fontName);
    out += ' ';
    out += sizeText;
    out += " Tf\r\n";
    out += place;
    out += "\r\n(";
    out += escapePdfText(toPdfBytes(text));
    out += ") Tj\r\nET";
    return out;
}

} // namespace tv::pdf
