// Bitmap files of the PDF documents: what is read has the pixels and the
// palette its size and depth need.
#include "fuzz/FuzzInput.h"
#include "pdf/BmpReader.h"

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzz::scratchFile(QStringLiteral("image.bmp"), fuzz::bytesOf(data, size));
    for (const std::int32_t grey : {0, 1}) {
        pdf::BmpData out;
        if (!pdf::readBmp(path, grey, out))
            continue;
        fuzz::require(out.width > 0 && out.height > 0 && out.width <= 30000 && out.height <= 30000, "size");
        const qint64 bits = out.bitsPerPixel;
        const qint64 row = bits <= 8 ? (out.width * bits + 7) / 8 : (grey == 0 ? 3 : 1) * qint64(out.width);
        fuzz::require(out.pixels.size() == row * out.height, "pixel bytes");
        const qint64 entries = bits <= 8 ? (qint64(1) << bits) : 0;
        fuzz::require(out.palette.size() == entries * (grey == 0 ? 3 : 1), "palette bytes");
    }
    return 0;
}
