// The small bubble of the help balloon.
#include "tipmora/frmBubleBottom.h"

#include "RoundedWindow.h"
#include "tipmora/BalloonPlacement.h"
#include "tipmora/frmBubleTop.h"
#include "tipmora/vlonHelpGlb.h"

#include <QKeyEvent>
#include <QPointer>

namespace tipmora {

namespace {
// The one bubble of the process. QPointer turns null by itself when the bubble is deleted with its
// owner.
QPointer<frmBubleBottom> &shared()
{
    static QPointer<frmBubleBottom> instance;
    return instance;
}
} // namespace

frmBubleBottom *frmBubleBottom::Loaded()
{
    return shared().data();
}

// An existing bubble is returned as it is, and owner is then ignored.
frmBubleBottom *frmBubleBottom::Load(QWidget *owner)
{
    if (!shared())
        shared() = new frmBubleBottom(owner);
    return shared().data();
}

// The pointer is cleared before hiding, so whoever receives hidden finds no bubble loaded.
// Deletion is deferred because keyPressEvent of this same bubble calls in here.
void frmBubleBottom::Unload()
{
    frmBubleBottom *bubble = shared().data();
    if (!bubble)
        return;
    shared().clear();
    bubble->hide();
    bubble->deleteLater();
}

frmBubleBottom::frmBubleBottom(QWidget *owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("frmBubleBottom"));
    SetUpBalloonWindow(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(TwipsToPixels(BubbleSize.width()), TwipsToPixels(BubbleSize.height()));
}

void frmBubleBottom::MoveTwips(const QPoint &topLeft)
{
    move(TwipsToPixels(topLeft.x()), TwipsToPixels(topLeft.y()));
}

// Only the position is converted back from pixels; the size is the designed one.
QRect frmBubleBottom::TwipsGeometry() const
{
    return QRect(PixelsToTwips(x()), PixelsToTwips(y()), BubbleSize.width(), BubbleSize.height());
}

void frmBubleBottom::paintEvent(QPaintEvent *)
{
    PaintRoundedWindow(this);
}

void frmBubleBottom::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setMask(RoundedShape(size()));
}

// This signal ends the wait in TipmoraCmd, however the bubble came to be hidden.
void frmBubleBottom::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

// Keys that produce no text, such as Shift or the arrows, are passed on; any other key closes the
// balloon first and then the bubble.
void frmBubleBottom::keyPressEvent(QKeyEvent *event)
{
    if (event->text().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (frmBubleTop *balloon = frmBubleTop::Loaded())
        balloon->CloseBuble();
    Unload();
}

} // namespace tipmora
