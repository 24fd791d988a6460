// The toolbar's protocol drop-down against the real server: the document
// types as entries, the refusal for a user of type 0, and an entry opening
// the form studio in design mode.
#include "app/wiring/WorkingWindows.h"
#include "core/commands/ui/MainCommands.h"
#include "platform/ui/RecordingUiService.h"
#include "protocols/ui/frmDocDesignForm.h"
#include "protocols/ui/frmDocPacient.h"
#include "tests/protocols/ProtocolTestDb.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>

namespace ui = tv::core::commands::ui;

class ProtocolMenu : public tv::test::ProtocolDbTest
{
};

TEST_F(ProtocolMenu, DocumentTypesOpenTheStudio)
{
    // Two types are needed so that opening the second entry proves the entry's own id reaches the
    // studio, not just the first one found.
    addDocumentType(QStringLiteral("Biopsie"));
    const qint64 second = addDocumentType(QStringLiteral("Cytologie"));
    tv::app::wiring::registerWorkingWindows();

    QMainWindow main;
    auto *mdi = new QMdiArea;
    main.setCentralWidget(mdi);
    QAction *button = main.addToolBar(QStringLiteral("t"))->addAction(QStringLiteral("PROTOKOL"));
    QMenu menu;
    button->setMenu(&menu);
    // A bare QMainWindow stands in for the real one: the two lookups know the key PROTOKOL and
    // answer null for other keys.
    ui::MainWindowHost host{&main, mdi,
                            [&](const QString &k) { return k == u"PROTOKOL" ? button : nullptr; },
                            [&](const QString &k) { return k == u"PROTOKOL" ? &menu : nullptr; },
                            {}};
    ui::installMainCommands(host);
    EXPECT_TRUE(button->isEnabled());

    tv::core::globals().UserType = 2;
    ui::refreshProtocolMenu();
    ui::refreshProtocolMenu(); // a second fill does not add entries twice
    // Object names count from zero by position, so the second entry, at index 1, is "menu1".
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("Cytologie"));
    EXPECT_EQ(menu.actions().at(1)->objectName(), QStringLiteral("menu1"));

    // From here message boxes are recorded instead of shown, so the refusal cannot block the test.
    tv::ui::RecordingUiService recorded;
    tv::ui::ScopedUiService scoped(recorded);
    // The menu was filled for type 2 and is not refilled, so the refusal shows that the right is
    // checked at the click, not when the entries are made.
    tv::core::globals().UserType = 0;
    menu.actions().at(1)->trigger();
    ASSERT_FALSE(recorded.calls().isEmpty());
    EXPECT_EQ(recorded.last().prompt,
              QStringLiteral("Nemate oprávnění k editaci žádného formuláře, pokračování není možné."));
    EXPECT_TRUE(mdi->subWindowList().isEmpty());

    tv::core::globals().UserType = 2;
    menu.actions().at(1)->trigger();
    // Exactly one window: the refused click left nothing behind, and the same action now opens the
    // studio.
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    auto *canvas = qobject_cast<tv::protocols::frmDocDesignForm *>(mdi->subWindowList().first()->widget());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->LoadModeFrm, 1);
    EXPECT_EQ(canvas->IDForm, second);
    EXPECT_EQ(canvas->windowTitle(), QStringLiteral("Studio formuláře: Protokoly Cytologie"));

    // The canvas's own close button closes its frame too.
    recorded.answerButton(tv::ui::vb::OK);
    // The answer queued above has to be there before this call, which may ask its question at
    // once.
    canvas->closeCanvas();
    // No event loop runs between the test's statements, so the deferred deletion is carried out by
    // hand; only then does the frame leave the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

// "Protokoly" -> "Tvorba protokolu" opens the patient register, one shared MDI
// child, for a user of type 0 too; its design button opens the studio beside it.
TEST_F(ProtocolMenu, MenuOpensOneSharedPatientRegister)
{
    // The name starts with "Protokol" on purpose: the tab below shows just "Biopsie" and the
    // studio title reads "Protokoly Biopsie", so the prefix is dropped rather than doubled.
    const qint64 doc = addDocumentType(QStringLiteral("Protokol Biopsie"));
    addPatient(QStringLiteral("Novák"), QStringLiteral("Jan"));
    tv::app::wiring::registerWorkingWindows();
    QMainWindow main;
    auto *mdi = new QMdiArea;
    main.setCentralWidget(mdi);
    // With no toolbar lookups given, the command is reached through menuAction alone.
    ui::MainWindowHost host{&main, mdi, {}, {}, {}};
    ui::installMainCommands(host);
    tv::ui::RecordingUiService recorded;
    tv::ui::ScopedUiService scoped(recorded);

    tv::core::globals().UserType = 0;
    QAction *item = ui::menuAction(QStringLiteral("mnu131"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // The second trigger must find the register already open; a second subwindow would fail the
    // count below.
    item->trigger();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    auto *reg = qobject_cast<tv::protocols::frmDocPacient *>(mdi->subWindowList().first()->widget());
    ASSERT_TRUE(reg);
    EXPECT_TRUE(reg->currentPatient().has_value()) << "the only patient is selected";
    EXPECT_EQ(reg->TabSections->tabText(0), QStringLiteral("Biopsie"));
    EXPECT_FALSE(reg->cmdDesign->isEnabled()) << "type 0 may not design";

    tv::core::globals().UserType = 2;
    // The button was off for type 0, and click() does nothing on a disabled button, so it is
    // switched on by hand after the type changes.
    reg->cmdDesign->setEnabled(true);
    reg->cmdDesign->click();
    ASSERT_EQ(mdi->subWindowList().size(), 2);
    // Subwindows are listed in creation order by default, so the last one is the studio and the
    // first remains the register.
    auto *canvas = qobject_cast<tv::protocols::frmDocDesignForm *>(mdi->subWindowList().last()->widget());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->IDForm, doc);
    EXPECT_EQ(canvas->TitleForm, QStringLiteral("Protokoly Biopsie"));
    recorded.answerButton(tv::ui::vb::OK);
    canvas->closeCanvas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Down from two to one: closing the studio must not take the register with it.
    EXPECT_EQ(mdi->subWindowList().size(), 1);
}
