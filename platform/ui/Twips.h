// Twips: the unit of the program's window geometry, 15 twips per pixel.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tv::ui::twips {

constexpr int PerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
constexpr int toPixels(int tw)
{
    return tw >= 0 ? (tw + PerPixel / 2) / PerPixel : -((-tw + PerPixel / 2) / PerPixel);
}
constexpr int fromPixels(int px) { return px * PerPixel; }

inline QPoint toPixels(QPoint tw) { return {toPixels(tw.x()), toPixels(tw.y())}; }
inline QSize toPixels(QSize tw) { return {toPixels(tw.width()), toPixels(tw.height())}; }
inline QRect toPixels(const QRect &tw) { return {toPixels(tw.topLeft()), toPixels(tw.size())}; }
inline QPoint fromPixels(QPoint px) { return px * PerPixel; }
inline QSize fromPixels(QSize px) { return px * PerPixel; }
inline QRect fromPixels(const QRect &px) { return {fromPixels(px.topLeft()), fromPixels(px.size())}; }

} // namespace tv::ui::twips
