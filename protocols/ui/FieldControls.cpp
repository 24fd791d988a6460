/*
 * Lets the form canvas treat labels, text boxes and lists alike. The field's key travels in the
 * widget's "Tag" property, and its value is read and set by testing the widget's class. Multi-line
 * text is converted both ways, CR LF outside the widget and LF inside it.
 */
#include "protocols/ui/FieldControls.h"

#include "core/TextHelpers.h"
#include "platform/ui/SeparatorGuard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tv::protocols {

QStringList fieldTag(const QWidget *control)
{
    const QString tag = control ? control->property("Tag").toString() : QString();
    return tag.contains(QLatin1Char('~')) ? tag.split(QLatin1Char('~')) : QStringList();
}

void setFieldTag(QWidget *control, const QString &tag)
{
    control->setProperty("Tag", tag);
}

qint64 fieldKey(const QWidget *control)
{
    const QStringList tag = fieldTag(control);
    // A tag "2~57~0" gives 57; a tag without "~" or with an item that is no number gives 0.
    return tag.size() > 1 ? tag.at(1).trimmed().toLongLong() : 0;
}

QString controlValue(const QWidget *control)
{
    if (auto *l = qobject_cast<const QLabel *>(control))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(control))
        return e->text();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(control)) {
        QString text = m->toPlainText();
        return core::replaceAll(text, u"\n", u"\r\n");
    }
    if (auto *c = qobject_cast<const QComboBox *>(control))
        return c->currentText();
    return {};
}

void setControlValue(QWidget *control, const QString &value)
{
    QString v = core::recordItem(value);
    if (auto *l = qobject_cast<QLabel *>(control)) {
        // Without this a label could take a value such as "<b>" for markup.
        l->setTextFormat(Qt::PlainText);
        l->setText(v);
    } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->setText(v);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(control)) {
        m->setPlainText(core::replaceAll(v, u"\r\n", u"\n"));
    } else if (auto *c = qobject_cast<QComboBox *>(control)) {
        // A list that is not editable changes only when the value matches one of its entries.
        c->setCurrentText(v);
    }
}

void refuseTilde(QWidget *control)
{
    tv::ui::refuseSeparators(control, tv::ui::Separators::Tilde);
}

} // namespace tv::protocols
