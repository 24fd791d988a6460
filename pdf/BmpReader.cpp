/*
 * Turns a bitmap file into tightly packed pixel rows plus, for indexed images, a palette. readBmp
 * loads the whole file, validates the header fields through u32 and u16, and only then fills the
 * result, so a refused file leaves the caller's data untouched. Indexed pixels are copied as they
 * are and only their palette is converted, while 24-bit pixels are converted one by one. Both
 * conversions share greyLevel.
 */
#include "BmpReader.h"

#include "platform/WholeFile.h"


#include <cmath>

namespace tv::pdf {
namespace {

constexpr qint64 kMaxFileSize = qint64(512) << 20;
constexpr qint64 kMaxSide = 30000; // pixels, either way

quint32 u32(const uchar *p)
{
    // Each byte is widened before its shift, since a top byte of 128 or more would not fit a
    // signed int.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const uchar *p)
{
    return quint16(p[0] | p[1] << 8);
}

} // namespace

std::uint8_t greyLevel(int red, int green, int blue)
{
    const double level = std::nearbyint(0.33 * red + 0.59 * green + 0.11 * blue);
    // The weights add up to 1.03, so white gives 262.65, rounds to 263 and needs the cap.
    return std::uint8_t(level > 255.0 ? 255.0 : level);
}

bool readBmp(const QString &fileName, std::int32_t grey, BmpData &out)
{
    const tv::files::WholeFile file = tv::files::readWholeFile(fileName, kMaxFileSize);
    if (!file.ok())
        return false;
    const QByteArray &bytes = file.bytes;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();

    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        return false;
    if (size < 14 + 40)
        return false;
    const qint64 pixelOffset = u32(data + 10);
    const qint64 headerSize = u32(data + 14);
    // Read as signed, so a top-down bitmap's negative height is refused below.
    const qint64 width = qint32(u32(data + 18));
    const qint64 height = qint32(u32(data + 22));
    const int bits = u16(data + 28);
    const quint32 compression = u32(data + 30);
    if (headerSize < 40 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
        || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return false;

    const qint64 rowBytes = (width * bits + 7) / 8;
    // Rows are padded to four bytes in the file: 5 pixels of 24 bits take 15 bytes, stride 16; 10
    // pixels of 1 bit take 2, stride 4.
    const qint64 stride = (rowBytes + 3) / 4 * 4;
    // Divided, not multiplied, so that no header can make the product wrap.
    if (pixelOffset < 14 + headerSize || pixelOffset > size || height > (size - pixelOffset) / stride)
        return false; // truncated

    out = BmpData{};
    out.width = qint32(width);
    out.height = qint32(height);
    out.bitsPerPixel = std::uint8_t(bits);

    if (bits <= 8) {
        // 2^b entries of blue, green, red, reserved right after the header;
        // bytes beyond the end of the file read as 0.
        const qint64 start = 14 + headerSize;
        const auto byteAt = [&](qint64 i) -> int { return i < size ? data[i] : 0; };
        // The palette gets its full 2^b entries, so every possible pixel index has a colour.
        for (int e = 0; e < (1 << bits); ++e) {
            const qint64 p = start + 4 * e;
            const int blue = byteAt(p), green = byteAt(p + 1), red = byteAt(p + 2);
            if (grey == 0) {
                out.palette.append(char(red));
                out.palette.append(char(green));
                out.palette.append(char(blue));
            } else {
                out.palette.append(char(greyLevel(red, green, blue)));
            }
        }
    }

    const qint64 outRow = bits <= 8 ? rowBytes : (grey == 0 ? 3 * width : width);
    out.pixels.resize(outRow * height);
    char *dst = out.pixels.data();
    for (qint64 row = 0; row < height; ++row) {
        // Stepping by stride skips the padding, which never reaches the output.
        const uchar *src = data + pixelOffset + row * stride;
        if (bits <= 8) {
            memcpy(dst, src, size_t(rowBytes));
            dst += rowBytes;
            continue;
        }
        for (qint64 x = 0; x < width; ++x, src += 3) {
            if (grey == 0) {
                *dst++ = char(src[2]);
                *dst++ = char(src[1]);
                *dst++ = char(src[0]);
            } else {
                *dst++ = char(greyLevel(src[2], src[1], src[0]));
            }
        }
    }
    return true;
}

} // namespace tv::pdf
