// The order windows' typed boxes: a services order and a Czech letter opened
// from the menu (each writes its own reserved row), and the supplier register
// over two suppliers put in for it ("Alfa Chem s.r.o." on screen, "Beta Lab
// a.s." the other row). The register is modal over the main window: the main
// window's roads are not open to it.
#include "tests/app/typed/TypedWindow.h"

#include "core/commands/CommandTable.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmMDIMain.h"
#include "orders/archive/ui/frmArchObj.h"
#include "orders/entry/ui/frmFirmy.h"
#include "orders/entry/ui/frmObjSablona.h"
#include "orders/entry/ui/frmTvorObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/TestDb.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

World *world_ = nullptr; // the world of the window opened last

// The window a menu command opens in the main window's MDI area.
template <class Window>
Window *openFromMenu(World &world, core::commands::Action action)
{
    world_ = &world;
    core::commands::ui::runAction(action);
    auto *w = world.main->mdiArea()->findChild<Window *>();
    EXPECT_NE(w, nullptr);
    if (!w)
        return nullptr;
    world.record = w->nom();
    return w;
}

// A column of the order row on screen.
std::function<QString(World &)> order(const char *expression)
{
    return [expression](World &world) {
        return world.value(world.work, QStringLiteral("SELECT %1 FROM ArchObj WHERE nom = %2")
                                           .arg(QString::fromUtf8(expression))
                                           .arg(world.record));
    };
}

// "Uložit" with its question answered "OK"; the question is the one expected.
void saveAnsweringOk(QWidget *w)
{
    world_->ui->clear();
    world_->ui->answerButton(tv::ui::vb::OK);
    userClick(w->findChild<QPushButton *>(QStringLiteral("cmdSave")));
    const QList<tv::ui::UiCall> said = world_->ui->callsOf(tv::ui::UiCallKind::MsgBox);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].prompt, QStringLiteral("Opravdu si přejete uložit objednávku?"));
    world_->ui->clear();
}

const Add servicesOrder{{
    .name = QStringLiteral("Objednávka: služby"),
    .open = [](World &world) -> QWidget * {
        return openFromMenu<orders::ui::frmTvorObj>(world, core::commands::Action::ServicesOrder);
    },
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("txtField(0)"), QStringLiteral("Sigma-Aldrich s.r.o."), order("Firma"),
             QStringLiteral("Sigma-Aldrich s.r.o.")},
            {QStringLiteral("txtField(1)"), QStringLiteral("Katalog 2026"), order("Pobocka"),
             QStringLiteral("Katalog 2026")},
            {QStringLiteral("txtField(2)"), QStringLiteral("Na Hřebenech 1"), order("Adres"),
             QStringLiteral("Na Hřebenech 1")},
            {QStringLiteral("txtField(3)"), QStringLiteral("140 00"), order("PSC"), QStringLiteral("140 00")},
            {QStringLiteral("txtField(4)"), QStringLiteral("Praha 4"), order("Mesto"), QStringLiteral("Praha 4")},
            {QStringLiteral("txtField(5)"), QStringLiteral("+420 222 333 444"), order("Tel"),
             QStringLiteral("+420 222 333 444")},
            {QStringLiteral("txtField(6)"), QStringLiteral("222 333 445"), order("Fax"), QStringLiteral("222 333 445")},
            // The grant and paid-from lists are chosen from; the cost centre is locked.
            {QStringLiteral("Combo1"), {}, {}, {}},
            {QStringLiteral("txtGrant"), QStringLiteral("1001"), order("`GRANT`"), QStringLiteral("1001")},
            {QStringLiteral("txtStredisko"), {}, {}, {}},
            {QStringLiteral("Combo4"), {}, {}, {}},
            {QStringLiteral("Text3"), QStringLiteral("Grant 1001"), order("Prikazce"),
             QStringLiteral("#Grant 1001#dodat do pátku")},
            {QStringLiteral("txtPozn"), QStringLiteral("dodat do pátku"), order("Text1"),
             QStringLiteral("dodat do pátku")},
            {QStringLiteral("txtCena"), QStringLiteral("1500"), order("Poc10"), QStringLiteral("1 500,00")},
            {QStringLiteral("Text2"), QStringLiteral("Servis centrifugy Žďár"),
             order("file_html_text LIKE '%Servis centrifugy Žďár%'"), QStringLiteral("1")},
        },
    // Enter is the window's "Uložit" (its question), in every box.
    .enterMoves = {},
    .commit = saveAnsweringOk,
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::MenuWindow},
    .roadBox = 12, // the note: leaving it saves nothing by itself
    .roadStored = order("Text1"),
    .roadSaved = QStringLiteral("dodat do pátku"),
    .closeButton = QStringLiteral("cmdClose"),
    .asksOnRoad = true,
}};

const Add czechLetter{{
    .name = QStringLiteral("Dopis: česky"),
    .open = [](World &world) -> QWidget * {
        return openFromMenu<orders::ui::frmObjSablona>(world, core::commands::Action::CzechLetterhead);
    },
    .prepare = {},
    // The address lines are no tab stops: Tab from a line goes to the
    // editor; leaving a line with a text stores the letter.
    .boxes = {{QStringLiteral("Text1(0)"), QStringLiteral("Fakultní nemocnice Motol"), order("LineRec1"),
               QStringLiteral("Fakultní nemocnice Motol")}},
    // Enter is the window's "Uložit" (its question).
    .enterMoves = {},
    .commit = {},
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::MenuWindow},
    .roadBox = 0,
    .roadStored = order("LineRec1"),
    .roadSaved = QStringLiteral("Fakultní nemocnice Motol"),
    .closeButton = QStringLiteral("cmdClose"),
    .asksOnRoad = true,
}};

// The supplier register on two suppliers; the first by name is on screen.
QWidget *openSuppliers(World &world)
{
    world_ = &world;
    db::Connection work(testConnectionString(world.work));
    work.execute(QStringLiteral("INSERT INTO adrfirm (Firma, Pobocka, Adres_1, Adres_2, PSC, Mesto, Fax, Email, HTTP, "
                                "Tel, Tel2, ICO, DIC, Bank, Ucet, DPH, Poznam, Jednat) VALUES "
                                "('Beta Lab a.s.', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', "
                                "'stará poznámka', ''), "
                                "('Alfa Chem s.r.o.', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', "
                                "'', '')"));
    world.record = work.scalar(QStringLiteral("SELECT nom FROM adrfirm WHERE Firma = 'Alfa Chem s.r.o.'")).toLongLong();
    auto *w = new orders::ui::frmFirmy;
    w->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_TRUE(w->load());
    showActive(w);
    return w;
}

std::function<QString(World &)> supplier(const char *name)
{
    return [name](World &world) {
        return world.value(world.work, QStringLiteral("SELECT `%1` FROM adrfirm WHERE nom = %2")
                                           .arg(QLatin1String(name))
                                           .arg(world.record));
    };
}

void chooseBeta(QWidget *w)
{
    QTableView *view = static_cast<orders::ui::frmFirmy *>(w)->grid()->view();
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                        QStringLiteral("Beta Lab a.s."), 1, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    view->scrollTo(found.first());
    const QPoint at = view->viewport()->mapTo(w->window(), view->visualRect(found.first()).center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
}

Box field(int i, const char *typed, const char *column, const char *stored = nullptr)
{
    return {QStringLiteral("txtFields(%1)").arg(i), QString::fromUtf8(typed), supplier(column),
            QString::fromUtf8(stored ? stored : typed)};
}

const Add suppliers{{
    .name = QStringLiteral("Seznam firem"),
    .workTables = {QStringLiteral("adrfirm")},
    .open = openSuppliers,
    .prepare = {},
    // Tab through the boxes in the order of their use, the buttons (passed
    // over), and last the rarely used ones.
    .boxes =
        {
            field(0, "Alfa Chem Praha s.r.o.", "Firma"),
            field(1, "Katalog 2026", "Pobocka"),
            field(2, "Na Hřebenech 1", "Adres_1"),
            field(4, "14000", "PSC", "140 00"),
            field(5, "Praha 4", "Mesto"),
            field(3, "budova B", "Adres_2"),
            field(8, "www.alfachem.cz", "HTTP"),
            field(9, "222 333 444", "Tel"),
            field(10, "777 888 999", "Tel2"),
            field(11, "12345678", "ICO"),
            field(12, "CZ12345678", "DIC"),
            field(13, "Česká spořitelna", "Bank"),
            field(14, "123456789/0800", "Ucet"),
            field(17, "Ing. Šťastný", "Jednat"),
            field(16, "dodává do týdne", "Poznam"),
            field(6, "222 333 445", "Fax"),
            field(7, "obchod@alfachem.cz", "Email"),
        },
    // Enter is the window's close (storing first).
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QPushButton *>(QStringLiteral("cmdClose"))); },
    // The title bar's close box is the register's "close without storing".
    .roads = {Road::CloseButton, Road::Escape, Road::OtherRow},
    .roadBox = 14, // the note
    .roadStored = supplier("Poznam"),
    .roadSaved = QStringLiteral("dodává do týdne"),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseBeta,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("dodává do týdne"),
    .otherRowStored =
        [](World &world) {
            return world.value(world.work, QStringLiteral("SELECT Poznam FROM adrfirm WHERE Firma = 'Beta Lab a.s.'"));
        },
    .otherRowAfter = QStringLiteral("stará poznámka"),
}};

// The archive on two store orders of today from one supplier; the panel
// shows one of them.
QString otherOrder_; // the number of the order not on screen

QWidget *openArchive(World &world)
{
    world_ = &world;
    db::Connection work(testConnectionString(world.work));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    work.execute(QStringLiteral("INSERT INTO ArchObj (Cis_obj, Dat_obj, Typ, Firma) VALUES "
                                "('0001/01012026', ?, '1', 'Lach-Ner s.r.o.'), "
                                "('0002/01012026', ?, '1', 'Lach-Ner s.r.o.')"),
                 {today + QStringLiteral(" 08:00:00"), today + QStringLiteral(" 09:00:00")});
    core::commands::ui::runAction(core::commands::Action::OrderArchive);
    auto *w = world.main->mdiArea()->findChild<orders::frmArchObj *>();
    EXPECT_NE(w, nullptr);
    if (!w)
        return nullptr;
    world.record = w->shownNom();
    EXPECT_NE(world.record, 0);
    const QString shown = world.value(world.work, QStringLiteral("SELECT Cis_obj FROM ArchObj WHERE nom = %1").arg(world.record));
    otherOrder_ = shown == u"0001/01012026" ? QStringLiteral("0002/01012026") : QStringLiteral("0001/01012026");
    return w;
}

void chooseOtherOrder(QWidget *w)
{
    QTableWidget *table = static_cast<orders::frmArchObj *>(w)->grid().table();
    const QList<QTableWidgetItem *> found = table->findItems(otherOrder_, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    table->scrollToItem(found.first());
    const QPoint at = table->viewport()->mapTo(w->window(), table->visualItemRect(found.first()).center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
}

// The supplier's name: leaving it saves the panel; Esc in it closes the window.
const Add archivePanel{{
    .name = QStringLiteral("Archiv objednávek: panel"),
    .workTables = {QStringLiteral("ArchObj")},
    .open = openArchive,
    .prepare = {},
    .boxes = {{QStringLiteral("txtFields(31)"), QStringLiteral("Penta s.r.o."), order("Firma"),
               QStringLiteral("Penta s.r.o.")}},
    .enterMoves = {},
    .commit = {},
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::OtherRow, Road::MenuWindow},
    .roadBox = 0,
    .roadStored = order("Firma"),
    .roadSaved = QStringLiteral("Penta s.r.o."),
    .closeButton = QStringLiteral("cmdClose"),
    .chooseOtherRow = chooseOtherOrder,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("Penta s.r.o."),
    .otherRowStored =
        [](World &world) {
            return world.value(world.work,
                               QStringLiteral("SELECT Firma FROM ArchObj WHERE Cis_obj = '%1'").arg(otherOrder_));
        },
    .otherRowAfter = QStringLiteral("Lach-Ner s.r.o."), // as it was
}};

} // namespace
} // namespace tv::test::typed
