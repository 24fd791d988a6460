// The supplier register over two suppliers put in for it ("Alfa Chem
// s.r.o." on screen, "Beta Lab a.s." the other row), modal over the main
// window; and the Czech and the English letter opened from the menu, each
// writing the row its number reserved.
#include "tests/app/typed/TypedWindow.h"

#include "core/commands/CommandTable.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmMDIMain.h"
#include "orders/entry/ui/frmFirmy.h"
#include "orders/entry/ui/frmObjSablona.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/TestDb.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace tv::test::typed {
namespace {

QWidget *openSuppliers(World &world)
{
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
    // The register opens on the first firm by name.
    EXPECT_EQ(w->box(0)->text(), QStringLiteral("Alfa Chem s.r.o."));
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

Box supplierBox(int i, const char *typed, const char *column, const char *stored = nullptr)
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
            supplierBox(0, "Alfa Chem Praha s.r.o.", "Firma"),
            supplierBox(1, "Katalog 2026", "Pobocka"),
            supplierBox(2, "Na Hřebenech 1", "Adres_1"),
            supplierBox(4, "14000", "PSC", "140 00"),
            supplierBox(5, "Praha 4", "Mesto"),
            supplierBox(3, "budova B", "Adres_2"),
            supplierBox(8, "www.alfachem.cz", "HTTP"),
            supplierBox(9, "222 333 444", "Tel"),
            supplierBox(10, "777 888 999", "Tel2"),
            supplierBox(11, "12345678", "ICO"),
            supplierBox(12, "CZ12345678", "DIC"),
            supplierBox(13, "Česká spořitelna", "Bank"),
            supplierBox(14, "123456789/0800", "Ucet"),
            supplierBox(17, "Ing. Šťastný", "Jednat"),
            supplierBox(16, "dodává do týdne", "Poznam"),
            supplierBox(6, "222 333 445", "Fax"),
            supplierBox(7, "obchod@alfachem.cz", "Email"),
        },
    // Enter is the window's close (storing first).
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QPushButton *>(QStringLiteral("cmdClose"))); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::OtherRow},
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
    // "Zavřít", Esc and another row store without a word; the title bar's
    // close box, which closes without storing, asks first.
    .roadsAsking = {Road::TitleBarClose},
}};

// A column of the letter's row.
std::function<QString(World &)> letter(const char *column)
{
    return [column = QString::fromLatin1(column)](World &world) {
        return world.value(world.work, QStringLiteral("SELECT `%1` FROM ArchObj WHERE nom = %2")
                                           .arg(column)
                                           .arg(world.record));
    };
}

// The letter opened from the menu; its five address lines typed into as the
// user does. The lines are no tab stops: Down and Up move between them, Tab
// from a line goes on into the letter's body, Enter is the window's "Uložit"
// (its question). Leaving a line with a text stores the letter; a road out
// of the window with the caret still in a line asks as its close does.
TypedWindow letterRow(const char *name, core::commands::Action action, const char *typed,
                      const std::array<const char *, 4> &otherLines)
{
    QList<Box> lines{{QStringLiteral("Text1(0)"), QString::fromUtf8(typed), letter("LineRec1"), QString::fromUtf8(typed)}};
    QStringList arrows{QStringLiteral("Text1(0)")};
    for (int i = 1; i < 5; ++i) {
        const QString text = QString::fromUtf8(otherLines[size_t(i - 1)]);
        const QByteArray column = "LineRec" + QByteArray::number(i + 1);
        lines.append({QStringLiteral("Text1(%1)").arg(i), text, letter(column.constData()), text});
        arrows.append(QStringLiteral("Text1(%1)").arg(i));
    }
    return {
        .name = QString::fromUtf8(name),
        .workTables = {QStringLiteral("ArchObj")},
        .open = [action](World &world) -> QWidget * {
            core::commands::ui::runAction(action);
            auto *w = world.main->mdiArea()->findChild<orders::ui::frmObjSablona *>();
            EXPECT_NE(w, nullptr);
            if (!w)
                return nullptr;
            world.record = w->nom();
            return w;
        },
        .prepare = {},
        .boxes = lines,
        .enterMoves = {},
        .arrowMoves = arrows,
        .commit = {},
        .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
                  Road::MenuWindow},
        .roadBox = 0,
        .roadStored = letter("LineRec1"),
        .roadSaved = QString::fromUtf8(typed),
        .savesOnLeaving = QList<Box>(lines.begin() + 1, lines.end()),
        .closeButton = QStringLiteral("cmdClose"),
        .asksOnRoad = true,
    };
}

const Add czechLetter{letterRow("Dopis: česky", core::commands::Action::CzechLetterhead, "Fakultní nemocnice Motol",
                                {"Oddělení klinické biochemie", "V Úvalu 84", "150 06 Praha 5", "k rukám Ing. Dvořáka"})};
const Add englishLetter{letterRow("Dopis: anglicky", core::commands::Action::EnglishLetterhead, "Sigma-Aldrich Ltd.",
                                  {"The Old Brickyard", "New Road, Gillingham", "Dorset SP8 4XT", "United Kingdom"})};

} // namespace
} // namespace tv::test::typed
