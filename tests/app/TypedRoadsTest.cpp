// One table over the windows where users type (tests/app/typed/*Rows.cpp) ×
// the keys that move between boxes × the roads out of a window, on the
// demo's data through the real widgets. Keys: Tab, Shift+Tab and Enter from
// each box land in the next box of the window's order, whatever save runs as
// the box is left, and what was typed is stored. Roads ("Zavřít", Esc, the
// title bar, the main window's close and the menu's "Konec", a new login,
// another row of the grid, the menu's commands that close nothing), the
// window shown or minimised, the caret in the road box, in each box that
// saves on leaving, or after every box typed: the typed value is saved to
// the record on screen (by the user who typed it) or stays typed; never
// dropped, never booked to another record, never left for the next user; a
// road that closes or replaces the window asks once, one that closes
// nothing asks nothing.
#include "tests/app/DemoWorld.h"
#include "tests/app/typed/ProtocolCanvas.h"
#include "tests/app/typed/TypedWindow.h"
#include "tests/support/GuiKeys.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmLogin.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmMDIMain.h"
#include "platform/db/Connection.h"
#include "platform/ui/MdiChild.h"
#include "protocols/ui/frmDocDesignForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace tv::test::typed {

std::vector<TypedWindow> &registry()
{
    static std::vector<TypedWindow> rows;
    return rows;
}

void clickCell(QAbstractItemView *view, const QModelIndex &cell)
{
    view->scrollTo(cell);
    const QPoint at = view->viewport()->mapTo(view->window(), view->visualRect(cell).center());
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, at);
}

} // namespace tv::test::typed

namespace {

using namespace tv::test::typed;
using tv::ui::UiCallKind;

const char *roadName(Road r)
{
    switch (r) {
    case Road::CloseButton: return "Zavřít";
    case Road::Escape: return "Esc";
    case Road::TitleBarClose: return "title bar close";
    case Road::MainWindowClose: return "main window close";
    case Road::NewLogin: return "new login";
    case Road::OtherRow: return "another row";
    case Road::MenuWindow: return "another window from the menu";
    case Road::MenuExit: return "menu Konec";
    case Road::DropDownWindow: return "another window from a drop-down list";
    case Road::About: return "menu O autoře";
    case Road::Calendar: return "menu Kalendář";
    case Road::Help: return "menu HELP";
    }
    return "?";
}

// The roads that close nothing: the typed window stays as it is.
bool closesNothing(Road r)
{
    return r == Road::MenuWindow || r == Road::DropDownWindow || r == Road::About || r == Road::Calendar
           || r == Road::Help;
}

// The roads walked for a row: its own, the menu's "Konec" beside the main
// window's close, the other commands that close nothing beside the menu's
// window.
QList<Road> walkedRoads(const TypedWindow &row)
{
    QList<Road> roads;
    for (Road r : row.roads) {
        roads << r;
        if (r == Road::MainWindowClose)
            roads << Road::MenuExit;
        if (r == Road::MenuWindow)
            roads << Road::DropDownWindow << Road::About << Road::Calendar << Road::Help;
    }
    return roads;
}

// A minimised window has no button, key or grid row to take.
bool takenMinimised(Road r)
{
    return r != Road::CloseButton && r != Road::Escape && r != Road::OtherRow;
}

// The MDI frame of `w` or of the window that holds it.
QMdiSubWindow *frameAround(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(p))
            return frame;
    return nullptr;
}

// The user minimises the window (its frame in the main window's area).
void minimise(QWidget *w)
{
    if (QMdiSubWindow *frame = frameAround(w))
        frame->showMinimized();
    else
        w->window()->showMinimized();
    QApplication::processEvents();
}

// Shown, or minimised in its frame.
bool stillOpen(QWidget *w)
{
    if (!w)
        return false;
    if (w->isVisible())
        return true;
    const QMdiSubWindow *frame = frameAround(w);
    return frame && frame->isVisible() && frame->isMinimized();
}

QString boxText(QWidget *w, const Box &box = {})
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    if (auto *view = qobject_cast<QTableView *>(w)) {
        const QModelIndex cell = box.isCell() ? view->model()->index(box.row, box.column) : view->currentIndex();
        if (auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell)))
            return editor->text();
        return cell.data().toString();
    }
    return {};
}

// The user's place: the focused box (inside it: the rich-text view's page),
// or a grid's current cell.
bool focusIn(QWidget *b, const Box &box)
{
    QWidget *focus = QApplication::focusWidget();
    if (!box.isCell())
        return focus && (focus == b || b->isAncestorOf(focus));
    auto *view = qobject_cast<QTableView *>(b);
    return view && focus && (focus == view || view->isAncestorOf(focus))
           && view->currentIndex().row() == box.row && view->currentIndex().column() == box.column;
}

std::string focusName()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return "nothing";
    for (QWidget *p = focus; p; p = p->parentWidget())
        if (auto *view = qobject_cast<QTableView *>(p))
            return QStringLiteral("%1 cell %2,%3")
                .arg(view->objectName())
                .arg(view->currentIndex().row())
                .arg(view->currentIndex().column())
                .toStdString();
    return focus->objectName().toStdString();
}

// The user clicks into the box (a grid's cell).
// The main window's area scrolled so that `b` is in sight, as the user
// scrolls to a box of a window larger than the area.
void scrollIntoArea(QWidget *b)
{
    QMdiArea *area = nullptr;
    for (QWidget *p = b->parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QMdiArea *>(p);
    if (!area)
        return;
    const QRect box(b->mapTo(area->viewport(), QPoint()), b->size());
    const QRect room = area->viewport()->rect();
    const auto scroll = [](QScrollBar *bar, int low, int high, int roomLow, int roomHigh) {
        if (high > roomHigh)
            bar->setValue(bar->value() + high - roomHigh);
        else if (low < roomLow)
            bar->setValue(bar->value() + low - roomLow);
    };
    scroll(area->horizontalScrollBar(), box.left(), box.right(), room.left(), room.right());
    scroll(area->verticalScrollBar(), box.top(), box.bottom(), room.top(), room.bottom());
    QApplication::processEvents();
}

void moveTo(QWidget *b, const Box &box)
{
    scrollIntoArea(b);
    auto *view = qobject_cast<QTableView *>(b);
    if (!box.isCell() || !view) {
        tv::test::userClick(b);
        return;
    }
    clickCell(view, view->model()->index(box.row, box.column));
}

enum class Key { Tab, ShiftTab, Enter };

const char *keyName(Key key)
{
    return key == Key::Tab ? "Tab" : key == Key::ShiftTab ? "Shift+Tab" : "Enter";
}

// The window the menu road opens is on screen.
bool menuWindowShown()
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("frmRevize") && w->isVisible())
            return true;
    return false;
}

class TypedRoads : public tv::test::DemoWorld {
protected:
    // What the window said: both kinds of message box.
    QList<tv::ui::UiCall> said() const
    {
        QList<tv::ui::UiCall> boxes;
        for (const tv::ui::UiCall &c : ui_.calls())
            if (c.kind == UiCallKind::MsgBox || c.kind == UiCallKind::MsgBoxPos)
                boxes << c;
        return boxes;
    }
    void SetUp() override
    {
        DemoWorld::SetUp();
        world_.work = work_;
        world_.sys = tv::test::testSysDatabase();
        world_.granty = tv::test::testGrantyDatabase();
        world_.ui = &ui_;
        world_.value = [](const QString &database, const QString &sql) {
            return tv::db::Connection(tv::test::testConnectionString(database)).scalar(sql).toString();
        };
    }
    void TearDown() override
    {
        if (main_)
            closeOthers(*main_);
        main_.reset();
        DemoWorld::TearDown();
    }

    static void execute(const QString &database, const QString &sql)
    {
        tv::db::Connection(tv::test::testConnectionString(database)).execute(sql);
    }
    // The tables of every row as the demo left them, copied aside once and
    // put back before every walk (a walk of one window may have changed the
    // admin another logs in as); the admin logged in to a fresh main window.
    bool begin()
    {
        if (main_)
            closeOthers(*main_);
        main_.reset();
        tv::core::ui::resetProgramEnding();
        QList<std::pair<QString, QString>> walked;
        for (const TypedWindow &r : registry())
            for (const auto &[database, tables] : {std::pair{world_.work, r.workTables}, {world_.sys, r.sysTables},
                                                {world_.granty, r.grantyTables}})
                for (const QString &t : tables)
                    if (!walked.contains(std::pair{database, t}))
                        walked.append({database, t});
        for (const auto &[database, t] : walked) {
            const QString copy = QStringLiteral("typed_copy_") + t;
            tv::db::Connection c(tv::test::testConnectionString(database));
            const auto columns = copied_.constFind(database + t);
            if (columns == copied_.cend()) {
                c.execute(QStringLiteral("CREATE TABLE `%1` AS SELECT * FROM `%2`").arg(copy, t));
                // A generated column takes no value: only the table's own
                // are put back.
                c.execute(QStringLiteral("SET SESSION group_concat_max_len = 65536"));
                copied_.insert(database + t,
                               c.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT('`', COLUMN_NAME, '`') ORDER BY "
                                                       "ORDINAL_POSITION) FROM information_schema.COLUMNS WHERE "
                                                       "TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(?) AND "
                                                       "IS_GENERATED = 'NEVER'"),
                                        {t})
                                   .toString());
            } else {
                c.execute(QStringLiteral("DELETE FROM `%1`").arg(t));
                c.execute(QStringLiteral("INSERT INTO `%1` (%3) SELECT %3 FROM `%2`").arg(t, copy, *columns));
            }
        }
        // The admin's login, checked once (its password check takes a while)
        // and as it left the program's state afterwards.
        if (adminLoggedIn_) {
            tv::core::globals() = *adminLoggedIn_;
        } else {
            login(QStringLiteral("admin"));
            if (tv::core::globals().UserType == -1)
                return false; // no main window: it would wait in its login prompt
            adminLoggedIn_ = tv::core::globals();
        }
        main_ = std::make_unique<tv::core::ui::frmMDIMain>();
        showLoggedIn(*main_);
        world_.main = main_.get();
        ui_.clear();
        return true;
    }
    // The row's window opened, ready to type.
    QWidget *open(const TypedWindow &row)
    {
        if (!begin())
            return nullptr;
        QWidget *w = row.open(world_);
        if (w && row.prepare)
            row.prepare(w);
        QApplication::processEvents();
        return w;
    }
    static QWidget *box(QWidget *w, const QString &name)
    {
        auto *b = w->findChild<QWidget *>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }
    // Types over the box's text, as a user who selects it first; in a grid's
    // cell the first key opens the grid's editor over the cell's text. A
    // one-line box come to by Tab, Shift+Tab or Enter (`byKey`) is typed as it
    // is: what it selected as the key brought the caret in is what the typing
    // replaces.
    static void typeOver(QWidget *b, const Box &box, bool byKey = false)
    {
        if (box.typed.isEmpty())
            return;
        if (box.isCell()) {
            tv::test::typeIntoFocus(b, box.typed);
            return;
        }
        if (!byKey || !qobject_cast<QLineEdit *>(b))
            QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        tv::test::typeText(b, box.typed);
    }
    // The key pressed in the focused box; a button between boxes is passed
    // over with Tab (Shift+Tab), as the user tabs past it. The rich text's
    // page passes Tab on by itself, a moment later.
    static void press(QWidget *fallback, Qt::Key key)
    {
        const auto inPage = [](QWidget *w) {
            for (; w; w = w->parentWidget())
                if (w->inherits("QWebEngineView"))
                    return true;
            return false;
        };
        const bool fromPage = inPage(QApplication::focusWidget());
        tv::test::pressKey(fallback, key);
        if (fromPage)
            QTest::qWaitFor([&] { return !inPage(QApplication::focusWidget()); }, 5000);
        const Qt::Key on = key == Qt::Key_Backtab ? Qt::Key_Backtab : Qt::Key_Tab;
        for (int i = 0; i < 4 && qobject_cast<QAbstractButton *>(QApplication::focusWidget()); ++i)
            tv::test::pressKey(fallback, on);
    }

    // The box a road is taken from: the road box with the road's record,
    // or a box that saves on leaving.
    static Box roadCaret(const TypedWindow &row)
    {
        Box caret = row.boxes[row.roadBox];
        caret.stored = row.roadStored;
        caret.expected = row.roadSaved;
        return caret;
    }
    static QList<Box> carets(const TypedWindow &row) { return QList<Box>{roadCaret(row)} + row.savesOnLeaving; }

    // The row's window opened and `caret` typed into, as the user does;
    // false when a piece is missing (said as a failure).
    bool openAndType(const TypedWindow &row, const Box &caret, QPointer<QWidget> &w, QPointer<QWidget> &b)
    {
        w = open(row);
        if (!w) {
            ADD_FAILURE() << "the window did not open";
            return false;
        }
        b = box(w, caret.name);
        if (!b)
            return false;
        moveTo(b, caret);
        if (!focusIn(b, caret)) {
            ADD_FAILURE() << "the click did not reach " << caret.name.toStdString() << ", in " << focusName();
            return false;
        }
        typeOver(b, caret);
        return true;
    }
    bool openAndType(const TypedWindow &row, QPointer<QWidget> &w, QPointer<QWidget> &b)
    {
        return openAndType(row, roadCaret(row), w, b);
    }
    // Takes `road` out of `w`. A new login's prompt, once it is up, is
    // answered as "reader" after `atPrompt` ran (while the typist is still
    // the one logged in); true when it came up.
    bool takeRoad(const TypedWindow &row, Road road, QWidget *w, const std::function<void()> &atPrompt)
    {
        const QPointer<QWidget> typedWindow(w);
        bool prompted = false;
        switch (road) {
        case Road::CloseButton:
            tv::test::userClick(box(w, row.closeButton));
            break;
        case Road::Escape:
            tv::test::pressKey(w, Qt::Key_Escape);
            break;
        case Road::TitleBarClose:
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->close();
            else if (QMdiSubWindow *frame = frameAround(w); frame && frame->isMinimized())
                frame->close(); // the minimised window that holds it (a tool panel hides with it)
            else
                w->close();
            break;
        case Road::MainWindowClose:
            main_->close();
            break;
        case Road::NewLogin: {
            // A save before it may run event loops of its own (the editor's):
            // the prompt is answered once it is up.
            QTimer answer;
            answer.setInterval(0);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto *prompt = qobject_cast<tv::core::ui::frmLogin *>(QApplication::activeModalWidget());
                if (!prompt)
                    return;
                answer.stop();
                prompted = true;
                atPrompt();
                tv::test::typeText(prompt->loginBox(), QStringLiteral("reader"));
                tv::test::typeText(prompt->passwordBox(), QStringLiteral("Heslo-1"));
                QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
            });
            answer.start();
            main_->Relogin();
            answer.stop();
            break;
        }
        case Road::OtherRow:
            row.chooseOtherRow(w);
            if (row.commitOnOtherRow && w)
                row.commitOnOtherRow(w);
            break;
        case Road::MenuWindow:
            tv::core::commands::ui::runAction(tv::core::commands::Action::FileCheck);
            break;
        case Road::MenuExit:
            tv::core::commands::ui::runAction(tv::core::commands::Action::Exit);
            break;
        case Road::DropDownWindow: // "Revize importu na účetní chyby"
            tv::core::commands::ui::runDropDownItem(QStringLiteral("mnu37"));
            break;
        case Road::About:
            tv::core::commands::ui::runAction(tv::core::commands::Action::About);
            break;
        case Road::Calendar: {
            const tv::test::ModalCloser closer; // the user closes the picker
            tv::core::commands::ui::runAction(tv::core::commands::Action::Calendar);
            break;
        }
        case Road::Help: {
            // The help file of the program folder, opened by its program.
            QTemporaryDir folder;
            QFile chm(folder.filePath(QStringLiteral("Tarvido.chm")));
            EXPECT_TRUE(chm.open(QIODevice::WriteOnly));
            chm.close();
            const QString programFolder = tv::core::globals().ProgramFolder;
            tv::core::globals().ProgramFolder = folder.path();
            tv::core::commands::ui::runAction(tv::core::commands::Action::Help);
            tv::core::globals().ProgramFolder = programFolder;
            EXPECT_EQ(ui_.callsOf(UiCallKind::OpenWithDefault).size(), 1) << "help opened";
            break;
        }
        }
        // Back to the typed window, as the user goes on in it: a window that
        // reloads as it becomes active (the order archive) does so now.
        if (closesNothing(road) && typedWindow && typedWindow->isVisible()) {
            tv::ui::showInFront(typedWindow);
            QApplication::processEvents();
        }
        return prompted;
    }

    // Types every box of the row's window in its order, moving on with
    // `key` (Enter only where it moves on, Tab elsewhere; the arrows between
    // boxes that are no tab stops); the last box is left with the key too
    // when `leaveLast`, else the caret stays in it. Each key lands in the
    // next box, and nothing is said.
    void typeEveryBox(const TypedWindow &row, QWidget *w, Key key, bool leaveLast)
    {
        QList<Box> order = row.boxes;
        if (key == Key::ShiftTab)
            std::reverse(order.begin(), order.end());
        moveTo(box(w, order.first().name), order.first());
        bool byKey = false; // the caret brought in by Tab, Shift+Tab or Enter
        for (int i = 0; i < order.size(); ++i) {
            QWidget *b = box(w, order[i].name);
            ASSERT_TRUE(b);
            ASSERT_TRUE(focusIn(b, order[i])) << "before typing into " << order[i].name.toStdString() << ", in "
                                              << focusName();
            typeOver(b, order[i], byKey);
            byKey = !row.arrowMoves.contains(order[i].name);
            const bool last = i + 1 == order.size();
            if (last && !leaveLast)
                break;
            if (row.arrowMoves.contains(order[i].name)) {
                press(w, key == Key::ShiftTab ? Qt::Key_Up : Qt::Key_Down);
            } else if (key == Key::Enter && !row.enterMoves.contains(order[i].name)) {
                // Enter does not move on here: the user goes on with Tab.
                press(w, Qt::Key_Tab);
            } else {
                press(w, key == Key::ShiftTab ? Qt::Key_Backtab
                         : key == Key::Tab    ? Qt::Key_Tab
                                              : Qt::Key_Return);
            }
            for (const tv::ui::UiCall &c : said())
                ADD_FAILURE() << "said: " << c.prompt.toStdString();
            if (!last) {
                ASSERT_TRUE(focusIn(box(w, order[i + 1].name), order[i + 1]))
                    << keyName(key) << " from " << order[i].name.toStdString() << " landed in " << focusName();
            }
        }
    }

    std::unique_ptr<tv::core::ui::frmMDIMain> main_;
    World world_;
    QHash<QString, QString> copied_; // database + table: the columns put back
    std::optional<tv::core::Globals> adminLoggedIn_;
};

// Tab or Enter forwards, Shift+Tab backwards, through every box: each key
// lands in the next box, and each typed value is the value stored.
TEST_F(TypedRoads, EveryKeyLandsInTheNextBoxAndStoresWhatWasTyped)
{
    for (const TypedWindow &row : registry()) {
        for (Key key : {Key::Tab, Key::ShiftTab, Key::Enter}) {
            SCOPED_TRACE(row.name.toStdString() + ", " + keyName(key));
            if (key == Key::Enter && row.enterMoves.isEmpty())
                continue; // the same walk as Tab
            // One walk; a failed assertion ends this walk, not the table.
            [&] {
            QPointer<QWidget> w = open(row);
            ASSERT_TRUE(w);
            ASSERT_NO_FATAL_FAILURE(typeEveryBox(row, w, key, !row.commit));
            if (row.commit)
                row.commit(w);
            for (const tv::ui::UiCall &c : said()) {
                if (c.prompt != row.commitAsks)
                    ADD_FAILURE() << "said: " << c.prompt.toStdString();
            }
            if (!row.commitAsks.isEmpty()) {
                EXPECT_EQ(said().size(), 1) << "asked once";
            }
            for (const Box &b : row.boxes) {
                if (b.stored)
                    EXPECT_EQ(b.stored(world_), b.expected) << b.name.toStdString();
            }
            if (w)
                w->close();
            }();
        }
    }
}

// Each road out of the window, shown or minimised, with a value typed in its
// road box or in a box that saves on leaving, the caret left there: saved to
// the record on screen (a question answered "Ano", once, where the window's
// own close asks), or still typed in an open window; the other record
// untouched. A road that closes nothing asks nothing.
TEST_F(TypedRoads, EveryRoadSavesTheTypedValueToTheRecordOnScreenOrKeepsIt)
{
    for (const TypedWindow &row : registry()) {
        for (const Box &caret : carets(row)) {
            for (const bool minimised : {false, true}) {
                for (Road road : walkedRoads(row)) {
                    // The caret in another box than the road box: the roads
                    // that close or replace the window, shown.
                    const bool roadBox = caret.name == row.boxes[row.roadBox].name;
                    if ((minimised && !takenMinimised(road))
                        || (!roadBox && (minimised || road == Road::OtherRow
                                         || (closesNothing(road) && road != Road::DropDownWindow))))
                        continue;
                    SCOPED_TRACE(row.name.toStdString() + ", " + roadName(road) + (minimised ? ", minimised" : "")
                                 + ", caret in " + caret.name.toStdString());
                    [&] {
                    QPointer<QWidget> w, b;
                    ASSERT_TRUE(openAndType(row, caret, w, b));
                    if (minimised)
                        minimise(w);
                    const QString before = caret.stored(world_);
                    ui_.clear();
                    ui_.answerButton(tv::ui::vb::Yes);
                    QString storedAtLogin;
                    const bool prompted = takeRoad(row, road, w, [&] { storedAtLogin = caret.stored(world_); });
                    if (road == Road::NewLogin) {
                        EXPECT_TRUE(prompted);
                        EXPECT_EQ(storedAtLogin, caret.expected) << "saved before the login, as its typist";
                    }
                    QApplication::processEvents();
                    const QString stored = caret.stored(world_);
                    if (road == Road::OtherRow) {
                        EXPECT_EQ(stored, row.roadRowAfterOtherRow) << "the record the value was typed for";
                        EXPECT_EQ(row.otherRowStored(world_), row.otherRowAfter) << "the other row, chosen";
                    } else if (stored != caret.expected) {
                        // Not saved: then still typed, in a window still open.
                        EXPECT_EQ(stored, before);
                        ASSERT_TRUE(b && stillOpen(w)) << "dropped: the window closed without saving";
                        EXPECT_TRUE(boxText(b, caret).contains(caret.typed)) << boxText(b, caret).toStdString();
                    }
                    const QList<tv::ui::UiCall> asked = said();
                    const bool savedByRoad =
                        road == Road::OtherRow ? !row.commitOnOtherRow : stored == caret.expected && stored != before;
                    if ((row.asksOnRoad || row.roadsAsking.contains(road)) && savedByRoad && !closesNothing(road)) {
                        ASSERT_EQ(asked.size(), 1);
                        EXPECT_EQ(asked[0].buttons & 7, tv::ui::mb::YesNoCancel);
                    } else {
                        for (const tv::ui::UiCall &c : asked)
                            ADD_FAILURE() << "said: " << c.prompt.toStdString();
                    }
                    if (w)
                        w->close();
                    }();
                }
            }
        }
    }
}

// Every box of the window typed, as the user fills it in, the caret left in
// the last; then each road: every value saved to the record on screen or
// still typed in the open window, whichever box it was typed in; one
// question at most, none where the road closes nothing.
TEST_F(TypedRoads, EveryBoxTypedIsKeptOnEveryRoad)
{
    for (const TypedWindow &row : registry()) {
        for (Road road : walkedRoads(row)) {
            if (road == Road::OtherRow)
                continue;
            SCOPED_TRACE(row.name.toStdString() + ", every box, " + roadName(road));
            [&] {
            QPointer<QWidget> w = open(row);
            ASSERT_TRUE(w);
            ASSERT_NO_FATAL_FAILURE(typeEveryBox(row, w, Key::Tab, false));
            QList<std::pair<Box, QPointer<QWidget>>> typed;
            for (const Box &b : row.boxes)
                if (b.stored)
                    typed.append({b, box(w, b.name)});
            ui_.clear();
            ui_.answerButton(tv::ui::vb::Yes);
            takeRoad(row, road, w, [] {});
            QApplication::processEvents();
            for (const auto &[b, widget] : typed) {
                if (b.stored(world_) == b.expected)
                    continue;
                EXPECT_TRUE(widget && stillOpen(w)) << b.name.toStdString() << ": dropped, the window closed";
                if (widget)
                    EXPECT_TRUE(boxText(widget, b).contains(b.typed))
                        << b.name.toStdString() << ": " << boxText(widget, b).toStdString();
            }
            const QList<tv::ui::UiCall> asked = said();
            EXPECT_LE(asked.size(), closesNothing(road) ? 0 : 1);
            for (const tv::ui::UiCall &c : asked)
                if ((c.buttons & 7) != tv::ui::mb::YesNoCancel)
                    ADD_FAILURE() << "said: " << c.prompt.toStdString();
            ui_.answerButton(tv::ui::vb::No);
            if (w)
                w->close();
            }();
        }
    }
}

// Where a road asks first: "Ne" lets the typed value go and the road goes
// on; "Storno" stores nothing and keeps the user in the window with what was
// typed, the road not taken; asked once. Then another user logs in (what is
// typed let go) and saves what the window shows: the first user's typing is
// stored by nobody.
TEST_F(TypedRoads, NoLetsTheTypedValueGoAndCancelKeepsTheUserIn)
{
    for (const TypedWindow &row : registry()) {
        if (!row.asksOnRoad)
            continue;
        for (const bool minimised : {false, true}) {
            for (Road road : walkedRoads(row)) {
                if (road == Road::OtherRow || (minimised && !takenMinimised(road)))
                    continue;
                for (const int answer : {tv::ui::vb::No, tv::ui::vb::Cancel}) {
                    const bool no = answer == tv::ui::vb::No;
                    SCOPED_TRACE(row.name.toStdString() + ", " + roadName(road) + (minimised ? ", minimised" : "")
                                 + (no ? ", Ne" : ", Storno"));
                    [&] {
                    QPointer<QWidget> w, b;
                    ASSERT_TRUE(openAndType(row, w, b));
                    if (minimised)
                        minimise(w);
                    const Box &typedBox = row.boxes[row.roadBox];
                    const QString before = row.roadStored(world_);
                    ASSERT_NE(before, row.roadSaved);
                    ui_.clear();
                    ui_.answerButton(answer);
                    // Whether the window asked about was in sight while asked.
                    bool inSight = false;
                    ui_.duringNextBox([&] {
                        const QMdiSubWindow *frame = frameAround(w);
                        inSight = w && w->isVisible() && !(frame && frame->isMinimized());
                    });
                    bool prompted = takeRoad(row, road, w, [] {});
                    QApplication::processEvents();
                    EXPECT_EQ(row.roadStored(world_), before) << "stored though not saved";
                    // The roads that settle every open window, whichever is in
                    // front: the one asked about is shown while asked; after
                    // Storno it stays so with the caret where the user left it,
                    // after Ne it goes back as it was.
                    const bool everyWindow =
                        road == Road::NewLogin || road == Road::MainWindowClose || road == Road::MenuExit;
                    const QList<tv::ui::UiCall> asked = said();
                    const bool windowOpen = stillOpen(w);
                    if (asked.isEmpty()) {
                        // A road that closes nothing, or one the window does
                        // not take (Esc on the canvas).
                        ASSERT_TRUE(windowOpen) << "gone without a question";
                        EXPECT_TRUE(boxText(b).contains(typedBox.typed)) << boxText(b).toStdString();
                    } else {
                        ASSERT_EQ(asked.size(), 1) << "asked once";
                        EXPECT_FALSE(closesNothing(road)) << "asked where nothing closes";
                        EXPECT_EQ(asked[0].buttons & 7, tv::ui::mb::YesNoCancel);
                        switch (road) {
                        case Road::NewLogin:
                            EXPECT_EQ(prompted, no) << "the login goes on after Ne only";
                            break;
                        case Road::MainWindowClose:
                        case Road::MenuExit:
                            EXPECT_EQ(main_->isVisible(), !no) << "the program ends after Ne only";
                            break;
                        default:
                            EXPECT_EQ(windowOpen, !no) << "the window closes after Ne only";
                        }
                        if (everyWindow)
                            EXPECT_TRUE(inSight) << "asked about a window out of sight";
                        if (!no) {
                            ASSERT_TRUE(windowOpen) << "Storno closed the window";
                            EXPECT_TRUE(boxText(b).contains(typedBox.typed)) << boxText(b).toStdString();
                            if (everyWindow && b) {
                                QWidget *caret = QApplication::focusWidget();
                                EXPECT_TRUE(caret == b || b->isAncestorOf(caret))
                                    << "the caret moved to " << (caret ? caret->objectName().toStdString() : "nothing");
                            }
                        } else if (everyWindow && road == Road::NewLogin && w && stillOpen(w)) {
                            const QMdiSubWindow *frame = frameAround(w);
                            EXPECT_EQ(frame && frame->isMinimized(), minimised) << "not put back as it was";
                        }
                    }
                    // Another user logs in where the program goes on; the typing
                    // still on screen is let go at the login's question.
                    if (main_->isVisible() && row.roads.contains(Road::NewLogin)) {
                        if (!prompted) {
                            ui_.clear();
                            ui_.answerButton(tv::ui::vb::No);
                            prompted = takeRoad(row, Road::NewLogin, w, [] {});
                            QApplication::processEvents();
                            EXPECT_TRUE(prompted) << "the login goes on after Ne";
                            EXPECT_LE(said().size(), 1) << "asked once";
                        }
                        EXPECT_EQ(tv::core::globals().UserLogin, QStringLiteral("reader"));
                        if (b && stillOpen(w))
                            EXPECT_FALSE(boxText(b).contains(typedBox.typed))
                                << "the first user's typing left on screen: " << boxText(b).toStdString();
                        // The next user saves what the window shows.
                        if (w && stillOpen(w)) {
                            ui_.clear();
                            ui_.answerButton(tv::ui::vb::Yes);
                            ui_.answerButton(tv::ui::vb::Yes);
                            takeRoad(row, Road::TitleBarClose, w, [] {});
                            QApplication::processEvents();
                        }
                        EXPECT_EQ(row.roadStored(world_), before) << "the first user's typing stored by the next";
                    }
                    ui_.answerButton(tv::ui::vb::No);
                    if (w)
                        w->close();
                    }();
                }
            }
        }
    }
}

// Another PC changes the record while the user types in it: the close
// button's save does not store the typed value over the other PC's, and the
// window says so.
TEST_F(TypedRoads, AChangeFromAnotherPcMeanwhileIsSaidNotOverwritten)
{
    for (const TypedWindow &row : registry()) {
        if (!row.changeMeanwhile)
            continue;
        SCOPED_TRACE(row.name.toStdString());
        [&] {
        QPointer<QWidget> w, b;
        ASSERT_TRUE(openAndType(row, w, b));
        row.changeMeanwhile(world_);
        ASSERT_EQ(row.roadStored(world_), row.changedMeanwhile);
        ui_.clear();
        ui_.answerButton(tv::ui::vb::Yes);
        takeRoad(row, Road::CloseButton, w, [] {});
        QApplication::processEvents();
        EXPECT_EQ(row.roadStored(world_), row.changedMeanwhile) << "the other PC's value overwritten";
        QStringList messages;
        for (const tv::ui::UiCall &c : said())
            if ((c.buttons & 7) != tv::ui::mb::YesNoCancel)
                messages << c.prompt;
        EXPECT_TRUE(messages.join(u'|').contains(QStringLiteral("mezitím změnil jiný uživatel")))
            << messages.join(u'|').toStdString();
        ui_.answerButton(tv::ui::vb::No);
        if (w)
            w->close();
        }();
    }
}

// A new protocol saved before another user logs in and saved again at its
// close is one protocol with the last values, not two.
TEST_F(TypedRoads, ANewProtocolSavedTwiceIsOneProtocol)
{
    ASSERT_TRUE(begin());
    const auto count = [this] {
        return world_.value(world_.sys, QStringLiteral("SELECT COUNT(*) FROM archiv WHERE id_pac = 2"));
    };
    const QString before = count();
    QPointer<QWidget> w = tv::test::typed::openCytologyCanvas(world_, 0);
    ASSERT_TRUE(w);
    QApplication::processEvents();
    QWidget *sample = box(w, QStringLiteral("txtFormText1(0)"));
    ASSERT_TRUE(sample);
    const auto type = [&](const QString &text) {
        moveTo(sample, {QStringLiteral("txtFormText1(0)"), text, {}});
        typeOver(sample, {QStringLiteral("txtFormText1(0)"), text, {}});
    };
    type(QStringLiteral("výtěr z krku"));
    ui_.answerButton(tv::ui::vb::Yes);
    ui_.answerButton(tv::ui::vb::Yes);
    EXPECT_TRUE(takeRoad({}, Road::NewLogin, w, [] {}));
    QApplication::processEvents();
    EXPECT_EQ(count(), QString::number(before.toInt() + 1));
    ASSERT_TRUE(w && w->isVisible());
    type(QStringLiteral("stěr z nosu"));
    tv::test::userClick(box(w, QStringLiteral("cmdCloseForm")));
    QApplication::processEvents();
    EXPECT_EQ(count(), QString::number(before.toInt() + 1)) << "saved again as another protocol";
    EXPECT_EQ(tv::test::typed::tildeItem(world_, QStringLiteral("data_fields"),
                                         QStringLiteral("archiv WHERE id_pac = 2 ORDER BY `key` DESC LIMIT 1"), 2),
              QStringLiteral("stěr z nosu"));
    EXPECT_EQ(said().size(), 2) << "asked at each road";
}

} // namespace
