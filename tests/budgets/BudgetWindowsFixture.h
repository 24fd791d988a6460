// Shared set-up of the budget window tests: a grants database of their own,
// the recording UI service, a logged-in user, and typing into a grid cell
// as a user does (the cell editor, then a key).
#pragma once

#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/GuiKeys.h"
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
        core::globals().UserType = 2;
        core::globals().UserFiltrGrant = "0";
        cs_ = createTestDatabase("tv_budgets_win", {"tarvido_granty.sql"});
        conn_.open(cs_);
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

    QString cs_;
    db::Connection conn_;
    ui::RecordingUiService ui_;
    ui::ScopedUiService scope_{ui_};
};

} // namespace tv::test
