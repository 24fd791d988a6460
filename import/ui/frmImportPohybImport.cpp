// The import mode of the postings window: period, file, deletion of the
// side's postings of the period, the import and the update that follows.
#include "import/ui/frmImportPohyb.h"

#include "core/Connections.h"
#include "core/Settings.h"
#include "core/commands/ImportColumns.h"
#include "core/Globals.h"
#include "import/ImportEngine.h"
#include "import/ImportRules.h"
#include "import/ImportRights.h"
#include "import/PostingsStore.h"
#include "import/ui/FileCheckRun.h"
#include "import/ui/ImportWindowHelpers.h"
#include "import/ui/frmDefinFields.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace tv::import {

// These three hooks are static, so one setting serves every window of the class. They start out
// empty, and each use in this file tests its hook first, because calling an empty std::function
// throws.
std::function<QString(const QString &)> frmImportPohyb::datePicker;
std::function<void(const QString &, const ErrorEntries &)> frmImportPohyb::errorList;
std::function<int(frmProgressBuildTree &)> frmImportPohyb::runProgressWindow;

// Builds the import controls below one hidden panel and wires them. cmdDel_ and Text1_ must
// already exist: the delete button is connected here, and progress_ takes a plain copy of the
// counter box's pointer.
void frmImportPohyb::buildImportPanel()
{
    importPanel_ = new QWidget(this);
    auto *lay = new QGridLayout(importPanel_);
    lay->setContentsMargins(0, 0, 0, 0);

    auto *period = new QGroupBox(QStringLiteral("Import čerpání v termínu :"), importPanel_);
    auto *pl = new QGridLayout(period);
    datDatumOd_ = new QLineEdit(period);
    datDatumOd_->setObjectName(QStringLiteral("datDatumOd"));
    datDatumDo_ = new QLineEdit(period);
    datDatumDo_->setObjectName(QStringLiteral("datDatumDo"));
    pl->addWidget(new QLabel(QStringLiteral("Datum od"), period), 0, 0);
    pl->addWidget(datDatumOd_, 0, 1);
    // The object names, index in brackets included, are the keys that button() and the name lists
    // in loadImport and below look up. loadImport uses the found button without a test, so a
    // renamed button must be renamed there too.
    auto *cal0 = newButton(period, QStringLiteral("cmdKalendar(0)"), QString());
    auto *cal1 = newButton(period, QStringLiteral("cmdKalendar(1)"), QString());
    for (QPushButton *b : {cal0, cal1}) {
        b->setToolTip(QStringLiteral("Kalendář"));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    }
    pl->addWidget(cal0, 0, 2);
    pl->addWidget(newLabel(period, QStringLiteral("lblDo"), QStringLiteral("do")), 0, 3);
    pl->addWidget(datDatumDo_, 0, 4);
    pl->addWidget(cal1, 0, 5);
    lay->addWidget(period, 0, 0, 1, 3);

    auto *info = new QGroupBox(importPanel_);
    auto *il = new QGridLayout(info);
    il->addWidget(new QLabel(QStringLiteral("Aktualizace čerpání účtů za období  od"), info), 0, 0);
    il->addWidget(newLabel(info, QStringLiteral("lblDatOd")), 0, 1);
    il->addWidget(new QLabel(QStringLiteral("do"), info), 0, 2);
    il->addWidget(newLabel(info, QStringLiteral("lblDatDo")), 0, 3);
    il->addWidget(new QLabel(QStringLiteral("Datum poslední aktualizace :"), info), 1, 0);
    il->addWidget(newLabel(info, QStringLiteral("filDateTime")), 1, 1, 1, 3);
    il->addWidget(new QLabel(QStringLiteral("Importní soubor :"), info), 2, 0);
    il->addWidget(newLabel(info, QStringLiteral("lblOpenFile")), 2, 1, 1, 3);
    lay->addWidget(info, 1, 0, 1, 3);

    progressLabel_ = newLabel(importPanel_, QStringLiteral("lblProgress"), QStringLiteral("Progress :"));
    progressBar_ = new QProgressBar(importPanel_);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressLabel_->hide();
    progressBar_->hide();
    lay->addWidget(progressLabel_, 2, 0);
    lay->addWidget(progressBar_, 2, 1, 1, 2);

    auto *buttons = new QHBoxLayout;
    auto *open = newButton(importPanel_, QStringLiteral("cmdOpenFile"), QStringLiteral("&Otevřít soubor"));
    auto *import = newButton(importPanel_, QStringLiteral("cmdImportAct"), QStringLiteral("&Import"));
    auto *check = newButton(importPanel_, QStringLiteral("cmdError"), QStringLiteral("&Revize souboru"));
    auto *defin = newButton(importPanel_, QStringLiteral("cmdDefinice"), QStringLiteral("&Definice TAB"));
    defin->setToolTip(QStringLiteral("Definování pozice sloupce pro import"));
    for (QPushButton *b : {open, import, check, defin})
        buttons->addWidget(b);
    lay->addLayout(buttons, 3, 0, 1, 3);
    importPanel_->hide();

    connect(open, &QPushButton::clicked, this, &frmImportPohyb::cmdOpenFile_Click);
    connect(import, &QPushButton::clicked, this, &frmImportPohyb::cmdImportAct_Click);
    // The definitions window is modal and lives only for this click. The column layout is read
    // from the settings again for each chosen file, so changes apply from the next file on.
    connect(defin, &QPushButton::clicked, this, [this] {
        DefinFieldsExport definitions(this);
        definitions.load();
        definitions.exec();
    });
    connect(check, &QPushButton::clicked, this, [this] { CheckMovementFile(); });
    // The delete button belongs to the whole window, not to the panel. importMode_ stays false
    // until loadImport, so in the viewer uses this click never reaches the deletion of the
    // postings.
    connect(cmdDel_, &QPushButton::clicked, this, [this] {
        if (importMode_)
            cmdDel_Click();
    });
    connect(cal0, &QPushButton::clicked, this, [this] { cmdKalendar_Click(0); });
    connect(cal1, &QPushButton::clicked, this, [this] { cmdKalendar_Click(1); });

    // Both period boxes go through checkPeriodBox. The close and calendar buttons are exempt, so a
    // user with an unreadable date in a box can still leave the window or pick a proper date.
    validation_ = new ui::FieldValidation(this);
    validation_->setValidator(datDatumOd_, [this] { return checkPeriodBox(datDatumOd_); });
    validation_->setValidator(datDatumDo_, [this] { return checkPeriodBox(datDatumDo_); });
    for (const char *name : {"cmdClose", "cmdKalendar(0)", "cmdKalendar(1)"})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(name)))
            validation_->setCausesValidation(b, false);

    // progress_ writes into widgets that have another use as well: Text1_ is also the first
    // counter and filDateTime also shows the last file preparation. That is why cmdImportAct_Click
    // refreshes both after an import.
    progress_.bar1 = progressBar_;
    progress_.count = Text1_;
    progress_.chunkTime = importLabel(QStringLiteral("filDateTime"));
}

// Searches all descendants, so buttons inside the hidden panel are found too. An unknown name
// gives null.
QPushButton *frmImportPohyb::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

QLabel *frmImportPohyb::importLabel(const QString &name) const
{
    return findChild<QLabel *>(name);
}

// Switches the window to import mode: connection and first page, then rights, then the visible
// controls and the period. On a database error it returns before the panel is shown.
bool frmImportPohyb::loadImport()
{
    ui::HourglassGuard hourglass;
    importMode_ = true;
    try {
        // Closed first, so that a connection left from earlier is replaced by one to the current
        // connectionString.
        conn_.close();
        conn_.open(connectionString.isEmpty() ? core::ConnStrGranty() : connectionString);
        model_->setAllowUpdate(false);
        refreshImportView();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
        return false;
    }
    ShowImportFileDate();

    // A user without the import right still sees the postings and the period; only these seven
    // buttons are disabled.
    const bool rights = userTypeImports(core::globals().UserType);
    for (const char *name : {"cmdOpenFile", "cmdError", "cmdImportAct", "cmdDel", "cmdKalendar(0)",
                             "cmdKalendar(1)", "cmdDefinice"})
        button(QString::fromLatin1(name))->setEnabled(rights);
    // Disabled whatever the rights are. Only cmdOpenFile_Click enables it, after a file and a
    // period have been accepted.
    button(QStringLiteral("cmdImportAct"))->setEnabled(false);

    totalLabel_->hide();
    txtCelkem_->hide();
    info_->hide();
    cmdPrint_->hide(); // the list report belongs to the viewer uses
    importPanel_->show();
    datDatumOd_->setText(core::GetDatumOd());
    datDatumDo_->setText(core::GetDatumDo());
    // Stored dates are rewritten in the form dateToText gives. Text that is no date stays as it is
    // and is refused later, when a file is opened or checked.
    for (QLineEdit *box : {datDatumOd_, datDatumDo_})
        if (auto d = boxDate(box))
            box->setText(db::dateToText(*d));
    setWindowTitle(TypImportu.isEmpty() ? QStringLiteral("Importována data")
                                        : QStringLiteral("Import částek - ") + TypImportu);
    return true;
}

// Loads one page of the postings ordered by the given column, starting at a searched value if
// there is one, and puts it into the grid. It handles its own database errors, so callers get no
// exception from the page query.
void frmImportPohyb::showPage(const QString &column, const QString &from, bool like)
{
    try {
        PostingsPage page = openPostingsPage(conn_, column, from, like);
        // A search without a hit is reported and the page is opened again from the start in the
        // same column order, so the grid is not left empty because of a mistyped value.
        if (!page.found && !from.isEmpty()) {
            ui::MsgBoxPos(QStringLiteral("No search found !"), ui::mb::Exclamation, QStringLiteral("Find"));
            page = openPostingsPage(conn_, column);
        }
        // Assigned only after the page was opened. On an error the method leaves through the
        // catch, so the old rows, their offset and their sort column still belong together.
        rs_ = page.rows;
        pageOffset_ = page.offset;
        sortColumn_ = column;
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
        return;
    }
    model_->setRecordset(rs_);
    std::vector<db::RecordsetModel::Column> cols;
    for (const char *f : {"Datum", "Doklad", "Text", "Castka", "Ucet", "Grant", "NazevUctu", "MD/DAL"})
        cols.push_back({QString::fromUtf8(f), QString::fromUtf8(f), false, {}});
    model_->setColumns(cols);
    grid_->setSourceModel(model_);
    fitPostingColumns();
    // An empty table has no first record to stand on, so the cursor and the grid row are set only
    // when there are rows.
    if (rs_.recordCount() > 0) {
        rs_.moveFirst();
        grid_->setRecordRow(0);
    }
    showCounters();
}

// Reads the count, the covered period and the first page by date anew. It has no try block of its
// own: errors of the count and period queries go to the caller, and its three callers catch them.
void frmImportPohyb::refreshImportView()
{
    // Set before showPage, which ends by showing the counters. cmdDel_Click and cmdOpenFile_Click
    // also decide by this number, so it must be renewed after each change of the table.
    totalRows_ = postingsCount(conn_);
    const PostingsPeriod p = postingsPeriod(conn_);
    importLabel(QStringLiteral("lblDatOd"))->setText(p.first);
    importLabel(QStringLiteral("lblDatDo"))->setText(p.last);
    showPage(QStringLiteral("Datum"));
}

void frmImportPohyb::ShowImportFileDate()
{
    // Without a recorded preparation the label keeps its present text instead of being blanked.
    const QString prepared = lastFilePreparation();
    if (!prepared.isEmpty())
        importLabel(QStringLiteral("filDateTime"))->setText(prepared);
}

// Validates one period box and, if the date is readable, rewrites it in the standard form and
// stores it. Bad input is reported and neither changed nor stored.
bool frmImportPohyb::checkPeriodBox(QLineEdit *box)
{
    const auto d = boxDate(box);
    if (!d) {
        ui::MsgBoxPos(badDateMessage());
        return false;
    }
    box->setText(db::dateToText(*d));
    // The first argument tells which end of the period is stored: true for the "from" box, false
    // for the "to" box.
    storePeriodDate(box == datDatumOd_, box->text());
    return true;
}

// Index 0 serves the "from" box, any other index the "to" box.
void frmImportPohyb::cmdKalendar_Click(int index)
{
    if (!checkImportRights())
        return;
    QLineEdit *box = index == 0 ? datDatumOd_ : datDatumDo_;
    const auto d = boxDate(box);
    // An unreadable or empty box offers today's date, so the picker gets a real date to start
    // from.
    const QString preset = db::dateToText(d ? *d : QDate::currentDate());
    const QString chosen = datePicker ? datePicker(preset) : preset;
    // Cancelling puts the preset in: with "abc" in the box the result is today's date, with a
    // valid date that same date. Without a picker the preset is taken too.
    box->setText(chosen == QLatin1String("00:00:00") ? preset : chosen);
    // Setting the text from code is no leaving of the box, so the check is called directly; it
    // also stores the new date.
    checkPeriodBox(box);
}

// Deletes the whole postings table, not just one side or the chosen period: neither is passed on.
// The buttons' rights were set at load time, so the right is checked again here.
void frmImportPohyb::cmdDel_Click()
{
    if (!checkImportRights() || totalRows_ == 0)
        return;
    const int answer = ui::MsgBox(QStringLiteral("Opravdu si přejete vymazat vše položky?"),
                                  ui::mb::OKCancel | ui::mb::Exclamation, QStringLiteral("Delete all rows"));
    try {
        if (answer == ui::vb::OK) {
            ui::HourglassGuard hourglass;
            // The right read again in the deleting job, which waits for
            // another PC's import of the postings (their guard) to end.
            const QString refusal = deleteAllPostings(
                conn_, [](db::Connection &c) { return recheckImportRight(c, core::loggedInActor()); });
            if (!refusal.isEmpty())
                ui::MsgBoxPos(refusal, ui::mb::Exclamation);
        }
        // Runs after Cancel as well, so the grid and counters then show the table's present state.
        refreshImportView();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
    }
    grid_->view()->setFocus();
}

// Takes the user through period, file, header check and questions, and only then presses the
// import button. Each early return leaves importFormat_ unset, and without it cmdImportAct_Click
// does nothing.
void frmImportPohyb::cmdOpenFile_Click()
{
    if (!checkImportRights())
        return;
    const auto from = boxDate(datDatumOd_);
    const auto to = boxDate(datDatumDo_);
    if (!from || !to) {
        ui::MsgBoxPos(badDateMessage());
        datDatumOd_->setFocus();
        return;
    }
    ImportFileName = chooseImportFile();
    if (const QString problem = chosenImportFileProblem(ImportFileName); !problem.isEmpty()) {
        ui::MsgBoxPos(problem);
        return;
    }
    importLabel(QStringLiteral("lblOpenFile"))->setText(ImportFileName.toLower());
    // The question comes only for a file whose marks match those runImport stored after its last
    // successful import. A failed import stores none.
    if (importedBefore(fileMarks(ImportFileName))
        && ui::MsgBox(QStringLiteral("Soubor  ") + ImportFileName
                          + QStringLiteral("  je už jedno importován. Přejete si pokračovat?"),
                      ui::mb::YesNo | ui::mb::Question)
               != ui::vb::Yes)
        return;
    const core::ImportHeaderCheck header =
        core::CheckImportHeader(ImportFileName, 0, PostingsLayout::fromSettings().columns());
    // A failed check may come without a message; then the method ends silently.
    if (!header.ok) {
        if (!header.message.isEmpty())
            ui::MsgBoxPos(header.message, ui::mb::Exclamation);
        return;
    }
    // Remembered before the remaining questions, so the file stays the last one used even if the
    // user answers No below.
    storeLastImportFile(ImportFileName);
    // Looked at again because the file can disappear while the message boxes are open.
    if (!QFileInfo::exists(ImportFileName)) {
        importLabel(QStringLiteral("lblOpenFile"))->setText(QStringLiteral("Importní soubor neexistuje..."));
        showCounters();
        return;
    }

    // Every question before the import's transaction begins.
    const QString od = datDatumOd_->text();
    const QString doo = datDatumDo_->text();
    // totalRows_ counts both sides and all periods, so this first question is only a rough one.
    // With 500 rows, all of the other side, it still asks about deleting; the exact count below is
    // then 0 and the second question is skipped.
    const QString question = totalRows_ > 0
        ? QStringLiteral("Přejete si vymazat řádky částek - %1 v terminu od %2 do %3?").arg(TypImportu, od, doo)
        : QStringLiteral("Přejete si zahájit import?");
    if (ui::MsgBox(question, ui::mb::YesNo | ui::mb::Information) != ui::vb::Yes)
        return;
    qint64 toDelete = 0;
    try {
        ui::HourglassGuard hourglass;
        // Counts what deleteSidePeriod will be asked to remove: the same side and the same two
        // dates. An error here stops before anything was changed.
        toDelete = countSidePeriod(conn_, TypImportu, *from, *to);
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
        return;
    }
    // Nothing has been deleted yet when this is asked. The deletion happens in runImport, inside
    // the transaction of the import, so Cancel costs no data.
    if (toDelete > 0
        && ui::MsgBox(QStringLiteral("Data v terminu od %1 do %2 jsou vymazána. Pokračovát v importu částek - "
                                     "%3 zvoleného termínů?")
                          .arg(od, doo, TypImportu),
                      ui::mb::OKCancel | ui::mb::Question)
               != ui::vb::OK)
        return;

    // These members hand the accepted answers over to the import. The dates are kept as parsed
    // values for the deletion.
    importFormat_ = header.format;
    importFrom_ = *from;
    importTo_ = *to;
    // click() does nothing on a disabled button, so the button is enabled first. The slot runs
    // inside click(), so the focus goes to the grid only after the import has ended.
    QPushButton *import = button(QStringLiteral("cmdImportAct"));
    import->setEnabled(true);
    import->click();
    grid_->view()->setFocus();
}

// Checks a file against the period without importing it. It works with a local file name and
// leaves ImportFileName and importFormat_ alone, so a check cannot start or redirect an import.
// Returns what runFileCheck reports, and false on each early exit.
bool frmImportPohyb::CheckMovementFile()
{
    if (ui::MsgBox(QStringLiteral("Přejéte sí provest kontrolu vstupneho souboru na přítomnost chybneho nebo "
                                  "neexistujícího účtu?"),
                   ui::mb::OKCancel | ui::mb::Question)
        != ui::vb::OK)
        return false;
    const auto from = boxDate(datDatumOd_);
    const auto to = boxDate(datDatumDo_);
    if (!from || !to) {
        ui::MsgBoxPos(badDateMessage());
        datDatumOd_->setFocus();
        return false;
    }
    const QString name = chooseImportFile();
    if (const QString problem = chosenImportFileProblem(name); !problem.isEmpty()) {
        ui::MsgBoxPos(problem);
        return false;
    }
    importLabel(QStringLiteral("lblOpenFile"))->setText(name.toLower());
    const core::ImportHeaderCheck header =
        core::CheckImportHeader(name, 0, PostingsLayout::fromSettings().columns());
    if (!header.ok) {
        // A file that cannot be read is said as the progress window's check says it.
        if (!header.message.isEmpty())
            ui::MsgBoxPos(header.format ? header.message : checkNotDoneMessage(header.message), ui::mb::Exclamation);
        return false;
    }
    storeLastImportFile(name);
    progressLabel_->show();
    progressBar_->show();
    progress_.reset();
    // While this is set, closing the window only asks the check to stop, and activation events do
    // not query conn_, which the check is using.
    importing_ = true;
    bool shown = false;
    const QString notDone =
        runCheckStep([&] { shown = runFileCheck(this, conn_, name, *from, *to, progress_, header.format); });
    importing_ = false;
    progressLabel_->hide();
    progressBar_->hide();
    if (!notDone.isEmpty())
        ui::MsgBoxPos(notDone, ui::mb::Exclamation);
    return shown;
}

// Starts the import and afterwards brings the window back to rest. The button alone is not enough,
// since the format must have been set by cmdOpenFile_Click.
void frmImportPohyb::cmdImportAct_Click()
{
    // Pressed by "Otevřít soubor" once every question is answered.
    if (!importFormat_)
        return;
    runImport();
    // Cleared after every outcome, so one round of answers serves one import. The buttons are
    // reset here rather than in runImport, because that has early returns.
    importFormat_.reset();
    button(QStringLiteral("cmdImportAct"))->setEnabled(false);
    button(QStringLiteral("cmdOpenFile"))->setEnabled(true);
    try {
        refreshImportView();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
    }
    ShowImportFileDate();
}

// Fills the request, lets the progress window run the job and shows the outcome. The marks at the
// end are written only when the job succeeded.
void frmImportPohyb::runImport()
{
    button(QStringLiteral("cmdOpenFile"))->setEnabled(false);
    progress_.reset();
    ImportRequest request;
    request.fileName = ImportFileName;
    request.format = importFormat_;
    request.type = ImportType::Postings;
    request.dateFrom = datDatumOd_->text();
    request.dateTo = datDatumDo_->text();
    request.side = TypImportu;
    ImportResult result;

    // The side's postings of the period deleted, the file imported, the
    // amounts updated and the tree built: one import job (runImportJob: its
    // guard first, every read after it at READ COMMITTED), begun by the
    // progress window's OK and committed before anything is shown.
    frmProgressBuildTree update(this);
    update.TypPicture = 2;
    update.connectionString = connectionString;
    // The step captures request and result by reference, so it may only run before this method
    // returns; the modal window ensures that. If the step is run again, result is overwritten as a
    // whole.
    update.firstStep = [&](db::Connection &conn, ImportProgress &bars) {
        // Joins the progress window's bars with this window's progress_, the object closeEvent
        // sends its stop request to.
        ImportStepProgress progress(bars, progress_);
        // Deleting comes before importing: the other way round, the freshly imported rows of the
        // same side and period would be deleted too.
        deleteSidePeriod(conn, TypImportu, importFrom_, importTo_);
        request.groupTexts = loadGroupTexts(conn);
        result = ImportTextFile(conn, request, progress);
        // An import that did not finish, or finished with 0 rows, counts as no import. The message
        // below then says the data stayed unchanged, which holds only if the deletion above is not
        // committed.
        return result.status == ImportResult::Status::Done && result.rows > 0;
    };
    // The modal window changes the activation of this one. The flag keeps changeEvent from
    // querying in between.
    importing_ = true;
    if (runProgressWindow)
        runProgressWindow(update);
    else
        update.exec();
    importing_ = false;

    // Without success the method ends here, so no marks are stored and the same file can be chosen
    // again without the "already imported" question.
    if (!showImportOutcome(update, result,
                           QStringLiteral("Soubor neobsahuje žádné položky k importu za zadané období, data "
                                          "zůstala beze změny.")))
        return;
    const QString skipped = skippedLinesMessage(result);
    if (!skipped.isEmpty())
        ui::MsgBoxPos(skipped, ui::mb::Exclamation);
    // Entries with errors do not undo the import; it is already committed and they are only
    // listed. The plain message box gets page(0, 30), while the errorList hook gets the whole
    // collection.
    if (!result.errors.isEmpty()) {
        const QString title = QStringLiteral("Seznam chyb v import souboru :");
        if (errorList)
            errorList(title, result.errors);
        else
            ui::MsgBox(title + u'\n' + result.errors.page(0, 30).join(u'\n'), ui::mb::Exclamation);
    }
    ui::MsgBoxPos(QStringLiteral("Akce byla úspěšně ukončena."), ui::mb::Information);
    storeImportMarks(fileMarks(ImportFileName));
    storeFilePreparation(result.prepared);
}

void frmImportPohyb::changeEvent(QEvent *e)
{
    // Activated again: the counters anew and the rows by date.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && importMode_ && !importing_
        && conn_.isOpen()) {
        try {
            totalRows_ = postingsCount(conn_);
            // Rows sorted by another column, such as "Castka", are replaced by the page by date. A
            // page already by date is not loaded again; only its counters are renewed.
            if (sortColumn_ != QLatin1String("Datum"))
                showPage(QStringLiteral("Datum"));
            showCounters();
        } catch (const db::DbError &) {
            // the counters keep what they show
        }
    }
    QDialog::changeEvent(e);
}

// A running import or check is not cut off: the close is refused and a stop is requested. The
// window stays open, so the user has to close it again once the work has ended.
void frmImportPohyb::closeEvent(QCloseEvent *e)
{
    if (importing_) {
        progress_.requestStop();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace tv::import
