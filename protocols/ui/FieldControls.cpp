#include "protocols/ui/FieldControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextCursor>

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
    return tag.size() > 1 ? tag.at(1).trimmed().toLongLong() : 0;
}

QString controlValue(const QWidget *control)
{
    if (auto *l = qobject_cast<const QLabel *>(control))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(control))
        return e->text();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(control))
        return m->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (auto *c = qobject_cast<const QComboBox *>(control))
        return c->currentText();
    return {};
}

void setControlValue(QWidget *control, const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('~'), QLatin1Char('-'));
    if (auto *l = qobject_cast<QLabel *>(control)) {
        l->setTextFormat(Qt::PlainText);
        l->setText(v);
    } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->setText(v);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(control)) {
        m->setPlainText(v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (auto *c = qobject_cast<QComboBox *>(control)) {
        c->setCurrentText(v);
    }
}

void refuseTilde(QWidget *control)
{
    static const QRegularExpression noTilde(QStringLiteral("[^~]*"));
    if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->setValidator(new QRegularExpressionValidator(noTilde, e));
    } else if (auto *c = qobject_cast<QComboBox *>(control)) {
        if (c->lineEdit())
            c->lineEdit()->setValidator(new QRegularExpressionValidator(noTilde, c));
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(control)) {
        QObject::connect(m, &QPlainTextEdit::textChanged, m, [m] {
            const QString text = m->toPlainText();
            if (!text.contains(QLatin1Char('~')))
                return;
            QTextCursor cursor = m->textCursor();
            const int before = int(text.left(cursor.position()).count(QLatin1Char('~')));
            const int position = cursor.position() - before;
            const QSignalBlocker block(m);
            m->setPlainText(QString(text).remove(QLatin1Char('~')));
            cursor = m->textCursor();
            cursor.setPosition(position);
            m->setTextCursor(cursor);
        });
    }
}

} // namespace tv::protocols
