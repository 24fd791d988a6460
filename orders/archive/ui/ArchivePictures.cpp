/*
 * Draws the hand-over picture of an order row and translates the list's colour names into colours.
 * Both are plain mappings from an enum value and keep no state between calls.
 */
#include "orders/archive/ui/ArchivePictures.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace tv::orders {

QIcon handOverIcon(HandOverPicture picture)
{
    QPixmap pm(23, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (picture == HandOverPicture::PharmacyView) {
        // The pharmacy's green cross.
        p.fillRect(9, 1, 5, 13, QColor(0, 160, 0));
        // Upright and crossbar share the centre (11, 7), the middle of the 23 x 15 picture.
        p.fillRect(5, 5, 13, 5, QColor(0, 160, 0));
        return QIcon(pm);
    }
    const bool grey = picture == HandOverPicture::ManagerView;
    p.setPen(grey ? QColor(160, 160, 160) : QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(6, 1, 12, 12);
    // The manager's view falls through to here too, so it gets a tick, in grey; only an order not
    // handed over keeps an empty box.
    if (picture != HandOverPicture::NotHandedOver) {
        QPen tick(grey ? QColor(128, 128, 128) : QColor(160, 0, 0), 2);
        p.setPen(tick);
        p.drawLine(8, 7, 11, 10);
        p.drawLine(11, 10, 16, 3);
    }
    return QIcon(pm);
}

QColor rowColour(RowColour c)
{
    switch (c) {
    case RowColour::None: return {};
    case RowColour::White: return QColor(255, 255, 255);
    case RowColour::Yellow: return QColor(255, 255, 0);
    case RowColour::LightGreen: return QColor(128, 255, 128);
    case RowColour::LightRed: return QColor(255, 128, 128);
    case RowColour::Silver: return QColor(192, 192, 192);
    case RowColour::Cyan: return QColor(0, 255, 255);
    case RowColour::LightYellow: return QColor(255, 255, 128);
    // Read from the application's palette at each call, so it follows the current colour scheme.
    case RowColour::WindowBackground: return QPalette().color(QPalette::Window);
    }
    return {};
}

} // namespace tv::orders
