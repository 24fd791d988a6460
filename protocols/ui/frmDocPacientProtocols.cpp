// The register's document-type tabs, protocol lists, protocol actions,
// corrections and the read-only preview.
#include "protocols/ui/frmDocPacient.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/ui/frmMDIMain.h"
#include "documents/ProtocolServices.h"
#include "platform/db/DbError.h"
#include "platform/ui/ValueWidth.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"
#include "protocols/FormStore.h"
#include "protocols/ui/StudioMessages.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>

namespace tv::protocols {

namespace tw = tv::ui::twips;
using core::commands::WindowProperty;
using tv::ui::FlexGrid;

namespace {

// Besides marking a locked row, this colour is what lockClicked tests to see whether the row is
// locked already.
const QColor kLocked(192, 192, 255);

} // namespace

// A tab bar without a current tab (-1) gives page 0. With no pages at all the at() call throws, so
// code that can run before BuildDocumentTabs checks m_pages first.
frmDocPacient::DocPage &frmDocPacient::currentPage()
{
    const int i = TabSections->currentIndex();
    return m_pages.at(size_t(i < 0 ? 0 : i));
}

// Builds one tab's frame, grid and buttons; the index goes into the object names, such as
// "MSFlexGrid2(1)". The page is returned without its document type, which BuildDocumentTabs fills
// in.
frmDocPacient::DocPage frmDocPacient::makePage(int index)
{
    DocPage p;
    const QString n = QStringLiteral("(%1)").arg(index);
    p.frmTabDoc = new QGroupBox(m_tabArea);
    p.frmTabDoc->setObjectName(QStringLiteral("frmTabDoc") + n);
    FitToTabFrame(p.frmTabDoc);
    auto *table = new QTableWidget(p.frmTabDoc);
    table->setObjectName(QStringLiteral("MSFlexGrid2") + n);
    place(table, 150, 240, 3945, 1215);
    p.MSFlexGrid2 = new FlexGrid(table);
    auto button = [&](const char *name, const QString &tip, int left, int width, int icon) {
        auto *b = pictureButton(p.frmTabDoc, QString::fromLatin1(name) + n, tip, icon);
        place(b, left, 1560, width, 315);
        // Buttons start disabled and are switched on by the row selection; only cmdAddDoc, which
        // needs no selected protocol, is enabled here.
        b->setEnabled(false);
        return b;
    };
    p.cmdPDFForm = button("cmdPDFForm", QStringLiteral("Náhled v PDF"), 135, 650, QStyle::SP_FileIcon);
    p.cmdEditDoc = button("cmdEditDoc", QStringLiteral("Editovat"), 810, 650, QStyle::SP_FileDialogDetailedView);
    p.cmdKorekce = button("cmdKorekce", QStringLiteral("Přidat dokument"), 1485, 870, 0);
    // The helper gives each button a picture, so this one's is removed again to make room for its
    // text.
    p.cmdKorekce->setIcon(QIcon());
    p.cmdKorekce->setText(QStringLiteral("Korekce"));
    p.cmdPristup = button("cmdPristup", QStringLiteral("Unlock"), 2385, 330, QStyle::SP_DialogApplyButton);
    p.cmdAddDoc = button("cmdAddDoc", QStringLiteral("Přidat nový"), 2790, 650, QStyle::SP_FileDialogNewFolder);
    p.cmdAddDoc->setEnabled(true);
    p.cmdDelDoc = button("cmdDelDoc", QStringLiteral("Smazat dokument"), 3465, 650, QStyle::SP_TrashIcon);

    // The grid passes its own index, which lets protocolRowChanged ignore a grid whose tab is not
    // current. The button handlers need none: they work on currentPage().
    connect(p.MSFlexGrid2, &FlexGrid::RowColChange, this,
            [this, index] { guarded([this, index] { protocolRowChanged(index); }); });
    connect(p.cmdPDFForm, &QPushButton::clicked, this, [this] { guarded([this] { pdfClicked(); }); });
    connect(p.cmdEditDoc, &QPushButton::clicked, this, [this] { guarded([this] { editDocClicked(); }); });
    connect(p.cmdKorekce, &QPushButton::clicked, this, [this] { korekceClicked(); });
    connect(p.cmdPristup, &QPushButton::clicked, this, [this] { guarded([this] { lockClicked(); }); });
    connect(p.cmdAddDoc, &QPushButton::clicked, this, [this] { guarded([this] { addDocClicked(); }); });
    connect(p.cmdDelDoc, &QPushButton::clicked, this, [this] { guarded([this] { delDocClicked(); }); });
    return p;
}

// The first frame gets fixed measures and later ones copy its geometry. This works because
// makePage runs before its page is added to m_pages.
void frmDocPacient::FitToTabFrame(QWidget *ctl)
{
    if (m_pages.empty())
        place(ctl, 180, 690, 4230, 1965); // frmTabDoc(0) itself
    else
        ctl->setGeometry(m_pages.front().frmTabDoc->geometry());
}

void frmDocPacient::BuildDocumentTabs()
{
    const QList<DocumentTab> tabs = readDocumentTabs(core::ConnStrDb());
    // Adding the first tab to an empty bar makes it current and would signal a tab change while
    // m_pages has no page yet for currentPage().
    const QSignalBlocker block(TabSections);
    while (TabSections->count() > 0)
        TabSections->removeTab(0);
    // At least one page is built even when no document types are stored, so currentPage() has
    // something to return. With no types, the single tab is "Protokoly" and its idForm is left
    // unset.
    const int n = std::max<int>(1, int(tabs.size()));
    for (int k = 0; k < n; ++k) {
        DocPage page = makePage(k);
        if (k < tabs.size()) {
            page.idForm = tabs[k].id;
            page.caption = tabs[k].caption;
        } else {
            page.caption = QStringLiteral("Protokoly");
        }
        TabSections->addTab(page.caption);
        page.frmTabDoc->setVisible(k == 0);
        m_pages.push_back(page);
        SetupProtocolGrid(m_pages.back());
    }
    TabSections->setCurrentIndex(0);
}

// Serves both to set the grid up and to empty it, since setRows(1) drops all rows but the heading.
// Columns 3, 4 and 5 have width 0 and hold the protocol's key, its filled value and its lock flag.
void frmDocPacient::SetupProtocolGrid(DocPage &page)
{
    FlexGrid *g = page.MSFlexGrid2;
    g->setCols(6);
    g->setFixedCols(0);
    g->setRows(1);
    g->setFixedRows(1);
    const QStringList headers{QString(), QStringLiteral("Číslo protokolu"), QStringLiteral("Vytvořeno, dne "),
                              QString(), QString(), QString()};
    const int widths[6] = {400, 1800, 1800, 0, 0, 0};
    for (int c = 0; c < 6; ++c) {
        g->setTextMatrix(0, c, headers[c]);
        g->setColWidth(c, widths[c]);
    }
    // The number and the date ("dd.mm.yyyy hh:mm") whole, both within the
    // list's width: each column as wide as its heading or value needs.
    tv::ui::fitColumnToHeading(g->table(), 1, QStringLiteral("B888/2026"));
    tv::ui::fitColumnToHeading(g->table(), 2, tv::ui::sample::DateMinutes);
}

void frmDocPacient::ClearProtocolGrid(int index)
{
    if (index >= 0 && index < int(m_pages.size()))
        SetupProtocolGrid(m_pages[size_t(index)]);
}

// Without a current patient or a document type it returns and leaves the grid untouched, so
// callers clear the grid beforehand.
void frmDocPacient::LoadProtocolList(DocPage &page)
{
    if (!m_currentKey || PatientBusy || page.idForm <= 0)
        return;
    const QList<ProtocolRow> rows = readProtocols(core::ConnStrDb(), *m_currentKey, page.idForm);
    FlexGrid *g = page.MSFlexGrid2;
    // Filling moves the grid's cells about; the flag keeps protocolRowChanged from taking that for
    // a selection.
    ProtocolBusy = true;
    {
        tv::ui::FlexGridFillGuard fill(*g);
        g->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            const ProtocolRow &r = rows[i];
            const int row = i + 1;
            const QString cells[6] = {QString::number(row) + QLatin1Char('.'), r.cislo, r.created,
                                      QString::number(r.key), QString::number(r.filled),
                                      r.locked ? QStringLiteral("1") : QStringLiteral("0")};
            const int align[6] = {7, 1, 4, 2, 2, -1};
            for (int c = 0; c < 6; ++c) {
                g->setTextMatrix(row, c, cells[c]);
                if (align[c] >= 0)
                    g->setCellAlignment(row, c, FlexGrid::flexAlignment(align[c]));
                // The lock shows twice: as the colour of the row and as "1" in hidden column 5,
                // which selectedLocked reads.
                g->setCellBackColor(row, c, r.locked ? kLocked : QColor());
            }
        }
    }
    ProtocolBusy = false;
}

// The present state is read from the widgets themselves, changed as a plain value by
// setProtocolButtons or selectProtocolButtons, and written back by applyButtons. cmdDesign belongs
// to the window and is shared by all pages.
ProtocolButtons frmDocPacient::buttonsOf(const DocPage &p) const
{
    ProtocolButtons b;
    b.pdf = p.cmdPDFForm->isEnabled();
    b.edit = p.cmdEditDoc->isEnabled();
    b.korekce = p.cmdKorekce->isEnabled();
    b.pristup = p.cmdPristup->isEnabled();
    b.add = p.cmdAddDoc->isEnabled();
    b.del = p.cmdDelDoc->isEnabled();
    b.design = cmdDesign->isEnabled();
    return b;
}

void frmDocPacient::applyButtons(DocPage &p, const ProtocolButtons &b)
{
    // Without a document type there is nothing to show, edit or print.
    const bool typed = p.idForm > 0;
    p.cmdPDFForm->setEnabled(b.pdf && typed);
    p.cmdEditDoc->setEnabled(b.edit && typed);
    p.cmdKorekce->setEnabled(b.korekce);
    p.cmdPristup->setEnabled(b.pristup);
    p.cmdAddDoc->setEnabled(b.add && typed);
    p.cmdDelDoc->setEnabled(b.del);
    cmdDesign->setEnabled(b.design);
}

void frmDocPacient::SetProtocolButtons(bool disable)
{
    DocPage &p = currentPage();
    ProtocolButtons b = buttonsOf(p);
    setProtocolButtons(b, disable, core::globals().UserType);
    applyButtons(p, b);
}

// The page is shown only after its list has been read again, so rows from an earlier visit do not
// appear first.
void frmDocPacient::tabChanged()
{
    for (DocPage &p : m_pages)
        p.frmTabDoc->hide();
    freshProtocolList();
    currentPage().frmTabDoc->show();
}

// Returns the current page to the state with no protocol selected. The grid is cleared separately
// because LoadProtocolList may return early, and the old patient's rows would then stay. The
// buttons come last, once idDoc is empty.
void frmDocPacient::freshProtocolList()
{
    DocPage &page = currentPage();
    page.idDoc.reset();
    ClearProtocolPreview();
    Frame4->hide();
    txtKorekce->clear();
    lblProt->clear();
    ClearProtocolGrid(std::max(0, TabSections->currentIndex()));
    LoadProtocolList(page);
    SetProtocolButtons(true);
}

void frmDocPacient::ClearPatientSelection()
{
    ClearPatientRecord();
    if (m_pages.empty())
        return; // the opening builds the tabs later
    // Every tab is cleared, not just the visible one, because each page keeps its own idDoc and
    // rows. The call after the loop also empties the preview and correction boxes, which the pages
    // share.
    for (int i = 0; i < int(m_pages.size()); ++i) {
        DocPage &p = m_pages[size_t(i)];
        p.idDoc.reset();
        ClearProtocolGrid(i);
        ProtocolButtons b = buttonsOf(p);
        setProtocolButtons(b, true, core::globals().UserType);
        applyButtons(p, b);
    }
    freshProtocolList();
}

// Finds the row by the key in column 3 and not by the grid's current cell, so the answer holds
// when a reload has moved the rows. It gives -1 with no selection or when the key has left the
// list.
int frmDocPacient::selectedRow(const DocPage &page) const
{
    if (!page.idDoc)
        return -1;
    const FlexGrid *g = page.MSFlexGrid2;
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, 3).trimmed().toLongLong() == *page.idDoc)
            return r;
    return -1;
}

// Answers from the grid as last filled, so a lock set elsewhere since then is not seen;
// delDocClicked asks the database as well. No selection counts as not locked.
bool frmDocPacient::selectedLocked(const DocPage &page) const
{
    const int row = selectedRow(page);
    return row > 0 && page.MSFlexGrid2->textMatrix(row, 5).trimmed().toInt() == 1;
}

void frmDocPacient::protocolRowChanged(int pageIndex)
{
    if (ProtocolBusy || pageIndex != TabSections->currentIndex())
        return;
    DocPage &page = currentPage();
    FlexGrid *g = page.MSFlexGrid2;
    if (g->table()->currentRow() < 0)
        return;
    const int row = g->row();
    // setCol below can raise RowColChange again, and the flag stops this method from calling
    // itself.
    ProtocolBusy = true;
    bool ok = false;
    const qint64 key = g->textMatrix(row, 3).trimmed().toLongLong(&ok);
    lblProt->setText(g->textMatrix(row, 1));
    // idDoc must be set before selectedLocked is asked, since that looks up the row by idDoc. An
    // empty, unreadable or non-positive key leaves nothing selected.
    page.idDoc = ok && key > 0 ? std::optional<qint64>(key) : std::nullopt;
    ProtocolButtons b = buttonsOf(page);
    selectProtocolButtons(b, selectedLocked(page), core::globals().UserType);
    applyButtons(page, b);
    g->setCol(0);
    g->table()->setFocus();
    ProtocolBusy = false;
    txtKorekce->clear();
    // Both are hidden for every selection; ShowProtocolPreview brings them back when the new
    // protocol has a correction text.
    strPages1->hide();
    strPages2->hide();
    if (page.idDoc) {
        // The template goes into the global Tpl fields, from which ShowProtocolPreview builds its
        // labels, so the load has to come first.
        documents::LoadProtocolTemplate(*page.idDoc, core::ConnStrDb());
        ShowProtocolPreview();
    }
}

void frmDocPacient::Activate()
{
    if (m_pages.empty())
        return; // activated before the opening built the tabs
    // The list is read afresh: its rows may have moved, so no protocol
    // stays selected and nothing that needs one stays enabled.
    freshProtocolList();
    core::ui::ShowDbStatus();
    // After an edit the PDF is built again for the protocol noted in m_edited. The key and caption
    // are taken from there because freshProtocolList has just emptied idDoc. Clearing both
    // afterwards keeps later activations from building it again.
    if (ProtocolEdited) {
        if (m_edited)
            pdfBuilder(QString::number(m_edited->first), m_edited->second, true);
        ProtocolEdited = false;
        m_edited.reset();
    }
}

// ---- the read-only preview ----

QList<QLabel *> frmDocPacient::previewLabels() const { return m_preview; }

// Deleting a label also takes it out of its parent Picture1; the list is emptied so that no
// deleted pointer is used again.
void frmDocPacient::ClearProtocolPreview()
{
    qDeleteAll(m_preview);
    m_preview.clear();
}

void frmDocPacient::ShowProtocolPreview()
{
    ClearProtocolPreview();
    const auto &g = core::globals();
    for (const PreviewField &f : previewFields(g.TplDataFields, g.TplTypeFields, g.TplPoziceFields)) {
        auto *l = tv::ui::plainLabel(f.text, Picture1);
        l->setObjectName(f.label ? QStringLiteral("lblFormLabel1") : QStringLiteral("txtFormText1"));
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8.25);
        l->setFont(font);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(f.color)));
        // A field's value gets a frame and a white background, while a caption stays bare text.
        // Without the auto fill the label would not paint the window colour set here.
        if (!f.label) {
            l->setFrameShape(QFrame::Box);
            l->setAutoFillBackground(true);
            p.setColor(QPalette::Window, Qt::white);
        }
        l->setPalette(p);
        l->setGeometry(f.rect);
        // A child created under a parent that is already visible stays hidden until shown. Raising
        // each one in turn puts later fields above earlier ones where they overlap.
        l->show();
        l->raise();
        m_preview.append(l);
    }
    txtKorekce->setPlainText(g.TplKorekce);
    if (!g.TplKorekce.isEmpty()) {
        strPages1->show();
        strPages2->show();
    }
}

// ---- actions ----

bool frmDocPacient::openCanvas(const QList<WindowProperty> &props) { return canvasOpener(props, this); }

void frmDocPacient::designClicked()
{
    if (!protocolAdminAllowed(core::globals().UserType)) {
        showProblem(protocolRightsRefused());
        return;
    }
    const DocPage &page = currentPage();
    // LoadModeFrm tells the canvas its task: 1 designs the form, 0 starts a new protocol, 2 opens
    // a stored one for editing.
    openCanvas({{QStringLiteral("LoadModeFrm"), 1},
                {QStringLiteral("TitleForm"), QStringLiteral("Protokoly ") + page.caption},
                {QStringLiteral("IDForm"), page.idForm}});
}

void frmDocPacient::addDocClicked()
{
    DocPage &page = currentPage();
    if (page.idForm <= 0)
        return;
    if (!m_currentKey) {
        showProblem(QStringLiteral("Není vybrán žádný pacient."));
        return;
    }
    const NewProtocolQuestion q = newProtocolQuestion(page.caption);
    // The number is an item of the protocol's "~" record and its column cislo_prot.
    const std::optional<QString> answer = tv::ui::service().inputBox(
        q.prompt, q.title, q.defaultAnswer, tv::ui::Separators::Tilde,
        tv::ui::TextLimit{db::columnLimit(db::Schema::Work, u"archiv", u"cislo_prot"), QStringLiteral("Číslo dokumentu")});
    // Cancelling and confirming an empty number both end here, before the preview or the buttons
    // have changed.
    if (!answer || answer->isEmpty())
        return;
    page.cmdPDFForm->setEnabled(false);
    ClearProtocolPreview();
    openCanvas({{QStringLiteral("LoadModeFrm"), 0},
                {QStringLiteral("IDPac"), *m_currentKey},
                {QStringLiteral("NazDoc"), *answer},
                {QStringLiteral("IDForm"), page.idForm},
                {QStringLiteral("TitleForm"), page.caption}});
}

void frmDocPacient::editDocClicked()
{
    DocPage &page = currentPage();
    if (!page.idDoc || page.idForm <= 0 || selectedLocked(page))
        return;
    // Key copied before the canvas opens, because a reload in the meantime may empty page.idDoc
    // and m_edited must still name the protocol that was edited.
    const qint64 key = *page.idDoc;
    page.cmdEditDoc->setEnabled(false);
    openCanvas({{QStringLiteral("LoadModeFrm"), 2},
                {QStringLiteral("IDPac"), m_currentKey.value_or(0)},
                {QStringLiteral("IDProt"), key},
                {QStringLiteral("IDForm"), page.idForm},
                {QStringLiteral("TitleForm"), page.caption}});
    page.cmdEditDoc->setEnabled(true);
    ProtocolEdited = true;
    // The note is left for Activate, which builds the PDF when the window next comes to the front.
    m_edited = std::make_pair(key, page.caption);
}

// A form without stored parameters leaves the global FormParam as it was.
void frmDocPacient::LoadFormParam()
{
    const DocPage &page = currentPage();
    if (page.idForm <= 0)
        return;
    if (const auto stored = readFormParam(core::ConnStrDb(), page.idForm))
        core::globals().FormParam = *stored;
}

void frmDocPacient::pdfClicked()
{
    DocPage &page = currentPage();
    if (!page.idDoc || page.idForm <= 0)
        return;
    {
        tv::ui::HourglassGuard hourglass;
        // The buttons are off while the PDF is built, and selectProtocolButtons sets them below as
        // it does after a row selection. The inner block ends first, so the hourglass is gone by
        // then.
        SetProtocolButtons(true);
        LoadFormParam();
        pdfBuilder(QString::number(*page.idDoc), page.caption, false);
    }
    FocusPatientGrid();
    ProtocolButtons b = buttonsOf(page);
    selectProtocolButtons(b, selectedLocked(page), core::globals().UserType);
    applyButtons(page, b);
}

void frmDocPacient::delDocClicked()
{
    DocPage &page = currentPage();
    FlexGrid *g = page.MSFlexGrid2;
    const int row = selectedRow(page);
    if (g->rows() < 2 || row < 1)
        return;
    // The question names the row that is deleted, and a locked one is
    // refused before it is asked (also when another PC has just locked it).
    // The key is kept: the window may reload its list while it asks.
    const qint64 key = *page.idDoc;
    const std::optional<bool> locked = protocolLocked(core::ConnStrDb(), key);
    if (!locked) {
        freshProtocolList(); // gone meanwhile
        return;
    }
    if (*locked || selectedLocked(page)) {
        showProblem(lockedProtocolRefused());
        return;
    }
    // Moving the grid to the row would otherwise run protocolRowChanged and load the protocol once
    // more.
    ProtocolBusy = true;
    g->setRow(row);
    g->setCol(1);
    ProtocolBusy = false;
    const QString number = g->textMatrix(row, 1);
    if (!confirmInformace(QStringLiteral("Opravdu si přejete smazat dokument: ") + number))
        return;
    ClearProtocolPreview();
    const QString refused = DeleteProtocol(core::ConnStrDb(), key, core::loggedInActor());
    if (!refused.isEmpty())
        showProblem(refused);
    // Runs after a refusal too, so the list shows what the database now holds.
    freshProtocolList();
}

void frmDocPacient::lockClicked()
{
    DocPage &page = currentPage();
    FlexGrid *g = page.MSFlexGrid2;
    const int row = selectedRow(page);
    if (row < 1 || g->cellBackColor(row, 1) == kLocked)
        return;
    const qint64 key = *page.idDoc;
    if (!confirmInformace(QStringLiteral("Opravdu si přejete ukončit editaci a zamknout protokol?")))
        return;
    const QString refused = LockProtocol(core::ConnStrDb(), key, core::loggedInActor());
    if (!refused.isEmpty()) {
        showProblem(refused);
        return;
    }
    // The lock is already stored at this point; the check only decides how to show it. An emptied
    // idDoc also differs from key, and a moved row must not be coloured at its old number.
    if (page.idDoc != key || selectedRow(page) != row) {
        freshProtocolList(); // reloaded while it asked: shown afresh
        return;
    }
    ProtocolBusy = true;
    for (int c = 1; c <= 5; ++c)
        g->setCellBackColor(row, c, kLocked);
    g->setTextMatrix(row, 5, QStringLiteral("1"));
    g->setCol(5);
    ProtocolBusy = false;
    // Brings the buttons in line with the lock without reading the list again: editing ends and a
    // correction becomes possible.
    page.cmdEditDoc->setEnabled(false);
    page.cmdKorekce->setEnabled(true);
    cmdDel->setEnabled(false);
}

void frmDocPacient::korekceClicked()
{
    Frame4->show();
    Frame4->raise();
    if (txtNewKorekce->isEnabled())
        txtNewKorekce->setFocus();
}

// Blank text is ignored, but other text is passed on untrimmed. The box is emptied only once the
// correction is stored, so a refusal leaves the typed text for another try.
void frmDocPacient::addKorekceClicked()
{
    const QString text = txtNewKorekce->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    DocPage &page = currentPage();
    if (!page.idDoc)
        return;
    // The key is kept: the window may reload its list while it asks.
    const qint64 key = *page.idDoc;
    if (!confirmInformace(QStringLiteral("Opravdu si přejete přídat text korekce? ")))
        return;
    const auto &g = core::globals();
    const QString entry = correctionEntry(QDateTime::currentDateTime(), g.UserPrijmeni, g.UserJmeno, text);
    const QString refused = appendCorrection(core::ConnStrDb(), key, entry, core::loggedInActor());
    if (!refused.isEmpty()) {
        showProblem(refused);
        return;
    }
    txtNewKorekce->clear();
    const bool stillSelected = page.idDoc == key;
    if (stillSelected) {
        // The template is read again because the global TplKorekce still holds the text from
        // before the addition.
        documents::LoadProtocolTemplate(key, core::ConnStrDb());
        ShowProtocolPreview();
    }
    // With the patient and protocol still selected the whole record is saved; otherwise only the
    // PDF of the corrected protocol is built, using the kept key and the caption of the page where
    // the work began.
    if (m_currentKey && stillSelected) {
        saveRecord();
    } else if (page.idForm > 0) {
        pdfBuilder(QString::number(key), page.caption, true);
    }
}

} // namespace tv::protocols
