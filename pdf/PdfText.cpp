// Text objects (DrawBinaryText, DrawText) and the text state operators.
#include "PdfCreator.h"

#include "ContentSink.h"
#include "PdfFormat.h"

#include <cmath>

namespace tv::pdf {

// The value is kept as well as written. BeginPage sets the kept value back to 0, because text
// state does not carry over from one page's content stream to the next; a spacing must be set
// again on each page.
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

// In PDF 100 is the normal width. Unlike the two spacings, the value is not kept here.
void clsPDFCreator::SetTextHorizontalScaling(float percent)
{
    WriteLine(formatPdfNumber(percent, 3) + " Tz");
}

void clsPDFCreator::SetTextRenderingMode(float mode)
{
    // A mode outside 0 to 2 writes nothing, so the mode in force stays.
    if (mode >= 0.0f && mode <= 2.0f)
        WriteLine(formatPdfNumber(mode, 3) + " Tr");
}

qint32 clsPDFCreator::DrawBinaryText(float x, float y, const QString &text,
                                     const QString &fontName, float size, qint32 alignment,
                                     float angle, bool Measure)
{
    ContentSink out = Sink(Measure);
    TextObject(out, x, y, text, fontName, size, alignment, angle, false);
    // The 2 added is the closing CR LF, which TextObject leaves out.
    if (Measure)
        return qint32(out.count() + 2);
    EndLine(out);
    return 0;
}

void clsPDFCreator::DrawText(float x, float y, const QString &text, const QString &fontName,
                             float size, qint32 alignment, float angle)
{
    ContentSink out = Sink(false);
    TextObject(out, x, y, text, fontName, size, alignment, angle, true);
    EndLine(out);
}

// The five lines BT, Tf, Td or Tm, Tj, ET joined by CR LF (without the last
// line end). `fine` is DrawText's form: size and position not rounded, all
// matrix entries with three decimals.
void clsPDFCreator::TextObject(ContentSink &out, float x, float y, const QString &text,
                               const QString &fontName, float size, qint32 alignment,
                               float angle, bool fine) const
{
    // With 1, x is the right edge of the text, with 2 its centre, otherwise its left edge: a text
    // 40 long at x = 100 starts at 60 or 80. The shift comes before ToPoints, while x and the
    // length share a unit.
    if (alignment == 1)
        x -= Length(text, fontName, size);
    else if (alignment == 2)
        x -= Length(text, fontName, size) / 2.0f;

    float px = ToPoints(x);
    float py = ToPoints(y);
    if (!fine) {
        px = roundHalfEven(px, 2);
        py = roundHalfEven(py, 2);
    }

    out.put("BT\r\n/");
    out.name(fontName);
    out.put(' ');
    out.number(fine ? size : roundHalfEven(size, 0), 3);
    out.put(" Tf\r\n");
    // Tm takes six operands, cos sin -sin cos x y, so the four written here precede the position.
    // At 30 degrees the coarse form gives 0.87 for the first cosine but 0.866 for the last.
    if (angle != 0.0f) {
        const float r = float(3.141592 / 180.0);
        const float t = r * angle;
        const float s = float(std::sin(double(t)));
        const float c = float(std::cos(double(t)));
        out.number(fine ? c : roundHalfEven(c, 2), 3);
        out.put(' ');
        out.number(fine ? s : roundHalfEven(s, 2), 3);
        out.put(' ');
        out.number(-s, 3);
        out.put(' ');
        out.number(c, 3);
        out.put(' ');
    }
    out.number(px, 3);
    out.put(' ');
    out.number(py, 3);
    // BT resets the text matrix, so Td's offset counts from the origin, as Tm's position does. The
    // test must match the one above, or the operator gets the wrong number of operands.
    out.put(angle == 0.0f ? " Td\r\n(" : " Tm\r\n(");
    out.text(text);
    out.put(") Tj\r\nET");
}

} // namespace tv::pdf
