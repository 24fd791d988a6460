// The grant budgets by account group: plans typed into the grid's plan
// cells on the demo's grants. The rows come sorted by grant and group name:
// 1001 "Energie" (50 000,00) first, 1001 "Služby" (100 000,00) second;
// 1002 "Energie" (30 000,00) is the other row. The window is modal over the
// main window: the main window's roads are not open to it.
#include "tests/app/typed/TypedWindow.h"

#include "budgets/ui/frmStredisko.h"
#include "core/Connections.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/GuiKeys.h"

#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

const QString kGrid = QStringLiteral("DataGrid(0)");
constexpr int kPlan = 3;

QWidget *openBudgets(World &)
{
    auto *w = new budgets::ui::frmStredisko;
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
    .open = openBudgets,
    .prepare = {},
    .boxes =
        {
            {.name = kGrid, .typed = QStringLiteral("60000"), .stored = plan("1001", "Energie"),
             .expected = QStringLiteral("60 000,00"), .row = 0, .column = kPlan},
            {.name = kGrid, .typed = QStringLiteral("120000,5"), .stored = plan("1001", "Služby"),
             .expected = QStringLiteral("120 000,50"), .row = 1, .column = kPlan},
        },
    .enterMoves = {}, // Enter confirms the plan and stays in its cell
    // Enter confirms the last plan.
    .commit = [](QWidget *w) { pressKey(w, Qt::Key_Return); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 0,
    .roadStored = plan("1001", "Energie"),
    .roadSaved = QStringLiteral("60 000,00"),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = choose1002,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("60 000,00"),
    .otherRowStored = plan("1002", "Energie"),
    .otherRowAfter = QStringLiteral("30 000,00"),
}};

} // namespace
} // namespace tv::test::typed
