// "Výdej" offscreen against the real server: one store's issues, the report
// written and shown, an empty archive, Esc in the grid.
#include "store/ui/frmVydeji.h"

#include "StoreTestDb.h"
#include "StoreWindowTestUtil.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordingUiService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace tv::store::ui;
using namespace storetest;

namespace {

// Drives the issue list window as a user would, by key and by click, over four seeded issues of
// which three belong to Skl12. A test gets its window from open(), which fills in the public
// fields before load() reads the archive, then shows and activates it so that key presses arrive.
// The viewHtml callback collects report paths in shown_, so a test can tell whether a report came
// out without a viewer opening.
class IssueArchiveWindow : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        // Inserted out of name order, so the listing has to sort them; the Skl13 row must not
        // appear.
        exec("INSERT INTO CHEM_VYD (NAM_CHIM, KATAL, KOMU, MIRA, DAT_VYD, KUS_VY, sklad) VALUES "
             "('Ethanol', '1', 'x', 'l', '2026-12-01', '1 x 1', 'Skl12'), "
             "('Aceton', '2', 'y', 'ks', NULL, '1 x 1', 'Skl12'), ('Aceton', '1', 'z', 'ks', NULL, '2 x 10', 'Skl12'), "
             "('Cizí', '1', 'q', 'ks', NULL, '9 x 9', 'Skl13')");
    }
    std::unique_ptr<frmVydeji> open(const QString &name, const QString &table)
    {
        auto w = std::make_unique<frmVydeji>();
        w->OpenFile = name;
        w->OpenTable = table;
        w->connectionString = connectionString();
        w->reportFolder = dir_.path();
        w->viewHtml = [this](const QString &f) { shown_ << f; };
        EXPECT_TRUE(w->load());
        showActive(w.get());
        return w;
    }

    QTemporaryDir dir_;
    QStringList shown_;
    tv::ui::RecordingUiService ui_;
    // Declared after ui_, which it refers to: members are destroyed in reverse order, so ui_
    // outlives it.
    tv::ui::ScopedUiService scoped_{ui_};
};

} // namespace

TEST_F(IssueArchiveWindow, ListsOneStoreAndPrintsIt)
{
    auto w = open("Acids", "Skl12");
    EXPECT_EQ(w->Label3->text(), "Acids");
    QStringList rows;
    for (int r = 0; r < 3; ++r)
        rows << w->grid().view()->model()->index(r, 0).data().toString() + w->grid().view()->model()->index(r, 1).data().toString();
    // Sorted by name, then by catalogue number, although Aceton 2 was inserted before Aceton 1.
    EXPECT_EQ(rows, QStringList({"Aceton1", "Aceton2", "Ethanol1"}));
    EXPECT_EQ(w->grid().view()->model()->rowCount(), 3);
    EXPECT_EQ(w->Text1->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), w->grid().view());
    key(Qt::Key_Down);
    // Text1 shows the current row counted from 1, so one press of Down turns 1 into 2.
    EXPECT_EQ(w->Text1->text(), "2");
    userClick(w->cmdArchVyd);
    EXPECT_EQ(shown_, QStringList({dir_.path() + "/Souhrn výdaného zboži - Acids.html"}));
    EXPECT_TRUE(QFile::exists(shown_.value(0)));
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(IssueArchiveWindow, EmptyArchiveWritesNothing)
{
    auto w = open("", ""); // the main menu: issues without a store
    EXPECT_EQ(w->Label3->text(), "");
    // No seeded issue has an empty store, so there is no current row and the position is 0.
    EXPECT_EQ(w->Text1->text(), "0");
    userClick(w->cmdArchVyd);
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
    userClick(w->Command4);
    EXPECT_FALSE(w->isVisible());
}
