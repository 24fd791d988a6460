/*
 * Shows one store's rows of CHEM_VYD in a read-only grid and writes a report for the same store.
 * The constructor only builds widgets and connections; load() works out the store key, runs the
 * query and fills the grid, so it has to succeed before there are rows to walk or print. The key
 * stays in sklad_, which the report reuses. Grid moves pass through showPosition(), which keeps
 * the recordset's current record and the number box in step with the selected row.
 */
#include "store/ui/frmVydeji.h"

#include "core/Connections.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "core/commands/ui/ViewHtml.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WindowHelpers.h"
#include "store/IssueReport.h"
#include "store/StoreCommon.h"
#include "store/ui/StoreMessages.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tv::store::ui {

frmVydeji::frmVydeji(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVydeji"));
    setWindowTitle(QStringLiteral("Výdej"));
    auto *lay = new QGridLayout(this);
    auto *label1 = new QLabel(QStringLiteral("Výdej skladu:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lay->addWidget(label1, 0, 0);
    lay->addWidget(Label3, 0, 1, 1, 3);
    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("DataGrid"));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_ = new tv::ui::DataGrid(view);
    model_ = new db::RecordsetModel(this);
    lay->addWidget(view, 1, 0, 1, 4);
    auto *label2 = new QLabel(QStringLiteral("Záznam číslo: "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Text1 = new QLineEdit(QStringLiteral("0"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setMaximumWidth(70);
    cmdArchVyd = new QPushButton(QStringLiteral("Tisk výdeju"), this);
    cmdArchVyd->setObjectName(QStringLiteral("cmdArchVyd"));
    Command4 = new QPushButton(QStringLiteral("Zavřít"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them.
    for (QPushButton *b : {cmdArchVyd, Command4})
        b->setAutoDefault(false);
    lay->addWidget(label2, 2, 0);
    lay->addWidget(Text1, 2, 1);
    lay->addWidget(cmdArchVyd, 2, 2);
    lay->addWidget(Command4, 2, 3);

    connect(cmdArchVyd, &QPushButton::clicked, this, &frmVydeji::cmdArchVyd_Click);
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &tv::ui::DataGrid::RowColChange, this, [this](int, int) { showPosition(); });
    // The key arrives by reference, so setting it to 0 tells the grid that it has been used.
    // Closing goes through the button, the same path as a mouse click.
    connect(grid_, &tv::ui::DataGrid::KeyDown, this, [this](int &key, int) {
        if (key == 27) {
            key = 0;
            Command4->click();
        }
    });
    viewHtml = [](const QString &file) { core::commands::ui::ShowHtmlWindow(file); };
    resize(900, 500);
}

frmVydeji::~frmVydeji() = default;

bool frmVydeji::load()
{
    tv::ui::HourglassGuard hourglass;
    if (connectionString.isEmpty())
        connectionString = core::ConnStrDb();
    // With both blank the key is OpenFile itself and the heading is left alone. Otherwise the
    // table is the key and the name only the heading: OpenFile "Lab" with OpenTable "chem_lab"
    // lists the rows whose sklad is "chem_lab".
    if (core::trimBlanks(OpenFile).isEmpty() && core::trimBlanks(OpenTable).isEmpty()) {
        sklad_ = OpenFile;
    } else {
        sklad_ = OpenTable;
        Label3->setText(OpenFile);
    }
    try {
        // The connection ends with this try block while issues_ is used long after it, so the
        // recordset must not depend on it.
        db::Connection c(connectionString);
        issues_ = c.openRecordset(QStringLiteral("SELECT `NAM_CHIM`, `KATAL`, `KUS_VY`, `MIRA`, `DAT_VYD`, `KOMU`, `NOM` "
                                                 "FROM CHEM_VYD WHERE `sklad` = ?"),
                                  {sklad_});
        // Sorted before the model gets it, because showPosition() takes a grid row number as a
        // place in this recordset.
        issues_.setSort(QStringLiteral("nam_chim,katal"));
    } catch (const db::DbError &e) {
        tellDbError(e);
        return false;
    }
    model_->setColumns({{QStringLiteral("NAM_CHIM"), QStringLiteral("                Název zboži"), false, {}},
                        {QStringLiteral("KATAL"), QStringLiteral("  Katalogové číslo"), false, {}},
                        {QStringLiteral("KUS_VY"), QStringLiteral(" Množství"), false, {}},
                        {QStringLiteral("MIRA"), QStringLiteral("Míra"), false, {}},
                        {QStringLiteral("DAT_VYD"), QStringLiteral("Výdano, dne "), false, {}},
                        {QStringLiteral("KOMU"), QStringLiteral("         K o m u"), false, {}},
                        {QStringLiteral("NOM"), QStringLiteral("NOM"), false, {}}});
    model_->setAllowUpdate(false);
    model_->setRecordset(issues_);
    grid_->setSourceModel(model_);
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumn(c, {model_->headerData(c, Qt::Horizontal).toString(), c == 0 ? 3500 : 1500, true, true, {}});
    if (model_->rowCount() > 0)
        grid_->setRecordRow(0);
    // Called directly because an empty list selects no row; the box then shows 0.
    showPosition();
    return true;
}

bool frmVydeji::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        grid_->view()->setFocus();
    return QDialog::event(e);
}

void frmVydeji::showPosition()
{
    // Grid rows count from 0 and absolute positions from 1, so row 4 becomes position 5. The
    // recordset is moved only when it stands elsewhere.
    const int row = grid_->recordRow();
    if (issues_.isOpen() && row >= 0 && row < issues_.recordCount() && issues_.currentPosition() != row)
        issues_.setAbsolutePosition(row + 1);
    const int pos = issues_.isOpen() ? issues_.absolutePosition() : 0;
    Text1->setText(pos >= 1 ? QString::number(pos) : QStringLiteral("0"));
}

void frmVydeji::cmdArchVyd_Click()
{
    tv::ui::HourglassGuard hourglass;
    if (!issues_.isOpen() || issues_.recordCount() == 0)
        return;
    if (reportFolder.isEmpty())
        reportFolder = core::GetZadankySaveDir();
    QString storeName = Label3->text();
    // A blank OpenFile replaces the label's text, so a heading left from an earlier load() does
    // not reach the report.
    if (core::trimBlanks(OpenFile).isEmpty())
        storeName = OpenFile;
    try {
        const WrittenReport report = writeIssueReport(connectionString, sklad_, storeName, reportFolder);
        // A refused report ends here with its message. A successful one without a path opens no
        // viewer.
        if (!report.outcome.ok) {
            tell(report.outcome.message);
            return;
        }
        if (!report.path.isEmpty())
            viewHtml(report.path);
    } catch (const db::DbError &e) {
        tellDbError(e);
    }
}

} // namespace tv::store::ui
