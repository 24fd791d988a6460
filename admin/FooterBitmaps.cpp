/*
 * Turns stored pictures into the bitmap files the PDF documents use. The logo and the footer
 * picture take the same path: the bytes are decoded, flipped if asked, and written by a BMP writer
 * that lays out header and rows by hand. Whenever no picture results, the target file is removed,
 * so a document cannot pick up an older one.
 */
#include "admin/FooterBitmaps.h"

#include "core/Globals.h"
#include "documents/FooterFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace tv::admin {
namespace {

void putLe32(QByteArray &b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }
void putLe16(QByteArray &b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }

} // namespace

bool writeBmp24(const QImage &source, const QString &path)
{
    if (source.isNull())
        return false;
    // Gives three bytes per pixel in the order R, G, B, whatever the source format; the copy loop
    // below relies on it.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width();
    const int h = image.height();
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16,
    // while 4 pixels take 12 and need no padding.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(stride) * quint32(h);
    // Fields not set below stay 0, among them the compression field, where 0 means uncompressed.
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    // 54 is the 14-byte file header plus the 40-byte info header. An image of 5 by 2 pixels has 32
    // pixel bytes and a file size of 86.
    putLe32(header, 2, 54 + pixelBytes);
    putLe32(header, 10, 54);
    putLe32(header, 14, 40);
    putLe32(header, 18, quint32(w));
    putLe32(header, 22, quint32(h)); // positive: bottom row first
    putLe16(header, 26, 1);
    putLe16(header, 28, 24);
    putLe32(header, 34, pixelBytes);
    putLe32(header, 38, 3780); // 96 dpi
    putLe32(header, 42, 3780);

    // Filled with zeros, so the padding at the end of each row needs no code of its own.
    QByteArray pixels(qsizetype(pixelBytes), '\0');
    for (int y = 0; y < h; ++y) {
        const uchar *src = image.constScanLine(h - 1 - y);
        char *dst = pixels.data() + qsizetype(y) * stride;
        for (int x = 0; x < w; ++x) {
            // BMP stores blue first, so red and blue change places.
            dst[x * 3] = char(src[x * 3 + 2]);
            dst[x * 3 + 1] = char(src[x * 3 + 1]);
            dst[x * 3 + 2] = char(src[x * 3]);
        }
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(header);
    f.write(pixels);
    // The results of the writes need no check of their own: commit() fails if one of them failed,
    // and the old file is then left as it was.
    return f.commit();
}

QImage writePictureBitmap(const QByteArray &bytes, const QString &folder, const QString &fileName, bool upsideDown)
{
    const QString path = QDir(folder).filePath(fileName);
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    if (!image.isNull() && upsideDown)
        image = image.mirrored(false, true);
    if (image.isNull() || !writeBmp24(image, path)) {
        QFile::remove(path);
        return {};
    }
    // The image as written, so already flipped when `upsideDown` is set.
    return image;
}

QImage WriteLogoBitmap()
{
    return writePictureBitmap(documents::StoredLogo(), documents::documentsTempFolder(),
                              QString::fromLatin1(kLogoBitmap), false);
}

QImage WriteFooterPictureBitmap()
{
    return writePictureBitmap(documents::StoredFooterPicture(core::globals().UserLogin),
                              documents::documentsTempFolder(), QString::fromLatin1(kFooterPictureBitmap), true);
}

} // namespace tv::admin
