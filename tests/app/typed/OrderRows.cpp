// The order windows' typed boxes: order entry opened from the menu (it
// reserves its own row), and the archive's record panel on two store orders
// of today put in for it.
#include "tests/app/typed/TypedWindow.h"

#include "core/commands/CommandTable.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmMDIMain.h"
#include "orders/archive/ui/frmArchObj.h"
#include "orders/entry/ui/frmTvorObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

World *world_ = nullptr; // the world of the window opened last

// Order entry of `action`'s kind, opened from the menu.
QWidget *openOrder(World &world, core::commands::Action action)
{
    world_ = &world;
    core::commands::ui::runAction(action);
    auto *w = world.main->mdiArea()->findChild<orders::ui::frmTvorObj *>();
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

// The boxes order entry has for every kind, in the window's order: the
// supplier, the grants (chosen from the list), the locked cost centre, the
// paid-from list and text, the note.
QList<Box> orderHead()
{
    return {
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
        {QStringLiteral("Combo1"), {}, {}, {}},
        {QStringLiteral("txtGrant"), QStringLiteral("1001"), order("`GRANT`"), QStringLiteral("1001")},
        {QStringLiteral("Combo4"), {}, {}, {}},
        {QStringLiteral("Text3"), QStringLiteral("Grant 1001"), order("Prikazce"),
         QStringLiteral("#Grant 1001#dodat do pátku")},
        {QStringLiteral("txtPozn"), QStringLiteral("dodat do pátku"), order("Text1"), QStringLiteral("dodat do pátku")},
    };
}

// The boxes of the head that save the order as they are left, each typed
// alone.
QList<Box> headSavesOnLeaving()
{
    return {
        {QStringLiteral("txtGrant"), QStringLiteral("1001"), order("`GRANT`"), QStringLiteral("1001")},
        {QStringLiteral("Text3"), QStringLiteral("Grant 1001"),
         order("SUBSTRING_INDEX(SUBSTRING_INDEX(Prikazce, '#', 2), '#', -1)"), QStringLiteral("Grant 1001")},
    };
}

TypedWindow orderEntry(const QString &name, core::commands::Action action, QList<Box> rest,
                       QList<Box> savesOnLeaving = {})
{
    QList<Box> boxes = orderHead();
    boxes += rest;
    return {
        .name = name,
        .open = [action](World &world) { return openOrder(world, action); },
        .prepare = {},
        .boxes = boxes,
        // Enter is the window's "Uložit" (its question), in every box.
        .enterMoves = {},
        .commit = saveAnsweringOk,
        .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
                  Road::MenuWindow},
        .roadBox = 11, // the note: leaving it saves nothing by itself
        .roadStored = order("Text1"),
        .roadSaved = QStringLiteral("dodat do pátku"),
        .savesOnLeaving = headSavesOnLeaving() + savesOnLeaving,
        .closeButton = QStringLiteral("cmdClose"),
        .asksOnRoad = true,
    };
}

// The services text below the note, then the price.
const Add servicesOrder{orderEntry(
    QStringLiteral("Objednávka: služby"), core::commands::Action::ServicesOrder,
    {
        {QStringLiteral("Text2"), QStringLiteral("Servis centrifugy Žďár"),
         order("file_html_text LIKE '%Servis centrifugy Žďár%'"), QStringLiteral("1")},
        {QStringLiteral("txtCena"), QStringLiteral("1500"), order("Poc10"), QStringLiteral("1 500,00")},
    },
    {
        {QStringLiteral("Text2"), QStringLiteral("Servis centrifugy Žďár"),
         order("file_html_text LIKE '%Servis centrifugy Žďár%'"), QStringLiteral("1")},
        {QStringLiteral("txtCena"), QStringLiteral("1500"), order("Poc10"), QStringLiteral("1 500,00")},
    })};

// The text order's body is written in the rich-text editor below the note,
// before the price (Tab leaves the page to the price).
const Add textOrder{orderEntry(
    QStringLiteral("Objednávka: text"), core::commands::Action::TextOrder,
    {
        {QStringLiteral("DHTMLEdit1"), {}, {}, {}},
        {QStringLiteral("txtCena"), QStringLiteral("2 480,5"), order("Poc10"), QStringLiteral("2 480,50")},
    },
    {{QStringLiteral("txtCena"), QStringLiteral("2 480,5"), order("Poc10"), QStringLiteral("2 480,50")}})};

// The store order's items are picked from a store; its price is the items'
// total, locked. A quantity typed without "Výbrat" goes into the grid's
// current row when the order is saved ("Uložit", or a road answered "Ano");
// Enter in it takes it into the row there and then, and moves on.
const Add storeOrder{[] {
    TypedWindow w = orderEntry(QStringLiteral("Objednávka: sklad"), core::commands::Action::StoreOrder,
                               {
                                   {QStringLiteral("MSHFlexGrid1"), {}, {}, {}},
                                   {QStringLiteral("Text1"), QStringLiteral("3"), order("Poc1"), QStringLiteral("3")},
                                   {QStringLiteral("txtCena"), {}, {}, {}},
                               });
    w.enterMoves = {QStringLiteral("Text1")};
    w.roadBox = 13; // the quantity
    w.roadStored = order("Poc1");
    w.roadSaved = QStringLiteral("3");
    return w;
}()};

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
    const QString shown =
        world.value(world.work, QStringLiteral("SELECT Cis_obj FROM ArchObj WHERE nom = %1").arg(world.record));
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

// Every box of the panel saves the order as it is left (the note first, as
// Tab goes); Esc in a supplier box closes the window.
const Add archivePanel{{
    .name = QStringLiteral("Archiv objednávek: panel"),
    .workTables = {QStringLiteral("ArchObj")},
    .open = openArchive,
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("txtPozn"), QStringLiteral("dodat do pátku"), order("Text1"),
             QStringLiteral("dodat do pátku#")},
            {QStringLiteral("txtFields(31)"), QStringLiteral("Penta s.r.o."), order("Firma"),
             QStringLiteral("Penta s.r.o.")},
            {QStringLiteral("txtFields(30)"), QStringLiteral("Katalog 2026"), order("Pobocka"),
             QStringLiteral("Katalog 2026")},
            {QStringLiteral("txtFields(29)"), QStringLiteral("Na Hřebenech 1"), order("Adres"),
             QStringLiteral("Na Hřebenech 1")},
            {QStringLiteral("txtFields(28)"), QStringLiteral("140 00"), order("PSC"), QStringLiteral("140 00")},
            {QStringLiteral("txtFields(27)"), QStringLiteral("Praha 4"), order("Mesto"), QStringLiteral("Praha 4")},
            {QStringLiteral("txtFields(26)"), QStringLiteral("222 333 444"), order("Tel"),
             QStringLiteral("222 333 444")},
            {QStringLiteral("txtFields(25)"), QStringLiteral("222 333 445"), order("Fax"),
             QStringLiteral("222 333 445")},
            // The order number and the day it was written are shown only.
            {QStringLiteral("Text6"), {}, {}, {}},
            {QStringLiteral("txtDatObj"), {}, {}, {}},
            {QStringLiteral("Text2"), QStringLiteral("e-shop Žďár"), order("Cis_global"), QStringLiteral("e-shop Žďár")},
            {QStringLiteral("Text8"), QStringLiteral("OBJ-2026-17"), order("objWF"), QStringLiteral("OBJ-2026-17")},
            {QStringLiteral("txtGrant"), QStringLiteral("1001"), order("`GRANT`"), QStringLiteral("1001")},
            {QStringLiteral("txtPrijemce"), QStringLiteral("Nováková"), order("SUBSTRING_INDEX(Castka, '#', -1)"),
             QStringLiteral("Nováková")},
            {QStringLiteral("txtHrazeno"), QStringLiteral("Grant 1001"),
             order("SUBSTRING_INDEX(SUBSTRING_INDEX(Prikazce, '#', 2), '#', -1)"), QStringLiteral("Grant 1001")},
            // The dates take today's as they are entered (else the calendar).
            {QStringLiteral("Text7"), {}, order("Dat_vyriz"), QDate::currentDate().toString(u"dd.MM.yyyy")},
            {QStringLiteral("Text9"), {}, order("objZauct"), QDate::currentDate().toString(u"dd.MM.yyyy")},
            {QStringLiteral("txtCena"), QStringLiteral("2480,5"), order("Poc10"), QStringLiteral("2 480,50")},
            {QStringLiteral("txtCastka"), QStringLiteral("1234,5"), order("TRIM(SUBSTRING_INDEX(Castka, '#', 1))"),
             QStringLiteral("1 234,50")},
        },
    .enterMoves = {},
    .commit = {},
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::OtherRow, Road::MenuWindow},
    .roadBox = 1, // the supplier's name: Esc in it closes the window
    .roadStored = order("Firma"),
    .roadSaved = QStringLiteral("Penta s.r.o."),
    // Every box saves as it is left: a text, a "#" part, an amount.
    .savesOnLeaving =
        {
            {QStringLiteral("Text8"), QStringLiteral("OBJ-2026-17"), order("objWF"), QStringLiteral("OBJ-2026-17")},
            {QStringLiteral("txtPozn"), QStringLiteral("dodat do pátku"), order("Text1"),
             QStringLiteral("dodat do pátku#")},
            {QStringLiteral("txtCena"), QStringLiteral("2480,5"), order("Poc10"), QStringLiteral("2 480,50")},
        },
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

// The panel's first item line: name, quantity and unit price (the roads are
// the panel's above).
const Add archiveItems{{
    .name = QStringLiteral("Archiv objednávek: položky"),
    .workTables = {QStringLiteral("ArchObj")},
    .open = openArchive,
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("txtFields(0)"), QStringLiteral("Aceton p.a."), order("LineRec1"),
             QStringLiteral("Aceton p.a.#120,00")},
            {QStringLiteral("txtFields(35)"), QStringLiteral("2"), order("Poc1"), QStringLiteral("2")},
            {QStringLiteral("txtFields(8)"), QStringLiteral("120"), order("LineRec1"),
             QStringLiteral("Aceton p.a.#120,00")},
        },
    .enterMoves = {},
    .commit = {},
    .roads = {},
}};

} // namespace
} // namespace tv::test::typed
