// The balloon's opening animation.
#include "ExplodeForm.h"

#include "tipmora/vlonHelpGlb.h"

#include <QPainter>
#include <QWidget>

namespace tipmora {

namespace {
// Draws one growing rectangle over the place of the window.
class ExplodeOverlay : public QWidget
{
public:
    // The overlay takes neither activation nor mouse events, so it does not disturb the window
    // that is in use while it plays.
    ExplodeOverlay(const QRect &area, const QColor &fill)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , fill_(fill)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(area);
    }
    // Turns screen coordinates into the overlay's own.
    void setStep(const QRect &screenRect) { step_ = screenRect.translated(-pos()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill_);
        // A one-pixel outline reaches one pixel past the rectangle's right and bottom, hence the
        // smaller size.
        p.drawRect(step_.adjusted(0, 0, -1, -1));
    }

private:
    QColor fill_;
    QRect step_;
};
} // namespace

// Returns only after the last step; an empty geometry or a step count of zero or less shows
// nothing.
void ExplodeForm(QWidget *window, int steps)
{
    const QRect area = window->geometry();
    if (area.isEmpty() || steps <= 0)
        return;
    ExplodeOverlay overlay(area, window->palette().color(QPalette::Window));
    overlay.show();
    for (const QRect &rect : ExplodeRects(area, steps)) {
        overlay.setStep(rect);
        // repaint draws at once; update would wait for the event loop, which does not run between
        // the steps.
        overlay.repaint();
    }
    overlay.hide();
}

} // namespace tipmora
