// "Nastavení programu": the settings window. Letterhead, print parameters,
// signature data and order form, footer type, orders folder, grant filter
// and excluded accounts, the footers, footer picture and logo, the cost
// centres, and the buttons to user administration, the person lists and the
// page setup. Opened modally: create, load(), exec().
#pragma once

#include "admin/CentreStore.h"
#include "admin/PcSettings.h"
#include "admin/SettingsRights.h"
#include "platform/db/Connection.h"

#include <QDialog>
#include <QImage>
#include <QMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace tv::ui {
class FieldValidation;
class FlexGrid;
}

namespace tv::admin::ui {

class frmSYS : public QDialog {
    Q_OBJECT
public:
    explicit frmSYS(QWidget *parent = nullptr);
    ~frmSYS() override;

    // The load sequence. A failure shows the connection message with the
    // driver's text; false then, and the caller closes the window.
    bool load();

    // The folder picker of the orders folder: the chosen folder, "" when
    // cancelled. Defaults to frmListDir (nothing stored in the settings).
    std::function<QString(QWidget *owner)> folderPicker;

    // One tick of Timer1: steps at ticks 22 (logo preview), 42 ("typ4_tmp.bmp")
    // and 82 (first cost centre selected), each once.
    void Timer1_Tick();
    int tickCount() const { return ticks_; }

    // Handlers (public for the window's tests).
    void cmdOk_Click(int index);
    void cmdFile_Click(int index);
    void Command1_Click();
    void chkTyp_Click(int index);
    void Combo1_Click();
    bool SelectFolder(int index);

    // What the window read and shows.
    PcSettings shownSettings() const;
    const SettingsRights &rights() const { return rights_; }
    tv::ui::FlexGrid &centreGrid() const { return *grid_; }
    const QImage &logoPreview() const { return logoPreview_; }

    // Controls by their names.
    QMap<int, QLineEdit *> Text;     // 4, 5, 6, 7, 8, 10, 12, 14, 16, 23
    QLineEdit *txtFields[9] = {};
    QLineEdit *txtFile[6] = {};
    QPushButton *cmdFile[6] = {};
    QCheckBox *chkTyp[4] = {};
    QRadioButton *Option1[2] = {};
    QPushButton *cmdOk[2] = {};
    QLineEdit *txtEmail = nullptr, *txtSprav = nullptr, *txtPrikaz = nullptr, *txtDNS = nullptr, *txtIP = nullptr,
              *txtIPDB = nullptr, *txtDBStred = nullptr, *txtStredisko = nullptr, *txtKodStred = nullptr,
              *txtIPstred = nullptr, *txtIDstred = nullptr;
    QComboBox *Combo1 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr, *cmbStrediska = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *cmdPageSetup = nullptr, *Command1_23 = nullptr, *cmdUsers = nullptr, *cmdPrik = nullptr,
                *cmdSprav = nullptr, *cmdSeznam_1 = nullptr, *cmdGrant = nullptr, *cmdAdd = nullptr,
                *cmdDelete = nullptr;
    QLabel *Label1 = nullptr, *Image1 = nullptr, *Image2 = nullptr, *lblUctyNotControl = nullptr;
    QGroupBox *Frame11 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void connectHandlers();
    void showSettings(const PcSettings &s);
    void applyRights();
    void fillPickLists();
    void refillPickList(QComboBox *combo, const QString &table, const QString &column, const QString &sort);
    // The grid's six columns with their captions and widths.
    void SetupCentreGrid();
    void LoadCentreGrid(const QList<Centre> &centres);
    void centreRowChange();
    void SelectCentreRow();
    bool saveCentre();
    bool writeLetterheadField(int index);
    // "Uložit": writes the shown settings; a refusal is said, false then.
    bool saveSettings();
    // Whether the boxes "Uložit" writes differ from what was read.
    bool settingsTyped() const;
    // Typed settings before the window closes: saved on "Ano", dropped on
    // "Ne"; false on "Storno" or a refused save.
    bool settleTyped();
    void showPicture(QLabel *box, const QImage &image);
    // A database error of an action becomes a message; false then.
    bool withConnection(const std::function<void(tv::db::Connection &)> &work);

    tv::ui::FlexGrid *grid_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;
    SettingsRights rights_;
    QStringList letterhead_;
    PcSettings read_; // the settings as the load showed them
    bool settling_ = false;
    QImage logoSurface_;
    QImage logoPreview_;
    int ticks_ = 0;
    bool gridBusy_ = false;
    bool footerTypeBusy_ = false;
};

} // namespace tv::admin::ui
