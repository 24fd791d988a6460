/*
 * Loads a budget file into the grants database from a small window, as one guarded job.
 * cmdOpenFile_Click checks the file, asks the questions, keeps the name and format in members and
 * presses the import button; cmdImportAct_Click takes them over, runs the job and shows messages
 * only after it has ended. load() comes first, since it repairs the plans and fills the account
 * filter that the import reads from its box. The importing_ flag blocks a second start and turns
 * the close button into a stop request. After a success the file's marks are stored, so that
 * choosing it again brings a question.
 */
#include "import/ui/frmImportRozpocet.h"

#include "core/Connections.h"
#include "core/PlanRepair.h"
#include "core/Settings.h"
#include "core/commands/ImportColumns.h"
#include "grants/register/GrantStore.h"
#include "import/ImportGuard.h"
#include "import/ImportRights.h"
#include "import/ImportRules.h"
#include "import/PostingsStore.h"
#include "import/RowInserter.h"
#include "import/budget/BudgetImport.h"
#include "import/ui/ImportWindowHelpers.h"
#include "import/ui/frmDefinFields.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/ProfileFile.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"
#include "tipmora/TipmoraCmd.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace tv::import {

namespace {

// Section of the user's settings that holds the re-import markers. With another text the markers
// already stored would no longer be found, and known files would be imported without the question.
const QString kUserSection = QStringLiteral("Ver 2.4.1");

// The object name matters as much as the box: lookups by findChild depend on it. The parent owns
// the box.
QLineEdit *newBox(QWidget *parent, const QString &name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}

// The budget file's re-import markers ("ParamFile_1" size, "ParamFile_2"
// modification time).
bool budgetImportedBefore(const FileMarks &marks)
{
    const auto store = settings::userStore();
    const QString size = store.value(kUserSection, QStringLiteral("ParamFile_1")).value_or(QString()).trimmed();
    // No stored size means that no budget import was recorded, so the time is not compared at all.
    if (size.isEmpty())
        return false;
    // One match is enough. With size 2048 stored, another file of 2048 bytes counts as imported
    // even if its time differs, and so does a file of another size with the stored time. The cost
    // is only one question too many.
    return size == marks.size
        || store.value(kUserSection, QStringLiteral("ParamFile_2")).value_or(QString()) == marks.modified;
}

// Both markers are written together, because budgetImportedBefore reads them as a pair. They
// replace those of the previous file, so only the last import is remembered.
void storeBudgetMarks(const FileMarks &marks)
{
    auto store = settings::userStore();
    store.write(kUserSection, QStringLiteral("ParamFile_1"), marks.size);
    store.write(kUserSection, QStringLiteral("ParamFile_2"), marks.modified);
}

} // namespace

// Builds the controls, hands the progress widgets to progress_ and connects the buttons. The
// import button starts disabled and is enabled by cmdOpenFile_Click once a file is accepted.
frmImportRozpocet::frmImportRozpocet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportRozpocet"));
    setWindowTitle(QStringLiteral("Import"));
    auto *lay = new QGridLayout(this);
    heading_ = new QLabel(QStringLiteral("Import poskytnutých rozpočtových částek"), this);
    lay->addWidget(heading_, 0, 0, 1, 4);
    lay->addWidget(new QLabel(QStringLiteral("Započítat účty dle filtru"), this), 1, 0);
    txtUcty_ = newBox(this, QStringLiteral("txtUcty"));
    lay->addWidget(txtUcty_, 1, 1, 1, 3);
    datDatumOd_ = newBox(this, QStringLiteral("datDatumOd"));
    datDatumDo_ = newBox(this, QStringLiteral("datDatumDo"));
    // The two date boxes are hidden and have no place in the layout, but cmdImportAct_Click still
    // reads their text as the period of the request.
    datDatumOd_->hide();
    datDatumDo_->hide();
    Text1_ = newBox(this, QStringLiteral("Text1"));
    Text1_->setReadOnly(true);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressBar_->hide();
    lay->addWidget(Text1_, 2, 0);
    lay->addWidget(progressBar_, 2, 1, 1, 3);
    auto *open = newButton(this, QStringLiteral("cmdOpenFile"), QStringLiteral("&Náčist soubor"));
    auto *import = newButton(this, QStringLiteral("cmdImportAct"), QStringLiteral("&Import"));
    auto *defin = newButton(this, QStringLiteral("cmdDefinice"), QStringLiteral("&Definice TAB"));
    defin->setToolTip(QStringLiteral("Definování pozice sloupce pro import"));
    auto *close = newButton(this, QStringLiteral("Command1"), QStringLiteral("&Konec"));
    import->setEnabled(false);
    TipmoraCmd1_ = new tipmora::TipmoraCmd(this);
    TipmoraCmd1_->setObjectName(QStringLiteral("TipmoraCmd1"));
    auto *buttons = new QHBoxLayout;
    for (QWidget *b : std::initializer_list<QWidget *>{open, import, defin, TipmoraCmd1_, close})
        buttons->addWidget(b);
    lay->addLayout(buttons, 3, 0, 1, 4);
    progress_.bar1 = progressBar_;
    progress_.count = Text1_;
    progress_.status = heading_; // says a wait for another PC's budget import

    connect(open, &QPushButton::clicked, this, &frmImportRozpocet::cmdOpenFile_Click);
    connect(import, &QPushButton::clicked, this, &frmImportRozpocet::cmdImportAct_Click);
    connect(defin, &QPushButton::clicked, this, [this] {
        frmDefinFieldsExp definitions(this);
        definitions.load();
        definitions.exec();
    });
    // During an import this button only requests a stop and the window stays open; a further press
    // after the end closes it. Closing at once would take away widgets that progress_ still points
    // to.
    connect(close, &QPushButton::clicked, this, [this] {
        if (importing_)
            progress_.requestStop();
        else
            reject();
    });
    connect(TipmoraCmd1_, &tipmora::TipmoraCmd::KelvraClick, this, [this] {
        TipmoraCmd1_->setStringHelpKey(QStringLiteral("Def. TAB~Nač.soubor"));
        TipmoraCmd1_->setStringHelpDescript(
            QStringLiteral("nastaveni název poli~otevřít dialog pro vložení~  Filtr pro načítaní účtu zadejte "
                           "způsobem  např. 6*,801*,123000"));
        TipmoraCmd1_->setStringHelpPict(QStringLiteral("~0~0"));
    });
    // The filter goes to the settings file when the focus leaves it.
    validation_ = new ui::FieldValidation(this);
    // Returns true even when writing fails: the error is shown, but the focus may leave the box.
    // The import takes the filter from the box, so a failed write does not change what is
    // imported.
    validation_->setValidator(txtUcty_, [this] {
        QString error;
        if (!settings::settingsFile().write(QStringLiteral("ROZPOCET"), QStringLiteral("Filtr pro UctyRozp"),
                                            txtUcty_->text(), &error))
            ui::MsgBoxPos(error, ui::mb::Exclamation);
        return true;
    });
    tv::ui::plainTextLabels(this);
}

frmImportRozpocet::~frmImportRozpocet() = default;

QPushButton *frmImportRozpocet::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// A connection string set from outside wins over the default. It is worked out at each call, so
// load and every import use the value valid at that moment.
QString frmImportRozpocet::connection() const
{
    return connectionString.isEmpty() ? core::ConnStrGranty() : connectionString;
}

// Repairs the plans on a connection that lives only inside the try block; the import opens its own
// later. On a database error it returns false and the filter box stays unfilled.
bool frmImportRozpocet::load()
{
    try {
        db::Connection conn(connection());
        core::repairPlans(conn, core::PlanRepair::Poskytnute);
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), ui::mb::Exclamation);
        return false;
    }
    txtUcty_->setText(core::GetFiltrUctyRozp());
    ui::setHourglass(false);
    return true;
}

// Each refusal or declined question returns before the import button is pressed. The file name is
// already replaced by then, while the format is set only after a passed header check.
void frmImportRozpocet::cmdOpenFile_Click()
{
    if (!checkImportRights())
        return;
    BudgetFileName = chooseImportFile();
    if (const QString problem = chosenImportFileProblem(BudgetFileName); !problem.isEmpty()) {
        ui::MsgBox(problem);
        return;
    }
    if (budgetImportedBefore(fileMarks(BudgetFileName))
        && ui::MsgBox(QStringLiteral("Soubor  ") + BudgetFileName
                          + QStringLiteral("  je už jedno importován. Pokud si přejete opakovat import dat, původně "
                                           "nahrána data z toho to souboru budou vymazána!"),
                      ui::mb::OKCancel | ui::mb::Exclamation)
               != ui::vb::OK)
        return;
    // The column layout is read from the settings for every file, so a change made in the
    // definitions window counts from the next file on.
    const core::ImportHeaderCheck header =
        core::CheckImportHeader(BudgetFileName, 1, BudgetLayout::fromSettings().columns());
    if (!header.ok) {
        if (!header.message.isEmpty())
            ui::MsgBoxPos(header.message, ui::mb::Exclamation);
        return;
    }
    storeLastImportFile(BudgetFileName);
    budgetFormat_ = header.format;
    // Enabled before click(), which has no effect on a disabled button. The import runs inside
    // click(), so the lines after it follow its end.
    QPushButton *import = button(QStringLiteral("cmdImportAct"));
    import->setEnabled(true);
    import->click();
    progressBar_->setValue(0);
    progressBar_->show();
}

void frmImportRozpocet::cmdImportAct_Click()
{
    // The button stays enabled after an import and can be pressed by hand, so a running import, a
    // missing file name and the user's right are all tested here.
    if (importing_ || BudgetFileName.isEmpty() || !checkImportRights())
        return;
    progressBar_->show();
    progressBar_->setValue(0);
    progress_.reset();
    importing_ = true;
    ImportRequest request;
    request.fileName = BudgetFileName;
    // Takes the format out and leaves the member empty. It serves one import; pressing Import
    // again for the same file sends a request without a format.
    request.format = std::exchange(budgetFormat_, std::nullopt);
    request.dateFrom = datDatumOd_->text();
    request.dateTo = datDatumDo_->text();
    // These four variables carry the outcome out of the job, so that it can be shown after the
    // transaction has ended.
    bool computed = false;
    ImportResult result;
    QString refusal;
    QString failure;
    {
        // No question or message while the transaction is open.
        ui::HourglassGuard hourglass;
        failure = runImportStep([&] {
            // Another PC's budget import holds the guard: the heading says
            // so and the import waits for it (Konec ends the wait); a
            // conflict runs it again from the file.
            db::Connection conn(connection());
            runImportJob(conn, ImportGuard::Budget, [&] {
                // The right is read again under the guard, since it may have changed while the job
                // waited. A repeated run assigns refusal and computed anew, so nothing from the
                // earlier attempt decides the outcome.
                refusal = recheckImportRight(conn, core::loggedInActor());
                computed = refusal.isEmpty()
                    && importBudget(conn, request, BudgetAccountFilter::parse(txtUcty_->text()),
                                    visibleGrants(core::GetFiltrGrant()), progress_, &result);
                return computed;
            }, db::kWriteRetry, &progress_);
        });
    }
    // Cleared before any message is shown, so the close button works as a close button again.
    importing_ = false;
    progressBar_->hide();
    // A refused right is shown in preference to a failure text, and only one message appears.
    // Either way the markers stay as they were.
    if (!refusal.isEmpty() || !failure.isEmpty()) {
        ui::MsgBoxPos(refusal.isEmpty() ? failure : refusal, ui::mb::Exclamation);
        return;
    }
    // No error text, yet nothing was computed: importBudget returned false. This too leaves the
    // markers alone, so the file can be tried again without the question.
    if (!computed) {
        ui::MsgBox(QStringLiteral("Není Import file complete."), ui::mb::Information);
        return;
    }
    // Reached only after a successful job. Stored earlier, the markers would make a failed file
    // look imported.
    storeBudgetMarks(fileMarks(BudgetFileName));
    storeFilePreparation(result.prepared);
    const QString skipped = skippedLinesMessage(result);
    if (!skipped.isEmpty())
        ui::MsgBoxPos(skipped, ui::mb::Exclamation);
    ui::MsgBoxPos(QStringLiteral("Import file complete."), ui::mb::Information);
}

} // namespace tv::import
