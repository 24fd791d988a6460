// Built-in metrics of the TrueType faces the writer names without embedding:
// Courier New, Times New Roman, Symbol and Arial (the fallback face).
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

namespace tv::pdf {

struct FontMetrics {
    QByteArray Name;          // PDF name with the style suffix, e.g. "Arial,Bold"
    std::uint8_t FirstChar = 0;
    std::uint8_t LastChar = 0;
    QByteArray Descriptor;    // descriptor entries from /Flags to /AvgWidth
    std::array<std::int32_t, 256> Widths{}; // by code; 0 outside First..LastChar
    std::int32_t MissingWidth = 0;

    // Advance width of cp1250 text in thousandths of the font size: the width
    // of each byte's code, MissingWidth for a code outside First..LastChar.
    float widthOf(const QByteArray &bytes) const;
};

// Each builder returns the metrics of its face in the given style (0 regular,
// 1 bold, 2 italic, 3 bold italic); any other style throws std::out_of_range.
FontMetrics CourierNewMetrics(int style);
FontMetrics TimesNewRomanMetrics(int style);
FontMetrics SymbolMetrics(int style);
FontMetrics ArialMetrics(int style);

// The builder for a face name: blanks removed, letter case ignored;
// every unknown face gets the Arial metrics.
FontMetrics metricsForFace(const QString &faceName, int style);

} // namespace tv::pdf
