// "Graf" offscreen against the real server: grants double-clicked into the
// chart and out again, the eleventh grant, "Smazat vše", the groups view of
// the current grant with its labels, the type cycle and a drawn chart.
#include "budgets/ui/frmGraph.h"

#include "BudgetWindowsFixture.h"
#include "platform/ui/FlexGrid.h"
#include "tests/support/WindowChecks.h"
#include "tipmora/TipmoraCmd.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabBar>

using tv::budgets::ChartType;
using tv::budgets::ui::frmGraph;

namespace {

class Graph : public tv::test::BudgetWindowsTest {
protected:
    void SetUp() override
    {
        BudgetWindowsTest::SetUp();
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, stredisko, archiv) VALUES"
             " ('12', '1 000,00', '900,00', '750,00', '1', '0'), ('13', NULL, NULL, '-5,00', '1', ''),"
             " ('14', '1 234,56', '0,00', '0,00', '2', NULL), ('99', '1,00', '1,00', '1,00', '0', '1')");
        for (int g = 20; g < 29; ++g)
            conn_.execute(QStringLiteral("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, stredisko)"
                                         " VALUES ('%1', '1,00', '1,00', '1,00', '3')").arg(g));
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('501', 'a'), ('518', 'b'), ('311', 'c')");
        exec("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek) VALUES"
             " ('12', '518', 'Služby a opravy zařízení', '1 234,56', '34,56', '1 200,00'),"
             " (' 12', '501', 'Materiál a spotřeba energie', '-5,00', '-1,00', '-5,00'),"
             " ('13', '501', 'Materiál', '7,00', '0,00', '7,00'), ('120', '501', 'x', '1,00', '1,00', '1,00')");
    }

    std::unique_ptr<frmGraph> open()
    {
        auto w = std::make_unique<frmGraph>();
        w->connectionString = cs_;
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }

    static void doubleClickRow(frmGraph &w, int row)
    {
        QTableView *view = w.grantGrid().view();
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    static QList<double> row(const QList<QList<double>> &values, int i) { return values.value(i); }
};

} // namespace

TEST_F(Graph, GrantsIntoTheChartAndOut)
{
    auto w = open();
    EXPECT_EQ(w->grants().recordCount(), 12); // 99 is archived
    EXPECT_EQ(w->groupCount(), 3);
    EXPECT_EQ(w->pickGrid().textMatrix(1, 0), "1.");
    EXPECT_EQ(w->pickGrid().textMatrix(0, 5), "   Zůstatek, Kč.");
    // The grant list's headings; its balance under the same heading as the
    // picked grants' balance.
    QStringList headings;
    for (int c = 0; c < w->grantGrid().view()->model()->columnCount(); ++c)
        headings << w->grantGrid().view()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Grant", "Rozpočet plán, Kč", "Rožpočet fakt, Kč", "           Název GRANTu",
                                     "   Zůstatek, Kč."}));

    doubleClickRow(*w, 0); // 12: planned 1 000,00, balance 750,00
    EXPECT_EQ(w->pickGrid().textMatrix(1, 1), "12");
    EXPECT_EQ(w->pickGrid().textMatrix(1, 2), "1 000,00");
    EXPECT_EQ(w->pickGrid().textMatrix(1, 3), "900,00");
    EXPECT_EQ(w->pickGrid().textMatrix(1, 4), " 250,00");
    EXPECT_EQ(w->pickGrid().textMatrix(1, 5), "750,00");
    EXPECT_EQ(row(w->chartValues(), 0), (QList<double>{750, 250, 900, 1000}));
    EXPECT_EQ(w->chartLabels().value(0), "12");
    EXPECT_EQ(w->grantGrid().selBookmarks(), QList<int>{0});

    w->grantGrid().setRecordRow(1); // 13: NULL plan, balance -5,00
    QTest::mouseClick(w->button("cmdSelect"), Qt::LeftButton);
    EXPECT_EQ(w->pickGrid().textMatrix(2, 2), "");
    EXPECT_EQ(w->pickGrid().textMatrix(2, 5), "-5,00");
    EXPECT_EQ(row(w->chartValues(), 1), (QList<double>{0, 5, 0, 0}));

    doubleClickRow(*w, 0); // the second double-click takes 12 out
    EXPECT_EQ(w->pickGrid().textMatrix(1, 1), "");
    EXPECT_EQ(w->pickGrid().textMatrix(1, 4), "");
    EXPECT_EQ(row(w->chartValues(), 0), (QList<double>{0, 0, 0, 0}));
    EXPECT_EQ(w->grantGrid().selBookmarks(), QList<int>{1});

    // Ten taken: the eleventh is not added.
    for (int r = 2; r < 12; ++r)
        doubleClickRow(*w, r == 2 ? 0 : r);
    EXPECT_EQ(w->chartLabels(), (QStringList{"12", "13", "20", "21", "22", "23", "24", "25", "26", "27"}));
    EXPECT_EQ(w->pickGrid().textMatrix(1, 1), "12");
    EXPECT_EQ(w->grants().text("_grant"), "28");
    EXPECT_FALSE(w->chartLabels().contains("28"));

    QTest::mouseClick(w->button("cmdClear"), Qt::LeftButton);
    EXPECT_EQ(w->chartLabels(), QStringList(10, QString()));
    // Shift with an arrow picks the current grant and moves on.
    w->grantGrid().setRecordRow(2);
    QTest::keyClick(w->grantGrid().view(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w->pickGrid().textMatrix(1, 1), "14");
    EXPECT_EQ(w->grantGrid().recordRow(), 3);
    QTest::keyClick(w->grantGrid().view(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(w->pickGrid().textMatrix(2, 1), "20");
    EXPECT_EQ(w->grantGrid().recordRow(), 2);
    QTest::keyClick(w->grantGrid().view(), Qt::Key_Down, Qt::ShiftModifier); // 14 again: out
    EXPECT_EQ(w->pickGrid().textMatrix(1, 1), "");
    QTest::mouseClick(w->button("cmdClear"), Qt::LeftButton);
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(w->pickGrid().textMatrix(r, 1), "") << r;
    EXPECT_EQ(w->pickGrid().textMatrix(10, 0), "10.");
    EXPECT_EQ(row(w->chartValues(), 0), (QList<double>{0, 0, 0, 0}));
    EXPECT_TRUE(w->grantGrid().selBookmarks().isEmpty());
}

// The value axis in round steps written as amounts ("1 000", not
// "1000.0"); grant numbers under the bars whole.
TEST_F(Graph, ValueAxisInCzechNumbersAndWholeGrantLabels)
{
    auto w = open();
    doubleClickRow(*w, 0); // 12: planned 1 000,00
    doubleClickRow(*w, 2); // 14: planned 1 234,56
    QChart *chart = w->findChild<QChartView *>()->chart();
    const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 1);
    auto *values = qobject_cast<QCategoryAxis *>(vertical.first());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->categoriesLabels(), (QStringList{"0", "250", "500", "750", "1 000", "1 250"}));
    EXPECT_EQ(values->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
    const QList<QAbstractAxis *> horizontal = chart->axes(Qt::Horizontal);
    ASSERT_EQ(horizontal.size(), 1);
    EXPECT_FALSE(horizontal.first()->truncateLabels());
}

TEST_F(Graph, GroupsViewOfTheCurrentGrant)
{
    auto w = open();
    QTabBar *tabs = w->tabStrip();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(w->txtGrant()->text(), "12");
    EXPECT_TRUE(w->txtGrant()->isVisible());
    EXPECT_FALSE(w->label("Text6")->isVisible());
    EXPECT_EQ(w->label("Text8")->text(), "Rozpočet");
    EXPECT_FALSE(w->button("cmdClear")->isEnabled());
    // Rows in Ucet order: 501 (negative amounts), 518; the third row empty.
    EXPECT_EQ(w->chartValues(), (QList<QList<double>>{{0, 0, -5}, {1200, 34, 1234}, {0, 0, 0}}));
    EXPECT_EQ(w->chartLabels(), (QStringList{"Materiál a spot", "Služby a opravy", ""}));
    // A double-click does nothing here.
    doubleClickRow(*w, 0);
    EXPECT_EQ(w->pickGrid().textMatrix(1, 1), "");

    w->grantGrid().setRecordRow(1);
    EXPECT_EQ(w->txtGrant()->text(), "13");
    EXPECT_EQ(w->chartValues(), (QList<QList<double>>{{7, 0, 7}, {0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(w->chartLabels(), (QStringList{"Materiál", "", ""}));
    w->grantGrid().setRecordRow(0);
    EXPECT_EQ(w->chartLabels(), (QStringList{"Materiál a", "Služby a o", ""}));

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(w->label("Text6")->isVisible());
    EXPECT_EQ(w->label("Text8")->text(), "Rozpočet fakt");
    EXPECT_EQ(w->chartValues().size(), 10);
}

TEST_F(Graph, TypeCycleHelpAndADrawnChart)
{
    auto w = open();
    doubleClickRow(*w, 0);
    EXPECT_EQ(w->chartType(), ChartType::Line2D);
    QTest::mouseClick(w->button("cmdTyp"), Qt::LeftButton);
    EXPECT_EQ(w->chartType(), ChartType::Combination3D);
    EXPECT_TRUE(w->label("Label1")->isVisible());

    // Four bars of the grant in the series colours.
    QApplication::processEvents();
    const QImage image = w->chartView()->grab().toImage();
    bool green = false, red = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            green = green || c == QColor(0, 128, 0);
            red = red || c == QColor(255, 0, 0);
        }
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);

    QTest::mouseClick(w->button("cmdTyp"), Qt::LeftButton);
    EXPECT_EQ(w->chartType(), ChartType::Combination2D);
    EXPECT_FALSE(w->label("Label1")->isVisible());
    QTest::mouseClick(w->button("cmdTyp"), Qt::LeftButton);
    EXPECT_EQ(w->chartType(), ChartType::Line2D);

    emit w->helpButton()->KelvraClick();
    EXPECT_EQ(w->helpButton()->StringHelpKey(), "Shift+Up/Dn~Výběr~Smazat vše~Typ");
}

TEST_F(Graph, WithoutAccountGroupsNothingIsDrawn)
{
    exec("DELETE FROM SkupUctu");
    auto w = open();
    EXPECT_EQ(w->pickGrid().textMatrix(1, 0), "");
    doubleClickRow(*w, 0); // the grid row is still written
    EXPECT_EQ(w->pickGrid().textMatrix(1, 1), "12");
    EXPECT_TRUE(w->chartValues().isEmpty());
    QTest::mouseClick(w->tabStrip(), Qt::LeftButton, {}, w->tabStrip()->tabRect(1).center());
    EXPECT_EQ(w->tabStrip()->currentIndex(), 0);
    EXPECT_TRUE(w->chartValues().isEmpty());
}

// A grant number that looks like markup: the axis draws it as typed and loads
// nothing (as rich text the picture would read /dev/zero until memory ends).
TEST_F(Graph, GrantNumbersUnderTheBarsAsTyped)
{
    const QStringList numbers = {QStringLiteral("<img src=/dev/zero>"), QStringLiteral("A&amp;B <b>x</b>")};
    for (const QString &n : numbers)
        conn_.execute(QStringLiteral("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, stredisko)"
                                     " VALUES (?, '5,00', '1,00', '1,00', '0')"),
                      {n});
    auto w = open();
    for (int r = 0; r < w->grants().recordCount(); ++r)
        if (numbers.contains(w->grantGrid().view()->model()->index(r, 0).data().toString()))
            doubleClickRow(*w, r);
    QStringList picked = w->chartLabels().mid(0, 2);
    picked.sort();
    ASSERT_EQ(picked, numbers);
    QApplication::processEvents();
    w->chartView()->grab();
    const QStringList drawn = tv::test::chartTexts(w.get());
    for (const QString &n : numbers)
        EXPECT_TRUE(drawn.contains(n)) << n.toStdString() << " in " << drawn.join(u'|').toStdString();
}

// Long grant numbers are turned under the bars; each is drawn, the first one
// at the left edge of the plot too, and none runs past the chart.
TEST_F(Graph, LongGrantNumbersAllDrawn)
{
    // The last one as long as the column takes.
    const QStringList numbers = {QStringLiteral("GA-2026/0001-LONG-NUMBER"), QStringLiteral("GA-2026/0002-LONG-NUMBER"),
                                 QStringLiteral("<img src=/dev/zero> 0003"),
                                 QStringLiteral("START") + QString(40, u'W') + QStringLiteral("-END-")};
    for (const QString &n : numbers)
        conn_.execute(QStringLiteral("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, stredisko)"
                                     " VALUES (?, '5,00', '1,00', '1,00', '0')"),
                      {n});
    auto w = open();
    for (const QString &n : numbers)
        for (int r = 0; r < w->grants().recordCount(); ++r)
            if (w->grantGrid().view()->model()->index(r, 0).data().toString() == n)
                doubleClickRow(*w, r);
    ASSERT_EQ(w->chartLabels().mid(0, 4), numbers);
    QApplication::processEvents();
    w->chartView()->grab();
    const QRectF chartArea = w->chartView()->chart()->sceneBoundingRect();
    // A number is drawn whole, or without its middle where the room below
    // the plot is too short for it; either way inside the chart.
    const QChar ellipsis(0x2026);
    const auto drawnAs = [&](const QString &n, const QString &s) {
        return s == n
            || (s.count(ellipsis) == 1 && n.startsWith(s.section(ellipsis, 0, 0)) && n.endsWith(s.section(ellipsis, 1)));
    };
    QStringList shown;
    for (const QGraphicsItem *item : w->chartView()->scene()->items())
        if (auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
            shown << text->toPlainText();
    for (const QString &n : numbers) {
        const QGraphicsTextItem *label = nullptr;
        for (const QGraphicsItem *item : w->chartView()->scene()->items())
            if (auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
                text && text->isVisible() && drawnAs(n, text->toPlainText()))
                label = text;
        ASSERT_NE(label, nullptr) << n.toStdString() << " in " << shown.join(u'|').toStdString();
        EXPECT_TRUE(chartArea.contains(label->sceneBoundingRect())) << label->toPlainText().toStdString();
    }
    EXPECT_TRUE(shown.contains(numbers[0])) << "a number that has the room is drawn whole";
}

// A line joins the picked grants alone: the free rows of the ten draw no
// point at 0 to the right of the last grant, nor between two grants; the
// groups view likewise ends at the grant's last group.
TEST_F(Graph, LinesJoinThePickedRowsOnly)
{
    auto w = open();
    auto pointsX = [&] {
        QList<QList<double>> out;
        for (QAbstractSeries *s : w->chartView()->chart()->series())
            if (auto *line = qobject_cast<QLineSeries *>(s)) {
                QList<double> xs;
                for (const QPointF &p : line->points())
                    xs << p.x();
                out << xs;
            }
        return out;
    };
    doubleClickRow(*w, 0); // 12 in row 1
    doubleClickRow(*w, 2); // 14 in row 2
    ASSERT_EQ(w->chartType(), ChartType::Line2D);
    EXPECT_EQ(pointsX(), QList<QList<double>>(4, QList<double>{0, 1}));

    doubleClickRow(*w, 0); // 12 out: row 1 free, 14 stays in row 2
    EXPECT_EQ(pointsX(), QList<QList<double>>(4, QList<double>{1}));
    doubleClickRow(*w, 3); // 20 into row 1 again
    EXPECT_EQ(pointsX(), QList<QList<double>>(4, QList<double>{0, 1}));

    // The 2-D combination: the last series a line over the picked rows.
    QTest::mouseClick(w->button("cmdTyp"), Qt::LeftButton);
    QTest::mouseClick(w->button("cmdTyp"), Qt::LeftButton);
    ASSERT_EQ(w->chartType(), ChartType::Combination2D);
    EXPECT_EQ(pointsX(), QList<QList<double>>(1, QList<double>{0, 1}));

    QTabBar *tabs = w->tabStrip();
    QTest::mouseClick(w->button("cmdTyp"), Qt::LeftButton); // lines again
    w->grantGrid().setRecordRow(1);                          // 13: one group
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(pointsX(), QList<QList<double>>(3, QList<double>{0}));
    w->grantGrid().setRecordRow(0); // 12: two groups
    EXPECT_EQ(pointsX(), QList<QList<double>>(3, QList<double>{0, 1}));
}
