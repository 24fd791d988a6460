// The letterhead editor: an order letter on the organisation's letterhead,
// Czech (TypeObjedn 0) or English (1), stored as an order of kind 3 or 4.
#pragma once

#include "orders/entry/LetterSave.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tv::ui {
class FieldValidation;
}
namespace tv::orders::editor {
class HtmlEditorPanel;
}

namespace tv::orders::ui {

class EnterEscRouter;

class frmObjSablona : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int TypeObjedn READ TypeObjedn WRITE setTypeObjedn)
public:
    explicit frmObjSablona(QWidget *parent = nullptr);
    ~frmObjSablona() override;

    // Shows the saved letter's document (set by the program's wiring).
    static std::function<void(const QString &connectionString, qint64 nom, QWidget *parent)> documentView;

    int TypeObjedn() const { return typeObjedn_; }
    void setTypeObjedn(int value) { typeObjedn_ = value; }

    // Reserves the letter's number and row and reads the letterhead; false
    // (after the message) when no number can be reserved.
    bool load();

    // Stores the letter in its row; false after a message, and false
    // without one while a save runs or the window closes.
    bool SaveLetter();
    // The save question, the save, and the window closes; a failed save
    // leaves it open.
    void saveClicked();
    void pickDate();
    void activated();

    qint64 nom() const { return nom_; }
    QString orderNumber() const;
    // The English letter's starting file in the orders folder.
    QString documentPath() const;
    QLineEdit *line(int i) const { return Text1[size_t(i)]; }
    QLineEdit *field(int i) const { return txtField[size_t(i)]; }
    tv::orders::editor::HtmlEditorPanel *editor() const { return editor_; }

signals:
    // The letter's row holds what the window showed.
    void letterSaved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    bool writeLetter();
    bool confirmedSave();
    // The window's boxes (the body is read by writeLetter).
    LetterContent shownLetter() const;
    // As frmTvorObj: anything typed since the last save (or the load).
    bool unsavedChanges() const;
    // What was typed since the last save: saved or let go as the user
    // answers; false to stay.
    bool settleTyped();

    int typeObjedn_ = 0;
    qint64 nom_ = 0;
    QString connectionString_;
    QString kodFiltr_;
    bool busy_ = false;
    bool closing_ = false;
    bool saved_ = false;
    LetterContent savedLetter_; // what the last save wrote (the body too)

    QLineEdit *txtObjCislo;
    QLineEdit *datDatum;
    QToolButton *cmdKalendar;
    std::array<QLineEdit *, 8> txtField{};
    std::array<QLineEdit *, 5> Text1{};
    QLabel *Picture2;
    QLabel *Picture3;
    tv::orders::editor::HtmlEditorPanel *editor_;
    QPushButton *cmdSave;
    QPushButton *cmdView;
    QPushButton *cmdClose;
    QToolButton *cmdPageSetup;
    QToolButton *Command1;
    tv::ui::FieldValidation *validation_;
    EnterEscRouter *keys_;
};

} // namespace tv::orders::ui
