// The store's windows as the registry and the pickers open them, against a
// working database of the run: the take-over's one shared store window and
// the supplier register closed with its close box.
#include "app/wiring/WorkingWindows.h"
#include "core/Globals.h"
#include "core/commands/ui/WindowRegistry.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/RecordingUiService.h"
#include "store/ui/StoreItemTakeOver.h"
#include "store/ui/frmREDORE.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tv::core::commands;

namespace {

// Fixture that gives each test a working database with one stocked store, Skl1, and the registered
// windows. The windows under test are modal and block their caller, so a test queues a zero-delay
// timer first; it fires inside the window's own event loop and plays the user.
class StoreWindowsTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The reset comes before the user type and database name are set, as it would wipe them if
        // it ran later.
        tv::core::resetGlobals();
        tv::core::globals().UserType = 2;
        tv::test::writeServerSettings();
        tv::test::createDatabase(tv::test::testSysDatabase(), {"tarvido_sys.sql"});
        cs_ = createTestDatabase("tv_store_wiring", {"workdb.sql"});
        const QString &cs = cs_;
        tv::core::globals().CurrentDbName = tv::test::uniqueDatabaseName("tv_store_wiring");
        tv::db::Connection c(cs);
        c.execute("CREATE TABLE Skl1 AS SELECT * FROM PLASTY");
        // A table made by CREATE TABLE AS SELECT keeps neither the keys nor the auto-increment of
        // PLASTY. So `nom` is dropped and added again as an auto-increment primary key, and the
        // insert below can leave it out.
        c.execute("ALTER TABLE Skl1 DROP `nom`");
        c.execute("ALTER TABLE Skl1 ADD `nom` INT UNSIGNED NOT NULL AUTO_INCREMENT AFTER `TypBal2`, ADD PRIMARY KEY (`nom`)");
        // Ties the store's name to its table; the tests pass the same pair as OpenFile and
        // OpenTable.
        c.execute("INSERT INTO typ (Typ, File) VALUES ('Reagencie', 'Skl1')");
        c.execute("INSERT INTO Skl1 (Nazev, KATAL, Mira, CENA) VALUES ('Aceton', 'A-1', 'ks', '1,00')");
        tv::app::wiring::registerWorkingWindows();
    }
    void TearDown() override
    {
        tv::test::dropDatabase(tv::test::testSysDatabase());
        DbTest::TearDown();
    }
    // The window shown modally next, closed with Esc; returns it.
    QWidget *openAndEsc(const WindowRequest &request)
    {
        // Filled by the timer while openWindow is still blocking, so it is set by the time the
        // call returns. It stays null if no modal window was active, which the caller has to
        // check.
        QWidget *shown = nullptr;
        QTimer::singleShot(0, [&shown] {
            shown = QApplication::activeModalWidget();
            if (shown)
                QTest::keyClick(shown, Qt::Key_Escape);
        });
        EXPECT_TRUE(ui::openWindow(request, nullptr, nullptr));
        return shown;
    }
    QString cs_;
    tv::ui::RecordingUiService ui_;
    // Declared after ui_, so it is built after it and destroyed before it; swapping the two would
    // leave the scope referring to a dead service.
    tv::ui::ScopedUiService scoped_{ui_};
};

} // namespace

TEST_F(StoreWindowsTest, TakeOverUsesTheOneSharedStoreWindow)
{
    WindowRequest r;
    r.window = "frmREDORE";
    r.properties = {{"TypeLoad", 1}, {"OpenFile", "Reagencie"}, {"OpenTable", "Skl1"}, {"ChangeCena", ""}};
    QWidget *first = openAndEsc(r);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(openAndEsc(r), first);
    EXPECT_EQ(&tv::store::ui::sharedStoreWindow(nullptr), first);
    // Without TypeLoad and ChangeCena the same store counts as opened from the list, so the
    // address must differ from the shared window's.
    r.properties = {{"OpenFile", "Reagencie"}, {"OpenTable", "Skl1"}};
    EXPECT_NE(openAndEsc(r), first) << "opened from the store list: a window of its own";
}

TEST_F(StoreWindowsTest, SupplierRegisterClosedByItsCloseBoxPicksNothing)
{
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            // The name is copied while the window is open, so the check after the call does not
            // touch the window.
            shown = m->objectName();
            m->close();
        }
    });
    // Filled beforehand so that a close which cleared or overwrote either value would show.
    QString firma = "Penta", zkatalog = "ZK";
    EXPECT_FALSE(tv::store::ui::frmREDORE::chooseSupplier(firma, zkatalog));
    EXPECT_EQ(shown.toStdString(), "frmFirmy");
    EXPECT_EQ(firma, "Penta");
    EXPECT_EQ(zkatalog, "ZK");
}

TEST_F(StoreWindowsTest, ArchiveTakesAnItemOverThroughTheSharedStoreWindow)
{
    using tv::orders::frmArchObj;
    ASSERT_TRUE(frmArchObj::findAllPicker) << "the archive's store buttons stay disabled without it";
    ASSERT_TRUE(frmArchObj::storeItemPicker);
    // The key is looked up by name because rows copied from PLASTY may have taken the first
    // numbers.
    const qint64 key = tv::db::Connection(cs_).scalar("SELECT `nom` FROM Skl1 WHERE Nazev = ?", {"Aceton"}).toLongLong();
    QTimer::singleShot(0, [] {
        QWidget *store = QApplication::activeModalWidget();
        ASSERT_NE(store, nullptr);
        auto *transfer = store->findChild<QPushButton *>("cmdTransfer");
        ASSERT_NE(transfer, nullptr);
        // click() does nothing on a disabled button, so its state is checked first.
        ASSERT_TRUE(transfer->isVisible() && transfer->isEnabled());
        transfer->click();
    });
    // Blocks until the queued click on cmdTransfer ends the window, then returns the item taken
    // over.
    const tv::orders::PickedItem item = frmArchObj::storeItemPicker({cs_, "Reagencie", "Skl1", key}, nullptr);
    EXPECT_TRUE(item.nazev.startsWith("Aceton")) << item.nazev.toStdString();
    EXPECT_FALSE(item.cena.isEmpty());
}
