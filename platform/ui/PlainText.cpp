// Plain-text labels and tool tips.
#include "platform/ui/PlainText.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace tv::ui {

void plainTextLabels(QWidget *root)
{
    if (auto *l = qobject_cast<QLabel *>(root))
        l->setTextFormat(Qt::PlainText);
    for (QLabel *l : root->findChildren<QLabel *>())
        l->setTextFormat(Qt::PlainText);
    // A box given a value longer than it shows its beginning: the toolkit
    // leaves the cursor, and so the view, at the value's end. The same value
    // set again moves the cursor to the end without a change of the text.
    for (QLineEdit *e : root->findChildren<QLineEdit *>()) {
        const auto setByProgram = [e] { return !e->isModified() && !e->hasFocus() && !e->hasSelectedText(); };
        QObject::connect(e, &QLineEdit::textChanged, e, [e, setByProgram] {
            if (setByProgram())
                e->setCursorPosition(0);
        });
        QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [e, setByProgram](int, int now) {
            if (now > 0 && now == e->text().size() && setByProgram())
                e->setCursorPosition(0);
        });
    }
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Escaped and marked as rich text: the characters show as they are.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString plainChartText(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace tv::ui
