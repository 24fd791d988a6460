// Controls the budget windows share.
#include "budgets/ui/WindowParts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tv::budgets::ui {

QHBoxLayout *buttonRow(QWidget *owner, const QList<std::pair<QString, QString>> &buttons)
{
    // The layout has no parent yet, so the caller must add it to one; the buttons belong to owner.
    auto *bar = new QHBoxLayout;
    for (const auto &[name, text] : buttons) {
        auto *button = new QPushButton(text, owner);
        // Windows find their buttons again by this name through findChild.
        button->setObjectName(name);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would click one.
        button->setAutoDefault(false);
        bar->addWidget(button);
    }
    return bar;
}

QLineEdit *recordNumberBox(QWidget *owner)
{
    auto *box = new QLineEdit(QStringLiteral("0"), owner);
    box->setObjectName(QStringLiteral("Text1"));
    box->setReadOnly(true);
    box->setMaximumWidth(80);
    return box;
}

} // namespace tv::budgets::ui
