// The help button control.
#include "tipmora/TipmoraCmd.h"

#include "Artwork.h"
#include "OleColor.h"
#include "tipmora/BalloonPlacement.h"
#include "tipmora/CursorSource.h"
#include "tipmora/frmBubleBottom.h"
#include "tipmora/frmBubleTop.h"
#include "tipmora/vlonHelpGlb.h"

#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace tipmora {

namespace {
// A new control is 345 x 360 twips, its button 300 x 300 twips.
constexpr QSize ControlSize{345, 360};
constexpr int ButtonSize = 300;
} // namespace

// Values behind the properties. They are gathered into a BalloonContent when a balloon opens, so a
// change made while it is open shows only the next time.
struct TipmoraCmd::Private {
    QPushButton *cmdKelvra = nullptr;
    quint32 backColor = ButtonFaceColor;
    QString stringHelpKey;
    QString stringHelpDescript;
    QString stringHelpPict;
    QString helpDataElement;
    QString publicLang;
    // Reaches the layout as descOnly: keys and pictures are hidden and the descriptions stand
    // alone.
    bool destruction = false;
    QString title;
    // Set by a press on the control itself, so that a release without such a press raises no
    // click.
    bool surfacePressed = false;
};

// The button must exist before setBackColor, which changes the button's palette.
TipmoraCmd::TipmoraCmd(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->cmdKelvra = new QPushButton(this);
    d->cmdKelvra->setObjectName(QStringLiteral("cmdKelvra"));
    d->cmdKelvra->setIcon(QIcon(HelpButtonIcon()));
    d->cmdKelvra->setIconSize(QSize(16, 16));
    // This size lasts until the first resize or show event, which stretches the button over the
    // whole control.
    d->cmdKelvra->setGeometry(0, 0, TwipsToPixels(ButtonSize), TwipsToPixels(ButtonSize));
    d->cmdKelvra->installEventFilter(this);
    resize(sizeHint());
    setBackColor(ButtonFaceColor);
}

// Closes the windows here instead of leaving them to the deletion of child widgets, so a wait in
// MoveFormBuble is ended by their signals.
TipmoraCmd::~TipmoraCmd()
{
    CloseHelp();
}

QSize TipmoraCmd::sizeHint() const
{
    return QSize(TwipsToPixels(ControlSize.width()), TwipsToPixels(ControlSize.height()));
}

bool TipmoraCmd::Enabled() const
{
    return isEnabled();
}

void TipmoraCmd::setEnabledProperty(bool enabled)
{
    setEnabled(enabled);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

// winId creates the native window if the control does not have one yet.
qulonglong TipmoraCmd::hWnd() const
{
    return qulonglong(winId());
}

quint32 TipmoraCmd::BackColor() const
{
    return d->backColor;
}

// The OLE number is kept as given and converted only for the button's palette, so BackColor
// returns exactly what was set. The low byte is red: 0x000000FF paints the button red. System
// colours are looked up in the control's palette at the time of the call.
void TipmoraCmd::setBackColor(quint32 color)
{
    d->backColor = color;
    QPalette pal = d->cmdKelvra->palette();
    pal.setColor(QPalette::Button, OleColorToColor(color, palette()));
    d->cmdKelvra->setPalette(pal);
    emit PropertyChanged(QStringLiteral("BackColor"));
}

// Shared by the text setters; field refers to a member of Private. PropertyChanged is raised even
// when the value stays the same.
void TipmoraCmd::setText(QString &field, const QString &value, const char *name)
{
    field = value;
    emit PropertyChanged(QString::fromLatin1(name));
}

QString TipmoraCmd::StringHelpKey() const { return d->stringHelpKey; }
void TipmoraCmd::setStringHelpKey(const QString &value) { setText(d->stringHelpKey, value, "StringHelpKey"); }
QString TipmoraCmd::StringHelpDescript() const { return d->stringHelpDescript; }
void TipmoraCmd::setStringHelpDescript(const QString &value) { setText(d->stringHelpDescript, value, "StringHelpDescript"); }
QString TipmoraCmd::PublicLang() const { return d->publicLang; }
void TipmoraCmd::setPublicLang(const QString &value) { setText(d->publicLang, value, "PublicLang"); }
QString TipmoraCmd::StringHelpPict() const { return d->stringHelpPict; }
void TipmoraCmd::setStringHelpPict(const QString &value) { setText(d->stringHelpPict, value, "StringHelpPict"); }
QString TipmoraCmd::HelpDataElement() const { return d->helpDataElement; }
void TipmoraCmd::setHelpDataElement(const QString &value) { setText(d->helpDataElement, value, "HelpDataElement"); }
QString TipmoraCmd::Title() const { return d->title; }
void TipmoraCmd::setTitle(const QString &value) { setText(d->title, value, "Title"); }

bool TipmoraCmd::Destruction() const
{
    return d->destruction;
}

void TipmoraCmd::setDestruction(bool value)
{
    d->destruction = value;
    emit PropertyChanged(QStringLiteral("Destruction"));
}

// Acts like a press on the button, KelvraClick included, and so returns only after a balloon it
// opened has closed.
void TipmoraCmd::LoadHelp()
{
    press();
}

void TipmoraCmd::press()
{
    // The handler may delete the control; the guarded pointer then becomes null and nothing more
    // is touched.
    QPointer<TipmoraCmd> self(this);
    // The host's handler runs to its end first: the lists it sets are shown.
    emit KelvraClick();
    if (!self)
        return;
    // Read after the handler, so the balloon opens where the cursor is now and not where it was at
    // the press.
    const QPoint cursor = CursorPosition();
    MoveFormBuble(PixelsToTwips(cursor.x()), PixelsToTwips(cursor.y()));
}

// Takes the cursor position in twips, opens bubble and balloon, and returns when they have closed.
// Without keys, descriptions and free text nothing opens, even if pictures or a title are set.
void TipmoraCmd::MoveFormBuble(int PozHelpX, int PozHelpY)
{
    if (d->stringHelpKey.isEmpty() && d->stringHelpDescript.isEmpty() && d->helpDataElement.isEmpty())
        return;
    if (frmBubleTop::Loaded()) // one balloon per process, and it is open
        return;

    BalloonContent content;
    content.StringHelpKey = d->stringHelpKey;
    content.StringHelpDescript = d->stringHelpDescript;
    content.StringHelpPict = d->stringHelpPict;
    // The free text becomes the last row of the balloon, laid out as a heading.
    content.StringHelpFreeText = d->helpDataElement;
    content.Titul = d->title;
    content.PublicLang = d->publicLang;
    content.Destruct = d->destruction;

    // The bubble has to be loaded and placed before the balloon, because loading the balloon may
    // move the bubble again when the screen edge shifts the balloon.
    frmBubleBottom *bubble = frmBubleBottom::Load(this);
    const QRect bubbleTwips = BubbleAtPress(PozHelpX, PozHelpY, PixelsToTwips(d->cmdKelvra->height()));
    bubble->MoveTwips(bubbleTwips.topLeft());
    frmBubleTop *balloon = frmBubleTop::Load(this, content, bubbleTwips);

    // Modal: wait here until the balloon has closed.
    QEventLoop loop;
    // The wait ends when the balloon closes, when the bubble is hidden, or when the bubble is
    // destroyed along with its owner.
    connect(balloon, &frmBubleTop::closed, &loop, &QEventLoop::quit);
    connect(bubble, &frmBubleBottom::hidden, &loop, &QEventLoop::quit);
    connect(bubble, &QObject::destroyed, &loop, &QEventLoop::quit);
    bubble->show();
    balloon->show();
    // Showing the windows can already close them, and a quit sent before exec has no effect, so
    // the loop would never end without this test. Nothing after the wait uses the control, which
    // may be gone by then.
    if (frmBubleTop::Loaded() == balloon && bubble->isVisible())
        loop.exec();
}

// Does nothing for a window that is not loaded, so it may be called at any time.
void TipmoraCmd::CloseHelp()
{
    frmBubleTop::Unload();
    frmBubleBottom::Unload();
}

// The names must match those in ReadProperties. A value equal to the default given here is left
// out of the bag.
void TipmoraCmd::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.WriteProperty(QStringLiteral("BackColor"), d->backColor, ButtonFaceColor);
    bag.WriteProperty(QStringLiteral("StringHelpKey"), d->stringHelpKey, QString());
    bag.WriteProperty(QStringLiteral("StringHelpDescript"), d->stringHelpDescript, QString());
    bag.WriteProperty(QStringLiteral("PublicLang"), d->publicLang, QStringLiteral("CZE"));
    bag.WriteProperty(QStringLiteral("HelpDataElement"), d->helpDataElement, QString());
    bag.WriteProperty(QStringLiteral("StringHelpPict"), d->stringHelpPict, QString());
    bag.WriteProperty(QStringLiteral("Destruction"), d->destruction, false);
    // The default is the Boolean False, which no text equals: always stored.
    bag.WriteProperty(QStringLiteral("Title"), d->title, false);
}

// Goes through the setters where they do more than store, so the button is recoloured and
// PropertyChanged is raised; Enabled alone is set directly and raises no signal.
void TipmoraCmd::ReadProperties(const PropertyBag &bag)
{
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setBackColor(bag.ReadProperty(QStringLiteral("BackColor"), ButtonFaceColor).toUInt());
    setStringHelpKey(bag.ReadProperty(QStringLiteral("StringHelpKey"), d->stringHelpKey).toString());
    setStringHelpDescript(bag.ReadProperty(QStringLiteral("StringHelpDescript"), d->stringHelpDescript).toString());
    setPublicLang(bag.ReadProperty(QStringLiteral("PublicLang"), d->publicLang).toString());
    setHelpDataElement(bag.ReadProperty(QStringLiteral("HelpDataElement"), d->helpDataElement).toString());
    setStringHelpPict(bag.ReadProperty(QStringLiteral("StringHelpPict"), d->stringHelpPict).toString());
    setDestruction(bag.ReadProperty(QStringLiteral("Destruction"), d->destruction).toBool());
    setTitle(bag.ReadProperty(QStringLiteral("Title"), d->title).toString());
}

// Mouse presses and releases are kept from the QPushButton, which therefore does not go down or
// emit clicked by mouse. Qt sends a double click in place of the second press, so it counts as a
// press too.
bool TipmoraCmd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->cmdKelvra) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Any mouse button going down; the keyboard does nothing.
            press();
            // Leaves without using any member, since the control may have been deleted during
            // press.
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The button always fills the control, whatever size the host gives it.
void TipmoraCmd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->cmdKelvra->setGeometry(0, 0, width(), height());
}

void TipmoraCmd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d->cmdKelvra->setGeometry(0, 0, width(), height());
    update();
}

void TipmoraCmd::mousePressEvent(QMouseEvent *event)
{
    d->surfacePressed = true;
    QWidget::mousePressEvent(event);
}

// A press that is dragged off the control and released outside raises no click.
void TipmoraCmd::mouseReleaseEvent(QMouseEvent *event)
{
    // A click on the control's own surface only raises the event.
    const bool click = d->surfacePressed && rect().contains(event->position().toPoint());
    d->surfacePressed = false;
    if (click)
        emit KelvraClick();
}

} // namespace tipmora

// Compares the id without regard to case and returns null for a null or unknown one. A parent owns
// the new control; without a parent the caller has to delete it.
QWidget *TipmoraCreateControl(const char *progId, QWidget *parent)
{
    if (!progId || QString::fromUtf8(progId).compare(QLatin1String(tipmora::TipmoraCmd::ProgId), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new tipmora::TipmoraCmd(parent);
}
