// Width tables of the built-in font faces (data in FontWidths.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace tv::pdf {

extern const std::array<std::int16_t, 226> kTimesNewRomanWidths; // codes 30-255
extern const std::array<std::int16_t, 226> kSymbolWidths;        // codes 30-255
extern const std::array<std::int16_t, 224> kArialWidths;         // codes 32-255
extern const std::array<std::int16_t, 224> kArialBoldWidths;     // codes 32-255

} // namespace tv::pdf
