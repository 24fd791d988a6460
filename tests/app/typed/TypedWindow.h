// The windows where users type, as rows of one table over the keys that move
// between boxes and the roads that leave a window (TypedRoadsTest.cpp). Each
// window's rows file adds its window here; a window added to a rows file is
// walked over every key and road without more code.
#pragma once

#include "platform/ui/RecordingUiService.h"

#include <QAbstractItemView>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace tv::core::ui {
class frmMDIMain;
}

namespace tv::test::typed {

// What the rows reach of the test's world.
struct World {
    QString work; // the cost centre's working database
    QString sys;  // the system database
    QString granty; // the grants database
    core::ui::frmMDIMain *main = nullptr;
    tv::ui::RecordingUiService *ui = nullptr;
    qint64 record = 0; // the key of the record on screen, as the window's open set it
    // The first value of a query on `database`, as text ("" for NULL).
    std::function<QString(const QString &database, const QString &sql)> value;
};

// A box the user types into, in the order Tab goes through the window.
struct Box {
    QString name;   // objectName (of a grid cell: the grid's view)
    QString typed;  // what the user types (Czech letters included)
    // What is stored for it once the row's commit has run ("" when the box
    // stores nothing of its own).
    std::function<QString(World &)> stored;
    QString expected = {}; // the stored value after `typed`
    // A cell of the grid `name`: the user moves to it and types, the grid
    // opening its editor on the first key.
    int row = -1, column = -1;
    bool isCell() const { return column >= 0; }
};

// The roads out of a window with a typed value. A row lists the roads its
// window offers; the test walks with MainWindowClose also "Konec" of the menu
// (MenuExit), and with MenuWindow the other commands that close nothing (a
// drop-down item's window, "O autoře", "Kalendář", "HELP").
enum class Road {
    CloseButton, Escape, TitleBarClose, MainWindowClose, NewLogin, OtherRow, MenuWindow,
    MenuExit, DropDownWindow, About, Calendar, Help,
};

struct TypedWindow {
    QString name = {};
    // The tables its walks write, put back as they were before each walk.
    QStringList workTables = {}, sysTables = {}, grantyTables = {};
    // Opens the window on the record the rows' values go to; the window is
    // shown and active. Modal windows are opened as the test's own top-level.
    std::function<QWidget *(World &)> open = {};
    // What the user does first to type (a button that opens the boxes).
    std::function<void(QWidget *)> prepare = {};
    QList<Box> boxes = {};
    // The boxes where Enter moves on as Tab does.
    QStringList enterMoves = {};
    // The boxes (no tab stops) the walk leaves with Down, Up for Shift+Tab.
    QStringList arrowMoves = {};
    // What the user does after the last box to store what was typed, and
    // the question it asks first ("" none; answered OK).
    std::function<void(QWidget *)> commit = {};
    QString commitAsks = {};
    // The roads the window offers (a modal window blocks the main window's).
    QList<Road> roads = {};
    // The box typed into before taking a road, and what its record then
    // stores: `roadSaved` once a road saved it (a question answered "Ano").
    int roadBox = 0;
    std::function<QString(World &)> roadStored = {};
    QString roadSaved = {};
    // The boxes that save as the caret leaves them, each typed alone: every
    // road is walked with the caret left in each too, and asks as it does
    // from the road box; `expected` is what a road that saves stores.
    QList<Box> savesOnLeaving = {};
    QString closeButton = {}; // the window's own "Zavřít"
    // Another row chosen in the window's grid; what the user does then to
    // store (nothing when leaving the row saves); the road record's value and
    // the other row's value after that.
    std::function<void(QWidget *)> chooseOtherRow = {};
    std::function<void(QWidget *)> commitOnOtherRow = {};
    QString roadRowAfterOtherRow = {};
    std::function<QString(World &)> otherRowStored = {};
    QString otherRowAfter = {};
    // A road that saves may ask first; the question is answered "Ano".
    bool asksOnRoad = false;
    // The roads that ask where the others store without a word.
    QList<Road> roadsAsking = {};
    // Another PC stores a value into the road record while the user types
    // (none: not tried); the record then keeps the other PC's value.
    std::function<void(World &)> changeMeanwhile = {};
    QString changedMeanwhile = {};
};

std::vector<TypedWindow> &registry();

// A click on a cell of `view`, scrolled into sight, as the user clicks it.
void clickCell(QAbstractItemView *view, const QModelIndex &cell);

struct Add {
    explicit Add(TypedWindow w) { registry().push_back(std::move(w)); }
};

} // namespace tv::test::typed
