#include "platform/ui/TextLimit.h"

#include "platform/ui/EditRefusal.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <limits>
#include <memory>

namespace tv::ui {
namespace {

const char *const kLimitName = "tvTextLimit";
// What a QLineEdit takes unless told otherwise.
constexpr int kLineEditOwnMaxLength = 32767;

// The limit of one box and its message, shown once the box is done with
// the event that was refused.
class LimitGuard : public QObject {
public:
    LimitGuard(QWidget *box, TextLimit limit) : QObject(box), limit_(std::move(limit))
    {
        setObjectName(QLatin1String(kLimitName));
    }

    void setLimit(TextLimit limit) { limit_ = std::move(limit); }

    // A change from `before` to `after` that goes beyond the limit and
    // lengthens the text is refused, with the message to follow.
    bool refuses(QStringView before, QStringView after)
    {
        const db::ColumnLimit &l = limit_.limit;
        // A UTF-16 unit is at most one character and at most three bytes.
        const qint64 bound = l.unit() == db::ColumnLimit::Unit::Characters ? after.size() : 3 * after.size();
        if (bound <= l.size())
            return false;
        const qint64 now = l.measure(after);
        if (now <= l.size() || now <= l.measure(before))
            return false;
        showRefusalLater(this, pending_, db::tooLongForBoxMessage(limit_.boxName, l));
        return true;
    }

private:
    TextLimit limit_;
    bool pending_ = false;
};

LimitGuard *existingGuard(QObject *box)
{
    return box->findChild<LimitGuard *>(QLatin1String(kLimitName), Qt::FindDirectChildrenOnly);
}

void limitLineEdit(QLineEdit *edit, const TextLimit &limit)
{
    if (LimitGuard *g = existingGuard(edit)) {
        g->setLimit(limit);
        return;
    }
    auto *guard = new LimitGuard(edit, limit);
    // The guard is the limit: a line edit's own 32 767 characters would cut
    // a longer stored text or paste of a TEXT column without a word.
    if (edit->maxLength() == kLineEditOwnMaxLength)
        edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new RefusingValidator(
        edit, guard, [guard](const QString &before, const QString &after) { return guard->refuses(before, after); }));
}

// A multi-line box: a change of the user's (the document has an undo
// history; setting the text clears it) that goes beyond the limit gives way
// to the text before it.
template <typename Edit>
void limitTextEdit(Edit *edit, const TextLimit &limit)
{
    if (LimitGuard *g = existingGuard(edit)) {
        g->setLimit(limit);
        return;
    }
    auto *guard = new LimitGuard(edit, limit);
    auto known = std::make_shared<QString>(edit->toPlainText());
    QObject::connect(edit, &Edit::textChanged, guard, [edit, guard, known] {
        const QString text = edit->toPlainText();
        if (!edit->document()->isUndoAvailable() || !guard->refuses(*known, text)) {
            *known = text;
            return;
        }
        restoreText(edit, *known, text);
    });
}

} // namespace

void limitText(QWidget *box, const TextLimit &limit)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        limitLineEdit(e, limit);
    else if (auto *c = qobject_cast<QComboBox *>(box); c && c->lineEdit())
        limitLineEdit(c->lineEdit(), limit);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        limitTextEdit(p, limit);
    else if (auto *t = qobject_cast<QTextEdit *>(box))
        limitTextEdit(t, limit);
}

void limitText(QWidget *box, db::Schema schema, QStringView table, QStringView column, const QString &boxName)
{
    limitText(box, TextLimit{db::columnLimit(schema, table, column), boxName});
}

bool refusedForLength(const QString &text, const TextLimit &limit)
{
    if (limit.limit.fits(text))
        return false;
    MsgBoxPos(db::tooLongForBoxMessage(limit.boxName, limit.limit), mb::Exclamation);
    return true;
}

} // namespace tv::ui
