/*
 * Lists postings with their total, for an account group, for a grant or, with TypeViewForm 0, for
 * an import. Outside the import, load() calls BuildFiltr, which queries, totals and binds the
 * rows, and then a layout method for the text above the grid; the group's text is worked out from
 * that total. Sorting, searching and printing share the recordset rs_, and sortColumn_, set by a
 * header click, is also the column searched. In import mode sorting and searching go through
 * showPage instead, and Escape or the close button asks a running import to stop.
 */
#include "import/ui/frmImportPohyb.h"

#include "core/Castka.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Percent.h"
#include "core/TextHelpers.h"
#include "documents/BuildObjLJ.h"
#include "documents/TransactionsList.h"
#include "documents/ui/DocumentCommands.h"
#include "import/PostingsDrawing.h"
#include "import/PostingsQuery.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/ValueWidth.h"
#include "platform/ui/UiService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace tv::import {

namespace {
// Database names and captions at once, in grid order. A header click uses its column number as the
// index here, and fitPostingColumns relies on Datum, Text and Castka being at 0, 2 and 3.
const char *const SortFields[] = {"Datum", "Doklad", "Text", "Castka", "Ucet", "Grant", "NazevUctu", "MD/DAL"};
}

frmImportPohyb::frmImportPohyb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportPohyb"));
    auto *lay = new QGridLayout(this);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("lblInfo"));
    lay->addWidget(info_, 0, 0, 1, 6);
    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("DataGrid1"));
    grid_ = new ui::DataGrid(view);
    model_ = new db::RecordsetModel(this);
    lay->addWidget(view, 1, 0, 1, 6);
    Text1_ = new QLineEdit(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text2_ = new QLineEdit(this);
    Text2_->setObjectName(QStringLiteral("Text2"));
    auto *lbl = new QLabel(QStringLiteral("Celkem,  Kč  -"), this);
    totalLabel_ = lbl;
    txtCelkem_ = new QLineEdit(this);
    txtCelkem_->setObjectName(QStringLiteral("txtCelkem"));
    txtCelkem_->setReadOnly(true);
    cmdFind_ = new QPushButton(QStringLiteral("F7-&Najit"), this);
    cmdFind_->setObjectName(QStringLiteral("cmdFind"));
    cmdDel_ = new QPushButton(QStringLiteral("&Smazat vše"), this);
    cmdDel_->setObjectName(QStringLiteral("cmdDel"));
    cmdDel_->setEnabled(false); // deleting postings belongs to the import window
    cmdPrint_ = new QPushButton(this);
    cmdPrint_->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint_->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    cmdPrint_->setToolTip(QStringLiteral("Tisk"));
    auto *cmdClose = new QPushButton(QStringLiteral("Esc-&Konec"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto *counters = new QHBoxLayout;
    counters->addWidget(new QLabel(QStringLiteral("Záznam číslo:"), this));
    counters->addWidget(Text1_);
    counters->addWidget(new QLabel(QStringLiteral("Všeho:"), this));
    counters->addWidget(Text2_);
    lay->addLayout(counters, 2, 0, 1, 2);
    lay->addWidget(lbl, 2, 2);
    lay->addWidget(txtCelkem_, 2, 3);
    lay->addWidget(cmdFind_, 3, 0);
    lay->addWidget(cmdDel_, 3, 1);
    lay->addWidget(cmdPrint_, 3, 4);
    lay->addWidget(cmdClose, 3, 5);
    connect(cmdPrint_, &QPushButton::clicked, this, &frmImportPohyb::printList);
    // No button is the dialog's default: Enter closes nothing.
    for (QPushButton *b : {cmdFind_, cmdDel_, cmdPrint_, cmdClose})
        b->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (importing_)
            progress_.requestStop();
        else
            reject();
    });
    buildImportPanel();
    lay->addWidget(importPanel_, 4, 0, 1, 6);
    connect(cmdFind_, &QPushButton::clicked, this, [this] {
        if (rs_.isOpen() && !rs_.eof())
            FindInColumn();
    });
    connect(grid_, &ui::DataGrid::HeadClick, this, &frmImportPohyb::headClick);
    connect(grid_, &ui::DataGrid::RowColChange, this, [this](int, int) {
        const int row = grid_->recordRow();
        if (rs_.isOpen() && row >= 0 && row < rs_.recordCount())
            rs_.setAbsolutePosition(row + 1);
        showCounters();
    });
    connect(grid_, &ui::DataGrid::KeyDown, this, [this](int &key, int) {
        if (key == 118) { // F7
            FindInColumn();
            key = 0;
        }
    });
    resize(900, 520);
    tv::ui::plainTextLabels(this);
}

frmImportPohyb::~frmImportPohyb() = default;

bool frmImportPohyb::load()
{
    if (TypeViewForm == 0)
        return loadImport();
    try {
        conn_.open(connectionString.isEmpty() ? core::ConnStrGranty() : connectionString);
        BuildFiltr();
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
        return false;
    }
    if (TypeViewForm == 1)
        layoutGroup();
    else
        layoutGrant();
    setWindowTitle(QStringLiteral("Položky MD/DAL"));
    showCounters();
    return true;
}

void frmImportPohyb::BuildFiltr()
{
    if (!conn_.isOpen())
        conn_.open(connectionString.isEmpty() ? core::ConnStrGranty() : connectionString);
    rs_ = openGroupPostings(conn_, GrantActiv, SkupUctu, byAmount_);
    const AccountGroupFilter filter = AccountGroupFilter::parse(SkupUctu);
    QList<PostingRow> rows;
    // The loop leaves the recordset past its last row, so it goes back to the first one before the
    // grid gets it. An empty result has no first row to go to.
    for (; !rs_.eof(); rs_.moveNext())
        rows.append({rs_.text(QStringLiteral("Grant")), rs_.text(QStringLiteral("Ucet")),
                     rs_.text(QStringLiteral("Castka")), rs_.text(QStringLiteral("MD/DAL"))});
    if (rs_.recordCount() > 0)
        rs_.moveFirst();
    try {
        Cerpani = drawingOf(rows, filter, GrantActiv).text();
    } catch (const core::AmountError &e) {
        // A stored amount beyond the range: the postings are listed without their total.
        Cerpani.clear();
        ui::MsgBoxPos(e.text(), 48, QString());
    }
    // layoutGroup and printList read the total back from this box, so it has to be filled before
    // they run.
    txtCelkem_->setText(Cerpani);
    model_->setRecordset(rs_);
    std::vector<db::RecordsetModel::Column> cols;
    for (const char *f : SortFields)
        cols.push_back({QString::fromUtf8(f), QString::fromUtf8(f), false, {}});
    model_->setColumns(cols);
    model_->setAllowUpdate(false);
    grid_->setSourceModel(model_);
    fitPostingColumns();
}

void frmImportPohyb::fitPostingColumns()
{
    QTableView *view = grid_->view();
    ui::fitColumnTo(view, 0, ui::sample::Date);
    ui::fitColumnTo(view, 3, ui::sample::Amount);
    // The posting's text as wide as the rows show it, within a third of the window.
    view->resizeColumnToContents(2);
    // The cap is a third of the window, taken as at least 900 wide: a window 600 wide gives 300,
    // one 1200 wide gives 400. A shorter text keeps its own width.
    view->setColumnWidth(2, std::min(view->columnWidth(2), std::max(width(), 900) / 3));
}

void frmImportPohyb::layoutGroup()
{
    // The group's opening amount less the drawing, and that balance in percent.
    const QString opening = CastkaSelect.trimmed().isEmpty() ? QStringLiteral("0,00") : CastkaSelect;
    try {
        // With 1000,00 opening and 250,00 drawn the balance is 750,00, which is 75 percent of the
        // opening amount.
        const core::Castka a = core::Castka::parse(opening);
        const core::Castka balance = a - core::Castka::parse(txtCelkem_->text());
        Zustatek = balance.text();
        // A zero opening amount cannot be divided by, so 100,00 (10000 hundredths) takes its
        // place: 50,00 drawn leaves -50,00, or -50 percent.
        const core::Castka base = (CastkaSelect == QLatin1String("0") || CastkaSelect == QLatin1String("0,00")
                                   || a.isZero())
            ? core::Castka::fromHundredths(10000)
            : a;
        ProcentAll = core::percentOf(balance, base, 2).text();
    } catch (const core::AmountError &) {
        Zustatek.clear(); // a stored amount beyond the range: no balance worked out
        ProcentAll.clear();
    }
    // The values go in with one arg call, so a % sign followed by a digit inside a name is not
    // taken for a place marker.
    info_->setText(QStringLiteral("Název skupiny účtů - %1\nÚčty   - %2\nPočat. stáv,  Kč  - %3\n"
                                  "Zůst.  Kč  - %4      Čerp. v %  %5")
                       .arg(NazevActiv, SkupUctu, CastkaSelect.trimmed(), Zustatek, ProcentAll));
}

// Unlike layoutGroup, this works nothing out: Zustatek and ProcentAll are shown as they stand when
// it is called. SelIndex decides the middle lines: 5 adds the account, 3 or 4 the budget and the
// amount provided, other values nothing.
void frmImportPohyb::layoutGrant()
{
    QString text = QStringLiteral("GRANT  - %1\nNázev - %2\n").arg(GrantActiv, NazevActiv);
    if (SelIndex == 5)
        text += QStringLiteral("Účet   - %1\n").arg(SkupUctu);
    else if (SelIndex == 3 || SelIndex == 4)
        text += QStringLiteral("Rozpočet,  Kč  - %1\nPoskytnute,  Kč  - %2\n")
                    .arg(CastkaSelect.trimmed(), RozpPoskytn.trimmed());
    text += QStringLiteral("Zůst.  Kč  - %1      Čerp. v %  %2").arg(Zustatek, ProcentAll);
    info_->setText(text);
    info_->setToolTip(ui::plainToolTip(GrantActiv + u' ' + NazevActiv));
}

void frmImportPohyb::showCounters()
{
    if (!rs_.isOpen())
        return;
    const int pos = rs_.absolutePosition();
    // In import mode the grid holds one page: row 3 with a pageOffset_ of 500 shows as 503, and
    // the second box gives totalRows_, not the rows of the page. Without a current row the number
    // is 0.
    Text1_->setText(QString::number(pos > 0 ? pos + pageOffset_ : 0));
    Text2_->setText(QString::number(importMode_ ? totalRows_ : rs_.recordCount()));
}

void frmImportPohyb::headClick(int col)
{
    if (col < 0 || col >= int(std::size(SortFields)))
        return;
    sortColumn_ = QString::fromUtf8(SortFields[col]);
    if (importMode_) {
        showPage(sortColumn_);
        return;
    }
    try {
        // Amounts sort by value: the rows are read again in that order.
        const bool amount = sortColumn_ == QLatin1String("Castka");
        // Only a change to or from Castka reads the rows again. Clicking Castka twice queries
        // once; going from Castka to Datum queries without the amount order and then sorts.
        if (amount != byAmount_) {
            byAmount_ = amount;
            BuildFiltr();
        }
        // This has to come after BuildFiltr, which replaces rs_. The quoting is needed for names
        // such as MD/DAL, which holds a slash.
        if (!amount)
            rs_.setSort(db::quoteIdent(sortColumn_));
    } catch (const db::DbError &e) {
        ui::MsgBoxPos(e.text(), 48, QString());
    }
}

void frmImportPohyb::FindInColumn()
{
    QString text = ui::InputBox(QStringLiteral("Zadejte parameter pole - ") + sortColumn_,
                                QStringLiteral("Find :"));
    if (text.isEmpty() || !rs_.isOpen())
        return;
    if (importMode_) {
        showPage(sortColumn_, sortColumn_ == QLatin1String("Doklad") ? QStringLiteral("  ") + text : text, true);
        return;
    }
    if (!rs_.eof())
        rs_.moveFirst();
    // Two blanks go in front of a Doklad number: 123 is looked for as two blanks, 123 and then
    // anything. The import branch above adds the same two blanks.
    if (sortColumn_ == QLatin1String("Doklad"))
        text = QStringLiteral("  ") + text;
    const QString field = db::quoteIdent(sortColumn_);
    bool found = false;
    // A date finds a row on or after the one typed, other columns a value that begins with the
    // text. An error from the search counts as no match, so it ends in the same message.
    try {
        found = sortColumn_ == QLatin1String("Datum")
            ? rs_.find(field + QStringLiteral(" >= ") + db::filterQuote(text))
            : rs_.find(field + QStringLiteral(" like ") + db::filterQuote(text + u'*'));
    } catch (const db::DbError &) {
        found = false;
    }
    if (!found) {
        ui::MsgBoxPos(QStringLiteral("No search found !"), 48, QStringLiteral("Find"));
        if (rs_.recordCount() > 0)
            rs_.moveFirst();
    }
    const int pos = rs_.currentPosition();
    if (pos >= 0)
        grid_->setRecordRow(pos);
    grid_->view()->setFocus();
    showCounters();
}

void frmImportPohyb::printList()
{
    if (!rs_.isOpen())
        return;
    // The nine items carry no names, each just ends in ~, so their order is what tells them apart
    // and must not change on this side alone.
    QString record;
    for (const QString &item : {GrantActiv, NazevActiv, CastkaSelect, Zustatek, ProcentAll, txtCelkem_->text(),
                                NazevActivGrant, SkupUctu, RozpPoskytn})
        record += core::recordItem(item) + QLatin1Char('~');
    documents::ui::showDocument([&] {
        documents::BuildObjLJ builder;
        builder.TypeViewForm = 1;
        return documents::GeneratorList(builder, record, documents::readPostings(rs_), SelIndex, false);
    });
    core::globals().CerpaniVyber = 0;
}

void frmImportPohyb::keyPressEvent(QKeyEvent *e)
{
    // Escape is handled before QDialog sees it, because the base class would close the window even
    // during an import. With nothing running, it closes the window as usual.
    if (e->key() == Qt::Key_Escape) {
        if (importing_)
            progress_.requestStop();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace tv::import
