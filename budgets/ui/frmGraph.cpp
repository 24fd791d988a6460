/*
 * Charts the budget figures of grants the user picks or, on the second tab, of the current grant's
 * account groups. load() opens the connection, fills the grant list and counts the account groups;
 * a count of zero turns off picking's redraw, clearing and tab switching. The picks live in
 * picks_, with their table rows and list marks kept in step by toggleCurrentGrant() and
 * cmdClear_Click(). Both tabs fill the shared shownValues_, shownRows_ and shownLabels_, from
 * which draw() builds a new chart. Moving in the list moves grants_ first, and on the second tab
 * then reloads groups_ and redraws.
 */
#include "budgets/ui/frmGraph.h"

#include "budgets/ChartScale.h"
#include "budgets/ui/GridEditing.h"
#include "budgets/ui/WindowParts.h"
#include "core/Castka.h"
#include "core/Connections.h"
#include "core/GrantFilter.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/WindowHelpers.h"
#include "tipmora/TipmoraCmd.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

namespace tv::budgets::ui {

namespace {

// Series colours 1..4: green, blue, magenta, red.
const QColor SeriesColours[] = {QColor(0, 128, 0), QColor(0, 0, 255), QColor(255, 0, 255), QColor(255, 0, 0)};

// Gives no value both for a NULL field and for a missing row, so that an absent amount stays
// distinct from an empty text.
std::optional<QString> optText(const db::Recordset &rs, const QString &field)
{
    if (!rs.hasCurrentRow() || rs.isNull(field))
        return std::nullopt;
    return rs.text(field);
}

// Category names must differ: repeated labels get trailing blanks.
QStringList distinctCategories(const QStringList &labels)
{
    QStringList out;
    for (const QString &l : labels) {
        QString c = l;
        // QBarCategoryAxis drops a category it already has, which would shift the later labels
        // against their values. Blanks are added until the text is new: "12", "12", "12" become
        // "12", "12 " and "12  ".
        while (out.contains(c))
            c += u' ';
        out << c;
    }
    return out;
}

} // namespace

frmGraph::frmGraph(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraph"));
    setWindowTitle(QStringLiteral("Graf"));
    buildUi();
    // Runs after buildUi(), when the labels exist.
    tv::ui::plainTextLabels(this);
}

frmGraph::~frmGraph() = default;

QPushButton *frmGraph::button(const QString &name) const { return findChild<QPushButton *>(name); }
QLabel *frmGraph::label(const QString &name) const { return findChild<QLabel *>(name); }

void frmGraph::showError(const QString &text)
{
    tv::ui::MsgBoxPos(text, 48, QString());
}

void frmGraph::buildUi()
{
    auto *lay = new QGridLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    tabs_->addTab(QStringLiteral("Dle účetní osnovy"));
    tabs_->addTab(QStringLiteral("Dle skupin účtů"));
    tabs_->setTabData(0, QStringLiteral("key1"));
    tabs_->setTabData(1, QStringLiteral("key2"));
    lay->addWidget(tabs_, 0, 0, 1, 3);

    auto *left = new QVBoxLayout;
    auto *text11 = new QLabel(QStringLiteral("Výběr GRANTu - DblClick"), this);
    text11->setObjectName(QStringLiteral("Text11"));
    left->addWidget(text11);
    auto *grantView = new QTableView(this);
    grantView->setObjectName(QStringLiteral("DataGrid(0)"));
    grantView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The list asks for its columns' width; the chart gives way to it.
    grantView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    grantGrid_ = new tv::ui::DataGrid(grantView);
    // The marks show the grants in the chart; a click only moves the row.
    grantView->setSelectionMode(QAbstractItemView::NoSelection);
    grantView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grantModel_ = new db::RecordsetModel(this);
    // With updates off, moving from row to row never has an edit to write, which grantRowChanged()
    // relies on.
    grantModel_->setAllowUpdate(false);
    left->addWidget(grantView, 1);
    auto *text10 = new QLabel(QStringLiteral("Vybrané GRANTy"), this);
    text10->setObjectName(QStringLiteral("Text10"));
    left->addWidget(text10);
    auto *table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("MSFlexGrid1"));
    flex_ = new tv::ui::FlexGrid(table);
    // One heading row and ten rows for picks; one column for the row number and five for the grant
    // and its amounts. SetupGrantGrid() and showPickRow() count on this shape.
    flex_->setRows(11);
    flex_->setCols(6);
    flex_->setFixedRows(1);
    flex_->setFixedCols(1);
    left->addWidget(table);
    auto *groupView = new QTableView(this);
    groupView->setObjectName(QStringLiteral("DataGrid(5)"));
    groupGrid_ = new tv::ui::DataGrid(groupView);
    groupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupModel_ = new db::RecordsetModel(this);
    groupModel_->setAllowUpdate(false);
    // Stays hidden until switchTab() shows it on the account-group tab.
    groupView->hide();
    left->addWidget(groupView);
    lay->addLayout(left, 1, 0);

    auto *right = new QVBoxLayout;
    auto *grantLine = new QHBoxLayout;
    auto *txtGrantText = new QLabel(QStringLiteral("GRANT"), this);
    txtGrantText->setObjectName(QStringLiteral("txtGrantText"));
    txtGrant_ = new QLineEdit(this);
    txtGrant_->setObjectName(QStringLiteral("txtGrant"));
    txtGrant_->setReadOnly(true);
    grantLine->addWidget(txtGrantText);
    grantLine->addWidget(txtGrant_);
    grantLine->addStretch();
    txtGrantText->hide();
    txtGrant_->hide();
    right->addLayout(grantLine);
    chartView_ = new QChartView(this);
    chartView_->setObjectName(QStringLiteral("MSChart1"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    // A twip is 1/1440 inch: at 96 dpi 9000 twips are 600 pixels, and two thirds of that make a
    // minimum of 400 by 400. cmdTyp_Click() scales its sizes the same way.
    chartView_->setMinimumSize(tv::ui::twips::toPixels(9000) * 2 / 3, tv::ui::twips::toPixels(9000) * 2 / 3);
    right->addWidget(chartView_, 1);
    auto *label1 = new QLabel(
        QStringLiteral("Za pomocí levého tlačítka myši a tlačítka Ctrl, můžete provádět libovolné otáčení grafu kolem své osy"),
        this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    label1->hide();
    right->addWidget(label1);
    lay->addLayout(right, 1, 1);
    // Adds its frame to the window's grid layout, so that layout must already be set.
    buildLegend();

    auto *bar = buttonRow(this, {{"CmdRefresh", "Zobrazit"}, {"cmdSelect", "&Výběr"}, {"cmdClear", "Smazat vše"},
                                 {"cmdTyp", "&Typ"}, {"cmdClose", "Zavřít"}});
    TipmoraCmd1 = new tipmora::TipmoraCmd(this);
    TipmoraCmd1->setObjectName(QStringLiteral("TipmoraCmd1"));
    bar->addWidget(TipmoraCmd1);
    lay->addLayout(bar, 2, 0, 1, 3);

    connect(button("CmdRefresh"), &QPushButton::clicked, this, &frmGraph::CmdRefresh_Click);
    connect(button("cmdSelect"), &QPushButton::clicked, this, &frmGraph::toggleCurrentGrant);
    connect(button("cmdClear"), &QPushButton::clicked, this, &frmGraph::cmdClear_Click);
    connect(button("cmdTyp"), &QPushButton::clicked, this, &frmGraph::cmdTyp_Click);
    connect(button("cmdClose"), &QPushButton::clicked, this, &QDialog::reject);
    connect(TipmoraCmd1, &tipmora::TipmoraCmd::KelvraClick, this, &frmGraph::helpClick);
    // Connected only after the tabs were added: adding the first tab already emits currentChanged,
    // and switchTab() would then run before any data is loaded.
    connect(tabs_, &QTabBar::currentChanged, this, &frmGraph::switchTab);
    connect(grantGrid_, &tv::ui::DataGrid::DblClick, this, &frmGraph::toggleCurrentGrant);
    connect(grantGrid_, &tv::ui::DataGrid::RowColChange, this, [this](int, int) { grantRowChanged(); });
    // Lets eventFilter() see the list's keys before the view handles them.
    grantView->installEventFilter(this);
    tv::ui::resizeWithinScreen(this, QSize(1100, 760));
}

void frmGraph::buildLegend()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *lay = new QGridLayout(frame);
    // `series` is an index into SeriesColours and must match the order of values in a shownValues_
    // row, since draw() colours by the same index. "Zůstatek" is series 0 and green, "Rozpočet
    // plán" series 3 and red. The object names matter too: switchTab() finds some of these labels
    // by them.
    const struct { const char *box, *caption, *text; int series; } items[] = {
        {"Text2", "Text7", "Zůstatek", 0},
        {"Text1", "Text4", "Čerpaní", 1},
        {"Text9", "Text8", "Rozpočet fakt", 2},
        {"Text3", "Text6", "Rozpočet plán", 3},
    };
    int row = 0;
    for (const auto &i : items) {
        auto *box = new QLabel(frame);
        box->setObjectName(QString::fromLatin1(i.box));
        box->setFixedSize(16, 16);
        // A plain label does not paint its background; with this set it fills itself with the
        // palette's Window colour.
        box->setAutoFillBackground(true);
        QPalette p = box->palette();
        p.setColor(QPalette::Window, SeriesColours[i.series]);
        box->setPalette(p);
        auto *caption = new QLabel(QString::fromUtf8(i.text), frame);
        caption->setObjectName(QString::fromLatin1(i.caption));
        lay->addWidget(box, row, 0);
        lay->addWidget(caption, row++, 1);
    }
    lay->setRowStretch(row, 1);
    static_cast<QGridLayout *>(layout())->addWidget(frame, 1, 2);
}

bool frmGraph::load()
{
    tv::ui::HourglassGuard hourglass;
    try {
        conn_.open(connectionString.isEmpty() ? core::ConnStrGranty() : connectionString);
        const QString list = core::GetFiltrGrant();
        QString where = QStringLiteral("`archiv` IS NULL OR `archiv` IN ('', '0')");
        db::Params params;
        // An empty list or "0" means no filter, and then archived grants are left out. A real
        // filter replaces that condition instead of adding to it, so a listed grant appears even
        // when it is archived. The filter's values travel as parameters beside its SQL.
        if (!list.isEmpty() && list != u"0") {
            const core::SqlCondition c = core::GrantEqCondition(list, QStringLiteral("_grant"));
            where = c.sql;
            params = c.params();
        }
        grants_ = conn_.openRecordset(QStringLiteral("SELECT * FROM `GrantyPlan` WHERE ") + where
                                          + QStringLiteral(" ORDER BY `stredisko`, `_grant`, `id`"),
                                      params);
        // Counted inside the same try block, so a failure here also makes load() return false
        // before any grid is filled.
        groupCount_ = int(conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM `SkupUctu`")).toLongLong());
    } catch (const db::DbError &e) {
        showError(e.text());
        return false;
    }
    grantModel_->setRecordset(grants_);
    grantModel_->setColumns({{"_Grant", "Grant", false, {}},
                             {"Castka1", "Rozpočet plán, Kč", false, {}},
                             {"Poskytnute", "Rožpočet fakt, Kč", false, {}},
                             {"Castka2", "           Název GRANTu", false, {}},
                             // The grant's balance, headed as the picked grants' balance column.
                             {"Castka3", "   Zůstatek, Kč.", false, {}}});
    grantGrid_->setSourceModel(grantModel_);
    // Columns 1, 2 and 4 hold amounts and are aligned right; 0 and 3 hold the grant and its name.
    // The heading is read back from the model, so its text is kept in one place.
    for (int c : {1, 2, 4})
        grantGrid_->setColumn(c, {grantModel_->headerData(c, Qt::Horizontal).toString(), -1, true, true,
                                  Qt::AlignRight | Qt::AlignVCenter});
    if (hasGrants())
        grantGrid_->setRecordRow(0);
    // The grant list's headings whole, up to its balance, where the screen
    // has the room.
    tv::ui::widenForColumns(this, grantGrid_->view());
    // Without account groups the window still opens with its grant list, but the table of picks
    // gets no headings and no chart is drawn.
    if (groupCount_ == 0)
        return true;
    SetupGrantGrid();
    DrawGrantChart();
    SetChartLabels(1);
    // The chosen grants' figures and headings whole beside the chart, where
    // the screen has the room.
    tv::ui::widenForColumns(this, flex_->table());
    return true;
}

void frmGraph::SetupGrantGrid()
{
    if (groupCount_ == 0)
        return;
    flex_->setColWidth(0, 300);
    const QColor windowText = palette().color(QPalette::WindowText);
    // The row numbers get their plain font and colour cell by cell, apart from the bold font that
    // toggleCurrentGrant() later gives the whole table.
    for (int r = 1; r <= 10; ++r) {
        flex_->setTextMatrix(r, 0, QString::number(r) + u'.');
        flex_->setCellFontBold(r, 0, false);
        flex_->setCellForeColor(r, 0, windowText);
    }
    const struct { const char *header; int width; QColor colour; } cols[] = {
        {"Grant", 600, QColor()},
        {" Rozp. plán, Kč", 1350, QColor(255, 0, 0)},
        {"  Rozp. fakt, Kč", 1350, QColor(255, 0, 255)},
        {"   Čerpání, Kč", 1350, QColor(0, 0, 255)},
        {"   Zůstatek, Kč.", 1350, QColor(0, 128, 0)},
    };
    // Table column c takes cols[c - 1], because column 0 holds the row numbers.
    for (int c = 1; c <= 5; ++c) {
        const auto &col = cols[c - 1];
        flex_->setTextMatrix(0, c, QString::fromUtf8(col.header));
        flex_->setColWidth(c, col.width);
        // The "Grant" entry has an invalid QColor, so its cells keep the default text colour. The
        // amount columns use the colours of their chart series.
        if (col.colour.isValid())
            for (int r = 1; r < flex_->rows(); ++r)
                flex_->setCellForeColor(r, c, col.colour);
    }
}

// Copies one pick into the table, shifted past the fixed row and column: value 0 of pick 0 goes to
// cell (1, 1). It serves for removed picks too, as it writes whatever picks_ now holds for that
// row.
void frmGraph::showPickRow(int row)
{
    const GrantGridRow &r = picks_.row(row);
    for (int c = 0; c < 5; ++c)
        flex_->setTextMatrix(row + 1, c + 1, r[size_t(c)]);
}

bool frmGraph::groupsView() const
{
    return tabs_->currentIndex() == 1;
}

// Builds the whole chart anew from shownValues_, shownRows_, shownLabels_ and type_, so a caller
// changes those and then calls this. Nothing is carried over from the chart before.
void frmGraph::draw()
{
    QChart *chart = new QChart;
    chart->legend()->hide();
    // The first row decides the number of series, so the rows must be equally long: four values
    // for grants, three for account groups.
    const int seriesCount = shownValues_.isEmpty() ? 0 : int(shownValues_.first().size());
    auto *axisX = new QBarCategoryAxis;
    // Grant numbers and group names whole, upright when they are many: a
    // slanted label reaches past its category, and the axis leaves out one
    // that reaches past the plot's edge (the first or the last). An upright
    // label longer than a third of the chart's height loses its middle: the
    // chart gives the labels no more room and would cut off its start.
    axisX->setTruncateLabels(false);
    const bool upright = shownLabels_.size() > 5;
    QStringList labels = shownLabels_;
    if (upright) {
        axisX->setLabelsAngle(-90);
        const QFontMetrics metrics(axisX->labelsFont());
        for (QString &l : labels)
            l = metrics.elidedText(l, Qt::ElideMiddle, chartView_->height() / 3);
    }
    // Making the labels distinct comes after shortening, because two long names that differ only
    // in the middle can become equal once it is cut out.
    const QStringList categories = distinctCategories(labels);
    for (const QString &c : categories)
        axisX->append(tv::ui::plainChartText(c));
    // Both limits start at 0, so zero is part of the range handed to valueScale(): values from 200
    // to 500 give 0 and 500, and values from -300 to -100 give -300 and 0.
    double lo = 0, hi = 0;
    for (const QList<double> &row : shownValues_)
        for (double v : row) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // Round steps labelled as amounts are written ("250 000").
    const ValueScale scale = valueScale(lo, hi);
    auto *axisY = new QCategoryAxis;
    axisY->setObjectName(QStringLiteral("valueAxis"));
    axisY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisY->setRange(scale.lo, scale.hi);
    // The lowest step is labelled too: its category starts just below it.
    const double below = (scale.ticks.size() > 1 ? scale.ticks[1] - scale.ticks[0] : 1.0) / 1000;
    // With steps of 50 000 the first category starts 50 below the scale's lower end, a thousandth
    // of a step. A single tick uses a step of 1.
    axisY->setStartValue(scale.lo - below);
    for (int i = 0; i < scale.ticks.size(); ++i)
        axisY->append(tv::ui::plainChartText(scale.labels[i]), scale.ticks[i]);
    // The visible range is set back to the scale itself, so the sliver below the lowest step is
    // not part of it.
    axisY->setRange(scale.lo, scale.hi);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    // Which series are bars: none (2-D line), 1-3 (2-D combination), all (3-D combination).
    const int bars = type_ == ChartType::Combination3D ? seriesCount
        : type_ == ChartType::Combination2D            ? std::min(3, seriesCount)
                                                       : 0;
    // In the 2-D combination four grant series give three bar sets and a line for series 3, while
    // three group series are all bars and leave nothing for the line loop below.
    if (bars > 0) {
        auto *barSeries = new QBarSeries;
        for (int s = 0; s < bars; ++s) {
            auto *set = new QBarSet(QString());
            set->setColor(SeriesColours[s]);
            // Bars take a value from every row, empty ones included, so that value i stays above
            // category i.
            for (const QList<double> &row : shownValues_)
                *set << row[s];
            barSeries->append(set);
        }
        chart->addSeries(barSeries);
        barSeries->attachAxis(axisX);
        barSeries->attachAxis(axisY);
    }
    // A line joins the rows that hold a grant or a group: an empty row draws
    // no point, and a line does not run across it.
    for (int s = bars; s < seriesCount; ++s) {
        QLineSeries *line = nullptr;
        for (int i = 0; i < shownValues_.size(); ++i) {
            // With rows 0, 1 and 3 in use and row 2 free, rows 0 and 1 share one line and row 3
            // starts another. value(i) gives false for an index past the end, so a row without a
            // flag counts as empty.
            if (!shownRows_.value(i)) {
                line = nullptr;
                continue;
            }
            if (!line) {
                line = new QLineSeries;
                line->setColor(SeriesColours[s]);
                QPen pen = line->pen();
                pen.setWidth(2);
                line->setPen(pen);
                // The series must be in the chart before an axis can be attached to it.
                chart->addSeries(line);
                line->attachAxis(axisX);
                line->attachAxis(axisY);
            }
            // A bar category axis has category i at x = i, so the row index serves as the
            // coordinate.
            line->append(i, shownValues_[i][s]);
        }
    }
    // setChart() hands the former chart back to the caller instead of deleting it. It is deleted
    // only after the new one is in place, so the view never holds a deleted chart.
    QChart *old = chartView_->chart();
    chartView_->setChart(chart);
    delete old;
}

// Loads the picks' values and redraws, but leaves shownLabels_ alone. Callers follow it with
// SetChartLabels(1), whose second drawing has values and labels together.
void frmGraph::DrawGrantChart()
{
    shownValues_.clear();
    shownRows_.clear();
    for (const auto &row : picks_.GrantSeries()) {
        // The size before the append is the index of the row being added, so this line must stay
        // ahead of the next one.
        shownRows_.append(!picks_.isFree(int(shownValues_.size())));
        shownValues_.append({row[0], row[1], row[2], row[3]});
    }
    draw();
}

void frmGraph::SetChartLabels(int mode)
{
    // Mode 1 takes the labels from the picked grants; any other mode takes them from the account
    // groups now in groups_, which must therefore be loaded first.
    if (mode == 1)
        shownLabels_ = picks_.labels();
    else
        shownLabels_ = groupLabels(currentGroupAmounts(), groupCount_, 10);
    draw();
}

void frmGraph::CmdRefresh_Click()
{
    if (groupCount_ == 0)
        return;
    DrawGrantChart();
    SetChartLabels(1);
    grantGrid_->view()->setFocus();
}

// Rebuilds the grid's marks from marks_, the set that counts. It holds row positions, not grant
// numbers, so it would have to be cleared if grants_ were ever reopened or sorted differently.
void frmGraph::syncMarks()
{
    grantGrid_->clearSelBookmarks();
    for (int row : marks_)
        grantGrid_->addSelBookmark(row);
}

void frmGraph::toggleCurrentGrant()
{
    if (groupsView() || !hasGrants() || !grants_.hasCurrentRow())
        return;
    // A NULL amount reaches the picks as no value rather than as "".
    GrantAmounts g{grants_.text(QStringLiteral("_Grant")).trimmed(), optText(grants_, "Castka1"),
                   optText(grants_, "Poskytnute"), optText(grants_, "Castka3")};
    if (g.castka1)
        g.castka1 = g.castka1->trimmed();
    int row = -1;
    GrantPicks::Outcome outcome;
    try {
        // An amount that cannot be used throws here, before the table or the marks are touched, so
        // after the message the window is as it was. `row` receives the index of the pick that
        // changed.
        outcome = picks_.toggle(g, &row);
    } catch (const core::AmountError &e) {
        showError(e.text());
        return;
    }
    const int current = grants_.currentPosition();
    // An outcome other than Removed or Added changes neither the table nor marks_.
    if (outcome == GrantPicks::Outcome::Removed) {
        showPickRow(row);
        marks_.remove(current);
    } else if (outcome == GrantPicks::Outcome::Added) {
        // The bold font is set on the table as a whole, not on the row just added.
        QFont f = flex_->table()->font();
        f.setBold(true);
        flex_->table()->setFont(f);
        showPickRow(row);
        marks_.insert(current);
    }
    syncMarks();
    // Redraws the chart and returns the focus to the grant list, so the next key works there even
    // after a click on the button.
    if (groupCount_ > 0)
        CmdRefresh_Click();
}

void frmGraph::cmdClear_Click()
{
    if (groupCount_ == 0 || !hasGrants())
        return;
    marks_.clear();
    syncMarks();
    picks_.clear();
    // Rewrites the rows from the emptied picks. GrantPicks::Rows must not exceed the table's ten
    // pick rows, as pick r is written to table row r + 1.
    for (int r = 0; r < GrantPicks::Rows; ++r)
        showPickRow(r);
    DrawGrantChart();
    grantGrid_->view()->setFocus();
    SetChartLabels(1);
}

QList<GroupAmounts> frmGraph::currentGroupAmounts() const
{
    QList<GroupAmounts> out;
    // Before the first SelectGrantGroups() there is no open recordset, and the result is an empty
    // list.
    if (!groups_.isOpen())
        return out;
    // The fields are looked up once and the rows read by index, which leaves the recordset's
    // current row out of it. A NULL comes out as an empty text.
    const int nazev = groups_.fieldIndex(QStringLiteral("Nazev"));
    const int plan = groups_.fieldIndex(QStringLiteral("Castka_plan"));
    const int cerpani = groups_.fieldIndex(QStringLiteral("Castka_cerpani"));
    const int zustatek = groups_.fieldIndex(QStringLiteral("Zustatek"));
    for (int i = 0; i < groups_.recordCount(); ++i)
        out.append({groups_.valueAt(i, nazev).toString(), groups_.valueAt(i, plan).toString(),
                    groups_.valueAt(i, cerpani).toString(), groups_.valueAt(i, zustatek).toString()});
    return out;
}

void frmGraph::SelectGrantGroups(const QString &grant)
{
    try {
        // Both sides are trimmed, so blanks around a stored grant number do not matter. A failed
        // query throws before the assignment: groups_ and the grid then keep the rows they had.
        groups_ = conn_.openRecordset(
            QStringLiteral("SELECT * FROM `SkupUctuGrant` WHERE TRIM(`Grant`) = ? ORDER BY `Ucet`, `id`"),
            {grant.trimmed()});
    } catch (const db::DbError &e) {
        showError(e.text());
        return;
    }
    groupModel_->setRecordset(groups_);
    groupModel_->setColumns({{"Grant", "Grant", false, {}},
                             {"Ucet", "Ucet", false, {}},
                             {"Nazev", "          Název", false, {}},
                             {"Castka_plan", " Rozpočet, Kč", false, {}},
                             {"Castka_cerpani", "   Čerpání, Kč", false, {}},
                             {"Zustatek", " Zůstatek, Kč", false, {}},
                             {"Procent", "   V %", false, {}},
                             {"Rezerv1", "Rezerv1", false, {}},
                             {"Rezerv2", "Rezerv2", false, {}}});
    groupGrid_->setSourceModel(groupModel_);
}

void frmGraph::FillGroupSeries()
{
    // While this flag is set, grantRowChanged() does not start a redraw of its own on half-filled
    // lists.
    LabelsBusy = true;
    shownValues_.clear();
    shownRows_.clear();
    const QList<GroupAmounts> groups = currentGroupAmounts();
    for (const auto &row : groupSeries(groups, groupCount_)) {
        // groupSeries() can give more rows than there are groups. With three groups, rows 0 to 2
        // are marked as used and row 3 as empty, so lines stop at the last group. The size is read
        // before the append, when it equals the row's index.
        shownRows_.append(shownValues_.size() < groups.size());
        shownValues_.append({row[0], row[1], row[2]});
    }
    LabelsBusy = false;
    draw();
}

void frmGraph::switchTab(int index)
{
    if (index < 0)
        return;
    if (groupCount_ == 0 || !hasGrants()) {
        // No switch without account groups or grants: the tab stays.
        const QSignalBlocker block(tabs_);
        // There are two tabs, so 1 - index is the one just left: a refused switch to 1 goes back
        // to 0. The blocker keeps this from calling switchTab() again.
        tabs_->setCurrentIndex(1 - index);
        return;
    }
    tv::ui::HourglassGuard hourglass;
    // When called from code rather than by a click, the tab bar is brought to the same tab, again
    // without a second signal.
    if (tabs_->currentIndex() != index) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(index);
    }
    const bool groups = index == 1;
    // Account groups have three series, so the legend's red entry is hidden and the magenta one
    // gets a name that fits them.
    label("Text3")->setVisible(!groups);
    label("Text6")->setVisible(!groups);
    label("Text8")->setText(groups ? QStringLiteral("Rozpočet") : QStringLiteral("Rozpočet fakt"));
    txtGrant_->setVisible(groups);
    label("txtGrantText")->setVisible(groups);
    groupGrid_->view()->setVisible(groups);
    // Picking and clearing belong to the grant tab; toggleCurrentGrant() also checks groupsView(),
    // since a double click does not pass through these buttons.
    for (const char *name : {"CmdRefresh", "cmdSelect", "cmdClear"})
        button(name)->setEnabled(!groups);
    if (!groups) {
        DrawGrantChart();
        grantGrid_->view()->setFocus();
        SetChartLabels(1);
        return;
    }
    // The groups must be loaded before the series and labels below, which both read groups_.
    if (grants_.hasCurrentRow()) {
        txtGrant_->setText(grants_.text(QStringLiteral("_Grant")));
        SelectGrantGroups(grants_.text(QStringLiteral("_Grant")));
    }
    FillGroupSeries();
    LabelsBusy = true;
    shownLabels_ = groupLabels(currentGroupAmounts(), groupCount_, 15);
    LabelsBusy = false;
    // FillGroupSeries() has already drawn once, still with the labels of the previous view; this
    // drawing shows the groups' own.
    draw();
}

void frmGraph::grantRowChanged()
{
    // grants_ has to follow the grid before its text is read, or the previous row's grant would be
    // shown.
    followGridRow(*grantGrid_, grants_); // read-only rows: nothing to write
    if (!grants_.hasCurrentRow())
        return;
    const QString grant = grants_.text(QStringLiteral("_Grant"));
    if (groupsView())
        SelectGrantGroups(grant);
    txtGrant_->setText(grant);
    // The order matters: SelectGrantGroups() above has replaced groups_, then the series and
    // finally the labels are taken from it. On the grant tab the chart shows the picks, so moving
    // in the list does not redraw it.
    if (groupsView() && !LabelsBusy) {
        FillGroupSeries();
        SetChartLabels(2);
    }
}

void frmGraph::cmdTyp_Click()
{
    // No value means there is no further type to go to, and the chart stays as it is.
    const std::optional<ChartGeometry> g = nextChartType(type_);
    if (!g)
        return;
    type_ = g->type;
    chartView_->setMinimumSize(tv::ui::twips::toPixels(g->widthTwips) * 2 / 3,
                               tv::ui::twips::toPixels(g->heightTwips) * 2 / 3);
    label("Label1")->setVisible(g->label1Visible);
    draw();
}

void frmGraph::helpClick()
{
    // Descriptions and keys are two lists of four parts separated by "~" and matched by position,
    // so an entry added to one needs its partner in the other.
    TipmoraCmd1->setStringHelpDescript(
        QStringLiteral("jednotlívý výběr grantu~jednotlívý výběr grantu~vyčistit graf~přepnout typ grafu"));
    TipmoraCmd1->setStringHelpKey(QStringLiteral("Shift+Up/Dn~Výběr~Smazat vše~Typ"));
}

void frmGraph::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // The event also comes when the window is restored or maximized, hence the second test. The
    // base class has handled the event by then.
    if (e->type() == QEvent::WindowStateChange && isMinimized())
        tv::ui::SetTopMost(this, false);
}

bool frmGraph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grantGrid_->view() && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        const int key = e->key();
        // On the account-group tab the keys below have no special meaning and are left to the
        // grid.
        if (groupsView())
            return false;
        // Returning true stops the key here, so the grid does not act on it after the window was
        // told to close.
        if (key == Qt::Key_F10 || key == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Shift with a key picks or drops the current grant; an arrow then
        // moves one row without extending a selection.
        if (e->modifiers() == Qt::ShiftModifier && key != Qt::Key_Shift) {
            // The toggle comes before the move, so it applies to the row being left: Shift+Down on
            // row 4 picks or drops row 4 and goes to row 5. On the first or last row an arrow
            // still toggles but does not move.
            toggleCurrentGrant();
            const int row = grantGrid_->recordRow();
            if (key == Qt::Key_Down && row + 1 < grants_.recordCount())
                grantGrid_->setRecordRow(row + 1);
            else if (key == Qt::Key_Up && row > 0)
                grantGrid_->setRecordRow(row - 1);
            // Every key pressed with Shift alone ends here, arrow or not, and does not reach the
            // grid.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tv::budgets::ui
