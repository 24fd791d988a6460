// Folder pickers: BrowseForFolder (the folder dialog of the UI service) and
// the dialog frmListDir (drive list, directory list, path box).
//
// frmListDir: create it for one use, set ImportLoad and SettingKey, show it
// modally, read DirList ("" after "Zavřít"). "Vybrat" stores the folder
// under SettingKey (section NASTAVENI of the per-user store) when ImportLoad
// is False and SettingKey is set: only the setting of the field that asked
// is written. With ImportLoad True it copies the path box into FileList and
// stores nothing.
#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tv::core::commands::ui {

// The chosen folder's path, or "" when the user cancels.
QString BrowseForFolder(QWidget *owner);

class frmListDir : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool ImportLoad MEMBER importLoad_)
    Q_PROPERTY(QString SettingKey MEMBER settingKey_)
    Q_PROPERTY(QString DirList READ DirList)
    Q_PROPERTY(QString FileList READ FileList)
public:
    explicit frmListDir(QWidget *parent = nullptr);

    void setImportLoad(bool on) { importLoad_ = on; }
    void setSettingKey(const QString &key) { settingKey_ = key; }
    QString DirList() const { return dirList_; }
    QString FileList() const { return fileList_; }

    // Opens the directory list on `path` (and its drive) and synchronises.
    void setPath(const QString &path);

    QComboBox *driveList() const { return drive_; }
    QTreeView *dirList() const { return dir_; }
    QLineEdit *pathBox() const { return text_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void driveChanged();
    void synchronise();
    void okClicked();
    QString currentDirPath() const;

    QComboBox *drive_;
    QTreeView *dir_;
    QLineEdit *text_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QFileSystemModel *model_;
    bool importLoad_ = false;
    QString settingKey_;
    QString dirList_;
    QString fileList_;
};

} // namespace tv::core::commands::ui
