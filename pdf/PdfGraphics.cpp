// Graphics state and paths: colours, dash, line width/cap/join/miter, moves,
// lines, Bezier curves, path painting, rectangles, circles and arcs.
#include "PdfCreator.h"

#include "ContentSink.h"
#include "PdfFormat.h"

#include <cmath>
#include <stdexcept>

namespace tv::pdf {

// ToPoints, rounded to 2 decimals, written with at most two decimals.
void clsPDFCreator::P2(ContentSink &out, float value) const
{
    out.number(roundHalfEven(ToPoints(value), 2), 3);
}

// ToPoints written with three decimals.
QByteArray clsPDFCreator::P3(float value) const
{
    return formatPdfNumber(ToPoints(value), 3);
}

// The colour's operands: one grey level, or red, green and blue.
QByteArray clsPDFCreator::ColourText(qint32 colour) const
{
    // Values from -255 to 0 are grey levels with the sign turned: -128 gives 128 / 255, written as
    // 0.502, and 0 is black.
    if (colour >= -255 && colour <= 0)
        return formatPdfNumber(-colour / 255.0, 3);
    if (colour < -255)
        throw std::out_of_range("colour value below -255");
    // Red sits in the lowest byte, then green, then blue: 33023 is 255 + 128 * 256 and gives "1
    // 0.502 0".
    const qint32 red = colour % 256;
    const qint32 green = (colour / 256) % 256;
    const qint32 blue = (colour / 65536) % 256;
    return formatPdfNumber(red / 255.0, 3) + ' ' + formatPdfNumber(green / 255.0, 3) + ' '
           + formatPdfNumber(blue / 255.0, 3);
}

void clsPDFCreator::SetColorStroke(qint32 colour)
{
    // This test has to agree with the grey branch of ColourText, because G takes one operand and
    // RG takes three. A value below -255 throws in ColourText before anything is written.
    const bool grey = colour >= -255 && colour <= 0;
    WriteLine(ColourText(colour) + (grey ? " G" : " RG"));
}

void clsPDFCreator::SetColorFill(qint32 colour)
{
    const bool grey = colour >= -255 && colour <= 0;
    WriteLine(ColourText(colour) + (grey ? " g" : " rg"));
}

void clsPDFCreator::SetDash(float dash, float gap)
{
    // A dash array of zeros alone is not valid in PDF; the empty array stands for a solid line.
    if (dash == 0.0f && gap == 0.0f)
        WriteLine("[ ] 0 d");
    else
        WriteLine('[' + P3(dash) + ' ' + P3(gap) + "] 0 d");
}

void clsPDFCreator::SetLineWidth(float width)
{
    WriteLine(P3(width) + " w");
}

void clsPDFCreator::SetLineCap(qint16 style)
{
    // A style outside 0 to 2 writes nothing, so the cap set before stays in force.
    if (style >= 0 && style <= 2)
        WriteLine(formatPdfNumber(int(style), 3) + " J");
}

void clsPDFCreator::SetLineJoin(qint16 style)
{
    if (style >= 0 && style <= 2)
        WriteLine(formatPdfNumber(int(style), 3) + " j");
}

void clsPDFCreator::SetMiterLimit(float limit)
{
    // PDF miter limits start at 1; a smaller value leaves the current limit as it is.
    if (limit >= 1.0f)
        WriteLine(formatPdfNumber(limit, 3) + " M");
}

// "x y op" with both coordinates in P2's form.
qint32 clsPDFCreator::PointOperator(float x, float y, char op, bool Measure)
{
    ContentSink out = Sink(Measure);
    P2(out, x);
    out.put(' ');
    P2(out, y);
    out.put(' ');
    out.put(op);
    // When measuring, the result comes from the sink's count and EndLine is skipped; a real call
    // finishes the line and returns 0.
    if (Measure)
        return qint32(out.count() + 1);
    EndLine(out);
    return 0;
}

qint32 clsPDFCreator::MoveTo(float x, float y, bool Measure)
{
    return PointOperator(x, y, 'm', Measure);
}

qint32 clsPDFCreator::LineTo(float x, float y, qint32, bool Measure)
{
    // The third parameter has no effect: the segment is only added, and painting waits for Path.
    return PointOperator(x, y, 'l', Measure);
}

void clsPDFCreator::Path(qint32 mode)
{
    // Bit 1 strokes, bit 2 closes, bit 4 fills. Mode 7 gives "b" and mode 3 gives "h" followed by
    // "S". Close with fill but no stroke needs just "f", since filling closes open subpaths by
    // itself. Mode 0 writes nothing, which lets Curve add a piece without ending the path.
    const bool stroke = mode & 1, close = mode & 2, fill = mode & 4;
    if (fill && close && stroke)
        WriteLine("b");
    else if (fill && stroke)
        WriteLine("B");
    else if (fill)
        WriteLine("f");
    else {
        if (close)
            WriteLine("h");
        if (stroke)
            WriteLine("S");
    }
}

qint32 clsPDFCreator::Rectangle(float x, float y, float width, float height, qint32 mode,
                                float radius, bool Measure)
{
    if (radius <= 0.0f) {
        if (!Measure)
            WriteLine("n");
        ContentSink out = Sink(Measure);
        for (float v : {x, y, width + 1.0f}) {
            P2(out, v);
            out.put(' ');
        }
        P2(out, height);
        out.put(" re");
        if (Measure)
            return qint32(out.count() + 5);
        EndLine(out);
        Path(mode);
        return 0;
    }
    // A rounded outline has no measuring form; it is left unpainted for Path.
    if (Measure)
        return 0;
    WriteLine("n");
    // The radius is held to half of the shorter side so that opposite corners do not overlap: 15
    // on a box 100 by 20 becomes 10, and the two upright sides shrink to zero length.
    float r = radius;
    if (width / 2.0f < r)
        r = width / 2.0f;
    if (height / 2.0f < r)
        r = height / 2.0f;
    // Distance of the Bezier control points from the ends of the corner; about 0.55 of the radius
    // comes close to a quarter circle.
    const float k = r * 0.55f;
    // The outline starts on the edge at y, just past the corner, and ends at that same point. The
    // order matters, as each piece begins where the one before it stopped.
    MoveTo(x + r, y, false);
    LineTo(x + width - r, y, 1, false);
    Curve(x + width - r + k, y, x + width, y + r - k, x + width, y + r, 0);
    LineTo(x + width, y + height - r, 1, false);
    Curve(x + width, y + height - r + k, x + width - r + k, y + height, x + width - r,
          y + height, 0);
    LineTo(x + r, y + height, 1, false);
    Curve(x + r - k, y + height, x, y + height - r + k, x, y + height - r, 0);
    LineTo(x, y + r, 1, false);
    Curve(x, y + r - k, x + r - k, y, x + r, y, 0);
    return 0;
}

void clsPDFCreator::Curve(float x1, float y1, float x2, float y2, float x3, float y3, qint32 mode)
{
    // The curve starts at the current point, so a move, line or curve must come first.
    WriteLine(P3(x1) + ' ' + P3(y1) + ' ' + P3(x2) + ' ' + P3(y2) + ' ' + P3(x3) + ' ' + P3(y3)
              + " c");
    Path(mode);
}

void clsPDFCreator::DrawCircle(float cx, float cy, float r, qint32 mode)
{
    const double x = cx, y = cy, rr = r, k = 0.55 * rr;
    const auto f = [](double v) { return float(v); };
    // Four quarter curves run from (cx, cy - r) back to it. They pass mode 0 so that the path
    // stays whole until the last line paints it.
    MoveTo(cx, f(y - rr), false);
    Curve(f(x + k), f(y - rr), f(x + rr), f(y - k), f(x + rr), cy, 0);
    Curve(f(x + rr), f(y + k), f(x + k), f(y + rr), cx, f(y + rr), 0);
    Curve(f(x - k), f(y + rr), f(x - rr), f(y + k), f(x - rr), cy, 0);
    Curve(f(x - rr), f(y - k), f(x - k), f(y - rr), cx, f(y - rr), 0);
    Path(mode);
}

void clsPDFCreator::Arc(float cx, float cy, float r, float startAngle, float endAngle,
                        float yRatio, bool &pie, float rotation, qint16 step, qint32 mode)
{
    if (step == 0)
        throw std::invalid_argument("arc step of 0 degrees");
    // Drops any path still pending, so that the arc is painted alone.
    WriteLine("n");
    MoveTo(cx, cy, false);
    // A filled arc is made a pie, and because pie is a reference the caller's variable changes
    // too.
    if (mode & 4)
        pie = true;
    const float d = float(3.141592 / 180.0);
    // With the negated angle the formulas for rx and ry turn the point by plus rotation: at 90
    // degrees (r, 0) goes to (0, r). The y ratio is applied before this, so the axes of an ellipse
    // turn with it.
    const float s = float(std::sin(double(-d * rotation)));
    const float c = float(std::cos(double(-d * rotation)));
    const float stepF = float(step);
    // The sign of step gives the direction and must lead from start to end: 0 to 90 with step -10
    // draws no point. The end angle is reached only when the steps meet it, so 0 to 100 by 30
    // stops at 90.
    for (float a = startAngle; step > 0 ? a <= endAngle : a >= endAngle; a += stepF) {
        const float t = d * a;
        const float px = r * float(std::cos(double(t)));
        const float py = yRatio * r * float(std::sin(double(t)));
        const float rx = c * px + s * py;
        const float ry = -px * s + c * py;
        // An open arc moves to its first point; otherwise the first line would start at the
        // centre.
        if (!pie && a == startAngle)
            MoveTo(cx + rx, cy + ry, false);
        LineTo(cx + rx, cy + ry, 1, false);
        if (a + stepF == a)
            break; // the counter no longer moves at this magnitude
    }
    if (pie)
        LineTo(cx, cy, 1, false);
    Path(mode);
}

} // namespace tv::pdf
