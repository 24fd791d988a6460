// Artwork of the library, drawn in code.
#include "Artwork.h"

#include <QPainter>

namespace tipmora {

namespace {
// Paints small icons with QPainter whenever they are asked for, each on a fresh transparent 16 by
// 16 pixmap from blank(). As QPixmap needs it, a QGuiApplication must exist before these functions
// are called.
constexpr int Size = 16;

QPixmap blank()
{
    QPixmap pixmap(Size, Size);
    // A new QPixmap has undefined content, so without this fill the corners around the shapes
    // could show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A coloured disc with one bold character.
QPixmap badge(const QColor &fill, const QString &glyph)
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    // The half-pixel inset centres the one-pixel outline on pixels: it runs from 0.5 to 15.5 and
    // is not cut off at the edge.
    p.drawEllipse(QRectF(0.5, 0.5, Size - 1, Size - 1));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter, glyph);
    return pixmap;
}
} // namespace

QPixmap HelpButtonIcon()
{
    // A small yellow speech balloon with a question mark.
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 0, 128), 1));
    p.setBrush(QColor(255, 255, 128));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 11), 4, 4);
    // The balloon ends at 11.5, and this small circle below it spans 12.5 to 15.5, the last pixel
    // row.
    p.drawEllipse(QRectF(1.5, 12.5, 3, 3));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 192));
    p.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QPixmap RowPicture(int number)
{
    switch (number) {
    case 1: return badge(QColor(0, 0, 192), QStringLiteral("i"));
    case 2: return badge(QColor(0, 128, 0), QStringLiteral("\u2713"));
    case 3: return badge(QColor(224, 128, 0), QStringLiteral("!"));
    case 4: return badge(QColor(192, 0, 0), QStringLiteral("\u00d7"));
    // Other numbers give a null pixmap, which callers can detect with isNull().
    default: return {};
    }
}

} // namespace tipmora
