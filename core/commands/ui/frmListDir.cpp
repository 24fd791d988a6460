/*
 * Offers two ways to choose a folder: a wrapper around the UI service's folder dialog, and a
 * dialog with a drive box, a folder tree and a path box. In the latter, changes of drive or folder
 * pass through synchronise, which copies the current folder into the path box and into dirList_,
 * the result read after closing. Confirming then keeps the path for an import, writes the folder
 * to the user's settings, or just closes.
 */
#include "core/commands/ui/frmListDir.h"

#include "platform/ProfileFile.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace tv::core::commands::ui {

// A cancelled dialog yields no value, which becomes an empty string; the owner is not used.
QString BrowseForFolder(QWidget *)
{
    return tv::ui::service().folderDialog(QStringLiteral("Browse for folder"), {}).value_or(QString());
}

frmListDir::frmListDir(QWidget *parent)
    : QDialog(parent), drive_(new QComboBox(this)), dir_(new QTreeView(this)), text_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("Vybrat"), this)), cancel_(new QPushButton(QStringLiteral("Zavřít"), this)),
      model_(new QFileSystemModel(this))
{
    namespace tw = tv::ui::twips;
    setObjectName(QStringLiteral("frmListDir"));
    setWindowTitle(QStringLiteral("Vybrat adresář..."));
    // Sizes are in twips; at 15 per pixel the form is 170 by 306 pixels.
    setFixedSize(tw::toPixels(QSize(2550, 4590)));
    drive_->setObjectName(QStringLiteral("Drive1"));
    dir_->setObjectName(QStringLiteral("Dir1"));
    text_->setObjectName(QStringLiteral("TextDirList"));
    ok_->setObjectName(QStringLiteral("cmdOk"));
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    drive_->setGeometry(tw::toPixels(QRect(60, 120, 2415, 315)));
    dir_->setGeometry(tw::toPixels(QRect(60, 480, 2415, 3015)));
    text_->setGeometry(tw::toPixels(QRect(60, 3660, 2415, 375)));
    ok_->setGeometry(tw::toPixels(QRect(120, 4140, 1155, 315)));
    cancel_->setGeometry(tw::toPixels(QRect(1260, 4140, 1155, 315)));

    for (const QFileInfo &d : QDir::drives())
        drive_->addItem(d.absoluteFilePath());
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QString());
    dir_->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c)
        dir_->hideColumn(c);
    dir_->header()->hide();

    connect(drive_, &QComboBox::currentIndexChanged, this, &frmListDir::driveChanged);
    connect(dir_->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmListDir::synchronise);
    connect(dir_, &QTreeView::clicked, this, &frmListDir::synchronise);
    connect(ok_, &QPushButton::clicked, this, &frmListDir::okClicked);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Cleared before reject, since synchronise has filled dirList_ from the moment the dialog
        // was built.
        dirList_.clear();
        reject();
    });
    setPath(QDir::currentPath());
}

// Falls back to the drive box when the tree has no current folder, as after setPath with a path
// that does not exist.
QString frmListDir::currentDirPath() const
{
    const QModelIndex i = dir_->currentIndex();
    return i.isValid() ? QDir::toNativeSeparators(model_->filePath(i)) : drive_->currentText();
}

void frmListDir::setPath(const QString &path)
{
    const QString abs = QDir(path).absolutePath();
    for (int i = 0; i < drive_->count(); ++i)
        if (abs.startsWith(drive_->itemText(i), Qt::CaseInsensitive)) {
            // Unblocked, the new drive would trigger driveChanged and send the tree to the drive's
            // root before the wanted folder is set.
            const QSignalBlocker block(drive_);
            drive_->setCurrentIndex(i);
        }
    const QModelIndex index = model_->index(abs);
    dir_->setCurrentIndex(index);
    dir_->scrollTo(index);
    synchronise();
}

// A new drive opens its root; a folder opened in the list is kept.
void frmListDir::driveChanged()
{
    const QModelIndex index = model_->index(drive_->currentText());
    dir_->setCurrentIndex(index);
    synchronise();
}

// Runs on clicks as well as on row changes: clicking the row that is already current gives no
// change signal, yet must restore a path box edited by hand.
void frmListDir::synchronise()
{
    text_->setText(currentDirPath());
    text_->setCursorPosition(0); // a long path shows from its beginning
    dirList_ = text_->text();
}

void frmListDir::okClicked()
{
    if (importLoad_) {
        // An import takes the path box as it stands, typed text included; the setting below takes
        // the folder current in the tree.
        fileList_ = text_->text();
    } else if (!settingKey_.isEmpty()) {
        QString error;
        if (!tv::settings::userStore().write(QStringLiteral("NASTAVENI"), settingKey_, currentDirPath(), &error)) {
            tv::ui::MsgBox(QStringLiteral("Nastavení nelze uložit: ") + error,
                           tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
            // The dialog stays open when saving fails, so the user can retry or choose another
            // folder.
            return;
        }
    }
    accept();
}

} // namespace tv::core::commands::ui
