// The patient register's typed boxes on the demo's patients: the record of
// the patient selected as the register opens ("O'Brien"); "Dvořák" is the
// other row. Every box saves as it is left.
#include "tests/app/typed/TypedWindow.h"

#include "core/commands/CommandTable.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmMDIMain.h"
#include "protocols/ui/frmDocPacient.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

// Opens the register through its menu action, then looks the window up in the MDI area. It also
// stores the selected patient's key in world.record, which column() needs, so it must run before
// any of those reads.
QWidget *openRegister(World &world)
{
    core::commands::ui::runAction(core::commands::Action::PatientRegister);
    auto *reg = world.main->mdiArea()->findChild<protocols::frmDocPacient *>();
    EXPECT_NE(reg, nullptr);
    // EXPECT only records the failure, so the null pointer has to be stopped here before it is
    // used.
    if (!reg)
        return nullptr;
    // With no patient selected the key becomes 0, and the later reads look for a row with that
    // key.
    world.record = reg->currentPatient().value_or(0);
    return reg;
}

// Reads the row by key, not by surname, because the surname is itself one of the boxes typed over.
// world.record is looked up at each call and chooseDvorak() leaves it alone, so after the move to
// the other row this still reads the first patient.
std::function<QString(World &)> column(const char *name)
{
    return [name](World &world) {
        return world.value(world.sys, QStringLiteral("SELECT %1 FROM pacients WHERE `key` = %2")
                                          .arg(QLatin1String(name))
                                          .arg(world.record));
    };
}

// Found by surname, since world.record holds the key of the patient the register opened on.
std::function<QString(World &)> otherNote()
{
    return [](World &world) {
        return world.value(world.sys, QStringLiteral("SELECT poznamka FROM pacients WHERE prijmeni = 'Dvořák'"));
    };
}

// The ASSERTs leave only this function when they fail: the click is then not made, but the caller
// goes on.
void chooseDvorak(QWidget *w)
{
    auto *table = w->findChild<QTableWidget *>(QStringLiteral("MSFlexGrid1"));
    ASSERT_NE(table, nullptr);
    const QList<QTableWidgetItem *> found = table->findItems(QStringLiteral("Dvořák"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    // Brings the row into view before its rectangle is taken, or the click could miss the table.
    table->scrollToItem(found.first());
    const QPoint at = table->viewport()->mapTo(w->window(), table->visualItemRect(found.first()).center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
}

// The calendar-only date has no entry among the boxes, so roadBox 4, counted from 0, is
// "txtPoznamka". An entry put in before it would need the index raised.
const Add patients{{
    .name = QStringLiteral("Pacienti: záznam"),
    .sysTables = {QStringLiteral("pacients")},
    .open = openRegister,
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("txtPrijmeni"), QStringLiteral("Černá"), column("prijmeni"), QStringLiteral("Černá")},
            {QStringLiteral("txtJmeno"), QStringLiteral("Žofie"), column("jmeno"), QStringLiteral("Žofie")},
            {QStringLiteral("txtRC"), QStringLiteral("015512/0003"), column("rc"), QStringLiteral("015512/0003")},
            {QStringLiteral("txtPrijmCislo"), QStringLiteral("B7/2026"), column("prijmcislo"),
             QStringLiteral("B7/2026")},
            // The registration date is filled by the calendar only: Tab passes it.
            {QStringLiteral("txtPoznamka"), QStringLiteral("kontrola za týden"), column("poznamka"),
             QStringLiteral("kontrola za týden")},
        },
    .enterMoves = {},
    .commit = {}, // leaving the last box saved it
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::OtherRow, Road::MenuWindow},
    .roadBox = 4, // the note
    .roadStored = column("poznamka"),
    .roadSaved = QStringLiteral("kontrola za týden"),
    .savesOnLeaving = {{QStringLiteral("txtJmeno"), QStringLiteral("Žofie"), column("jmeno"), QStringLiteral("Žofie")}},
    .closeButton = QStringLiteral("cmdCloseForm"),
    .chooseOtherRow = chooseDvorak,
    .commitOnOtherRow = {},
    .roadRowAfterOtherRow = QStringLiteral("kontrola za týden"),
    .otherRowStored = otherNote(),
    .otherRowAfter = QString(),
}};

} // namespace
} // namespace tv::test::typed
