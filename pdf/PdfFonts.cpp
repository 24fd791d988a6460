// Fonts: TrueType faces named with built-in metrics and a cp1250 encoding,
// the standard Type1 fonts, and the text width used for alignment.
#include "PdfCreator.h"

#include "PdfFormat.h"

#include <stdexcept>

namespace tv::pdf {
namespace {

constexpr int kMaxTrueTypeFonts = 9999;

// WinAnsiEncoding with the upper half turned into code page 1250: the 53 codes
// at which cp1250 has another character, by their glyph names.
const QByteArray kEncodingLine1 =
    "<<\r/Type/Encoding\r/BaseEncoding/WinAnsiEncoding\r/Differences [\r140/Sacute/Tcaron\r"
    "143/Zacute\r156/sacute/tcaron\r159/zacute\r161/caron/breve/Lslash\r165/Aogonek\r"
    "170/Scedilla\r175/Zdotaccent\r178/ogonek/lslash\r185/aogonek/scedilla\r"
    "188/Lcaron/hungarumlaut/lcaron/zdotaccent/Racute\r195/Abreve\r197/Lacute/Cacute\r"
    "200/Ccaron\r202/Eogonek\r204/Ecaron\r207/Dcaron/Dcroat/Nacute/Ncaron\r213/Ohungarumlaut\r"
    "216/Rcaron/Uring\r219/Uhungarumlaut\r222/Tcedilla";
const QByteArray kEncodingLine2 =
    "224/racute\r227/abreve\r229/lacute/cacute\r232/ccaron\r234/eogonek\r236/ecaron\r"
    "239/dcaron/dcroat/nacute/ncaron\r245/ohungarumlaut\r248/rcaron/uring\r251/uhungarumlaut\r"
    "254/tcedilla/dotaccent\r]\r>>";

QByteArray resourceEntry(const QString &name, const QByteArray &object)
{
    // The trailing blank and carriage return keep entries apart, since both loaders append them to
    // one growing m_fontResources string.
    return '/' + toPdfBytes(name) + ' ' + object + " 0 R \r";
}

} // namespace

// Writes four objects in a fixed order: widths array, descriptor, encoding and font dictionary.
// The dictionary comes last because it refers to the other three by the numbers BeginObject
// returned. The resource entry instead uses fontObject from the caller, which therefore has to be
// the number the fourth object will get.
void clsPDFCreator::LoadFont(const QString &resourceName, double fontObject,
                             const QString &faceName, qint32 style)
{
    if (m_fonts.size() >= std::size_t(kMaxTrueTypeFonts))
        throw std::out_of_range("more than 9999 TrueType fonts in one document");
    // The slot stays empty until the metrics are moved in at the end, which is why Length tests it
    // before use.
    m_fonts.emplace_back(); // the font count grows even when the style is refused
    const std::size_t number = m_fonts.size();
    FontMetrics metrics = metricsForFace(faceName, style);

    const qint16 widths = BeginObject();
    WriteLine("[");
    QByteArray line;
    int onLine = 0;
    // Widths is indexed by the character code itself, not by its distance from FirstChar. The line
    // is flushed after 16 numbers or at LastChar, so a short last row is written too: codes 32 to
    // 255 give 224 numbers in 14 rows.
    for (int c = metrics.FirstChar; c <= metrics.LastChar; ++c) {
        line += formatPdfNumber(metrics.Widths[std::size_t(c)], 3) + ' ';
        if (++onLine == 16 || c == metrics.LastChar) {
            WriteLine(line);
            line.clear();
            onLine = 0;
        }
    }
    WriteLine("]");
    WriteEndObj();

    m_fontResources += resourceEntry(resourceName, formatPdfNumber(fontObject, 15));
    // Lower case makes the look-up in Length ignore case, while the resource entry above keeps the
    // name as given. The stored number counts from 1.
    const QString key = resourceName.toLower();
    if (!m_fontIndex.contains(key)) // a name loaded again keeps its first metrics
        m_fontIndex.insert(key, int(number));

    const qint16 descriptor = BeginObject();
    WriteLine("<<\r/Type/FontDescriptor\r/FontName/" + metrics.Name + '\r' + metrics.Descriptor
              + "\r>>");
    WriteEndObj();

    const qint16 encoding = BeginObject();
    WriteLine(kEncodingLine1);
    WriteLine(kEncodingLine2);
    WriteEndObj();

    BeginObject();
    WriteLine("<<\r/Type/Font\r/Subtype/TrueType\r/Name/" + toPdfBytes(resourceName)
              + "\r/BaseFont/" + metrics.Name + "\r/Encoding " + QByteArray::number(encoding)
              + " 0 R\r/FirstChar " + QByteArray::number(metrics.FirstChar) + "\r/LastChar "
              + QByteArray::number(metrics.LastChar) + "\r/Widths " + QByteArray::number(widths)
              + " 0 R\r/FontDescriptor " + QByteArray::number(descriptor) + " 0 R\r>>");
    WriteEndObj();

    // The move has to come last, because the objects above still read the name, descriptor and
    // character range from metrics.
    m_fonts[number - 1] = std::move(metrics);
}

// Writes a single font dictionary and stores no metrics, so Length returns 0 for a name that was
// loaded only here.
void clsPDFCreator::LoadFontStandard(const QString &resourceName, const QString &fontName,
                                     qint32 style)
{
    QString name = fontName;
    // A blank would end a PDF name early, so "Times New Roman" becomes "TimesNewRoman".
    name.remove(' ');
    static const char *const suffix[] = {",Bold", ",Italic", ",BoldItalic"};
    // Styles 1 to 3 pick suffix[style - 1], so 3 gives ",BoldItalic"; other values add nothing.
    const QByteArray styleSuffix = (style >= 1 && style <= 3) ? suffix[style - 1] : "";
    const qint16 object = BeginObject();
    WriteLine("<< /Type /Font /Subtype /Type1 /Name /" + toPdfBytes(resourceName)
              + " /BaseFont /" + toPdfBytes(name) + styleSuffix
              + " /Encoding /WinAnsiEncoding >>");
    WriteEndObj();
    m_fontResources += resourceEntry(resourceName, QByteArray::number(object));
}

// Glyph widths are thousandths of the font size: a sum of 2500 at size 12 gives 30 points. One
// blank with word spacing 2 adds 2 more. Character spacing is added once per byte, the last one
// included. The total is converted by FromPoints before it is returned.
float clsPDFCreator::Length(const QString &text, const QString &resourceName,
                            float fontSize) const
{
    const auto found = m_fontIndex.constFind(resourceName.toLower());
    if (found == m_fontIndex.constEnd())
        return 0.0f;
    const std::optional<FontMetrics> &metrics = m_fonts[std::size_t(*found - 1)];
    if (!metrics)
        return 0.0f;
    // Measuring the converted bytes keeps the width in step with what is written: "≥" counts as
    // the two characters ">=".
    const QByteArray bytes = toPdfBytes(text);
    const float sum = metrics->widthOf(bytes);
    const auto blanks = bytes.count(' ');
    const float points = sum * fontSize / 1000.0f + float(blanks) * m_wordSpacing
                         + float(bytes.size()) * m_charSpacing;
    return FromPoints(points);
}

} // namespace tv::pdf
