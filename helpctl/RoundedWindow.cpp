// Painting shared by the balloon and its bubble.
#include "RoundedWindow.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace tipmora {

namespace {
constexpr qreal CornerRadius = 15; // 30 x 30 pixel corner ellipse

// Half the shorter side limits the radius, so that opposite corners cannot overlap: a 100 x 20
// window gets 10 instead of 15.
qreal radiusFor(const QSize &size)
{
    return std::min({CornerRadius, size.width() / 2.0, size.height() / 2.0});
}
} // namespace

void PaintRoundedWindow(QWidget *window)
{
    QPainter painter(window);
    painter.fillRect(window->rect(), BalloonBackColor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(window->palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    const qreal r = radiusFor(window->size());
    // The half-pixel inset puts the one-pixel pen on pixel centres, which keeps the line sharp and
    // inside the window.
    painter.drawRoundedRect(QRectF(0.5, 0.5, window->width() - 1, window->height() - 1), r, r);
}

// Uses the same radius as PaintRoundedWindow, so the cut follows the painted outline; change both
// together.
QRegion RoundedShape(const QSize &size)
{
    if (size.isEmpty())
        return {};
    QPainterPath path;
    const qreal r = radiusFor(size);
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), r, r);
    return QRegion(path.toFillPolygon().toPolygon());
}

QColor SystemWindowTextColor() { return QApplication::palette().color(QPalette::WindowText); }

QColor SystemMenuTextColor() { return QApplication::palette("QMenu").color(QPalette::WindowText); }

// Meant for the constructor: setWindowFlags hides a visible widget. The flags make a widget with a
// parent a window of its own that its parent still owns.
void SetUpBalloonWindow(QWidget *window)
{
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, BalloonBackColor);
    pal.setColor(QPalette::WindowText, SystemWindowTextColor());
    window->setPalette(pal);
    // PaintRoundedWindow fills the whole background itself.
    window->setAutoFillBackground(false);
}

} // namespace tipmora
