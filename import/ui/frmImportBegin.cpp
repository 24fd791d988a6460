/*
 * Runs one dialog in two modes: importing an account list, or picking an account from it when
 * VyberUcet is set. load() fills the grid through refreshList and then sets buttons and editing
 * rights for the mode. For an import, cmdOpenFile_Click checks a file and remembers its name and
 * format; cmdImportAct_Click reads it inside the progress window, then refreshes the list. Grid,
 * record number, search and picking share the recordset rs_, whose positions count from 1 while
 * grid rows count from 0. While importing_ is set, the close button asks for a stop instead of
 * closing.
 */
#include "import/ui/frmImportBegin.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "import/AccountListImport.h"
#include "import/ChunkFiles.h"
#include "import/ImportRights.h"
#include "import/ImportRules.h"
#include "import/PostingsStore.h"
#include "import/ui/ImportWindowHelpers.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace tv::import {

std::function<void(frmProgressBuildTree &)> frmImportBegin::runProgressWindow;

namespace {

// Both arrays go together index by index and give the grid's column order. The amount must stay
// last, at kAmountColumn: the columns before it are the ones a header click sorts by.
const char *const kFields[] = {"Ucet", "Nazev", "Grant", "Castka"};
const char *const kCaptions[] = {"          Účet", "                          Název účtů", "GRANT",
                                 "     Částka  MD/Dal,   Kč"};
constexpr int kAmountColumn = 3;

bool mayImport()
{
    return userTypeImports(core::globals().UserType);
}

} // namespace

frmImportBegin::frmImportBegin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportBegin"));
    setWindowTitle(QStringLiteral("Importována data"));
    auto *lay = new QGridLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Importní soubor :"), this), 0, 0);
    lay->addWidget(newLabel(this, QStringLiteral("Label2")), 0, 1, 1, 4);
    lay->addWidget(new QLabel(QStringLiteral("Aktualizace čerpání účtů za období  od"), this), 1, 0);
    lay->addWidget(newLabel(this, QStringLiteral("lblDatOd")), 1, 1);
    lay->addWidget(new QLabel(QStringLiteral("do"), this), 1, 2);
    lay->addWidget(newLabel(this, QStringLiteral("lblDatDo")), 1, 3);
    lay->addWidget(new QLabel(QStringLiteral("Datum poslední aktualizace :"), this), 2, 0);
    lay->addWidget(newLabel(this, QStringLiteral("fileDateTime")), 2, 1, 1, 4);
    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("DataGrid"));
    grid_ = new ui::DataGrid(view);
    model_ = new db::RecordsetModel(this);
    lay->addWidget(view, 3, 0, 1, 5);
    lay->addWidget(new QLabel(QStringLiteral("Záznam číslo:"), this), 4, 0);
    Text1_ = new QLineEdit(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setReadOnly(true);
    lay->addWidget(Text1_, 4, 1);
    progressLabel_ = newLabel(this, QStringLiteral("Label3"), QStringLiteral("Progress :"));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressLabel_->hide();
    progressBar_->hide();
    lay->addWidget(progressLabel_, 4, 2);
    lay->addWidget(progressBar_, 4, 3, 1, 2);
    auto *open = newButton(this, QStringLiteral("cmdOpenFile"), QStringLiteral("&Otevřít soubor"));
    auto *import = newButton(this, QStringLiteral("cmdImportAct"), QStringLiteral("&Import"));
    auto *find = newButton(this, QStringLiteral("cmdFind"), QStringLiteral("F7-&Najit"));
    auto *pick = newButton(this, QStringLiteral("cmdVyber"), QStringLiteral("&Výběr"));
    auto *close = newButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Konec"));
    import->setEnabled(false);
    pick->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {open, import, find, pick, close})
        buttons->addWidget(b);
    lay->addLayout(buttons, 5, 0, 1, 5);
    lay->setRowStretch(3, 1);
    // During an import these widgets do double duty: the record number box takes the count and the
    // fileDateTime label the chunk time. The label is looked up by name, so it has to exist by
    // now.
    progress_.bar1 = progressBar_;
    progress_.count = Text1_;
    progress_.chunkTime = label(QStringLiteral("fileDateTime"));

    connect(open, &QPushButton::clicked, this, &frmImportBegin::cmdOpenFile_Click);
    connect(import, &QPushButton::clicked, this, &frmImportBegin::cmdImportAct_Click);
    connect(find, &QPushButton::clicked, this, &frmImportBegin::FindImportGrant);
    connect(pick, &QPushButton::clicked, this, &frmImportBegin::PickAccount);
    connect(close, &QPushButton::clicked, this, [this] {
        if (importing_)
            progress_.requestStop();
        else
            reject();
    });
    connect(grid_, &ui::DataGrid::RowColChange, this, [this](int, int) {
        // Row 0 of the grid is position 1 of the recordset, and a row outside the recordset moves
        // nothing. Moving the position also writes an edited row, which is why it can throw.
        const int row = grid_->recordRow();
        try {
            if (rs_.isOpen() && row >= 0 && row < rs_.recordCount())
                rs_.setAbsolutePosition(row + 1);
        } catch (const db::DbError &e) {
            // The row left was not written (refused): it shows what is stored.
            rs_.cancelUpdate();
            ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
        }
        showRecordNumber();
    });
    connect(grid_, &ui::DataGrid::HeadClick, this, [this](int col) {
        if (col < 0 || col >= kAmountColumn || !rs_.isOpen())
            return;
        rs_.setSort(QString::fromLatin1(kFields[col]));
        showRecordNumber();
    });
    connect(grid_, &ui::DataGrid::DblClick, this, [this] {
        if (VyberUcet)
            PickAccount();
    });
    connect(grid_, &ui::DataGrid::KeyDown, this, [this](int &key, int) {
        // key is a reference, and setting it to 0 marks the key as handled. Enter is handled only
        // in the picker; Escape and F10 are handled during an import too, but close nothing then.
        switch (key) {
        case 118: // F7
            key = 0;
            FindImportGrant();
            break;
        case 121: // F10
        case 27:  // Escape
            key = 0;
            if (!importing_)
                reject();
            break;
        case 13:
            if (VyberUcet) {
                key = 0;
                PickAccount();
            }
            break;
        default:
            break;
        }
    });
    resize(760, 560);
    tv::ui::plainTextLabels(this);
}

frmImportBegin::~frmImportBegin() = default;

// Finds a child by the object name given in the constructor. A name that matches nothing gives
// null, so the names used here and there have to change together.
QPushButton *frmImportBegin::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QLabel *frmImportBegin::label(const QString &name) const
{
    return findChild<QLabel *>(name);
}

// Everything that depends on VyberUcet and connectionString is decided here, so both must be set
// before the call. The period is read over a short-lived connection of its own, while the list
// uses list_. If the database fails, the function returns before the mode is set up.
bool frmImportBegin::load()
{
    try {
        list_.setConnectionString(connectionString.isEmpty() ? core::ConnStrGranty() : connectionString);
        list_.setRecordSource(QStringLiteral("memImport"));
        db::Connection conn;
        conn.open(list_.connectionString());
        const PostingsPeriod period = postingsPeriod(conn);
        if (!period.first.isEmpty()) {
            label(QStringLiteral("lblDatOd"))->setText(period.first);
            label(QStringLiteral("lblDatDo"))->setText(period.last);
        }
        refreshList();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
        return false;
    }
    CrateFileTmp();
    // The shared list: edited in place only by the users who import it, and
    // never from the picker.
    const bool editable = !VyberUcet && mayImport();
    model_->setAllowUpdate(editable);
    grid_->setAllowUpdate(editable);
    grid_->setLocked(kAmountColumn, !editable);
    if (VyberUcet) {
        button(QStringLiteral("cmdVyber"))->setEnabled(true);
        button(QStringLiteral("cmdOpenFile"))->setEnabled(false);
    }
    if (!mayImport()) {
        button(QStringLiteral("cmdOpenFile"))->setEnabled(false);
        button(QStringLiteral("cmdImportAct"))->setEnabled(false);
    }
    return true;
}

// Reads the list again and binds it to the grid, on loading and after an import. The write check
// goes onto the new recordset before the model gets it, so it is in place before a row can be
// edited. An empty list is neither sorted nor positioned.
void frmImportBegin::refreshList()
{
    list_.refresh();
    rs_ = list_.recordset();
    // A typed row is written only while the user's row still allows it.
    rs_.setWriteCheck(VyberUcet ? core::WriteCheck() : importWriteCheck());
    if (rs_.recordCount() > 0) {
        rs_.setSort(QStringLiteral("Grant"));
        rs_.moveFirst();
    }
    model_->setRecordset(rs_);
    std::vector<db::RecordsetModel::Column> cols;
    for (int i = 0; i < 4; ++i)
        cols.push_back({QString::fromLatin1(kFields[i]), QString::fromUtf8(kCaptions[i]), true, {}});
    model_->setColumns(cols);
    grid_->setSourceModel(model_);
    showRecordNumber();
}

void frmImportBegin::showRecordNumber()
{
    if (!rs_.isOpen() || !rs_.hasCurrentRow()) {
        Text1_->setText(QStringLiteral("0"));
        return;
    }
    const int pos = rs_.absolutePosition();
    Text1_->setText(QString::number(VyberUcet && pos <= 0 ? 1 : pos));
}

void frmImportBegin::CrateFileTmp()
{
    const QString prepared = lastFilePreparation();
    if (!prepared.isEmpty())
        label(QStringLiteral("fileDateTime"))->setText(prepared);
}

void frmImportBegin::cmdOpenFile_Click()
{
    if (VyberUcet || !checkImportRights())
        return;
    QString start = importStartDir();
    if (start.isEmpty())
        start = core::GetLastDir();
    const auto picked =
        ui::service().openFileDialog({QString(), QStringLiteral("*.txt|*.txt"), start, QString()});
    const QString name = picked.value_or(QString());
    storeLastDir(name);
    if (name.trimmed().isEmpty() || name == QLatin1String("*.doc;*.txt"))
        return;
    QLabel *fileLabel = label(QStringLiteral("Label2"));
    if (!QFileInfo::exists(name)) {
        fileLabel->setText(QStringLiteral("Import file not exist..."));
        return;
    }
    if (const QString problem = chosenImportFileProblem(name); !problem.isEmpty()) {
        ui::MsgBoxPos(problem, ui::mb::Exclamation);
        return;
    }
    // Choosing only prepares the import: the lists stay until it runs. The
    // file's format is decided now, for the whole import.
    const core::ImportFileScan scan = core::scanImportFile(name, kAccountListColumns);
    if (!scan.format) {
        ui::MsgBoxPos(scan.message, ui::mb::Exclamation);
        return;
    }
    // Name and format are stored together and only after the checks above have passed, so a
    // refused file leaves the earlier choice as it was. The buttons then swap: the import becomes
    // possible, and opening another file has to wait until the import has been started.
    importFormat_ = *scan.format;
    storeLastImportFile(name);
    ImportFileName = name;
    fileLabel->setText(name.toLower());
    button(QStringLiteral("cmdImportAct"))->setEnabled(true);
    button(QStringLiteral("cmdOpenFile"))->setEnabled(false);
}

void frmImportBegin::cmdImportAct_Click()
{
    if (VyberUcet || ImportFileName.isEmpty() || !checkImportRights())
        return;
    button(QStringLiteral("cmdImportAct"))->setEnabled(false);
    button(QStringLiteral("cmdOpenFile"))->setEnabled(true);
    progress_.reset();

    // The list read and the tree built from it: one import job, begun by
    // the progress window's OK and committed before anything is shown.
    ImportResult result;
    frmProgressBuildTree build(this);
    build.TypPicture = 1;
    build.connectionString = list_.connectionString();
    // The lambda captures locals by reference, which holds because the window runs and ends inside
    // this function. It returns true only for a finished read with rows; a finished read of 0 rows
    // gives false, the case the text passed to showImportOutcome below describes.
    build.firstStep = [&](db::Connection &conn, ImportProgress &progress) {
        ImportStepProgress counts(progress, progress_);
        result = importAccountList(conn, ImportFileName, counts, {}, importFormat_);
        return result.status == ImportResult::Status::Done && result.rows > 0;
    };
    // The close button and the grid's keys read this flag, so it has to be cleared as soon as the
    // window returns; otherwise they would no longer close the dialog.
    importing_ = true;
    if (runProgressWindow)
        runProgressWindow(build);
    else
        build.exec();
    importing_ = false;

    // Unless the outcome allows going on, the function ends here, and neither the stored
    // preparation time nor the grid is renewed.
    if (!showImportOutcome(build, result,
                           QStringLiteral("Soubor neobsahuje žádné položky k importu, data zůstala beze změny.")))
        return;
    storeFilePreparation(result.prepared);
    // The import is already committed here, so a failed refresh is reported and the completion
    // messages still follow.
    try {
        refreshList();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
    }
    const QString skipped = skippedLinesMessage(result);
    if (!skipped.isEmpty())
        ui::MsgBoxPos(skipped, ui::mb::Exclamation);
    ui::MsgBoxPos(QStringLiteral("Import file complete "), ui::mb::Information, QStringLiteral("Info"));
    grid_->view()->setFocus();
}

void frmImportBegin::FindImportGrant()
{
    if (!rs_.isOpen() || rs_.recordCount() == 0)
        return;
    const QString answer = ui::InputBox(QStringLiteral("Zadejte číslo GRANTu "), QStringLiteral("Najít"));
    if (!answer.isEmpty()) {
        // Grant numbers beginning with the answer, taken literally, from the
        // current row on.
        int start = rs_.hasCurrentRow() ? rs_.absolutePosition() : 1;
        if (start < 1)
            start = 1;
        const int field = rs_.fieldIndex(QStringLiteral("Grant"));
        int found = -1;
        // The search goes forward without wrapping and includes the current row: at position 5 of
        // 20 it checks positions 5 to 20, which are rows 4 to 19 for valueAt, since that counts
        // from 0.
        for (int pos = start; pos <= rs_.recordCount(); ++pos) {
            if (rs_.valueAt(pos - 1, field).toString().startsWith(answer, Qt::CaseInsensitive)) {
                found = pos;
                break;
            }
        }
        // No match leads to the first row, which exists because an empty list returned at the top.
        if (found < 0) {
            ui::MsgBoxPos(QStringLiteral("Nebyl nájdený žádný záznam..."), ui::mb::Exclamation,
                          QStringLiteral("Find"));
            found = 1;
        }
        // Recordset and grid are moved separately: a match at position 8 selects grid row 7.
        rs_.setAbsolutePosition(found);
        grid_->setRecordRow(found - 1);
        grid_->selectCellText();
        showRecordNumber();
    }
    grid_->view()->setFocus();
}

void frmImportBegin::PickAccount()
{
    if (!rs_.isOpen() || !rs_.hasCurrentRow())
        return;
    // The account has to be stored before accept() ends the dialog, since the caller takes it from
    // VyberUcetInsert afterwards. Without a current row the dialog stays open.
    VyberUcetInsert = rs_.text(QStringLiteral("Ucet")).trimmed();
    accept();
}

} // namespace tv::import
