// The form canvas: a document type's form shown as real controls. Design mode
// (LoadModeFrm 1) is the form studio with its tool panel; mode 0 fills a new
// protocol of a patient and mode 2 edits a saved one, each saved as a snapshot.
#pragma once

#include "protocols/ProtocolModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStatusBar;

namespace tv::protocols {

class frmDocPanelForm;

class frmDocDesignForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int LoadModeFrm MEMBER LoadModeFrm)
    Q_PROPERTY(int ActivTabIndex MEMBER ActivTabIndex)
    Q_PROPERTY(qint64 IDPac MEMBER IDPac)
    Q_PROPERTY(QString NazDoc MEMBER NazDoc)
    Q_PROPERTY(qint64 IDForm MEMBER IDForm)
    Q_PROPERTY(qint64 IDProt MEMBER IDProt)
    Q_PROPERTY(qint64 KeyActiv MEMBER KeyActiv)
    Q_PROPERTY(QString TitleForm MEMBER TitleForm)
public:
    explicit frmDocDesignForm(QWidget *parent = nullptr);
    ~frmDocDesignForm() override;

    int LoadModeFrm = 1;
    int ActivTabIndex = 0;
    qint64 IDPac = 0;
    QString NazDoc;
    qint64 IDForm = 0;
    qint64 IDProt = 0;
    qint64 KeyActiv = 0;
    QString TitleForm;
    bool LoadForm = false;

    // Registers the canvas in ActiveDocForm, loads the panel, the geometry and
    // the fields and builds their controls. False after a message (database).
    bool load();

    // GetFieldsForm: CurrentDocument afresh from formulars.
    void GetFieldsForm();
    // ParamForm: 0 reads the geometry into FormParam and the window, 1 stores
    // it (design mode only); an empty form_param is initialised either way.
    void ParamForm(int typAkce);
    // 1 add, 3 update the field KeyActiv from the panel, 0 delete it.
    // False when refused or failed (a message was shown).
    bool AkceFieldDocument(int akce);
    // Closes the canvas's window (its MDI frame too); the close box's
    // question is asked unless the canvas has just been saved.
    bool closeCanvas();

    // Hides the first visible field control whose tag carries the key.
    void DelActivControl(qint64 key);

    // The area the field controls stand on, the panel and the field controls.
    QWidget *sheet() const { return m_sheet; }
    frmDocPanelForm *panel() const;
    QList<QWidget *> fieldControls() const;

    // The studio's form parameters as ten numbers (window top, left, width,
    // height, twice top and left, close and save button top and left).
    QList<double> geometryItems() const;

signals:
    // The document types changed (a form was imported).
    void documentTypesChanged();

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Edit mode: the protocol's data_fields as loaded (and as last saved).
    std::optional<QString> m_shownData;
    // The fields' values as loaded or last saved (or let go): what the user
    // typed since differs from them.
    QStringList m_settledValues;
    QStringList fieldValues() const;
    bool protocolTyped() const;
    // A protocol (in the studio: a field) typed and not saved: "Ano" saves
    // it, "Ne" lets it go, "Storno" (or a refused save) keeps the user in;
    // true when it may go on.
    bool settleTyped();
    void saveClicked();
    // Shows (or hides) the panel in design mode; never while minimised.
    void showPanel(bool show);
    // Moves the tool panel off the canvas, beside it.
    void placePanelBeside();
    bool saveSnapshot();
    void placeButtons();
    void updateStatus();
    QWidget *outer() const;

    QWidget *m_sheet = nullptr;
    QPushButton *cmdPDFForm = nullptr;
    QPushButton *cmdSaveForm = nullptr;
    QPushButton *cmdCloseForm = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_status = nullptr;
    QPointer<frmDocPanelForm> m_panel;
    QPoint m_dragOffset;
    QPointer<QWidget> m_dragged;
    bool m_closeAsked = false;
    bool m_letGo = false; // the last settleTyped() let typed values go
    bool m_panelShown = false; // shown in design mode
};

} // namespace tv::protocols
