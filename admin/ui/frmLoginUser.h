// "Users" (heading "Seznam uživatelů Tarvido MySQL"): user administration.
// An administrator keeps all users (type, login, password, grant filter) and
// opens the e-mail contacts; anyone else sees the own row and changes the
// own title and password. Opened modally: create, load(), exec().
#pragma once

#include "admin/UserStore.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv::ui {
class FieldValidation;
class FlexGrid;
}

namespace tv::admin::ui {

class frmLoginUser : public QDialog {
    Q_OBJECT
public:
    explicit frmLoginUser(QWidget *parent = nullptr);
    ~frmLoginUser() override;

    // Opening: grant picker, type boxes, the view by the user's type, the
    // grid. False (after a message) when the users cannot be read.
    bool load();

    // Handlers (public for the window's tests).
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdKontakty_Click();

    tv::ui::FlexGrid &grid() const { return *grid_; }

    // Every road that closes the window ("Zavřít", Esc, the title bar) asks
    // about typed values first.
    void done(int result) override;
    bool typeChangedSinceShown() const { return typeChanged_; }

    // Controls by their names.
    QLineEdit *txtPrijmeni = nullptr, *txtJmeno = nullptr, *txtTitul = nullptr, *txtUser = nullptr,
              *txtHeslo = nullptr, *Text8 = nullptr, *txtIDPac = nullptr, *txtStredisko = nullptr;
    QComboBox *cmbTyp[2] = {};
    QComboBox *Combo2 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDelete = nullptr, *cmdSave = nullptr, *cmdClose = nullptr,
                *cmdKontakty = nullptr;

private:
    void buildControls();
    void SetupUserGrid();
    void FillUserGrid();
    void ShowUserRow();
    void FocusUserGrid();
    void rowColChange();
    void typeChosen();
    void typeFilterChosen();
    void grantPicked();
    // Runs SaveUser in mode 0 (delete), 1 (add) or 3 (update).
    UserOutcome SaveUser(int mode);
    // Asks the question (OK/Cancel) and on OK runs SaveUser(mode).
    void confirmAndSave(const QString &question, int mode);
    Viewer viewer() const;
    // What the boxes hold, and whether it differs from what the shown user's
    // row filled them with.
    QStringList boxTexts() const;
    bool userTyped() const;
    // Typed values of the user shown, before they would go: saved on "Ano",
    // dropped on "Ne"; false on "Storno" or a refused save.
    bool settleTyped();

    tv::ui::FlexGrid *grid_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;
    QHash<qint64, QString> centres_; // code_stredisko by _key, as last read
    bool busy_ = false;
    bool typeChanged_ = false;
    bool settling_ = false;
    QStringList shown_; // the boxes as the shown user's row filled them
    int typeFilter_ = 0;
};

} // namespace tv::admin::ui
