// The program's icon, drawn in code so that it needs no picture file.
#include "platform/ui/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tv::ui {

namespace {

// Paints a white letter on a blue rounded square at several pixel sizes and gathers the pictures
// into one icon, built on first use and shared afterwards. Pixmaps need the GUI application to
// exist, so the first request must come after it is created.
QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a one-pixel border on whole pixels: at size 16 the box runs
    // from 0.5 to 15.5.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    QPainterPath rounded;
    rounded.addRoundedRect(box, size / 6.0, size / 6.0);
    p.fillPath(rounded, QColor(0x2c, 0x4a, 0x7a));
    p.setPen(QPen(QColor(0x9f, 0xb8, 0xdc), std::max(1.0, size / 32.0)));
    p.drawPath(rounded);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Multiplied before the integer division: 16 gives 12, whereas 3 / 4 alone would be 0.
    font.setPixelSize(size * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("T"));
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            i.addPixmap(drawIcon(size));
        return i;
    }();
    return icon;
}

} // namespace tv::ui
