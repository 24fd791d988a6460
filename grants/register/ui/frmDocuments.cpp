// "Dokumenty k GRANTu": the documents attached to one grant.
#include "grants/register/ui/frmDocuments.h"

#include "platform/Paths.h"

#include "core/Connections.h"
#include "core/commands/ui/FileDialogs.h"
#include "core/commands/ui/ViewHtml.h"
#include "core/Globals.h"
#include "core/commands/UserRights.h"
#include "grants/register/DocumentRules.h"
#include "grants/register/RegisterMode.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "grants/register/ui/WindowCommands.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv::grants {

namespace {

// Shows one grant's documents in a grid and lets the user add, retitle, fill, view and delete
// them. The grid holds the window's data: the selected row gives the record id, and rowColChange
// copies that row into the boxes. Each command runs on its own connection; a change then either
// refills the grid or patches the selected row. While gridLoading_ is set, rowColChange does
// nothing, so code that moves the selection then fills the boxes itself. load() reads GrantActiv
// and OnlyView, which must be set before it runs.
enum DocColumn { DNumber, DGrant, DTitle, DSaved, DFile, DType, DKey, DSize, DocColumnCount };

struct DocColumnSpec {
    const char *caption;
    int width;
    Qt::Alignment align;
};

// Indexed by DocColumn, so an entry must move together with its enumerator. The last two columns
// have width 0: they carry the record id and the file size for selectedId and ShowDocumentFields.
const DocColumnSpec kDocColumns[DocColumnCount] = {
    {"", 300, Qt::AlignRight | Qt::AlignVCenter},
    {"  GRANT", 850, Qt::AlignCenter},
    {"          Název dokumentu", 2500, Qt::AlignLeft | Qt::AlignVCenter},
    {"  Uloženo", 1000, Qt::AlignCenter},
    {"                Soubor", 2800, Qt::AlignLeft | Qt::AlignVCenter},
    {" Typ", 500, Qt::AlignCenter},
    {"", 0, Qt::AlignLeft},
    {"", 0, Qt::AlignLeft},
};

QIcon typePicture(int picture)
{
    // The four pictures of the type column: PDF, DOC, XLS, other.
    const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView,
                                              QStyle::SP_FileDialogListView, QStyle::SP_FileLinkIcon};
    // The picture number counts from 1 and is clamped before indexing: 4 gives index 3, while 0
    // becomes 1 and 9 becomes 4.
    return QApplication::style()->standardIcon(pixmaps[std::clamp(picture, 1, 4) - 1]);
}

// Used both when a save stores nothing and when removeDocumentFile returns false.
const QString kNotStored = QStringLiteral("Soubor do DB naimportován nebyl...");

} // namespace

frmDocuments::frmDocuments(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDocuments"));
    setWindowTitle(QStringLiteral("Dokumenty k GRANTu"));
    buildControls();
    tv::ui::plainTextLabels(this);
}

void frmDocuments::buildControls()
{
    auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        if (readOnly) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, QColor(224, 224, 224));
            e->setPalette(p);
        }
        return e;
    };
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Enter in the title box would press one of the dialog's buttons, since push
        // buttons in a QDialog are auto-default.
        b->setAutoDefault(false);
        return b;
    };

    auto *banner = new QLabel(QStringLiteral("Dokumenty k GRANTu"), this);
    QFont f = banner->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    banner->setFont(f);
    auto *table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("MSFlexGrid2"));
    grid_ = new tv::ui::FlexGrid(table);

    Text4 = edit("Text4", true);
    Text3 = edit("Text3", true);
    Text1 = edit("Text1", false);
    // The one box built writable; its limit comes from column param1 of table documents, so the
    // title is held to what that column takes.
    tv::ui::limitText(Text1, tv::db::Schema::Grants, u"documents", u"param1", QStringLiteral("Dokument"));
    Text8 = edit("Text8", true);
    Text2 = edit("Text2", true);
    Text5 = edit("Text5", true);
    cmdDelFile = button("cmdDelFile", "Smazat soubor");
    cmdView = button("cmdView", "Zobrazit soubor");
    cmdDelete = button("cmdDelete", "Smazat záznam");
    cmdNewRow = button("cmdNewRow", "Přidat záznam");
    cmdSave = button("cmdSave", "Uložit");
    cmdOk = button("cmdOk", "Zavřít");
    Command1 = button("Command1(6)", "...");
    lblVlozit = new QLabel(QStringLiteral("Vložit:"), this);

    auto *info = new QGroupBox(QStringLiteral("Informace k dokumentu"), this);
    auto *il = new QGridLayout(info);
    il->addWidget(new QLabel(QStringLiteral("GRANT:"), info), 0, 0);
    // The boxes were created as children of the dialog; adding them to this layout makes the group
    // box their parent.
    il->addWidget(Text4, 0, 1);
    il->addWidget(new QLabel(QStringLiteral("Uloženo dne:"), info), 0, 2);
    il->addWidget(Text3, 0, 3);
    il->addWidget(new QLabel(QStringLiteral("Dokument:"), info), 1, 0);
    il->addWidget(Text1, 1, 1, 1, 3);
    auto *import = new QGroupBox(QStringLiteral("Import souboru"), info);
    auto *fl = new QGridLayout(import);
    fl->addWidget(lblVlozit, 0, 0);
    fl->addWidget(Text8, 0, 1);
    fl->addWidget(Command1, 0, 2);
    fl->addWidget(new QLabel(QStringLiteral("Název:"), import), 1, 0);
    fl->addWidget(Text2, 1, 1);
    fl->addWidget(new QLabel(QStringLiteral("Velikost souboru:"), import), 2, 0);
    fl->addWidget(Text5, 2, 1);
    fl->addWidget(new QLabel(QStringLiteral("Kb"), import), 2, 2);
    fl->addWidget(cmdDelFile, 3, 0);
    fl->addWidget(cmdView, 3, 1);
    il->addWidget(import, 2, 0, 1, 4);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdDelete, cmdNewRow, cmdSave})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    StatusBar1 = new QStatusBar(this);

    auto *main = new QVBoxLayout(this);
    main->addWidget(banner);
    main->addWidget(table, 1);
    main->addWidget(info);
    main->addLayout(buttons);
    main->addWidget(StatusBar1);
    resize(720, 560);

    connect(grid_, &tv::ui::FlexGrid::RowColChange, this, &frmDocuments::rowColChange);
    connect(cmdNewRow, &QPushButton::clicked, this, &frmDocuments::cmdNewRow_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDocuments::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDocuments::cmdSave_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmDocuments::cmdView_Click);
    connect(cmdDelFile, &QPushButton::clicked, this, &frmDocuments::cmdDelFile_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDocuments::Command1_Click);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The work has finished when this returns, so callers may let it fill local variables by
// reference. After false those variables must not be relied on.
bool frmDocuments::withConnection(const std::function<void(tv::db::Connection &)> &work)
{
    return runOnConnection(connectionString, work);
}

// OnlyView outweighs the user type: type 5 may change documents in an ordinary window but is
// refused here when OnlyView is set. The type is read at each call, not remembered from load.
bool frmDocuments::mayChange()
{
    // Checked where the action runs, whatever the buttons show.
    return allowedOrRefused(!OnlyView && userTypeEditsGrants(tv::core::globals().UserType));
}

bool frmDocuments::load()
{
    if (!grantsConnectionOrMessage(connectionString))
        return false;
    StatusBar1->showMessage(QStringLiteral("GRANT - ") + GrantActiv);
    gridLoading_ = true;
    SetupDocumentGrid();
    FillDocumentGrid();
    const bool rows = grid_->rows() > 1;
    if (rows) {
        // Row 0 is the header, so the first record is row 1. This replaces the selection of the
        // last row that the fill leaves behind.
        grid_->setRow(1);
        grid_->setCol(0);
        grid_->setTopRow(1);
        ShowDocumentFields(false);
    } else {
        cmdDelFile->setEnabled(false);
        cmdView->setEnabled(false);
    }
    // A file can be picked only for a record that has none; with an empty grid there is no record
    // to put it in.
    Command1->setEnabled(rows && Text2->text().isEmpty());
    cmdDelete->setEnabled(rows);
    cmdSave->setEnabled(rows);
    gridLoading_ = false;
    // Comes after the enabling above, which does not look at OnlyView and would switch Command1 on
    // again. cmdView stays visible, because viewing changes nothing.
    if (OnlyView) {
        for (QPushButton *b : {cmdDelFile, cmdDelete, cmdNewRow, cmdSave})
            b->setVisible(false);
        Command1->setEnabled(false);
        Text1->setReadOnly(true);
        QPalette p = lblVlozit->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        lblVlozit->setPalette(p);
    }
    FocusDocumentRow();
    return true;
}

void frmDocuments::SetupDocumentGrid()
{
    grid_->setCols(DocColumnCount);
    grid_->setRows(1);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    for (int c = 0; c < DocColumnCount; ++c) {
        grid_->setTextMatrix(0, c, QString::fromUtf8(kDocColumns[c].caption));
        grid_->setColWidth(c, kDocColumns[c].width);
    }
}

void frmDocuments::ResetDocumentGrid()
{
    grid_->setFixedCols(0);
    // Cutting the grid to one row drops the records but keeps the header captions, so a refill
    // needs no new SetupDocumentGrid.
    grid_->setRows(1);
}

void frmDocuments::FillDocumentGrid()
{
    gridLoading_ = true;
    ResetDocumentGrid();
    QList<DocumentRow> rows;
    // If the read fails, the message has been shown and `rows` stays empty, leaving only the
    // header.
    withConnection([&](tv::db::Connection &c) { rows = readDocuments(c, GrantActiv); });
    {
        tv::ui::FlexGridFillGuard guard(*grid_);
        // One row more than the records, for the header: three documents give four rows, and
        // rows[0] goes to grid row 1.
        grid_->setRows(int(rows.size()) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            const int n = i + 1;
            const DocumentRow &d = rows[i];
            // Must follow the order of DocColumn. The type cell stays without text because it gets
            // a picture below, and the id is kept as text for selectedId to parse.
            const QString cells[DocColumnCount] = {QStringLiteral("%1.").arg(n), d.grant, d.title, d.saved,
                                                   d.fileName, QString(), QString::number(d.id), d.size};
            for (int c = 0; c < DocColumnCount; ++c) {
                grid_->setTextMatrix(n, c, cells[c]);
                grid_->setCellAlignment(n, c, kDocColumns[c].align);
                grid_->setCellBackColor(n, c, Qt::white);
            }
            grid_->setCellPicture(n, DType, typePicture(d.picture));
        }
        if (!rows.isEmpty())
            grid_->setRow(int(rows.size()));
    }
    gridLoading_ = false;
}

// Gives 0 when the header or no row is selected, or when the key cell holds no number; the
// commands take 0 as "no record" and stop.
qint64 frmDocuments::selectedId() const
{
    const int r = grid_->row();
    if (r < 1 || r >= grid_->rows())
        return 0;
    return grid_->textMatrix(r, DKey).trimmed().toLongLong();
}

void frmDocuments::rowColChange()
{
    // The flag also guards against re-entry, should filling the boxes raise the signal again.
    if (!gridLoading_) {
        gridLoading_ = true;
        ShowDocumentFields(false);
        gridLoading_ = false;
    }
}

void frmDocuments::ShowDocumentFields(bool clear)
{
    // A path picked but not yet saved belongs to the row it was picked for. Dropping it on each
    // row change keeps it from being saved into another record.
    Text8->clear();
    const int r = grid_->row();
    if (clear || r < 1 || r >= grid_->rows()) {
        for (QLineEdit *e : {Text1, Text2, Text3, Text4})
            e->clear();
        Text5->setText(QStringLiteral("0"));
    } else {
        Text4->setText(grid_->textMatrix(r, DGrant));
        Text1->setText(grid_->textMatrix(r, DTitle));
        Text3->setText(grid_->textMatrix(r, DSaved));
        Text2->setText(grid_->textMatrix(r, DFile));
        Text5->setText(grid_->textMatrix(r, DSize));
    }
    // Has to follow the filling of Text2, from which the buttons are derived.
    fileButtons();
}

void frmDocuments::fileButtons()
{
    const bool hasFile = !Text2->text().isEmpty();
    cmdView->setEnabled(hasFile);
    cmdDelFile->setEnabled(hasFile);
    // A stored file is not overwritten directly: it must be deleted first, which empties Text2 and
    // frees this button.
    Command1->setEnabled(!hasFile && !OnlyView);
}

void frmDocuments::FocusDocumentRow()
{
    // Extends the selection from the current column to DKey, which is why the callers set column 0
    // beforehand when they want the row marked from its start.
    grid_->setColSel(DKey);
    grid_->table()->setFocus();
}

// Leaves the selection as it is when no row has this id.
void frmDocuments::selectRecord(qint64 id)
{
    for (int r = 1; r < grid_->rows(); ++r) {
        if (grid_->textMatrix(r, DKey).toLongLong() == id) {
            grid_->setRow(r);
            return;
        }
    }
}

void frmDocuments::cmdNewRow_Click()
{
    if (!mayChange())
        return;
    qint64 id = 0;
    if (!withConnection([&](tv::db::Connection &c) {
            id = addDocument(c, tv::core::loggedInActor(), GrantActiv, QDateTime::currentDateTime());
        }))
        return;
    // Refilled rather than appended to, so that row numbers and order come from the database
    // again; the fill selects the last row, which need not be the new one.
    FillDocumentGrid();
    // The new record is the selected one, so that "Uložit" writes into it.
    gridLoading_ = true;
    grid_->setCol(0);
    selectRecord(id);
    gridLoading_ = false;
    // Called directly because rowColChange was muted while the new row was being selected.
    ShowDocumentFields(false);
    cmdDelete->setEnabled(true);
    cmdSave->setEnabled(true);
    FocusDocumentRow();
}

void frmDocuments::cmdDelete_Click()
{
    const qint64 id = selectedId();
    if (id == 0 || !mayChange())
        return;
    if (tv::ui::MsgBox(QStringLiteral("Chcete opravdu smazat záznam a soubor?"),
                       tv::ui::mb::OKCancel | tv::ui::mb::Exclamation, QStringLiteral("Delete row"))
        != tv::ui::vb::OK)
        return;
    // Remembered before the refill, which moves the selection.
    const int r = grid_->row();
    if (!withConnection([&](tv::db::Connection &c) { deleteDocument(c, tv::core::loggedInActor(), id); }))
        return;
    FillDocumentGrid();
    // Set after the fill, since FillDocumentGrid ends by clearing the flag.
    gridLoading_ = true;
    grid_->setCol(0);
    // Selects the row above the deleted one: deleting row 3 of 4 selects row 2. For row 1 there is
    // none above, so the fill's choice, the last row, stays.
    if (r - 1 > 0 && r - 1 < grid_->rows())
        grid_->setRow(r - 1);
    gridLoading_ = false;
    if (grid_->rows() > 1) {
        ShowDocumentFields(false);
    } else {
        ShowDocumentFields(true);
        // Must come after ShowDocumentFields, whose fileButtons call enables Command1 when the
        // file name is empty, as it is here.
        for (QPushButton *b : {cmdView, cmdDelFile, cmdDelete, cmdSave, Command1})
            b->setEnabled(false);
    }
    FocusDocumentRow();
}

void frmDocuments::cmdSave_Click()
{
    const qint64 id = selectedId();
    if (Text4->text().isEmpty() || id == 0 || !mayChange())
        return;
    StoreResult result;
    // Empty when no file was picked. The copy is still needed for the type picture once the save
    // has returned.
    const QString chosen = Text8->text();
    if (!withConnection([&](tv::db::Connection &c) {
            result = saveDocument(c, tv::core::loggedInActor(), id, GrantActiv, Text1->text(), chosen,
                                  QDateTime::currentDateTime());
        }))
        return;
    const int r = grid_->row();
    QString message = kNotStored;
    // Three outcomes: NotStored leaves row and boxes untouched, TitleSaved updates title and date,
    // and Stored updates the file cells as well. The row is patched in place, so the selection
    // does not move.
    if (result.outcome != StoreOutcome::NotStored) {
        grid_->setTextMatrix(r, DTitle, Text1->text());
        grid_->setTextMatrix(r, DSaved, result.stamp);
        Text3->setText(result.stamp);
    }
    if (result.outcome == StoreOutcome::Stored) {
        grid_->setTextMatrix(r, DFile, result.fileName);
        grid_->setCellPicture(r, DType, typePicture(documentTypePicture(chosen)));
        grid_->setTextMatrix(r, DSize, result.size);
        Text2->setText(result.fileName);
        Text5->setText(result.size);
        // The picked path has been used up; left here, the next save would pass the same file
        // again.
        Text8->clear();
        cmdDelFile->setEnabled(true);
        cmdView->setEnabled(true);
        Command1->setEnabled(false);
        message = QStringLiteral("Soubor byl úspěšně naimportován do MySQL DB.");
    } else if (result.outcome == StoreOutcome::TitleSaved) {
        message = QStringLiteral("Data byli úspěšně uložena do MySQL DB.");
    } else if (!result.detail.isEmpty()) {
        // The reason, when there is one, goes on a second line under the general message.
        message += u'\n' + result.detail;
    }
    grid_->setCol(0);
    tv::ui::MsgBox(message, tv::ui::mb::Information);
    FocusDocumentRow();
}

void frmDocuments::cmdView_Click()
{
    // There is no mayChange here: viewing is open to read-only users too.
    const qint64 id = selectedId();
    if (id == 0)
        return;
    OpenResult opened;
    if (!withConnection([&](tv::db::Connection &c) { opened = unpackDocument(c, id); }))
        return;
    if (!opened.error.isEmpty()) {
        tv::ui::MsgBox(opened.error, tv::ui::mb::Critical);
        return;
    }
    if (!opened.found)
        return;
    // Noted before the file is opened, so the destructor removes the folder even when opening
    // fails.
    unpackedFolders_.append(opened.folder);
    if (openWithFor(opened.path) == OpenWith::BrowserWindow)
        tv::core::commands::ui::ViewStoredDocument(opened.path);
    else if (!tv::ui::service().openWithDefaultProgram(opened.path))
        tv::ui::MsgBox(QStringLiteral("Soubor %1 nelze otevřít.").arg(QFileInfo(opened.path).fileName()),
                       tv::ui::mb::Critical);
}

// The unpacked copies are kept until the window is destroyed, not deleted after each view, because
// the program showing a file may still need it.
frmDocuments::~frmDocuments()
{
    for (const QString &folder : std::as_const(unpackedFolders_))
        tv::paths::removeFolder(folder);
}

void frmDocuments::cmdDelFile_Click()
{
    const qint64 id = selectedId();
    if (id == 0 || !mayChange())
        return;
    if (tv::ui::MsgBox(QStringLiteral("Opravdu si přejete smazat soubor: ") + Text2->text() + u'?',
                       tv::ui::mb::OKCancel | tv::ui::mb::Question, QStringLiteral("Informace"))
        != tv::ui::vb::OK)
        return;
    bool removed = false;
    if (!withConnection(
            [&](tv::db::Connection &c) { removed = removeDocumentFile(c, tv::core::loggedInActor(), id); }))
        return;
    // Nothing was removed, so row and boxes keep showing what they did.
    if (!removed) {
        tv::ui::MsgBox(kNotStored, tv::ui::mb::Information);
        return;
    }
    const int r = grid_->row();
    cmdDelFile->setEnabled(false);
    cmdView->setEnabled(false);
    grid_->setTextMatrix(r, DFile, QString());
    // Picture 4 is the "other" type, used here for a record without a file.
    grid_->setCellPicture(r, DType, typePicture(4));
    grid_->setTextMatrix(r, DSize, QStringLiteral("0"));
    Text2->clear();
    Text5->setText(QStringLiteral("0"));
    // Runs after Text2 is cleared, so that Command1 is enabled and a new file can be picked at
    // once.
    fileButtons();
}

void frmDocuments::Command1_Click()
{
    // Only a path is picked here and nothing is written, so the full rights check is left to
    // cmdSave_Click.
    if (OnlyView)
        return;
    QString path = tv::core::commands::ui::OpenDocumentDialog(6);
    // A cancelled dialog, or a path that is not an existing file, leaves an earlier choice in
    // place.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        Text8->setText(QDir::toNativeSeparators(path));
    grid_->setCol(0);
    FocusDocumentRow();
}

} // namespace tv::grants
