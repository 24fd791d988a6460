// One table over the windows where users type (tests/app/typed/*Rows.cpp) ×
// the keys that move between boxes × the roads out of a window, on the
// demo's data through the real widgets. Keys: Tab, Shift+Tab and Enter from
// each box land in the next box of the window's order, whatever save runs as
// the box is left, and what was typed is stored. Roads ("Zavřít", Esc, the
// title bar, the main window's close, a new login, another row of the grid,
// another window from the menu): the typed value is saved to the record on
// screen (by the user who typed it) or stays typed; never dropped, never
// booked to another record.
#include "tests/app/DemoWorld.h"
#include "tests/app/typed/TypedWindow.h"
#include "tests/support/GuiKeys.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmLogin.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmMDIMain.h"
#include "platform/db/Connection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

namespace tv::test::typed {

std::vector<TypedWindow> &registry()
{
    static std::vector<TypedWindow> rows;
    return rows;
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
    }
    return "?";
}

QString boxText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    return {};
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
    // The row's tables as the demo left them, copied aside once; every table
    // walked so far is put back before every walk (an earlier row's walk may
    // have renamed the admin); the admin logged in to a fresh main window.
    void begin(const TypedWindow &row)
    {
        if (main_)
            closeOthers(*main_);
        main_.reset();
        tv::core::ui::resetProgramEnding();
        for (const auto &[database, t] : copied_) {
            execute(database, QStringLiteral("DELETE FROM `%1`").arg(t));
            execute(database, QStringLiteral("INSERT INTO `%1` SELECT * FROM `typed_copy_%1`").arg(t));
        }
        for (const auto &[database, tables] : {std::pair{world_.work, row.workTables}, {world_.sys, row.sysTables},
                                            {world_.granty, row.grantyTables}}) {
            for (const QString &t : tables) {
                if (copied_.contains({database, t}))
                    continue;
                execute(database, QStringLiteral("CREATE TABLE `typed_copy_%1` AS SELECT * FROM `%1`").arg(t));
                copied_.insert({database, t});
            }
        }
        login(QStringLiteral("admin"));
        main_ = std::make_unique<tv::core::ui::frmMDIMain>();
        showLoggedIn(*main_);
        world_.main = main_.get();
        ui_.clear();
    }
    // The row's window opened, ready to type.
    QWidget *open(const TypedWindow &row)
    {
        begin(row);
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
    // Types over the box's text, as a user who selects it first.
    static void typeOver(QWidget *b, const QString &text)
    {
        if (text.isEmpty())
            return;
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        tv::test::typeText(b, text);
    }
    // The key pressed in the focused box; a button between boxes is passed
    // over with Tab (Shift+Tab), as the user tabs past it.
    static void press(QWidget *fallback, Qt::Key key)
    {
        tv::test::pressKey(fallback, key);
        const Qt::Key on = key == Qt::Key_Backtab ? Qt::Key_Backtab : Qt::Key_Tab;
        for (int i = 0; i < 4 && qobject_cast<QAbstractButton *>(QApplication::focusWidget()); ++i)
            tv::test::pressKey(fallback, on);
    }

    std::unique_ptr<tv::core::ui::frmMDIMain> main_;
    World world_;
    QSet<std::pair<QString, QString>> copied_; // database, table
};

// Tab or Enter forwards, Shift+Tab backwards, through every box: each key
// lands in the next box, and each typed value is the value stored.
TEST_F(TypedRoads, EveryKeyLandsInTheNextBoxAndStoresWhatWasTyped)
{
    enum class Key { Tab, ShiftTab, Enter };
    for (const TypedWindow &row : registry()) {
        for (Key key : {Key::Tab, Key::ShiftTab, Key::Enter}) {
            const char *keyName = key == Key::Tab ? "Tab" : key == Key::ShiftTab ? "Shift+Tab" : "Enter";
            SCOPED_TRACE(row.name.toStdString() + ", " + keyName);
            if (key == Key::Enter && row.enterMoves.isEmpty())
                continue; // the same walk as Tab
            // One walk; a failed assertion ends this walk, not the table.
            [&] {
            QPointer<QWidget> w = open(row);
            ASSERT_TRUE(w);
            QList<Box> order = row.boxes;
            if (key == Key::ShiftTab)
                std::reverse(order.begin(), order.end());
            tv::test::userClick(box(w, order.first().name));
            for (int i = 0; i < order.size(); ++i) {
                QWidget *b = box(w, order[i].name);
                ASSERT_TRUE(b);
                ASSERT_EQ(QApplication::focusWidget(), b) << "before typing into " << order[i].name.toStdString();
                typeOver(b, order[i].typed);
                const bool last = i + 1 == order.size();
                if (last && row.commit)
                    break;
                if (key == Key::Enter && !row.enterMoves.contains(order[i].name)) {
                    // Enter does not move on here: the user goes on with Tab.
                    press(w, Qt::Key_Tab);
                } else {
                    press(w, key == Key::ShiftTab ? Qt::Key_Backtab
                             : key == Key::Tab    ? Qt::Key_Tab
                                                  : Qt::Key_Return);
                }
                for (const tv::ui::UiCall &c : said())
                    ADD_FAILURE() << "said: " << c.prompt.toStdString();
                if (!last)
                    ASSERT_EQ(QApplication::focusWidget(), box(w, order[i + 1].name))
                        << keyName << " from " << order[i].name.toStdString() << " landed in "
                        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                         : std::string("nothing"));
            }
            if (row.commit)
                row.commit(w);
            for (const tv::ui::UiCall &c : said())
                ADD_FAILURE() << "said: " << c.prompt.toStdString();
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

// Each road out of the window with a value typed in its road box: saved to
// the record on screen (a question answered "Ano"), or still typed in an open
// window; the other record untouched.
TEST_F(TypedRoads, EveryRoadSavesTheTypedValueToTheRecordOnScreenOrKeepsIt)
{
    for (const TypedWindow &row : registry()) {
        for (Road road : row.roads) {
            SCOPED_TRACE(row.name.toStdString() + ", " + roadName(road));
            [&] {
            QPointer<QWidget> w = open(row);
            ASSERT_TRUE(w);
            const Box &typedBox = row.boxes[row.roadBox];
            QPointer<QWidget> b = box(w, typedBox.name);
            ASSERT_TRUE(b);
            const QString before = row.roadStored(world_);
            const QString otherBefore = row.otherRowStored ? row.otherRowStored(world_) : QString();
            tv::test::userClick(b);
            typeOver(b, typedBox.typed);
            ui_.clear();
            ui_.answerButton(tv::ui::vb::Yes);
            QString storedAtLogin;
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
                else
                    w->close();
                break;
            case Road::MainWindowClose:
                main_->close();
                break;
            case Road::NewLogin: {
                // Another user logs in; what is stored is read as the login
                // prompt shows, while the typist is still the one logged in.
                // A save before the prompt may run the event loop: the
                // prompt is looked for until it shows.
                bool prompted = false;
                QTimer poll;
                poll.setInterval(10);
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    auto *prompt = qobject_cast<tv::core::ui::frmLogin *>(QApplication::activeModalWidget());
                    if (!prompt)
                        return;
                    poll.stop();
                    prompted = true;
                    storedAtLogin = row.roadStored(world_);
                    tv::test::typeText(prompt->loginBox(), QStringLiteral("reader"));
                    tv::test::typeText(prompt->passwordBox(), QStringLiteral("Heslo-1"));
                    QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
                });
                poll.start();
                main_->Relogin();
                poll.stop();
                EXPECT_TRUE(prompted);
                EXPECT_EQ(storedAtLogin, row.roadSaved) << "saved before the login, as its typist";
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
            }
            QApplication::processEvents();
            const QString stored = row.roadStored(world_);
            if (road == Road::OtherRow) {
                EXPECT_EQ(stored, row.roadRowAfterOtherRow) << "the record the value was typed for";
                EXPECT_EQ(row.otherRowStored(world_), row.otherRowAfter) << "the other row, chosen";
                (void)otherBefore;
            } else if (stored != row.roadSaved) {
                // Not saved: then still typed, in a window still open.
                EXPECT_EQ(stored, before);
                ASSERT_TRUE(w && b && w->isVisible()) << "dropped: the window closed without saving";
                EXPECT_TRUE(boxText(b).contains(typedBox.typed)) << boxText(b).toStdString();
            }
            const QList<tv::ui::UiCall> asked = said();
            const bool savedByRoad = road == Road::OtherRow ? !row.commitOnOtherRow : stored == row.roadSaved;
            if ((row.asksOnRoad || row.roadsAsking.contains(road)) && savedByRoad) {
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

} // namespace
