// The store window's typed boxes on the demo's store: the item detail in
// edit mode and the receipt, on "Aceton p.a."; "Ethanol 96 %" is the other
// row. The window is modal over the main window: the main window's roads
// are not open to it.
#include "tests/app/typed/TypedWindow.h"

#include "core/Connections.h"
#include "platform/ui/DataGrid.h"
#include "store/ui/frmREDORE.h"
#include "tests/support/GuiKeys.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

// The one table the window opens, the checks read and the walks put back. It has to stand above
// the Add objects: they copy it while the file's globals are initialised, which happens in the
// order they are written.
const QString kTable = QStringLiteral("Skl01122026080000");

// Opens the store as a top-level window of its own, without the command layer. The table,
// connection and database are set before load(), and the window is shown only once it is loaded.
QWidget *openStore(World &world)
{
    auto *w = new store::ui::frmREDORE;
    // The window deletes itself when it closes, so nobody here owns it, and its pointer must not
    // be used after a road has closed it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->OpenFile = QStringLiteral("Chemikálie");
    w->OpenTable = kTable;
    w->connectionString = core::ConnStrDb();
    w->databaseName = world.work;
    w->load();
    showActive(w);
    return w;
}

// Builds a check that reads one column of the row whose name is `item` when the check runs. The
// detail's boxes ask for "Aceton čistý", because the first box renames the row; its road check
// types only the note and so still asks for "Aceton p.a.". `name` goes into the SQL unquoted, so
// an expression such as DATE_FORMAT(...) works too.
std::function<QString(World &)> column(const char *name, const char *item)
{
    // Only the two pointers are captured, not their text. The checks run long after this function
    // returns, so the arguments must be string literals or otherwise outlive them.
    return [name, item](World &world) {
        return world.value(world.work, QStringLiteral("SELECT %1 FROM %2 WHERE Nazev = '%3'")
                                           .arg(QLatin1String(name), kTable, QString::fromUtf8(item)));
    };
}

// Finds the button by its object name; a name that matches no button hands userClick a null
// pointer.
void click(QWidget *w, const char *name)
{
    userClick(w->findChild<QPushButton *>(QLatin1String(name)));
}

// A click on the name cell of "Ethanol 96 %", the list's second row.
void chooseEthanol(QWidget *w)
{
    // The cast is unchecked: `w` has to be the window made by openStore. In the receipt and the
    // issue the booking follows this click, so "Ethanol" goes from 30 to 32 or 28 while "Aceton"
    // keeps its 12.
    QTableView *view = static_cast<store::ui::frmREDORE *>(w)->grid().view();
    // Row and column count from 0. The name is checked before the click, so a changed sort order
    // is reported instead of another row being chosen; the failed assertion leaves only this
    // function, and its caller goes on.
    const QModelIndex cell = view->model()->index(1, 1);
    ASSERT_EQ(cell.data().toString(), QStringLiteral("Ethanol 96 %"));
    // Scrolling comes before the position is worked out, since it moves the cell within the
    // viewport.
    view->scrollTo(cell);
    // visualRect answers in the viewport's coordinates, but the click below is sent to the whole
    // window and needs the point in the window's own.
    const QPoint at = view->viewport()->mapTo(w->window(), view->visualRect(cell).center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
}

const Add detail{{
    .name = QStringLiteral("Sklad: položka"),
    .workTables = {kTable},
    .open = openStore,
    .prepare = [](QWidget *w) { click(w, "Command2"); }, // edit mode
    .boxes =
        {
            {QStringLiteral("Text4"), QStringLiteral("Aceton čistý"), column("Nazev", "Aceton čistý"),
             QStringLiteral("Aceton čistý")},
            {QStringLiteral("Text8"), QStringLiteral("Merck"), column("ZKATALOG", "Aceton čistý"),
             QStringLiteral("Merck")},
            {QStringLiteral("Text5"), QStringLiteral("A-2"), column("KATAL", "Aceton čistý"), QStringLiteral("A-2")},
            {QStringLiteral("Text2"), QStringLiteral("Lach-Ner s.r.o."), column("FIRMA", "Aceton čistý"),
             QStringLiteral("Lach-Ner s.r.o.")},
            {QStringLiteral("Text6"), QStringLiteral("Hořlavina, šarže 7"), column("POZNAM", "Aceton čistý"),
             QStringLiteral("Hořlavina, šarže 7")},
            {QStringLiteral("Text7"), QStringLiteral("ml"), column("Mira", "Aceton čistý"), QStringLiteral("ml")},
            {QStringLiteral("Text9"), QStringLiteral("250"), column("CENA", "Aceton čistý"),
             QStringLiteral("250,00")},
            {QStringLiteral("Text3"), QStringLiteral("05.12.2026"),
             column("DATE_FORMAT(DAT_OBJ, '%d.%m.%Y')", "Aceton čistý"), QStringLiteral("05.12.2026")},
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { click(w, "cmdSave"); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 4, // the note
    .roadStored = column("POZNAM", "Aceton p.a."),
    .roadSaved = QStringLiteral("Hořlavina, šarže 7"),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseEthanol,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("Hořlavina, šarže 7"),
    .otherRowStored = column("POZNAM", "Ethanol 96 %"),
    .otherRowAfter = QStringLiteral(" "),
}};

// The receipt books to the row on screen: chosen after typing, "Ethanol".
const Add receipt{{
    .name = QStringLiteral("Sklad: příjem"),
    .workTables = {kTable},
    .open = openStore,
    .prepare = [](QWidget *w) { click(w, "cmdPrijem"); },
    .boxes =
        {
            // 2 packages of 3 on a balance of 12.
            {QStringLiteral("TypBal1"), QStringLiteral("2"), column("KUS_PR", "Aceton p.a."), QStringLiteral("18")},
            {QStringLiteral("TypBal2"), QStringLiteral("3"), column("KUS_PR", "Aceton p.a."), QStringLiteral("18")},
        },
    .enterMoves = {QStringLiteral("TypBal1")},
    .commit = [](QWidget *w) { click(w, "cmdOk"); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 0,
    .roadStored = column("KUS_PR", "Aceton p.a."),
    .roadSaved = QStringLiteral("14"), // 2 packages, pieces 0 counting as 1
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseEthanol,
    .commitOnOtherRow = [](QWidget *w) { click(w, "cmdOk"); },
    .roadRowAfterOtherRow = QStringLiteral("12"),
    .otherRowStored = column("KUS_PR", "Ethanol 96 %"),
    .otherRowAfter = QStringLiteral("32"),
    .asksOnRoad = true,
}};

// The issue books to the row on screen as the receipt does: 2 packages of 3
// off a balance of 12; "Ethanol" (30) chosen after typing.
const Add issue{{
    .name = QStringLiteral("Sklad: výdej"),
    .workTables = {kTable, QStringLiteral("CHEM_VYD")},
    .open = openStore,
    .prepare = [](QWidget *w) { click(w, "cmdVydej"); },
    .boxes =
        {
            {QStringLiteral("txtKomuVydej"), QStringLiteral("Jana Malá"),
             [](World &world) {
                 // The recipient is stored in the table of issues, not in the item's row. The
                 // query searches for the typed name itself, so it finds a row only after the
                 // issue has been written with that name.
                 return world.value(world.work, QStringLiteral("SELECT KOMU FROM CHEM_VYD WHERE KOMU = 'Jana Malá'"));
             },
             QStringLiteral("Jana Malá")},
            {QStringLiteral("Text10"), QStringLiteral("2"), column("KUS_PR", "Aceton p.a."), QStringLiteral("6")},
            {QStringLiteral("Text11"), QStringLiteral("3"), column("KUS_PR", "Aceton p.a."), QStringLiteral("6")},
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { click(w, "cmdSaveVydej"); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
    .roadBox = 1,
    .roadStored = column("KUS_PR", "Aceton p.a."),
    .roadSaved = QStringLiteral("10"), // 2 packages, pieces 0 counting as 1
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseEthanol,
    .commitOnOtherRow = [](QWidget *w) { click(w, "cmdSaveVydej"); },
    .roadRowAfterOtherRow = QStringLiteral("12"),
    .otherRowStored = column("KUS_PR", "Ethanol 96 %"),
    .otherRowAfter = QStringLiteral("28"),
    .asksOnRoad = true,
}};

} // namespace
} // namespace tv::test::typed
