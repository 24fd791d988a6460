/*
 * Builds the search dialog and fills its grid from findInAllStores when the window is shown. The
 * hits are kept in hits_ in the same order as the grid rows, which is how a chosen row leads back
 * to its store and table. search() empties the outputs first and cmdOk_Click fills them, so the
 * caller reads the choice from these fields after exec().
 */
#include "store/ui/frmFindAll.h"

#include "core/Connections.h"
#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/WindowHelpers.h"
#include "store/ui/StoreMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace tv::store::ui {

frmFindAll::frmFindAll(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFindAll"));
    setWindowTitle(QStringLiteral("Find"));
    auto *lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Vyhledávání přes vše sklady "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(Label1);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_ = new tv::ui::FlexGrid(table_);
    lay->addWidget(table_);
    auto *bar = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("Výběr"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdExit = new QPushButton(QStringLiteral("Zavřit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {cmdOk, cmdExit}) {
        // Push buttons in a QDialog are auto-default, so Enter would otherwise press one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    lay->addLayout(bar);
    connect(cmdOk, &QPushButton::clicked, this, &frmFindAll::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &tv::ui::FlexGrid::DblClick, this, &frmFindAll::cmdOk_Click);
    // A click may leave a single cell selected; this widens the selection to the whole row again.
    connect(grid_, &tv::ui::FlexGrid::MouseUp, this, [this](int, int, int, int) { highlightRow(); });
    resize(560, 420);
    tv::ui::plainTextLabels(this);
}

frmFindAll::~frmFindAll() = default;

void frmFindAll::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Searching again then would lose the user's row.
    if (!e->spontaneous())
        search();
}

bool frmFindAll::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        highlightRow();
    return QDialog::event(e);
}

void frmFindAll::search()
{
    // Held in an optional so that the wait cursor can be ended before a message box opens, not
    // just at the end of the function.
    std::optional<tv::ui::HourglassGuard> hourglass;
    hourglass.emplace();
    mLineOutput.clear();
    mNazActualSklad.clear();
    mActualSklad.clear();
    hits_.clear();
    grid_->clear();
    grid_->setCols(4);
    grid_->setRows(1);
    grid_->setFixedRows(1);
    const struct { const char *caption; int width; } heads[] = {
        {"  N", 500}, {"            Název zboží", 3800}, {"          Katal.číslo", 2100}, {"        Sklad ", 1430}};
    for (int c = 0; c < 4; ++c) {
        grid_->setTextMatrix(0, c, QString::fromUtf8(heads[c].caption));
        grid_->setColWidth(c, heads[c].width);
        grid_->setCellFontBold(0, c, true);
    }
    StoreHits found;
    try {
        found = findInAllStores(connectionString.isEmpty() ? core::ConnStrDb() : connectionString, mLineInput);
    } catch (const db::DbError &e) {
        hourglass.reset();
        tellDbError(e);
        return;
    }
    hits_ = found.hits;
    {
        // The guard covers the filling alone and ends with this block, before the row is selected.
        tv::ui::FlexGridFillGuard fill(*grid_);
        // Row 0 holds the headings, so hit n - 1 stands in row n: 3 hits make 4 rows.
        grid_->setRows(int(hits_.size()) + 1);
        for (int n = 1; n <= hits_.size(); ++n) {
            const StoreHit &h = hits_.at(n - 1);
            const QString cells[] = {QString::number(n), h.nazev, h.katal, h.storeName};
            for (int c = 0; c < 4; ++c) {
                grid_->setTextMatrix(n, c, cells[c]);
                grid_->setCellAlignment(n, c, (c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            }
        }
    }
    // Column 0 is fixed no longer, so the row number is part of the selection from column 0 to 3.
    grid_->setFixedCols(0);
    if (!hits_.isEmpty())
        grid_->setRow(1);
    highlightRow();
    hourglass.reset();
    // Told last, when the hits found in the other stores are already in the grid.
    if (!found.skipped.isEmpty())
        tell(skippedStoresMessage(found.skipped));
}

void frmFindAll::highlightRow()
{
    // Row 0 is the heading, so an empty result has nothing to highlight.
    if (grid_->row() < 1)
        return;
    grid_->setCol(0);
    grid_->setRowSel(grid_->row());
    grid_->setColSel(3);
    table_->setFocus();
}

void frmFindAll::cmdOk_Click()
{
    const int row = grid_->row();
    // Row 3 takes hits_.at(2). With no hit row current the outputs stay empty, yet the dialog is
    // still accepted, so callers must test the store name and not the result of exec().
    if (row >= 1 && row <= hits_.size()) {
        const StoreHit &h = hits_.at(row - 1);
        mNazActualSklad = h.storeName;
        mLineOutput = h.nazev;
        mActualSklad = h.table;
    }
    accept();
}

} // namespace tv::store::ui
