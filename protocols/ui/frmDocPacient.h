// The patient register "PROTOKOLY PACIENTŮ": the patient list with search
// and sort, the record of the selected patient (saved on leaving each box),
// one tab per document type with the patient's protocols and their actions,
// the read-only preview of the selected protocol and its corrections page.
#pragma once

#include "core/commands/CommandTable.h"
#include "protocols/PatientProtocols.h"
#include "protocols/PatientStore.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QMdiSubWindow;

namespace tv::ui {
class FieldValidation;
class FlexGrid;
} // namespace tv::ui

namespace tv::protocols {

class frmDocPacient : public QWidget
{
    Q_OBJECT
public:
    explicit frmDocPacient(QWidget *parent = nullptr);
    ~frmDocPacient() override;

    // The opening: lists, sort choices, tabs, the last patient selected.
    // False after a message (database).
    bool load();
    // Activation (a canvas closed): the current tab's list and the preview
    // again, the edited protocol's PDF rebuilt.
    void Activate();
    // "Zavřít": the register closes (its MDI sub-window with it).
    void closeRegister();

    // The calendar: preset in, "DD.MM.YYYY" or "00:00:00" (cancelled) out.
    static std::function<QString(const QString &preset)> datePicker;
    // Opens the form canvas with these properties; false when it did not open.
    static std::function<bool(const QList<core::commands::WindowProperty> &, QWidget *register_)> canvasOpener;
    // Builds a protocol's PDF (key, title, noOpen); "" after a message.
    static std::function<QString(const QString &, const QString &, bool)> pdfBuilder;

    // One document-type page.
    struct DocPage {
        QGroupBox *frmTabDoc = nullptr;
        tv::ui::FlexGrid *MSFlexGrid2 = nullptr;
        QPushButton *cmdPDFForm = nullptr;
        QPushButton *cmdEditDoc = nullptr;
        QPushButton *cmdKorekce = nullptr;
        QPushButton *cmdPristup = nullptr;
        QPushButton *cmdAddDoc = nullptr;
        QPushButton *cmdDelDoc = nullptr;
        qint64 idForm = 0; // 0: no document type
        QString caption;
        std::optional<qint64> idDoc; // the selected protocol
    };

    // Controls (object names as the window's design names them).
    tv::ui::FlexGrid *MSFlexGrid1 = nullptr;
    QComboBox *cmbTrideni = nullptr;
    QPushButton *cmdSortUp_Down = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *cmdSort = nullptr;
    QLabel *Label16 = nullptr;
    QLineEdit *txtPrijmeni = nullptr, *txtJmeno = nullptr, *txtRC = nullptr, *txtPrijmCislo = nullptr,
              *txtRegistr = nullptr, *txtTitul = nullptr, *txtTelefon = nullptr, *Text2 = nullptr,
              *Text3 = nullptr, *Text4 = nullptr;
    QPlainTextEdit *txtPoznamka = nullptr;
    QPushButton *cmdKalendar = nullptr, *cmdDel = nullptr, *cmdNewPac = nullptr;
    QTabBar *TabSections = nullptr;
    QPushButton *cmdDesign = nullptr, *cmdCloseForm = nullptr;
    QGroupBox *Frame3 = nullptr, *Frame4 = nullptr;
    QWidget *Picture1 = nullptr;
    QLabel *strPages1 = nullptr, *strPages2 = nullptr, *lblProt = nullptr;
    QPlainTextEdit *txtKorekce = nullptr, *txtNewKorekce = nullptr;
    QPushButton *cmdAddKorekce = nullptr, *cmdZavrit = nullptr;

    std::vector<DocPage> &pages() { return m_pages; }
    DocPage &currentPage();
    // The current patient's key (none after a search, a sort or a reload).
    std::optional<qint64> currentPatient() const { return m_currentKey; }
    // The drawn preview fields (labels and texts on Picture1).
    QList<QLabel *> previewLabels() const;
    // The column headers of the patient list.
    QString patientHeader(int col) const;

protected:
    void showEvent(QShowEvent *e) override;
    // Closing (its button, the title bar, the main window's end) saves the
    // typed record first; a refused save keeps the window open.
    void closeEvent(QCloseEvent *e) override;

private:
    // Places a control by its design rectangle in twips.
    static void place(QWidget *w, int left, int top, int width, int height);
    // The size the controls are placed in.
    static QSize designSize();
    void buildLayout();
    void buildRecordArea(QWidget *frame);
    void buildCorrectionsPage();
    QPushButton *pictureButton(QWidget *parent, const QString &name, const QString &tip, int style);
    DocPage makePage(int index);
    // Places `ctl` on the rectangle of frmTabDoc(0).
    void FitToTabFrame(QWidget *ctl);

    // The patient list.
    void SetupPatientGrid();
    void LoadPatientList(const QString &search);
    void fillPatientRow(int row, const PatientRow &p, int number);
    void ClearPatientGrid();
    void SortPatientList(int col);
    void FocusPatientGrid();
    void patientRowChanged();
    void selectPatient(int row);
    void sortChosen();
    void headerClicked(int col);
    void searchClicked();

    // The record.
    // Empties the record boxes; with no patient current they are locked.
    void ClearPatientRecord();
    void setRecordEnabled(bool enabled);
    // No patient current: the record boxes, the protocol lists, the selected
    // protocol, the preview and every button that needs one of them.
    void ClearPatientSelection();
    PatientRecord recordFromBoxes() const;
    // The record boxes into the patient's row; false when the save was refused
    // and the typed text stays to be mended.
    bool saveRecord();
    // After a refused save: the whole list read anew, the patient `key` selected again.
    void reloadPatient(qint64 key);
    void newPatient();
    void deletePatientClicked();
    void calendarClicked();

    // Protocols.
    void BuildDocumentTabs();
    void SetupProtocolGrid(DocPage &page);
    // Empties the protocol list of tab `index` (its columns set up afresh);
    // an index without a tab does nothing.
    void ClearProtocolGrid(int index);
    void LoadProtocolList(DocPage &page);
    // No protocol selected, no preview; the current tab's list loaded afresh.
    void freshProtocolList();
    void applyButtons(DocPage &page, const ProtocolButtons &b);
    ProtocolButtons buttonsOf(const DocPage &page) const;
    void SetProtocolButtons(bool disable);
    void tabChanged();
    void protocolRowChanged(int pageIndex);
    // The list row of the page's selected protocol, -1 when none shows it.
    int selectedRow(const DocPage &page) const;
    bool selectedLocked(const DocPage &page) const;
    void ShowProtocolPreview();
    void ClearProtocolPreview();
    void LoadFormParam();
    bool openCanvas(const QList<core::commands::WindowProperty> &props);

    // Actions.
    void designClicked();
    void addDocClicked();
    void editDocClicked();
    void pdfClicked();
    void delDocClicked();
    void lockClicked();
    void korekceClicked();
    void addKorekceClicked();

    // Runs a handler; a database failure becomes a message.
    void guarded(const std::function<void()> &f);

    tv::ui::FieldValidation *m_validation = nullptr;
    QWidget *m_content = nullptr; // the page the controls stand on
    std::vector<DocPage> m_pages;
    QWidget *m_tabArea = nullptr;
    QList<QLabel *> m_preview;
    struct ListRow {
        PatientRow p;
        int number = 0;
    };
    std::vector<ListRow> m_rows;
    QStringList m_headers;
    std::optional<qint64> m_currentKey;
    bool PatientBusy = false;
    bool ListLoading = false;
    bool ProtocolBusy = false;
    bool SortInit = false;
    int LastSortCol = 0;
    long SortMode = 0;
    bool ProtocolEdited = false;
    std::optional<std::pair<qint64, QString>> m_edited; // key and tab caption of the edited protocol
    QPointer<QMdiSubWindow> m_sub;
    bool m_closingForLogin = false; // the new login's close: saved before the login
};

} // namespace tv::protocols
