// Shared set-up of the budget window tests: a grants database of their own,
// the recording UI service, a logged-in user with his row in the system
// database, and typing into a grid cell
// as a user does (the cell editor, then a key).
#pragma once

#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/RightsCases.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace tv::test {

class BudgetWindowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        core::resetGlobals();
        // A user with a row, which every write of the windows reads again.
        createSystemDatabases();
        core::globals().UserType = 2;
        core::globals().UserKey = addTestUser(2, QStringLiteral("rozpocty"));
        core::globals().UserFiltrGrant = "0";
        cs_ = createTestDatabase("tv_budgets_win", {"tarvido_granty.sql"});
        conn_.open(cs_);
    }

    // Logs a new user of `type` in (UserType, UserKey) and returns his key.
    qint64 logIn(int type)
    {
        const qint64 key = addTestUser(type, QStringLiteral("rozpocty%1").arg(++users_));
        core::globals().UserType = short(type);
        core::globals().UserKey = key;
        return key;
    }

    // After `write`, made by a user demoted or deleted meanwhile (or with
    // nobody logged in): every box shown is the case's refusal, one at
    // least where the window reached the write, and `stored` is unchanged.
    template <typename Stored, typename Write>
    void expectRefused(const RightsCase &c, const char *what, Stored stored, Write write)
    {
        const auto before = stored();
        ui_.clear();
        write();
        const auto boxes = ui_.callsOf(ui::UiCallKind::MsgBoxPos);
        if (c.shownType >= 0)
            EXPECT_FALSE(boxes.isEmpty()) << c.what << ", " << what;
        for (const auto &box : boxes)
            EXPECT_EQ(box.prompt, c.message) << c.what << ", " << what;
        EXPECT_EQ(stored(), before) << c.what << ", " << what;
    }

    void exec(const char *sql) { conn_.execute(QString::fromUtf8(sql)); }
    QString value(const char *sql) { return conn_.scalar(QString::fromUtf8(sql)).toString(); }

    // Opens the editor on the grid's current cell, types `text` and ends
    // with `key` (none: the editor stays open).
    static void typeIntoCell(ui::DataGrid &grid, const QString &text, Qt::Key key = Qt::Key_Return)
    {
        QTableView *view = grid.view();
        view->edit(view->currentIndex());
        QWidget *editor = view->indexWidget(view->currentIndex());
        ASSERT_NE(editor, nullptr);
        auto *line = qobject_cast<QLineEdit *>(editor);
        ASSERT_NE(line, nullptr);
        line->selectAll();
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        if (key != Qt::Key_unknown)
            QTest::keyClick(editor, key);
    }

    // Shows a window and makes it the active one (the focus works as for
    // a user).
    static void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // The ways a window goes away while a cell is being typed and comes
    // back: another window in front of it, or minimized and restored.
    struct AwayAndBack {
        const char *name;
        void (*take)(QWidget &);
    };
    static constexpr AwayAndBack awayAndBack[] = {
        {"another window in front",
         [](QWidget &w) {
             QWidget other;
             showActive(&other);
             other.hide();
             showActive(&w);
         }},
        {"minimized and restored",
         [](QWidget &w) {
             w.showMinimized();
             QApplication::processEvents();
             w.showNormal();
             showActive(&w);
         }},
    };

    QString cs_;
    db::Connection conn_;
    int users_ = 0;
    ui::RecordingUiService ui_;
    ui::ScopedUiService scope_{ui_};
};

} // namespace tv::test
