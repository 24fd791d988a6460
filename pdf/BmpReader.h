// Reading Windows bitmap files (BMP) into the pixel and palette form of the
// PDF writer's image objects.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tv::pdf {

struct BmpData {
    QByteArray pixels;  // rows in the file's order, without padding
    QByteArray palette; // indexed images: RGB triples, or one grey byte an entry
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t bitsPerPixel = 0;
};

// Reads an uncompressed bitmap of 1, 4, 8 or 24 bits per pixel with a
// BITMAPINFOHEADER (or a longer header) stored bottom row first. 24-bit pixels
// become red, green, blue (grey == 0) or one grey level each (grey != 0);
// palettes likewise. Nothing (false) for a file that is missing, not a BMP,
// truncated, compressed, top-down, of another depth, without pixels, or
// wider or higher than 30000 pixels.
bool readBmp(const QString &fileName, std::int32_t grey, BmpData &out);

// 0.33 red + 0.59 green + 0.11 blue, rounded halves to even, at most 255.
std::uint8_t greyLevel(int red, int green, int blue);

} // namespace tv::pdf
