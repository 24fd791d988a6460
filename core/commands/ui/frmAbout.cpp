/*
 * Builds a small about dialog entirely in its constructor: an icon beside the program texts, wider
 * text rows below, and a button that closes it with accept. The texts are made by one local helper
 * and placed in a two-column grid. Each widget has the dialog as parent, so Qt deletes them
 * together with it.
 */
#include "core/commands/ui/frmAbout.h"

#include "core/Version.h"
#include "platform/ui/PlainText.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace tv::core::commands::ui {
namespace {

// A bold label is also 6 points larger than the default, so a 9-point font gives a 15-point
// heading.
QLabel *label(QWidget *parent, const char *name, const QString &text, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 6);
        l->setFont(f);
    }
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral(" About Tarvido..."));

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    QIcon icon = QApplication::windowIcon();
    // A null icon would give an empty pixmap and leave the image area blank.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    image->setPixmap(icon.pixmap(64, 64));

    auto *ok = new QPushButton(QStringLiteral("Zavřít"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->addWidget(image, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(label(this, "Label1", QStringLiteral("Tarvido"), true), 0, 1);
    grid->addWidget(label(this, "Label6", QStringLiteral("MySQL DB aplikace")), 1, 1);
    grid->addWidget(label(this, "Label4", QStringLiteral("Database Applications")), 2, 1);
    grid->addWidget(label(this, "Label5", QStringLiteral("verze ") + programVersionText().trimmed()), 3, 1);
    grid->addWidget(label(this, "Label2", rightsNotice()), 4, 0, 1, 2);
    grid->addWidget(label(this, "Label3", QStringLiteral("Evidence grantů, čerpání a objednávek")), 5, 0, 1, 2);
    grid->addWidget(label(this, "Label7", QStringLiteral("Vývoj a podpora: tým Tarvido")), 6, 0, 1, 2);
    grid->addWidget(ok, 7, 1, Qt::AlignRight);
    // The layout keeps the dialog at its size hint, so a longer version text widens the window.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    tv::ui::plainTextLabels(this);
}

} // namespace tv::core::commands::ui
