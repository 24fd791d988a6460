// The supplier register "Seznam firem" over adrfirm of the working database:
// a grid sorted by name, the current supplier's eighteen columns in edit
// boxes, add, delete (F8), find (F7) and, for a picker, the pick.
#pragma once

#include "platform/db/DataControl.h"

#include <QDialog>
#include <QVariant>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FieldValidation;
}

namespace tv::orders::ui {

class frmFirmy : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool VyberSet READ VyberSet WRITE setVyberSet)
    Q_PROPERTY(bool CancelForm READ CancelForm WRITE setCancelForm)
    Q_PROPERTY(QString ObjednFirma MEMBER ObjednFirma)
    Q_PROPERTY(QString VyberFirmaInsert MEMBER VyberFirmaInsert)
    Q_PROPERTY(QString VyberZKataloguInsert MEMBER VyberZKataloguInsert)
    Q_PROPERTY(QString VyberPoznamInsert MEMBER VyberPoznamInsert)
public:
    explicit frmFirmy(QWidget *parent = nullptr);
    ~frmFirmy() override;

    // The one shared window of the program (created on first use).
    static frmFirmy *shared(QWidget *parent = nullptr);

    // Reads the register; false (after a message) when it cannot.
    bool load();

    // Picker mode: a caller writes true before showing. Starting a pick
    // clears the pick texts; any close but a pick reports a cancel.
    bool VyberSet() const { return vyberSet_; }
    void setVyberSet(bool value);
    bool CancelForm() const { return cancelForm_; }
    void setCancelForm(bool value) { cancelForm_ = value; }
    QString ObjednFirma;
    QString VyberFirmaInsert;
    QString VyberZKataloguInsert;
    QString VyberPoznamInsert;

    // Boxes into the current row and store it; false after a message when
    // the window is to stay (a firm deleted meanwhile is said and lets it close).
    bool SaveFirma();
    void FindFirma();
    void VyberFirma();
    void addFirma();
    void deleteFirma();
    void headClick(int column);

    QLineEdit *box(int i) const { return txtFields[size_t(i)]; }
    QLineEdit *recordNumber() const { return Text1; }
    tv::ui::DataGrid *grid() const { return grid_; }
    QPushButton *pickButton() const { return cmdVyber; }
    QPushButton *closeButton() const { return cmdClose; }
    tv::db::Recordset recordset() const { return data_.recordset(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void build();
    void writeRow();
    void showRow();
    void rowChanged();
    void leaveBox(int index);
    void closeClicked();
    // Before a close that stores nothing: an edited row is stored or let go
    // as the user answers; false to stay.
    bool settleTyped();
    void showError(const QString &what, const QString &text);
    // Stored; the edit dropped as the user may no longer write; the firm
    // gone meanwhile (said, the list read again); refused (said, the window
    // stays).
    enum class Saved { Stored, Dropped, Gone, Refused };
    Saved storeRow();
    void firmGone(int position, const QVariant &shown = {});
    // The register read again, standing on the firm `shown`, else at
    // `position` (1-based), else on the last row.
    void reloadList(int position, const QVariant &shown = {});

    tv::db::DataControl data_;
    tv::db::RecordsetModel *model_ = nullptr;
    tv::ui::DataGrid *grid_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;
    std::array<QLineEdit *, 18> txtFields{};
    QLineEdit *Text1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdVyber = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClose = nullptr;
    bool vyberSet_ = false;
    bool cancelForm_ = false;
    bool AddingFirma = false;
    bool closing_ = false; // closed by the close button or a pick
    // A message during this gesture's first press said a save was refused
    // (the firm read anew) or found the firm gone: the double click picks
    // nothing, and the window stays on what the message says it shows.
    bool refusedThisPress_ = false;
    quint64 lastPressAt_ = 0; // the time stamp of the last mouse press
};

} // namespace tv::orders::ui
