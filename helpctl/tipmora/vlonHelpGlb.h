// List helpers of the help balloon: "~"-lists of keys, descriptions and
// pictures, text line counting, twips, and the rectangles of the opening
// animation. Pure functions, no window needed.
#pragma once

#include "tipmora/TipmoraExport.h"

#include <QList>
#include <QRect>
#include <QString>

namespace tipmora {

// Twips per screen pixel; window positions and sizes of the balloon are
// computed in twips and converted only when a window is placed.
inline constexpr int TwipsPerPixel = 15;

TIPMORA_EXPORT int TwipsToPixels(double twips);
TIPMORA_EXPORT int PixelsToTwips(int pixels);

// Number of items of Text: 0 when Text is empty or only blanks, otherwise
// 1 plus the occurrences of Separator (counted without overlap). An empty
// Separator counts the whole text as one item.
TIPMORA_EXPORT int CountHelpItems(const QString &text, const QString &separator);

// The Index-th item (from 0) of Text split at the character SepCode
// (0 means "#"); "" when Text has fewer items or Index is negative.
// Items are not trimmed.
TIPMORA_EXPORT QString GetHelpItem(const QString &text, int index, int sepCode);

// Lines of a label Height tall: starting from Height rounded, subtracts
// LineHeight + Spacing while the value is not below zero and counts the
// steps (all roundings half to even). A step that is not positive gives 1.
TIPMORA_EXPORT int CountTextLines(double height, double spacing, double lineHeight);

// The rectangles of the opening animation for a window at rect: step i of
// steps is the rect scaled by i / steps around its centre (halves to even).
TIPMORA_EXPORT QList<QRect> ExplodeRects(const QRect &rect, int steps);

} // namespace tipmora
