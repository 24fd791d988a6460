// Image objects (with their length and palette objects) and their placement.
#include "PdfCreator.h"

#include "BmpReader.h"
#include "ContentSink.h"
#include "PdfFormat.h"
#include "platform/Cp1250.h"

#include <QFile>

#include <stdexcept>

namespace tv::pdf {

bool clsPDFCreator::LoadImgFromBMPFile(const QString &name, const QString &fileName, qint32 grey,
                                       const QByteArray &encodedData)
{
    QByteArray pixels, palette;
    qint32 width = 0, height = 0;
    quint8 bits = 0;
    const bool read = ReadBmpFile(fileName, pixels, palette, width, height, bits, grey);
    // With encoded data given, the bitmap is read but no image object is written; the result still
    // tells whether the file could be read.
    if (read && encodedData.isEmpty())
        LoadImgFromBuffer(name, pixels, palette, width, height, bits, grey);
    return read;
}

void clsPDFCreator::LoadImgFromBuffer(const QString &name, const QByteArray &pixels,
                                      const QByteArray &palette, qint32 width, qint32 height,
                                      quint8 bitsPerPixel, qint32 grey)
{
    // With fromArray false, WriteImage takes the pixels themselves and does not look at encoded
    // data.
    WriteImage(name, pixels, palette, width, height, bitsPerPixel, grey, {}, false);
}

void clsPDFCreator::LoadImgFromArray(const QString &name, const QByteArray &pixels,
                                     const QByteArray &palette, qint32 width, qint32 height,
                                     quint8 bitsPerPixel, qint32 grey,
                                     const QByteArray &encodedData)
{
    WriteImage(name, pixels, palette, width, height, bitsPerPixel, grey, encodedData, true);
}

// Image object n, its length object n + 1 and, for indexed images, the palette
// object n + 2. A 24-bit image given as encoded data through LoadImgFromArray
// is a JPEG in ASCII85 form with its length written directly.
void clsPDFCreator::WriteImage(const QString &name, const QByteArray &pixels,
                               const QByteArray &palette, qint32 width, qint32 height,
                               quint8 bitsPerPixel, qint32 grey, const QByteArray &encodedData,
                               bool fromArray)
{
    const int b = bitsPerPixel;
    if (b != 1 && b != 4 && b != 8 && b != 24)
        throw std::invalid_argument("image depth other than 1, 4, 8 or 24 bits");
    const bool jpeg = fromArray && b == 24 && !encodedData.isEmpty();
    // Encoded data goes out as it was given. Below 24 bits it must therefore already be ASCII85
    // text when m_ascii85 is set, because the header then names that filter.
    const QByteArray data = (fromArray && !encodedData.isEmpty()) ? encodedData
                            : m_ascii85                           ? Ascii85Encode(pixels)
                                                                  : pixels;
    // This is also the base space of an indexed palette, whose entries thus take three bytes for
    // RGB and one for grey.
    const QByteArray cs = grey == 0 ? "DeviceRGB" : "DeviceGray";
    const QByteArray n = toPdfBytes(name);

    const qint16 object = BeginObject();
    // The numbers object + 1 and object + 2 are written before those objects exist, so the order
    // of the BeginObject calls below must not change.
    const QByteArray lengthRef = QByteArray::number(object + 1) + " 0 R";
    QByteArray head = "<<\r/Type /XObject\r/Subtype /Image\r/Name /" + n + "\r/Width "
                      + QByteArray::number(width) + "\r/Height " + QByteArray::number(height);
    if (m_ascii85 && !jpeg) // the JPEG form names ASCII85 in its own filter pair
        head += "\r/Filter /ASCII85Decode";
    WriteLine(head);
    // A 24-bit image carries its colours directly, while lower depths go through the palette. The
    // number after the base space is the highest index: (1 << 4) - 1 is 15 for 4 bits, and 8 bits
    // give 255.
    if (jpeg)
        WriteLine("/BitsPerComponent 8\r/ColorSpace /" + cs + "\r/Length "
                  + QByteArray::number(data.size() + 1) + "\r/Filter[/ASCII85Decode/DCTDecode]");
    else if (b == 24)
        WriteLine("/BitsPerComponent 8\r/ColorSpace /" + cs + "\r/Length " + lengthRef);
    else
        WriteLine("/BitsPerComponent " + QByteArray::number(b) + "\r/ColorSpace [/Indexed /" + cs
                  + ' ' + QByteArray::number((1 << b) - 1) + ' '
                  + QByteArray::number(object + 2) + " 0 R]\r/Length " + lengthRef);
    // PDF does not accept a carriage return alone after the word stream, hence the line feed. The
    // one before endstream is not part of the size in the length object.
    WriteLine(">>\rstream\r\n" + data + "\rendstream");
    WriteEndObj();
    m_imageResources += '/' + n + ' ' + QByteArray::number(object) + " 0 R \r";
    // Its length is already in the dictionary and 24 bits need no palette, so no further object is
    // written and the next number stays free.
    if (jpeg)
        return;

    BeginObject();
    // Counts the bytes as written, after ASCII85 coding if that is on.
    WriteLine(QByteArray::number(data.size()));
    WriteEndObj();

    // Of the depths let through above, 1, 4 and 8 are the indexed ones, and their palette gets the
    // number object + 2.
    if (b < 9) {
        const QByteArray table = m_ascii85 ? Ascii85Encode(palette) : palette;
        BeginObject();
        WriteLine(QByteArray("<<") + (m_ascii85 ? "/Filter /ASCII85Decode\r" : "") + "/Length "
                  + QByteArray::number(table.size()) + " >>\rstream\r\n" + table + "\rendstream");
        WriteEndObj();
    }
}

qint32 clsPDFCreator::DrawImg(const QString &name, float x, float y, float width, float height,
                              bool Measure)
{
    ContentSink out = Sink(Measure);
    // Rounds to two decimals before the change to points, where P2 rounds after it.
    const auto v = [&](float value) { out.number(ToPoints(roundHalfEven(value, 2)), 3); };
    // PDF draws an image into a unit square, so width and height are the scale of the matrix and x
    // and y its shift. The pair q and Q keeps that matrix from affecting what is drawn later.
    out.put("q\r");
    v(width);
    out.put("  0 0 ");
    v(height);
    out.put(' ');
    v(x);
    out.put(' ');
    v(y);
    out.put(" cm\r/");
    out.name(name);
    out.put(" Do\rQ");
    if (Measure)
        return qint32(out.count() + 3);
    EndLine(out);
    return 0;
}

bool clsPDFCreator::LoadBmpData(const QString &fileName, QByteArray &pixels, QByteArray &palette,
                                qint32 &width, qint32 &height, quint8 &bitsPerPixel,
                                qint32 grey) const
{
    return ReadBmpFile(fileName, pixels, palette, width, height, bitsPerPixel, grey);
}

bool clsPDFCreator::ReadBmpFile(const QString &fileName, QByteArray &pixels, QByteArray &palette,
                                qint32 &width, qint32 &height, quint8 &bitsPerPixel,
                                qint32 grey) const
{
    BmpData bmp;
    // On failure the output arguments keep the values they had.
    if (!readBmp(fileName, grey, bmp))
        return false;
    pixels = bmp.pixels;
    palette = bmp.palette;
    width = bmp.width;
    height = bmp.height;
    bitsPerPixel = bmp.bitsPerPixel;
    return true;
}

QByteArray clsPDFCreator::Ascii85Encode(const QByteArray &bytes)
{
    return ascii85Encode(bytes);
}

// The first 100000 bytes of a file as cp1250 text, cut at the first control
// character (code below 31) and trimmed of blanks; a missing file reads as "".
bool clsPDFCreator::ReadFilteredFile(const QString &fileName, QString &text)
{
    QFile file(fileName);
    QByteArray bytes;
    // If the file cannot be opened, bytes stays empty and the function still returns true, so the
    // result does not tell a missing file from an empty one.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(100000);
    qsizetype cut = 0;
    // The cast matters where char is signed: codes from 128 up would be negative and end the text
    // at the first accented letter. A tab or line end stops it as well.
    while (cut < bytes.size() && uchar(bytes[cut]) >= 31)
        ++cut;
    text = tv::cp1250::decode(bytes.left(cut));
    // The first loop leaves an empty string when the text is nothing but blanks, and the second
    // then has no work.
    while (text.startsWith(' '))
        text.remove(0, 1);
    while (text.endsWith(' '))
        text.chop(1);
    return true;
}

} // namespace tv::pdf
