// The order entry window "Objednávka": a new store (1), text (2) or services
// (5) order. It reserves its order number while loading and writes every
// edit into that row at once.
#pragma once

#include "orders/entry/OrderSave.h"

#include "core/StoreRef.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tv::ui {
class FieldValidation;
class FlexGrid;
}
namespace tv::orders::editor {
class HtmlEditorPanel;
}

namespace tv::orders::ui {

class EnterEscRouter;

class frmTvorObj : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int TypObjedn READ TypObjedn WRITE setTypObjedn)
public:
    explicit frmTvorObj(QWidget *parent = nullptr);
    ~frmTvorObj() override;

    int TypObjedn() const { return typObjedn_; }
    void setTypObjedn(int value) { typObjedn_ = value; }

    // Reads the lists and reserves the order's number and row; false (after
    // the message) when no number can be reserved: the window is not shown.
    bool load();

    // Writes the window into the order's row; false after a message, and
    // false without one when a save is already running.
    bool SaveOrder();
    void RecalcOrderPrice();
    // The boxes and the grid; the editor's text is added by SaveOrder.
    OrderContent content() const;

    // Where the window stands in an MDI area of a main window `mainWidth`
    // twips wide: left = mainWidth - own width - 250, top = 300 (twips).
    static QPoint windowPosition(int mainWidthTwips, int ownWidthTwips);

    // Pickers and the document view that other parts of the program
    // provide; their buttons stay disabled while they are not set.
    // Store list: the chosen store, blank for none.
    static std::function<tv::core::StoreRef(QWidget *parent)> storeChooser;
    // Item pick from `store` (updated when the user switches store): the item
    // line "name~price~unit", "" for none.
    static std::function<QString(tv::core::StoreRef &store, QWidget *parent)> itemPicker;
    // Shows the order's document.
    static std::function<void(const QString &connectionString, qint64 nom, QWidget *parent)> documentView;

    qint64 nom() const { return nom_; }
    const QString &connectionString() const { return connectionString_; }
    QString orderNumber() const;
    tv::core::StoreRef currentStore() const { return CurrentStore; }
    void setCurrentStore(const tv::core::StoreRef &store);
    int currentRow() const { return CurrentRow; }
    tv::ui::FlexGrid *grid() const { return grid_; }
    tv::orders::editor::HtmlEditorPanel *editor() const { return editor_; }
    QLineEdit *field(int i) const { return txtField[size_t(i)]; }

    // Commands (also the buttons' handlers).
    // The save question, the save, and the window closes; a failed save
    // leaves it open. Nothing while a save runs or the window closes.
    void saveAndClose();
    void pickSupplier();
    void chooseStore();
    void pickItem();
    void transferQuantity();
    // Enter in the quantity box: the quantity into the current row as
    // "Výbrat" puts it (priced and saved), and the focus moves on as Tab.
    void quantityEntered();
    // The quantity box's number into the current row (see quantityAccepted);
    // false when the text was refused.
    bool putQuantity();
    void clearRow();
    void pickDate();
    // The window became active: the editor's font and size choices.
    void activated();

signals:
    // The order's row holds what the window showed.
    void orderSaved();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutByKind();
    bool writeOrder();
    bool confirmedSave();
    // The window shows what the last save wrote (or the reserved row, before
    // any): false; anything typed or picked since: true.
    bool unsavedChanges() const;
    // Typed since the last save: asks whether to save ("Ano" saves). False
    // keeps the user in the window.
    bool settleTyped();
    // A quantity typed but not put into its row ("Výbrat" not pressed): it
    // goes into the grid's current row as "Výbrat" puts it, before a save that
    // closes the window. False when the text was refused.
    bool takeTypedQuantity();
    bool quantityTyped() const;
    void grantChosen(int index);
    void paidFromChosen(int index);
    // The price box left: false when the rule refuses it (said, kept, nothing saved).
    bool priceLeft();

    int typObjedn_ = 0;
    qint64 nom_ = 0;
    QString connectionString_;
    int CurrentRow = 1;
    bool IsLoading = false;
    tv::core::StoreRef CurrentStore;
    QString lastDate_;
    QString priceShown_; // the price box's text when it took the focus
    bool saved_ = false;
    OrderContent savedContent_; // what the last save wrote (the body too)
    bool busy_ = false;    // a save (or its question) is running
    bool closing_ = false; // the window is closing: nothing saves any more

    QLineEdit *txtObjCislo;
    QLineEdit *datDatum;
    QToolButton *cmdKalendar;
    QPushButton *cmdFirmy;
    std::array<QLineEdit *, 7> txtField{};
    QComboBox *Combo1;
    QLineEdit *txtGrant;
    QLineEdit *txtStredisko;
    QComboBox *Combo4;
    QLineEdit *Text3;
    QLineEdit *txtPozn;
    QTableWidget *MSHFlexGrid1;
    tv::ui::FlexGrid *grid_;
    QLineEdit *Text1;
    QToolButton *cmdAddRow;
    QPushButton *cmdDel;
    QPushButton *cmdSklady;
    QLabel *Label14;
    QLabel *Label13;
    QPushButton *cmdSelect;
    QLineEdit *txtCena;
    QToolButton *cmdRecalk;
    QGroupBox *Frame5;
    QGroupBox *itemFrame_;
    QPlainTextEdit *Text2;
    tv::orders::editor::HtmlEditorPanel *editor_;
    QPushButton *cmdView;
    QPushButton *cmdSave;
    QPushButton *cmdClose;
    QToolButton *cmdPageSetup;
    QToolButton *cmdSetup;
    tv::ui::FieldValidation *validation_;
    EnterEscRouter *keys_;
};

} // namespace tv::orders::ui
