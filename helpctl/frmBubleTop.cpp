// The help balloon window.
#include "tipmora/frmBubleTop.h"

#include "Artwork.h"
#include "ExplodeForm.h"
#include "RoundedWindow.h"
#include "tipmora/CursorSource.h"
#include "tipmora/BalloonPlacement.h"
#include "tipmora/frmBubleBottom.h"
#include "tipmora/vlonHelpGlb.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace tipmora {

namespace D = BalloonDesign;

namespace {
constexpr int TimerInterval = 20; // ms; also the number of ticks between checks
constexpr int ExplodeSteps = 200;
const QColor KeyColor{0, 0, 192};
const QColor TitleColor{192, 0, 192};

// The one balloon of the process. QPointer turns null by itself when the balloon is deleted with
// its owner.
QPointer<frmBubleTop> &shared()
{
    static QPointer<frmBubleTop> instance;
    return instance;
}

bool &explodeEnabled()
{
    static bool enabled = true;
    return enabled;
}

// Position and size are each converted on their own.
QRect toPixels(const QRect &twips)
{
    return QRect(TwipsToPixels(twips.x()), TwipsToPixels(twips.y()),
                 TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
}

QRect toTwips(const QRect &pixels)
{
    return QRect(PixelsToTwips(pixels.x()), PixelsToTwips(pixels.y()),
                 PixelsToTwips(pixels.width()), PixelsToTwips(pixels.height()));
}

// The available area of the screen under a point, in twips.
QRect screenTwipsAt(const QPoint &pixel)
{
    QScreen *screen = QGuiApplication::screenAt(pixel);
    // A point outside every screen falls back to the primary one. With no screen at all the result
    // is an invalid rectangle, which PlaceBalloon takes as no limits.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? toTwips(screen->availableGeometry()) : QRect();
}
} // namespace

frmBubleTop *frmBubleTop::Loaded()
{
    return shared().data();
}

// Builds and places the balloon, plays the animation and starts the timer; showing it is left to
// the caller. While a balloon is loaded, that one is returned and the arguments are ignored.
frmBubleTop *frmBubleTop::Load(QWidget *owner, const BalloonContent &content, const QRect &bubbleTwips)
{
    if (shared())
        return shared().data();
    auto *balloon = new frmBubleTop(owner, content);
    shared() = balloon;

    // The centre of the bubble decides which screen limits the balloon.
    const QRect screen = screenTwipsAt(toPixels(bubbleTwips).center());
    const QRect placed = PlaceBalloon(bubbleTwips, QSize(balloon->layout_.width, balloon->layout_.height), screen);
    balloon->setGeometry(toPixels(placed));
    // Kept inside the screen: the bubble goes to the balloon's corner.
    const QRect unclamped = PlaceBalloon(bubbleTwips, placed.size(), QRect());
    // The second placement has no screen limits, so a difference means that the first one was
    // shifted.
    if (placed != unclamped)
        balloon->keepBubbleInPlace();

    // Needs the final geometry, because the rectangles grow over the place where the balloon will
    // appear.
    if (explodeEnabled())
        ExplodeForm(balloon, ExplodeSteps);
    balloon->lblHelp_->setText(content.Titul);
    // The new text changes the label's width, so the centring done in the constructor no longer
    // fits.
    balloon->centreTitle();
    balloon->timer1_->start();
    return balloon;
}

// The pointer is cleared first: receivers of closed then find no balloon loaded, and the
// destructor does not emit the signal a second time. Deletion is deferred because the balloon's
// own timer and event handlers lead here.
void frmBubleTop::Unload()
{
    frmBubleTop *balloon = shared().data();
    if (!balloon)
        return;
    shared().clear();
    balloon->timer1_->stop();
    balloon->hide();
    emit balloon->closed();
    balloon->deleteLater();
}

void frmBubleTop::SetExplodeEnabled(bool enabled)
{
    explodeEnabled() = enabled;
}

// LoadHelp comes last because it measures with the fonts, reads content_ and centres lblHelp_.
frmBubleTop::frmBubleTop(QWidget *owner, const BalloonContent &content)
    : QWidget(owner)
    , content_(content)
{
    setObjectName(QStringLiteral("frmBubleTop"));
    SetUpBalloonWindow(this);
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held; mouseMoveEvent uses all of
    // them to keep the bubble at its corner.
    setMouseTracking(true);

    // Unicode text needs no character set: "RUS" and any other language
    // show alike with these fonts.
    titleFont_ = QFont(QStringLiteral("Arial"));
    titleFont_.setPointSizeF(9.75);
    titleFont_.setBold(true);
    keyFont_ = QFont(QStringLiteral("Arial"), 9, QFont::Bold, true);
    descFont_ = QFont(QStringLiteral("Arial"), 9);

    lblHelp_ = addLabel(QStringLiteral("lblHelp"), titleFont_);
    lblHelp_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblHelp_->setWordWrap(false);
    QPalette pal = lblHelp_->palette();
    pal.setColor(QPalette::WindowText, TitleColor);
    lblHelp_->setPalette(pal);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(TimerInterval);
    connect(timer1_, &QTimer::timeout, this, &frmBubleTop::Timer1Tick);

    LoadHelp(content.StringHelpKey, content.StringHelpDescript, content.StringHelpPict);
}

frmBubleTop::~frmBubleTop()
{
    // Unloaded with its owner: whoever waits for the balloon goes on.
    if (shared() == this) {
        // Cleared before the signal, as in Unload, so that receivers find no balloon loaded.
        shared().clear();
        emit closed();
    }
}

// The label lets the mouse through, so a click or drag on text works as one on the balloon itself.
// Plain text format shows tags in the help text literally.
QLabel *frmBubleTop::addLabel(const QString &name, const QFont &font)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Asks a temporary label with the same font, format and wrapping as addLabel sets; a change to one
// must be made in the other, or rows get the wrong height. Takes the width in twips and returns
// twips.
int frmBubleTop::measureLabel(const QString &text, int widthTwips, bool keyFont) const
{
    QLabel probe;
    probe.setFont(keyFont ? keyFont_ : descFont_);
    probe.setTextFormat(Qt::PlainText);
    probe.setWordWrap(true);
    // An empty text is measured as a blank, so it is still one line high.
    probe.setText(text.isEmpty() ? QStringLiteral(" ") : text);
    return PixelsToTwips(probe.heightForWidth(TwipsToPixels(widthTwips)));
}

// Can be called again to replace the rows. Only the three lists come from the arguments; the free
// text and the Destruct setting are taken from content_.
void frmBubleTop::LoadHelp(const QString &StringAllKey, const QString &StringAllDescript,
                           const QString &StringAllPict)
{
    // The lists must be emptied as well, since qDeleteAll leaves the deleted pointers in them.
    for (QList<QLabel *> *list : {&lblKey_, &lblDescriptpion_, &picImg_}) {
        qDeleteAll(*list);
        list->clear();
    }
    layout_ = LayoutBalloon(SplitHelpRows(StringAllKey, StringAllDescript, StringAllPict),
                            content_.StringHelpFreeText, content_.Destruct,
                            [this](const QString &text, int width, bool keyFont) {
                                return measureLabel(text, width, keyFont);
                            });
    for (int i = 0; i < layout_.rows.size(); ++i)
        AddHelpRow(i, layout_.rows.at(i));
    resize(TwipsToPixels(layout_.width), TwipsToPixels(layout_.height));
    // The title's place depends on the new width.
    centreTitle();
}

// Creates all three labels for every row, hidden ones included, so that the same index in the
// three lists means the same row.
void frmBubleTop::AddHelpRow(int index, const RowLayout &row)
{
    const QString suffix = QStringLiteral("(%1)").arg(index);

    QLabel *key = addLabel(QStringLiteral("lblKey") + suffix, keyFont_);
    QPalette keyPal = key->palette();
    // A key-only heading in the system's window-text colour, keys in blue.
    keyPal.setColor(QPalette::WindowText, row.keyHeading ? SystemWindowTextColor() : KeyColor);
    key->setPalette(keyPal);
    key->setText(row.keyText);
    key->setGeometry(toPixels(row.key));
    key->setVisible(row.keyVisible);
    lblKey_.append(key);

    QLabel *desc = addLabel(QStringLiteral("lblDescriptpion") + suffix, descFont_);
    QPalette descPal = desc->palette();
    descPal.setColor(QPalette::WindowText, SystemMenuTextColor());
    desc->setPalette(descPal);
    desc->setText(row.descText);
    desc->setGeometry(toPixels(row.desc));
    desc->setVisible(row.descVisible);
    lblDescriptpion_.append(desc);

    auto *pict = new QLabel(this);
    pict->setObjectName(QStringLiteral("picImg") + suffix);
    pict->setAlignment(Qt::AlignCenter);
    pict->setGeometry(toPixels(row.pict));
    pict->installEventFilter(this); // pictures do not react to the mouse
    if (row.picture > 0)
        pict->setPixmap(RowPicture(row.picture));
    pict->setVisible(row.picture > 0);
    // Keeps the picture above the key and description of its row.
    pict->raise();
    picImg_.append(pict);
}

// adjustSize comes first to get the width of the text: a 100-pixel title in a 300-pixel window
// starts at 100. A title wider than the window gets a negative start and is cut on both sides.
void frmBubleTop::centreTitle()
{
    lblHelp_->adjustSize();
    lblHelp_->move((width() - lblHelp_->width()) / 2, TwipsToPixels(D::TitleTop));
    lblHelp_->resize(lblHelp_->width(), std::max(lblHelp_->height(), TwipsToPixels(D::TitleHeight)));
}

// The size comes from the layout, so only the position is converted back from pixels.
QRect frmBubleTop::TwipsGeometry() const
{
    return QRect(PixelsToTwips(x()), PixelsToTwips(y()), layout_.width, layout_.height);
}

// Does nothing when no bubble is loaded.
void frmBubleTop::keepBubbleInPlace()
{
    if (frmBubleBottom *bubble = frmBubleBottom::Loaded())
        bubble->MoveTwips(BubbleBesideBalloon(TwipsGeometry()).topLeft());
}

// closing_ stops a second run, as hiding and the closed signal can lead back here. A balloon that
// is no longer the shared one closes itself in the same steps as Unload. The bubble is only
// hidden, so the next Load finds it again.
void frmBubleTop::CloseBuble()
{
    if (closing_)
        return;
    closing_ = true;
    if (shared() == this)
        Unload();
    else {
        timer1_->stop();
        hide();
        emit closed();
        deleteLater();
    }
    if (frmBubleBottom *bubble = frmBubleBottom::Loaded())
        bubble->hide();
}

// The cursor is checked on every 20th tick, at 20 ms each about every 400 ms.
void frmBubleTop::Timer1Tick()
{
    if (tickCount_ >= TimerInterval) {
        tickCount_ = 0;
        const QPoint cursor = CursorPosition();
        // The cursor comes in pixels and is scaled to match the balloon's geometry in twips.
        if (CursorLeftBalloon(TwipsGeometry(), cursor * TwipsPerPixel)) {
            CloseBuble();
            return;
        }
    }
    ++tickCount_;
}

void frmBubleTop::paintEvent(QPaintEvent *)
{
    PaintRoundedWindow(this);
}

// The mask has to be made anew for each size, or the corners would be cut in the wrong place.
void frmBubleTop::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setMask(RoundedShape(size()));
}

// Takes the keyboard focus, so that a key press reaches keyPressEvent and can close the balloon.
void frmBubleTop::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

// Also runs after the focus request in showEvent, so the bubble moves to the balloon's corner on
// opening.
void frmBubleTop::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    keepBubbleInPlace();
}

// Remembers where in the window the press fell: a press at 110,220 on a window at 100,200 gives
// 10,20, and a drag to 150,250 then moves the window to 140,230.
void frmBubleTop::mousePressEvent(QMouseEvent *event)
{
    pressed_ = true;
    dragged_ = false;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void frmBubleTop::mouseMoveEvent(QMouseEvent *event)
{
    keepBubbleInPlace();
    if (pressed_ && (event->buttons() & Qt::LeftButton))
        DragBuble(event->globalPosition().toPoint());
}

// A press and release of any button without a drag between them closes the balloon.
void frmBubleTop::mouseReleaseEvent(QMouseEvent *)
{
    const bool click = pressed_ && !dragged_;
    pressed_ = false;
    dragged_ = false;
    if (click)
        CloseBuble();
}

// The first move of a drag offers the job to the window system. If it accepts, pressed_ is cleared
// and further moves are left to it; otherwise every move places the window by dragOffset_.
void frmBubleTop::DragBuble(const QPoint &globalPos)
{
    if (!dragged_) {
        dragged_ = true;
        // Let the window system move the window as by its title bar.
        if (windowHandle() && windowHandle()->startSystemMove()) {
            pressed_ = false;
            return;
        }
    }
    move(globalPos - dragOffset_);
}

// Keys that produce text close the balloon; others, such as the arrows or Shift, are passed on.
void frmBubleTop::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty())
        CloseBuble();
    else
        QWidget::keyPressEvent(event);
}

// Mouse events of the row pictures end here, so a click on a picture neither closes nor drags the
// balloon. All other events, painting among them, go their usual way.
bool frmBubleTop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return picImg_.contains(watched);
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace tipmora
