// FlexGrid and DataGrid helpers.
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"

#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tv::ui;

namespace {

struct FlexFixture : ::testing::Test {
    QTableWidget table;
    FlexGrid grid{&table};
    void SetUp() override
    {
        grid.setCols(4);
        grid.setRows(6);
        grid.setFixedRows(1);
        table.resize(800, 300); // wider than its columns: they keep their widths
        table.show();
    }
};

} // namespace

TEST_F(FlexFixture, TextMatrixCountsTheFixedRowAsRowZero)
{
    EXPECT_EQ(grid.rows(), 6);
    EXPECT_EQ(table.rowCount(), 5);
    grid.setTextMatrix(0, 1, "Název");
    grid.setTextMatrix(3, 2, "Čerpání");
    EXPECT_EQ(grid.textMatrix(0, 1), "Název");
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "Název");
    EXPECT_EQ(grid.textMatrix(3, 2), "Čerpání");
    EXPECT_EQ(table.item(2, 2)->text(), "Čerpání");
    EXPECT_EQ(grid.textMatrix(9, 9), ""); // outside: empty, no crash
    grid.setTextMatrix(9, 9, "x");

    grid.addItem("a\tb\tc");
    EXPECT_EQ(grid.rows(), 7);
    EXPECT_EQ(grid.textMatrix(6, 1), "b");
    grid.removeItem(3);
    EXPECT_EQ(grid.rows(), 6);
    EXPECT_EQ(grid.textMatrix(3, 2), "");
}

TEST_F(FlexFixture, FixedRowSetAfterFillingBecomesTheHeader)
{
    QTableWidget t;
    FlexGrid g(&t);
    g.setCols(2);
    g.setRows(3);
    g.setTextMatrix(0, 0, "Hlavička");
    g.setTextMatrix(1, 0, "data");
    g.setFixedRows(1);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(t.horizontalHeaderItem(0)->text(), "Hlavička");
    EXPECT_EQ(g.textMatrix(1, 0), "data");
}

TEST_F(FlexFixture, ColWidthInTwipsAndZeroHides)
{
    grid.setColWidth(1, 1500);
    EXPECT_EQ(table.columnWidth(1), 100);
    EXPECT_EQ(grid.colWidth(1), 1500);
    grid.setColWidth(2, 0);
    EXPECT_TRUE(table.isColumnHidden(2));
    EXPECT_EQ(grid.colWidth(2), 0);
    grid.setColWidth(2, 3800);
    EXPECT_FALSE(table.isColumnHidden(2));
    EXPECT_EQ(grid.colWidth(2), 3795); // 253 px
}

TEST_F(FlexFixture, CellFormattingReadsBack)
{
    EXPECT_FALSE(grid.cellBackColor(2, 1).isValid());
    grid.setCellBackColor(2, 1, Qt::cyan);
    grid.setCellForeColor(2, 1, QColor(0, 0, 160));
    grid.setCellFontBold(2, 1, true);
    grid.setCellFontItalic(2, 2, true);
    grid.setCellAlignment(2, 3, FlexGrid::flexAlignment(7));
    QPixmap pix(23, 15);
    pix.fill(Qt::red);
    grid.setCellPicture(2, 0, QIcon(pix));

    EXPECT_EQ(grid.cellBackColor(2, 1), QColor(Qt::cyan));
    EXPECT_EQ(table.item(1, 1)->background().color(), QColor(Qt::cyan));
    EXPECT_EQ(grid.cellForeColor(2, 1), QColor(0, 0, 160));
    EXPECT_TRUE(grid.cellFontBold(2, 1));
    EXPECT_FALSE(grid.cellFontBold(2, 2));
    EXPECT_TRUE(grid.cellFontItalic(2, 2));
    EXPECT_EQ(grid.cellAlignment(2, 3), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(grid.cellPicture(2, 0).isNull());

    grid.setCellBackColor(2, 1, QColor()); // back to the default
    EXPECT_FALSE(grid.cellBackColor(2, 1).isValid());
    EXPECT_EQ(table.item(1, 1)->data(Qt::BackgroundRole), QVariant());
}

// A grid laid out for a wider window: the columns give up what they overrun
// the view by, from those of text with the most to spare (a third of each at
// most, never below the heading), never from a column of values; a view far
// narrower scrolls as designed; a view grown again gives the widths back.
TEST(GridFit, ColumnsOfTextGiveWhatTheyOverrunTheViewBy)
{
    QTableWidget table;
    FlexGrid grid(&table);
    grid.setCols(4);
    grid.setRows(3);
    grid.setFixedRows(1);
    const QStringList headings = {"Název materialu", "Množství", "Míra", "Cena za 1"};
    const int designed[] = {300, 80, 60, 90};
    for (int c = 0; c < 4; ++c) {
        grid.setTextMatrix(0, c, headings[c]);
        table.setColumnWidth(c, designed[c]);
    }
    grid.setTextMatrix(1, 0, "Kyselina chlorovodíková 35 %, (K-35)");
    grid.setTextMatrix(1, 1, "2");
    grid.setTextMatrix(1, 3, "96,00");
    table.show();
    const int frame = table.width() - table.viewport()->width();
    const auto shownAt = [&](int viewWidth) {
        table.resize(viewWidth + frame, 200);
        QCoreApplication::processEvents(); // the model's news arrive once it is done
        QList<int> widths;
        for (int c = 0; c < 4; ++c)
            widths << table.columnWidth(c);
        return widths;
    };
    const QHeaderView *h = table.horizontalHeader();
    const QList<int> asDesigned = {300, 80, 60, 90};
    // the view's width; whether the columns give (else: as designed)
    const struct {
        int view;
        bool given;
    } rows[] = {{600, false}, {500, true}, {300, false}, {700, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.view);
        const QList<int> widths = shownAt(r.view);
        if (!r.given) {
            EXPECT_EQ(widths, asDesigned);
            continue;
        }
        // The overrun of 30 px is given, by the name most; the values keep
        // their widths and no heading is cut.
        EXPECT_EQ(widths[0] + widths[1] + widths[2] + widths[3], r.view);
        EXPECT_LT(widths[0], 300);
        EXPECT_EQ(widths[1], 80);
        EXPECT_EQ(widths[3], 90);
        for (int c = 0; c < 4; ++c)
            EXPECT_GE(widths[c], h->sectionSizeHint(c)) << c;
        EXPECT_FALSE(table.horizontalScrollBar()->isVisible());
    }
    // A width the program sets is the designed one from then on (one wide
    // enough for the name: a cut name would take room the view has).
    table.setColumnWidth(0, 320);
    EXPECT_EQ(shownAt(700)[0], 320);
}

// Columns of values give what their heading and values leave; where the
// last column begins in the view and the columns cannot give all it lacks,
// they give what they can, so that the last heading shows more of itself.
TEST(GridFit, ColumnsOfValuesGiveWhatTheirValuesLeaveAndTheLastHeadingShowsMore)
{
    QTableWidget table;
    FlexGrid grid(&table);
    grid.setCols(4);
    grid.setRows(2);
    grid.setFixedRows(1);
    const QStringList headings = {"Grant", "Rozpočet, Kč", "Název", "Zůstatek, Kč"};
    const QStringList values = {"1001", "250 000,00", "Laboratoř", "121 159,50"};
    for (int c = 0; c < 4; ++c) {
        grid.setTextMatrix(0, c, headings[c]);
        grid.setTextMatrix(1, c, values[c]);
    }
    const QHeaderView *h = table.horizontalHeader();
    const QFontMetrics fm(table.font());
    // What a column of values needs: its heading, and its value with the cell's margins.
    const auto needs = [&](int c) { return std::max(h->sectionSizeHint(c), fm.horizontalAdvance(values[c]) + 8); };
    table.show();
    const int frame = table.width() - table.viewport()->width();
    const struct {
        int grant;    // the grant column's designed width, over what it needs
        int overrun;  // of the view by the columns
        QList<int> given; // by each column
        bool scrolls;
        QString name = QStringLiteral("Laboratoř"); // in a column of 120 px, else just as wide as it
    } rows[] = {
        {60, 30, {30, 0, 0, 0}, false},  // the grant's surplus covers it
        {0, 30, {0, 0, 30, 0}, false},   // the name's third covers it
        {0, 60, {0, 0, 40, 0}, true},    // the name gives its third; the view scrolls the rest
        // The view scrolls all the same: the name is not cut for it.
        {0, 60, {0, 0, 0, 0}, true, QStringLiteral("Svobodová Nováková")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.overrun);
        grid.setTextMatrix(1, 2, r.name);
        const int name = r.name == values[2] ? 120 : fm.horizontalAdvance(r.name) + 8;
        const int designed[] = {needs(0) + r.grant, needs(1), name, needs(3)};
        table.resize(designed[0] + designed[1] + designed[2] + designed[3] - r.overrun + frame, 200);
        for (int c = 0; c < 4; ++c)
            table.setColumnWidth(c, designed[c]);
        QCoreApplication::processEvents();
        QList<int> given;
        for (int c = 0; c < 4; ++c)
            given << designed[c] - table.columnWidth(c);
        EXPECT_EQ(given, r.given);
        EXPECT_EQ(table.horizontalScrollBar()->isVisible(), r.scrolls);
    }
}

// Columns within the view: one whose heading and texts need less than its
// width lends the rest to a column whose texts it cuts, never below what its
// own heading and texts need; with room left in the view, the room is taken
// first.
TEST(GridFit, ColumnsWithinTheViewLendTheirSpareToCutTexts)
{
    QTableWidget table;
    FlexGrid grid(&table);
    grid.setCols(3);
    grid.setRows(2);
    grid.setFixedRows(1);
    const QStringList headings = {"Název", "Castka", "Účet"};
    for (int c = 0; c < 3; ++c)
        grid.setTextMatrix(0, c, headings[c]);
    grid.setTextMatrix(1, 1, "80,75");
    grid.setTextMatrix(1, 2, "501");
    const QHeaderView *h = table.horizontalHeader();
    const QFontMetrics fm(table.font());
    const auto text = [&](const QString &s) { return fm.horizontalAdvance(s) + 8; };
    const int amountNeeds = std::max(h->sectionSizeHint(1), text("80,75"));
    // The account column is just as wide as it needs: it has nothing to lend.
    const int designed[] = {60, 135, std::max(h->sectionSizeHint(2), text("501"))};
    table.show();
    const int frame = table.width() - table.viewport()->width();
    const struct {
        QString name;
        int room; // left in the view by the designed columns
        bool whole; // the name shows whole, else the amount gives all it can
    } rows[] = {
        {"Židle", 0, true}, // not cut: as designed
        {"Drobný majetek", 0, true},
        {"Drobný majetek", 20, true},
        {"Drobný majetek do 40 000 Kč – nábytek a vybavení kanceláře", 0, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name.toStdString() + " " + std::to_string(r.room));
        grid.setTextMatrix(1, 0, r.name);
        table.resize(designed[0] + designed[1] + designed[2] + r.room + frame, 200);
        for (int c = 0; c < 3; ++c)
            table.setColumnWidth(c, designed[c]);
        QCoreApplication::processEvents();
        const int name = std::max(designed[0], text(r.name));
        const int taken = r.whole ? name - designed[0] : designed[1] - amountNeeds + r.room;
        const QList<int> expected = {designed[0] + taken, designed[1] - std::max(0, taken - r.room), designed[2]};
        EXPECT_EQ((QList<int>{table.columnWidth(0), table.columnWidth(1), table.columnWidth(2)}), expected);
        EXPECT_FALSE(table.horizontalScrollBar()->isVisible());
    }
    // An amount far down the list, beyond the rows first looked at, stays
    // whole: the amount column lends only what it leaves.
    grid.setRows(71);
    grid.setTextMatrix(70, 1, "1 234 567,89");
    QCoreApplication::processEvents();
    // The list now scrolls down: its scroll bar narrows the view.
    const int framed = table.width() - table.viewport()->width();
    table.resize(designed[0] + designed[1] + designed[2] + framed, 200);
    for (int c = 0; c < 3; ++c)
        table.setColumnWidth(c, designed[c]);
    QCoreApplication::processEvents();
    const int large = std::max(amountNeeds, text("1 234 567,89"));
    EXPECT_EQ(table.columnWidth(1), large);
    EXPECT_EQ(table.columnWidth(0), designed[0] + designed[1] - large);
    grid.setRows(2);
    table.resize(designed[0] + designed[1] + designed[2] + frame, 200);
    // An empty column without a heading lends down to the narrowest column
    // the header allows, so the columns still fit the view.
    grid.setTextMatrix(0, 1, "");
    grid.setTextMatrix(1, 1, "");
    for (int c = 0; c < 3; ++c)
        table.setColumnWidth(c, designed[c]);
    QCoreApplication::processEvents();
    const int narrowest = h->minimumSectionSize();
    EXPECT_EQ(table.columnWidth(1), narrowest);
    EXPECT_EQ(table.columnWidth(0), designed[0] + designed[1] - narrowest);
    EXPECT_FALSE(table.horizontalScrollBar()->isVisible());
}

// The horizontal part of each value; every cell centred in its row's height,
// so that a row's texts stand on one line.
TEST(FlexGridAlignment, VbValues)
{
    const struct {
        int value;
        Qt::Alignment a;
    } rows[] = {
        {0, Qt::AlignLeft | Qt::AlignVCenter},  {1, Qt::AlignLeft | Qt::AlignVCenter},
        {2, Qt::AlignLeft | Qt::AlignVCenter},  {4, Qt::AlignHCenter | Qt::AlignVCenter},
        {7, Qt::AlignRight | Qt::AlignVCenter}, {8, Qt::AlignRight | Qt::AlignVCenter},
        {9, Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const auto &r : rows)
        EXPECT_EQ(FlexGrid::flexAlignment(r.value), r.a) << r.value;
}

TEST_F(FlexFixture, CodeMovesFireRowColChangeAndColSelHighlights)
{
    int changes = 0;
    QObject::connect(&grid, &FlexGrid::RowColChange, [&] { ++changes; });
    grid.setRow(3);
    EXPECT_EQ(changes, 1);
    grid.setCol(2);
    EXPECT_EQ(changes, 2);
    grid.setRow(3);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.col(), 2);

    grid.setCol(0);
    grid.setColSel(3);
    const QList<QTableWidgetSelectionRange> ranges = table.selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 2);  // grid row 3
    EXPECT_EQ(ranges[0].leftColumn(), 0);
    EXPECT_EQ(ranges[0].rightColumn(), 3);
}

TEST_F(FlexFixture, MouseRowAndColIncludeTheHeader)
{
    int downs = 0;
    QObject::connect(&grid, &FlexGrid::MouseDown, [&](int button, int, int x, int y) {
        ++downs;
        EXPECT_EQ(button, 1);
        EXPECT_EQ(x % 15, 0);
        EXPECT_EQ(y % 15, 0);
    });
    const QRect cell = table.visualRect(table.model()->index(1, 2));
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid.mouseRow(), 2);
    EXPECT_EQ(grid.mouseCol(), 2);
    QHeaderView *header = table.horizontalHeader();
    QTest::mousePress(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, 3));
    // Released, so that no later test sees a button held.
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, 3));
    EXPECT_EQ(grid.mouseRow(), 0);
    EXPECT_EQ(grid.mouseCol(), 3);
    EXPECT_EQ(downs, 2);
}

namespace {

struct DataGridFixture : ::testing::Test {
    QStandardItemModel model{40, 3};
    QTableView view;
    DataGrid grid{&view};
    void SetUp() override
    {
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(QString("r%1c%2").arg(r).arg(c)));
        grid.setSourceModel(&model);
        view.resize(300, 250);
        view.show();
    }
};

} // namespace

TEST_F(DataGridFixture, RowCountsAmongTheVisibleRows)
{
    grid.setFirstRow(5);
    EXPECT_EQ(grid.firstRow(), 5);
    QList<std::pair<int, int>> changes;
    QObject::connect(&grid, &DataGrid::RowColChange, [&](int r, int c) { changes.append({r, c}); });
    grid.setRecordRow(7);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.text(), "r7c0");
    grid.setRow(0);
    EXPECT_EQ(grid.recordRow(), 5);
    grid.setCol(2);
    EXPECT_EQ(grid.text(), "r5c2");
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[1], std::make_pair(7, 0));
    EXPECT_EQ(changes[2], std::make_pair(5, 0));
    grid.setText("nové");
    EXPECT_EQ(model.item(5, 2)->text(), "nové");
}

TEST_F(DataGridFixture, ColumnsCaptionsLockedAndAllowUpdate)
{
    grid.setColumn(1, {"  Název", 1500, true, true, {}});
    grid.setColumn(2, {"Skrytý", -1, false, false, {}});
    QAbstractItemModel *shown = view.model();
    EXPECT_EQ(shown->headerData(1, Qt::Horizontal).toString(), "  Název");
    EXPECT_EQ(grid.colWidth(1), 1500);
    EXPECT_EQ(grid.colWidth(2), 0);
    EXPECT_FALSE(shown->flags(shown->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(shown->flags(shown->index(0, 0)) & Qt::ItemIsEditable);
    grid.setAllowUpdate(false);
    EXPECT_FALSE(shown->flags(shown->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(DataGridFixture, SelBookmarksKeepTheirOrder)
{
    grid.setRecordRow(2);
    EXPECT_TRUE(grid.selBookmarks().isEmpty()); // the current row is no bookmark
    grid.addSelBookmark(9);
    grid.addSelBookmark(4);
    grid.addSelBookmark(9);
    EXPECT_EQ(grid.selBookmarks(), (QList<int>{9, 4}));
    EXPECT_TRUE(view.selectionModel()->isRowSelected(4, {}));
    grid.removeSelBookmark(0);
    EXPECT_EQ(grid.selBookmarks(), QList<int>{4});
    EXPECT_FALSE(view.selectionModel()->isRowSelected(9, {}));
    grid.clearSelBookmarks();
    EXPECT_TRUE(grid.selBookmarks().isEmpty());
}

TEST_F(DataGridFixture, HeadClickAndKeyDown)
{
    int headClicked = -1;
    QObject::connect(&grid, &DataGrid::HeadClick, [&](int c) { headClicked = c; });
    QHeaderView *header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, 3));
    EXPECT_EQ(headClicked, 2);

    QList<std::pair<int, int>> keys;
    QObject::connect(&grid, &DataGrid::KeyDown, [&](int &code, int shift) {
        keys.append({code, shift});
        if (code == 40)
            code = 0; // swallow Down
    });
    grid.setRecordRow(3);
    QTest::keyClick(&view, Qt::Key_F7);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(keys, (QList<std::pair<int, int>>{{118, 0}, {16, 1}, {40, 1}})); // Shift itself, then Down
    EXPECT_EQ(grid.recordRow(), 3);
}
