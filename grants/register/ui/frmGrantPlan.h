// "Rozpočet": the budget plan register window. Lists the grants with their
// plan, granted amount and project data, shows the current grant in the edit
// panel, and runs the editing commands of GrantRegister. Opened modally: set
// GrantActiv (and NameArchiv), call load(), then exec().
#pragma once

#include "grants/register/GrantRegister.h"

#include <QDialog>
#include <QMap>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tv::ui {
class FieldValidation;
class FlexGrid;
}

namespace tv::grants {

class frmGrantPlan : public QDialog {
    Q_OBJECT
public:
    explicit frmGrantPlan(QWidget *parent = nullptr);
    ~frmGrantPlan() override;

    QString GrantActiv;
    QString NameArchiv;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

    // The date picker of cmdKalendar, opened at `preset` (the field's own
    // date, "" for today): returns "DD.MM.YYYY", or "00:00:00" when closed
    // without a choice. Set by the program (and by tests).
    static std::function<QString(const QString &preset)> datePicker;
    // Opens the documents window for a grant (view-only or not). Defaults to
    // a modal frmDocuments.
    std::function<void(const QString &grant, bool onlyView)> openDocuments;

    // Runs the load steps (mode, rights, data, grid, stored hiding states).
    // Database errors become a message; false when the data could not be read.
    bool load();

    const GrantRegister &grantRegister() const { return *register_; }
    tv::ui::FlexGrid &grid() const { return *grid_; }

    // Event handlers (public for the window's tests).
    void captionClicked(int column);
    void cmdNewRow_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdKalendar_Click(int index);
    void Command2_Click();
    void MSFlexGrid2_DblClick();
    void Check2_Click();
    void Check3_Click();

public:
    // Every road that closes the window ("Zavřít", Esc, the title bar) asks
    // about typed values first.
    void done(int result) override;

private:
    void buildControls();
    void applyModeAndRights();
    void setupGrantGrid();
    void FillGrantGrid();
    void ShowGrantRow(bool clear);
    void FocusGrantRow();
    void rowColChange();
    // "Počet dokumentů" of the current row.
    void showDocumentCount();
    void selectGrant(const QString &grant);
    void setPanel(const EditPanelState &state);
    // False after the message when the box holds an amount the rule refuses.
    bool formatAmountBox(QLineEdit *box);
    bool mayEdit();
    // What the boxes hold (the archive mark last), and whether it differs from
    // what the current row filled them with.
    QStringList boxTexts() const;
    bool grantTyped() const;
    // Typed values of the grant on screen, before they would go: saved on
    // "Ano", dropped on "Ne"; false on "Storno" or a refused save.
    bool settleTyped();
    // The save of the boxes to the grant they show: stopped before writing
    // (rights, a refused box), written, or refused by the register with the
    // rows to be read anew.
    enum class SaveResult { Stopped, Saved, Reread };
    SaveResult saveGrant();
    void fillGrantRow(bool clear);
    // Runs a command on a fresh connection; a database error becomes a message.
    bool withConnection(const std::function<void(tv::db::Connection &)> &work);
    void showOutcome(const CommandOutcome &outcome);

    std::unique_ptr<GrantRegister> register_;
    tv::ui::FlexGrid *grid_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;
    QList<GrantRow> shown_;
    bool gridLoading_ = false;
    QStringList shownBoxes_;   // the boxes as the current row filled them
    QString shownGrant_;   // that row's grant
    bool settling_ = false;
    EditPanelState loadPanel_;

public:
    // Controls by their names.
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
              *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr;
    QLabel *PocetDocum = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *cmdNewRow = nullptr, *cmdEdit = nullptr,
                *cmdSave = nullptr, *cmdDelete = nullptr;
    QPushButton *cmdKalendar[2] = {nullptr, nullptr};
    QMap<int, QLabel *> lblLabels;
};

} // namespace tv::grants
