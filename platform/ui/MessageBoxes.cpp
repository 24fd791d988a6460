// Qt message boxes with VB styles and result codes.
#include "platform/ui/MessageBoxes.h"

#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace tv::ui {

QPoint positionedBoxOrigin(QSize screenPixels)
{
    const double wt = twips::fromPixels(screenPixels.width());
    const double ht = twips::fromPixels(screenPixels.height());
    // std::nearbyint rounds halves to even in the default rounding mode.
    return {int(std::nearbyint(wt / 31.0 - 130.0)), int(std::nearbyint(ht / 46.5))};
}

namespace {

struct ButtonSpec {
    const char *text;
    QMessageBox::ButtonRole role;
};

ButtonSpec buttonSpec(int code)
{
    switch (code) {
    case vb::Cancel: return {"Storno", QMessageBox::RejectRole};
    case vb::Abort: return {"Přerušit", QMessageBox::RejectRole};
    case vb::Retry: return {"Opakovat", QMessageBox::AcceptRole};
    case vb::Ignore: return {"Ignorovat", QMessageBox::AcceptRole};
    case vb::Yes: return {"Ano", QMessageBox::YesRole};
    case vb::No: return {"Ne", QMessageBox::NoRole};
    default: return {"OK", QMessageBox::AcceptRole};
    }
}

QMessageBox::Icon qtIcon(int style)
{
    switch (mb::icon(style)) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The keys held down in a box while it runs.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QWidget *box) : box_(box) { qApp->installEventFilter(this); }
    ~HeldKeys() override { qApp->removeEventFilter(this); }
    const QSet<int> &keys() const { return keys_; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        const auto *k = static_cast<QKeyEvent *>(e);
        if (!w || k->isAutoRepeat() || !(w == box_ || box_->isAncestorOf(w)))
            return false;
        if (e->type() == QEvent::KeyPress)
            keys_.insert(k->key());
        else
            keys_.remove(k->key());
        return false;
    }

private:
    QWidget *box_;
    QSet<int> keys_;
};

// The rest of the keystrokes that closed a box: the repeats and the release
// of each key still held go nowhere. It ends with the last release or with
// any new keystroke.
class KeyTail : public QObject {
public:
    explicit KeyTail(QSet<int> keys) : QObject(qApp), keys_(std::move(keys)) { qApp->installEventFilter(this); }
    ~KeyTail() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if (keys_.isEmpty()
            || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        if (!keys_.contains(k->key()) || (type != QEvent::KeyRelease && !k->isAutoRepeat())) {
            if (type == QEvent::KeyPress)
                finish();
            return false;
        }
        if (type == QEvent::KeyRelease && !k->isAutoRepeat()) {
            keys_.remove(k->key());
            if (keys_.isEmpty())
                finish();
        }
        return true;
    }

private:
    void finish()
    {
        keys_.clear();
        deleteLater();
    }

    QSet<int> keys_;
};

} // namespace

QString withNumbersWhole(const QString &text)
{
    QString out = text;
    for (qsizetype i = 1; i + 1 < out.size(); ++i)
        if (out.at(i) == u' ' && out.at(i - 1).isDigit() && out.at(i + 1).isDigit())
            out[i] = QChar(0x00A0);
    return out;
}

VbMessageBox::VbMessageBox(const QString &prompt, int style, const QString &title, QWidget *parent)
    : QMessageBox(parent), style_(style)
{
    setWindowTitle(title);
    setText(withNumbersWhole(prompt));
    setTextFormat(Qt::PlainText);
    setIcon(qtIcon(style));
    const int defaultCode = defaultButtonCode(style);
    for (int code : buttonCodes(style)) {
        const ButtonSpec spec = buttonSpec(code);
        QPushButton *b = addButton(QString::fromUtf8(spec.text), spec.role);
        codes_.insert(b, code);
        if (code == defaultCode)
            setDefaultButton(b);
    }
}

int VbMessageBox::titleWidth(const QString &title)
{
    // The toolkit leaves 50 px beside the title; a title bar's icon and three
    // buttons take about 150.
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    return fm.horizontalAdvance(title) + 150;
}

void VbMessageBox::keepTitleWhole()
{
    // Only ever widens the size the box fixed for its text: the size at hand
    // may be a passing one the window system reported (a frame not yet
    // drawn), never the box's own.
    if (!isVisible())
        return;
    const int needed = titleWidth(windowTitle());
    if (minimumWidth() < needed)
        setFixedWidth(needed);
    if (const QSize least = minimumSize(); width() < least.width() || height() < least.height())
        resize(size().expandedTo(least));
}

void VbMessageBox::resizeEvent(QResizeEvent *e)
{
    // The box sizes itself for its text whenever that changes.
    QMessageBox::resizeEvent(e);
    keepTitleWhole();
}

void VbMessageBox::showEvent(QShowEvent *e)
{
    QMessageBox::showEvent(e);
    keepTitleWhole();
}

void VbMessageBox::closeAfter(int ms)
{
    QTimer::singleShot(ms, this, [this] { requestClose(); });
}

void VbMessageBox::requestClose()
{
    if (isVisible())
        close();
}

int VbMessageBox::resultCode() const
{
    if (auto it = codes_.find(clickedButton()); it != codes_.end())
        return it.value();
    return autoCloseResult(style_).value_or(defaultButtonCode(style_));
}

int VbMessageBox::run()
{
    QSet<int> held;
    {
        const HeldKeys keys(this);
        exec();
        held = keys.keys();
    }
    // The key that closed the box is the box's: its release (or its repeats)
    // must not act in the window behind.
    if (!held.isEmpty())
        new KeyTail(std::move(held));
    return resultCode();
}

void VbMessageBox::closeEvent(QCloseEvent *e)
{
    const std::optional<int> answer = autoCloseResult(style_);
    if (!answer) {
        e->ignore();
        return;
    }
    for (auto it = codes_.begin(); it != codes_.end(); ++it) {
        if (it.value() == *answer) {
            it.key()->click();
            break;
        }
    }
    e->accept();
}

void VbMessageBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        requestClose();
        return;
    }
    QMessageBox::keyPressEvent(e);
}

} // namespace tv::ui
