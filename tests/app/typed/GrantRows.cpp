// The grant plan's typed boxes on the demo's grants: grant 1001, the first
// row, on screen; 1002 is the other row. The window is modal over the main
// window: the main window's roads are not open to it.
#include "tests/app/typed/TypedWindow.h"

#include "core/Connections.h"
#include "grants/register/ui/frmGrantPlan.h"
#include "platform/ui/FlexGrid.h"
#include "tests/support/GuiKeys.h"

#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

// Sets the connection string before load() and shows the window only once it is loaded. With
// WA_DeleteOnClose the window deletes itself when it closes, so the returned pointer must not be
// used after that.
QWidget *openPlan(World &)
{
    auto *w = new grants::frmGrantPlan;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->connectionString = core::ConnStrGranty();
    // EXPECT, not ASSERT: the function returns a pointer, and ASSERT works only in void functions.
    // A failed load is recorded and the window is still shown.
    EXPECT_TRUE(w->load());
    showActive(w);
    return w;
}

// Builds the query only when the result is called, so each call reads what is stored at that
// moment. The closure keeps the bare pointers, which is fine for string literals but not for
// temporary text.
std::function<QString(World &)> column(const char *name, const char *grant)
{
    return [name, grant](World &world) {
        return world.value(world.granty,
                           QStringLiteral("SELECT `%1` FROM GrantyPlan WHERE `_grant` = '%2'")
                               .arg(QLatin1String(name), QLatin1String(grant)));
    };
}

void choose1002(QWidget *w)
{
    QTableWidget *table = static_cast<grants::frmGrantPlan *>(w)->grid().table();
    // The whole cell text must be "1002", in whichever column it stands; the first match is
    // clicked.
    const QList<QTableWidgetItem *> found = table->findItems(QStringLiteral("1002"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    // Scrolling comes first: the rectangle taken next is relative to the viewport, and a row out
    // of view would put the click outside the table.
    table->scrollToItem(found.first());
    // The click goes to the top-level window's handle, so the point is mapped from the viewport to
    // that window.
    const QPoint at = table->viewport()->mapTo(w->window(), table->visualItemRect(found.first()).center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
}

// roadBox counts from 0 and includes the two date boxes with nothing typed, so 7 is "Text6";
// adding or removing a box above it shifts the index.
const Add plan{{
    .name = QStringLiteral("Plány grantů"),
    .grantyTables = {QStringLiteral("GrantyPlan")},
    .open = openPlan,
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("Text8"), QStringLiteral("1500"), column("Castka1", "1001"), QStringLiteral("1 500,00")},
            {QStringLiteral("Text5"), QStringLiteral("700"), column("Poskytnute", "1001"), QStringLiteral("700,00")},
            {QStringLiteral("Text2"), QStringLiteral("GA-2026"), column("cislo", "1001"), QStringLiteral("GA-2026")},
            {QStringLiteral("Text7"), QStringLiteral("P001"), column("stredisko", "1001"), QStringLiteral("P001")},
            {QStringLiteral("Text9"), QStringLiteral("TAČR"), column("agentura", "1001"), QStringLiteral("TAČR")},
            // The dates are chosen in the calendar.
            {QStringLiteral("Text3"), {}, {}, {}},
            {QStringLiteral("Text1"), {}, {}, {}},
            {QStringLiteral("Text6"), QStringLiteral("Nováková Žaneta"), column("Castka2", "1001"),
             QStringLiteral("Nováková Žaneta")},
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdSave"))); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 7, // the investigator
    .roadStored = column("Castka2", "1001"),
    .roadSaved = QStringLiteral("Nováková Žaneta"),
    .closeButton = QStringLiteral("Command1"),
    .chooseOtherRow = choose1002,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("Nováková Žaneta"),
    .otherRowStored = column("Castka2", "1002"),
    .otherRowAfter = QStringLiteral("Imunologie"),
    .asksOnRoad = true,
}};

} // namespace
} // namespace tv::test::typed
