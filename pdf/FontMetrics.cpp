/*
 * Builds the metrics record of one built-in face in one of four styles, and sums text widths from
 * such a record. metricsForFace normalises a face name and picks a builder; the builder passes its
 * descriptor rows, first code and widths to the build template, which formats the descriptor text
 * and fills the widths by character code. The rows and tables are constants, so a returned record
 * stands alone and can be kept or changed freely. The style is checked before it indexes a row or
 * a suffix.
 */
#include "FontMetrics.h"

#include "FontWidths.h"

#include <QString>

#include <stdexcept>

namespace tv::pdf {
namespace {

// The rows below are filled by position, so a field moved or inserted here shifts the values in
// all four tables.
struct DescriptorRow {
    int flags;
    int bbox[4];
    int missingWidth;
    int stem;  // StemV and StemH
    int italicAngle;
    int capHeight, xHeight, ascent, descent, leading, maxWidth, avgWidth;
};

// One row per style 0-3.
using DescriptorRows = std::array<DescriptorRow, 4>;

// The flags follow the style: regular 34, bold 34 + 16384 = 16418, italic 34 + 64 = 98, bold
// italic 16482. The other tables add the same two amounts to their own base.
constexpr DescriptorRows kCourierNew = {{
    {34, {-250, -300, 720, 1000}, 600, 109, 0, 833, 417, 833, -300, 133, 600, 600},
    {16418, {-250, -300, 720, 1000}, 600, 191, 0, 833, 417, 833, -300, 133, 600, 600},
    {98, {-250, -300, 720, 1000}, 600, 109, -11, 833, 417, 833, -300, 133, 600, 600},
    {16482, {-250, -300, 720, 1000}, 600, 191, -11, 833, 417, 833, -300, 133, 600, 600},
}};

constexpr DescriptorRows kTimesNewRoman = {{
    {34, {-250, -216, 1200, 1000}, 333, 73, 0, 891, 446, 891, -216, 149, 1000, 401},
    {16418, {-250, -216, 1201, 1000}, 333, 136, 0, 891, 446, 891, -216, 149, 1001, 401},
    {98, {-250, -216, 1200, 1000}, 333, 73, -11, 891, 446, 891, -216, 149, 1000, 402},
    {16482, {-250, -216, 1200, 1000}, 333, 131, -11, 891, 446, 891, -216, 149, 1000, 412},
}};

constexpr DescriptorRows kSymbol = {{
    {6, {-250, -220, 1246, 1005}, 332, 109, 0, 1005, 503, 1005, -220, 225, 1038, 601},
    {16390, {-250, -220, 1246, 1005}, 332, 191, 0, 1005, 503, 1005, -220, 225, 1038, 600},
    {70, {-250, -220, 1246, 1005}, 332, 109, -11, 1005, 503, 1005, -220, 225, 1038, 600},
    {16454, {-250, -220, 1246, 1005}, 332, 191, -11, 1005, 503, 1005, -220, 225, 1038, 600},
}};

constexpr DescriptorRows kArial = {{
    {32, {-250, -221, 1190, 1000}, 272, 80, 0, 905, 453, 905, -212, 150, 992, 441},
    {16416, {-250, -212, 1120, 1000}, 311, 153, 0, 905, 453, 905, -212, 150, 933, 479},
    {96, {-250, -212, 1134, 1000}, 259, 80, -11, 905, 453, 905, -212, 150, 945, 441},
    {16480, {-250, -212, 1120, 1000}, 311, 153, -11, 905, 453, 905, -212, 150, 933, 479},
}};

// Gives bare entries without the enclosing << and >>, which whoever writes the dictionary must
// add. The one stem value goes out twice, as StemV and StemH.
QByteArray descriptorText(const DescriptorRow &r)
{
    const auto n = [](int v) { return QByteArray::number(v); };
    return "/Flags " + n(r.flags) + " /FontBBox [" + n(r.bbox[0]) + ' ' + n(r.bbox[1]) + ' '
           + n(r.bbox[2]) + ' ' + n(r.bbox[3]) + "] /MissingWidth " + n(r.missingWidth)
           + " /StemV " + n(r.stem) + " /StemH " + n(r.stem) + " /ItalicAngle "
           + n(r.italicAngle) + " /CapHeight " + n(r.capHeight) + " /XHeight " + n(r.xHeight)
           + " /Ascent " + n(r.ascent) + " /Descent " + n(r.descent) + " /Leading "
           + n(r.leading) + " /MaxWidth " + n(r.maxWidth) + " /AvgWidth " + n(r.avgWidth);
}

const char *styleSuffix(int style)
{
    static const char *const suffix[] = {"", ",Bold", ",Italic", ",BoldItalic"};
    return suffix[style];
}

void checkStyle(int style)
{
    if (style < 0 || style > 3)
        throw std::out_of_range("font style out of range");
}

// A table must hold 256 - firstChar entries: 224 from code 32, 226 from code 30. Without a table
// every code gets uniformWidth.
template<std::size_t N>
FontMetrics build(const char *name, int firstChar, const DescriptorRows &rows, int style,
                  const std::array<std::int16_t, N> *table, int uniformWidth)
{
    checkStyle(style);
    FontMetrics m;
    m.Name = QByteArray(name) + styleSuffix(style);
    m.FirstChar = std::uint8_t(firstChar);
    m.LastChar = 255;
    m.Descriptor = descriptorText(rows[std::size_t(style)]);
    m.MissingWidth = rows[std::size_t(style)].missingWidth;
    // The table starts at firstChar: "A" (65) is entry 33 of an Arial table but entry 35 of the
    // Times one. Codes below firstChar keep width 0.
    for (int c = firstChar; c <= 255; ++c)
        m.Widths[std::size_t(c)] = table ? (*table)[std::size_t(c - firstChar)] : uniformWidth;
    return m;
}

} // namespace

float FontMetrics::widthOf(const QByteArray &bytes) const
{
    float sum = 0.0f;
    for (char ch : bytes) {
        // Through uchar, since a plain char may be signed and a byte from 0x80 up would then give
        // a negative index.
        const int c = uchar(ch);
        sum += float(c >= FirstChar && c <= LastChar ? Widths[std::size_t(c)] : MissingWidth);
    }
    return sum;
}

FontMetrics CourierNewMetrics(int style)
{
    // The size is spelled out because it cannot be deduced from a null table.
    return build<224>("CourierNew", 32, kCourierNew, style, nullptr, 600);
}

FontMetrics TimesNewRomanMetrics(int style)
{
    // #20 is the PDF escape for a blank inside a name.
    return build("Times#20New#20Roman", 30, kTimesNewRoman, style, &kTimesNewRomanWidths, 0);
}

FontMetrics SymbolMetrics(int style)
{
    return build("Symbol", 30, kSymbol, style, &kSymbolWidths, 0);
}

FontMetrics ArialMetrics(int style)
{
    checkStyle(style);
    // Italic shares the upright widths: styles 0 and 2 read one table, 1 and 3 the other.
    const auto &table = (style == 1 || style == 3) ? kArialBoldWidths : kArialWidths;
    return build("Arial", 32, kArial, style, &table, 0);
}

FontMetrics metricsForFace(const QString &faceName, int style)
{
    QString face = faceName;
    face.remove(' ');
    face = face.toUpper();
    if (face == QLatin1String("TIMESNEWROMAN"))
        return TimesNewRomanMetrics(style);
    if (face == QLatin1String("COURIERNEW"))
        return CourierNewMetrics(style);
    if (face == QLatin1String("SYMBOL"))
        return SymbolMetrics(style);
    return ArialMetrics(style);
}

} // namespace tv::pdf
