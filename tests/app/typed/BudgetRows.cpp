// The grids where users type budgets: the grant budgets by account group
// ("Středisko"), the account groups and the account groups of a grant in
// the grant window, on the demo's grants. Each window is modal over the main
// window: the main window's roads are not open to it. A typed plan is
// checked with the balance and percent stored beside it, worked out here
// from the plan and the drawing (tests/budgets/BudgetFormula.h).
#include "tests/app/typed/TypedWindow.h"

#include "budgets/ui/frmStavyUctu.h"
#include "budgets/ui/frmStredisko.h"
#include "core/Connections.h"
#include "grants/drawing/ui/frmGranty.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "tests/budgets/BudgetFormula.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/TestDb.h"

#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

const QString kGrid = QStringLiteral("DataGrid(0)");
constexpr int kPlan = 3;

// A window over the grants database, loaded and shown.
template <typename Window>
QWidget *openOnGrants(World &)
{
    auto *w = new Window;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->connectionString = core::ConnStrGranty();
    EXPECT_TRUE(w->load());
    showActive(w);
    return w;
}

std::function<QString(World &)> plan(const char *grant, const char *group)
{
    return [grant, group](World &world) {
        return world.value(world.granty,
                           QStringLiteral("SELECT Castka_plan FROM SkupUctuGrant WHERE `Grant` = '%1' AND Nazev = '%2'")
                               .arg(QLatin1String(grant), QString::fromUtf8(group)));
    };
}

// The plan of a group of a grant as stored, and what is wrong with the
// balance and percent stored beside it: they are to be what the plan and
// the group's drawing give, as Enter stores them.
std::function<QString(World &)> planWithFigures(const char *grant, const char *group)
{
    return [grant, group](World &world) {
        const auto column = [&](const char *name) {
            return world.value(world.granty,
                               QStringLiteral("SELECT `%1` FROM SkupUctuGrant WHERE `Grant` = '%2' AND Nazev = '%3'")
                                   .arg(QLatin1String(name), QLatin1String(grant), QString::fromUtf8(group)));
        };
        const QString plan = column("Castka_plan");
        const budget::Figures f = budget::rowFigures(plan, column("Castka_cerpani"));
        const QString stored = column("Zustatek") + u'/' + column("Procent");
        const QString due = f.zustatek + u'/' + f.procent;
        return stored == due ? plan : plan + QStringLiteral(" (stored %1, due %2)").arg(stored, due);
    };
}

// Another PC's statement on the grants database.
void onOtherPc(World &world, const QString &sql) { db::Connection(testConnectionString(world.granty)).execute(sql); }

QTableView *view(QWidget *w) { return static_cast<budgets::ui::frmStredisko *>(w)->grid().view(); }

// A click on the group name of 1002 "Energie", the fourth row.
void choose1002(QWidget *w)
{
    QTableView *v = view(w);
    const QModelIndex cell = v->model()->index(3, 2);
    ASSERT_EQ(v->model()->index(3, 0).data().toString(), QStringLiteral("1002"));
    ASSERT_EQ(cell.data().toString(), QStringLiteral("Energie"));
    clickCell(v, cell);
}

const Add budgets{{
    .name = QStringLiteral("Středisko: rozpočty skupin účtů"),
    .grantyTables = {QStringLiteral("SkupUctuGrant")},
    .open = openOnGrants<budgets::ui::frmStredisko>,
    .prepare = {},
    .boxes =
        {
            {.name = kGrid, .typed = QStringLiteral("60000"), .stored = planWithFigures("1001", "Energie"),
             .expected = QStringLiteral("60 000,00"), .row = 0, .column = kPlan},
            {.name = kGrid, .typed = QStringLiteral("120000,5"), .stored = planWithFigures("1001", "Služby"),
             .expected = QStringLiteral("120 000,50"), .row = 1, .column = kPlan},
        },
    .enterMoves = {}, // Enter confirms the plan and stays in its cell
    // Enter confirms the last plan.
    .commit = [](QWidget *w) { pressKey(w, Qt::Key_Return); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 0,
    .roadStored = planWithFigures("1001", "Energie"),
    .roadSaved = QStringLiteral("60 000,00"),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = choose1002,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("60 000,00"),
    .otherRowStored = plan("1002", "Energie"),
    .otherRowAfter = QStringLiteral("30 000,00"),
    .changeMeanwhile =
        [](World &world) {
            // The plan with the balance and percent its Enter stores.
            onOtherPc(world, QStringLiteral("UPDATE SkupUctuGrant SET Castka_plan = '55 000,00', "
                                            "Zustatek = '25 539,50', Procent = '46,40' "
                                            "WHERE `Grant` = '1001' AND Nazev = 'Energie'"));
        },
    .changedMeanwhile = QStringLiteral("55 000,00"),
}};

// The account groups (edit mode): the rows come sorted by the account list:
// "501" "Spotřeba materiálu", "502,503" "Energie", "518" "Služby", each
// with 0,00 as its amount and balance.
std::function<QString(World &)> group(const char *column, const char *accounts)
{
    return [column, accounts](World &world) {
        return world.value(world.granty, QStringLiteral("SELECT `%1` FROM SkupUctu WHERE Ucet = '%2'")
                                             .arg(QLatin1String(column), QLatin1String(accounts)));
    };
}

QTableView *groupsView(QWidget *w) { return static_cast<budgets::ui::frmStavyUctu *>(w)->grid().view(); }

// A click on the name of "518" "Služby", the third row.
void chooseServices(QWidget *w)
{
    QTableView *v = groupsView(w);
    const QModelIndex cell = v->model()->index(2, 1);
    ASSERT_EQ(cell.data().toString(), QStringLiteral("Služby"));
    clickCell(v, cell);
}

const QString kGroups = QStringLiteral("DataGrid");
constexpr int kName = 1, kAmount = 2, kBalance = 3;

const Add groups{{
    .name = QStringLiteral("Skupiny účtů"),
    .grantyTables = {QStringLiteral("SkupUctu")},
    .open = openOnGrants<budgets::ui::frmStavyUctu>,
    .prepare = {},
    .boxes =
        {
            {.name = kGroups, .typed = QStringLiteral("Spotřební materiál"), .stored = group("Nazev", "501"),
             .expected = QStringLiteral("Spotřební materiál"), .row = 0, .column = kName},
            {.name = kGroups, .typed = QStringLiteral("12 500,00"), .stored = group("Castka", "501"),
             .expected = QStringLiteral("12 500,00"), .row = 0, .column = kAmount},
            // A balance typed as a plain number is stored in the amount form.
            {.name = kGroups, .typed = QStringLiteral("7300"), .stored = group("Zustatek", "501"),
             .expected = QStringLiteral("7 300,00"), .row = 0, .column = kBalance},
            {.name = kGroups, .typed = QStringLiteral("Energie a voda"), .stored = group("Nazev", "502,503"),
             .expected = QStringLiteral("Energie a voda"), .row = 1, .column = kName},
        },
    .enterMoves = {},
    // The user goes down to the next group, which writes the row left.
    .commit = [](QWidget *w) { pressKey(w, Qt::Key_Down); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 1,
    .roadStored = group("Castka", "501"),
    .roadSaved = QStringLiteral("12 500,00"),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseServices,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("12 500,00"),
    .otherRowStored = group("Castka", "518"),
    .otherRowAfter = QStringLiteral("0,00"),
    .changeMeanwhile =
        [](World &world) { onOtherPc(world, QStringLiteral("UPDATE SkupUctu SET Castka = '3 000,00' WHERE Ucet = '501'")); },
    .changedMeanwhile = QStringLiteral("3 000,00"),
}};

// The account groups of grant 1001 in the grant window, sorted by their
// accounts: "501" "Spotřeba materiálu" (100 000,00), "502,503" "Energie"
// (50 000,00), "518" "Služby" (100 000,00), the grant's plan 250 000,00 in
// all: the plans typed keep the groups within it (no warning). The grid
// goes from a group's plan to the next one's with Down.

const QString kGroupPlans = QStringLiteral("DataGrid(5)");

// A click on the name of "518" "Služby", the third group.
void chooseServicesOfTheGrant(QWidget *w)
{
    QTableView *v = static_cast<grants::frmGranty *>(w)->groupGrid().view();
    const QModelIndex cell = v->model()->index(2, 2);
    ASSERT_EQ(cell.data().toString(), QStringLiteral("Služby"));
    clickCell(v, cell);
}

const Add drawing{{
    .name = QStringLiteral("Čerpání GRANTu: rozpočty skupin"),
    .grantyTables = {QStringLiteral("SkupUctuGrant")},
    .open = openOnGrants<grants::frmGranty>,
    .prepare = {},
    .boxes =
        {
            {.name = kGroupPlans, .typed = QStringLiteral("60000"), .stored = plan("1001", "Spotřeba materiálu"),
             .expected = QStringLiteral("60 000,00"), .row = 0, .column = kPlan},
            {.name = kGroupPlans, .typed = QStringLiteral("40000,5"), .stored = plan("1001", "Energie"),
             .expected = QStringLiteral("40 000,50"), .row = 1, .column = kPlan},
        },
    .enterMoves = {},
    .arrowMoves = {kGroupPlans},
    // Enter enters the last plan.
    .commit = [](QWidget *w) { pressKey(w, Qt::Key_Return); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 0,
    .roadStored = plan("1001", "Spotřeba materiálu"),
    .roadSaved = QStringLiteral("60 000,00"),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseServicesOfTheGrant,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("60 000,00"),
    .otherRowStored = plan("1001", "Služby"),
    .otherRowAfter = QStringLiteral("100 000,00"),
    .changeMeanwhile =
        [](World &world) {
            onOtherPc(world, QStringLiteral("UPDATE SkupUctuGrant SET Castka_plan = '90 000,00' "
                                            "WHERE `Grant` = '1001' AND Nazev = 'Spotřeba materiálu'"));
        },
    .changedMeanwhile = QStringLiteral("90 000,00"),
}};

} // namespace
} // namespace tv::test::typed
