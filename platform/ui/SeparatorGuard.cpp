#include "platform/ui/SeparatorGuard.h"

#include "platform/ui/EditRefusal.h"
#include "platform/ui/UiService.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

namespace tv::ui {
namespace {

const char *const kGuardName = "tvSeparatorGuard";

// The first of `chars` that `after` holds more often than `before`; null when none.
QChar addedSeparator(const QString &before, const QString &after, const QString &chars)
{
    for (const QChar c : chars)
        if (after.count(c) > before.count(c))
            return c;
    return {};
}

bool readOnly(const QObject *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(box))
        return p->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(box))
        return t->isReadOnly();
    return false;
}

// The refusal of one box. A typed separator, or a paste by the keyboard of a
// text holding one, is stopped before the box sees it and the message shown
// at once; any other way in (the context menu, a drop, an input method) is
// undone by the box's check, and the message follows when the box is done.
class Guard : public QObject {
public:
    Guard(QWidget *box, Separators which) : QObject(box), chars_(separatorChars(which))
    {
        setObjectName(QLatin1String(kGuardName));
        watch(box);
    }
    const QString &chars() const { return chars_; }
    void watch(QWidget *w) { w->installEventFilter(this); }

    void refusedLater(QChar c) { showRefusalLater(this, pending_, separatorRefusedMessage(c)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || readOnly(watched))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString incoming = key->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : key->text();
        const QChar c = addedSeparator(QString(), incoming, chars_);
        if (c.isNull())
            return false;
        MsgBoxPos(separatorRefusedMessage(c), mb::Exclamation);
        return true;
    }

private:
    QString chars_;
    bool pending_ = false;
};

// `also`: a widget that hands its keys to the line edit (an editable list).
void guardLineEdit(QLineEdit *edit, Separators which, QWidget *also = nullptr)
{
    if (edit->findChild<Guard *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly))
        return;
    auto *guard = new Guard(edit, which);
    if (also)
        guard->watch(also);
    // A validator the box had stays behind the refusal.
    edit->setValidator(new RefusingValidator(edit, guard, [guard](const QString &before, const QString &after) {
        const QChar c = addedSeparator(before, after, guard->chars());
        if (!c.isNull())
            guard->refusedLater(c);
        return !c.isNull();
    }));
}

// A multi-line box: a change that adds a separator while the document has an
// undo history (the user's edit; setting the text clears the history) gives
// way to the text before it.
template <typename Edit>
void guardTextEdit(Edit *edit, Separators which)
{
    if (edit->template findChild<Guard *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly))
        return;
    auto *guard = new Guard(edit, which);
    auto known = std::make_shared<QString>(edit->toPlainText());
    QObject::connect(edit, &Edit::textChanged, guard, [edit, guard, known] {
        const QString text = edit->toPlainText();
        const QChar c = addedSeparator(*known, text, guard->chars());
        if (c.isNull() || !edit->document()->isUndoAvailable()) {
            *known = text;
            return;
        }
        restoreText(edit, *known, text);
        guard->refusedLater(c);
    });
}

// Guards each cell editor of a view as it is first polished.
class CellEditorGuard : public QObject {
public:
    CellEditorGuard(QWidget *viewport, Separators which) : QObject(viewport), which_(which)
    {
        setObjectName(QLatin1String(kGuardName));
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                refuseSeparators(w, which_);
        return QObject::eventFilter(watched, event);
    }

private:
    Separators which_;
};

} // namespace

QString separatorChars(Separators which)
{
    return which == Separators::Tilde ? QStringLiteral("~") : QStringLiteral("~#");
}

QString separatorRefusedMessage(QChar separator)
{
    return QStringLiteral("Znak \"%1\" nelze do tohoto pole zapsat: %2.")
        .arg(separator,
             separator == u'#' ? QStringLiteral("odděluje části údaje") : QStringLiteral("odděluje údaje záznamu"));
}

void refuseSeparators(QWidget *box, Separators which)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        guardLineEdit(e, which);
    else if (auto *c = qobject_cast<QComboBox *>(box); c && c->lineEdit())
        guardLineEdit(c->lineEdit(), which, c);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        guardTextEdit(p, which);
    else if (auto *t = qobject_cast<QTextEdit *>(box))
        guardTextEdit(t, which);
}

void refuseSeparatorsInCells(QAbstractItemView *view, Separators which)
{
    if (!view->viewport()->findChild<CellEditorGuard *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly))
        new CellEditorGuard(view->viewport(), which);
}

bool refusedForSeparators(const QString &text, Separators which)
{
    const QChar c = addedSeparator(QString(), text, separatorChars(which));
    if (c.isNull())
        return false;
    MsgBoxPos(separatorRefusedMessage(c), mb::Exclamation);
    return true;
}

} // namespace tv::ui
