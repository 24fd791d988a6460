// The help button: properties and their stored defaults, the click event,
// and how the balloon opens and closes.
#include "BalloonFixture.h"

#include "tipmora/vlonHelpGlb.h"

#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace tipmora;
using helpctl_test::BalloonTest;
using helpctl_test::helpButton;
using helpctl_test::LeaveWithCursor;
using helpctl_test::WhileOpen;

TEST(TipmoraCmd, NewControl)
{
    TipmoraCmd cmd;
    EXPECT_EQ(cmd.size(), QSize(23, 24));
    EXPECT_TRUE(cmd.Enabled());
    EXPECT_EQ(cmd.BackColor(), 0x8000000Fu);
    EXPECT_EQ(cmd.PublicLang(), QString());
    EXPECT_EQ(cmd.Title(), QString());
    EXPECT_FALSE(cmd.Destruction());
    cmd.show();
    // Qt delivers a resize to a visible widget at once but holds it back for a hidden one, so
    // show() has to come first for the geometry to be read straight away.
    cmd.resize(40, 30);
    EXPECT_EQ(helpButton(&cmd)->geometry(), QRect(0, 0, 40, 30)) << "the button fills the control";
}

TEST(TipmoraCmd, PropertiesByNameMarkChanges)
{
    TipmoraCmd cmd;
    QSignalSpy changed(&cmd, &TipmoraCmd::PropertyChanged);
    // Each value differs from what a new control holds, so a setter that ignores its argument
    // fails the read-back. BackColor has red in its low byte: 0x0000FF must reach the palette as
    // QColor(255, 0, 0).
    const QList<QPair<const char *, QVariant>> values = {
        {"StringHelpKey", "a~b"}, {"StringHelpDescript", "x~y"}, {"StringHelpPict", "0~1"},
        {"HelpDataElement", "volný text"}, {"PublicLang", "RUS"}, {"Destruction", true},
        {"Title", "Nápověda"}, {"BackColor", 0x0000FFu}, {"Enabled", false}};
    for (const auto &[name, value] : values) {
        // setProperty returns true only for a declared, writable property. A name missing from the
        // class would become a dynamic property and return false, so this line guards the exact
        // spelling that users of the control rely on.
        EXPECT_TRUE(cmd.setProperty(name, value)) << name;
        EXPECT_EQ(cmd.property(name), value) << name;
    }
    // One signal per assignment, nine for nine values, with the property name as its argument.
    EXPECT_EQ(changed.size(), values.size());
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("StringHelpKey"));
    EXPECT_FALSE(cmd.isEnabled());
    EXPECT_EQ(helpButton(&cmd)->palette().color(QPalette::Button), QColor(255, 0, 0)) << "OLE colours are BGR";
    EXPECT_NE(cmd.property("hWnd").toULongLong(), 0u);
    EXPECT_FALSE(cmd.setProperty("hWnd", 1)) << "read only";
}

TEST(TipmoraCmd, StoredPropertiesAndTheirDefaults)
{
    TipmoraCmd fresh;
    PropertyBag bag;
    fresh.WriteProperties(bag);
    // WriteProperties leaves out values equal to their stored default. For PublicLang that default
    // is CZE, not the empty string a new control starts with, so even an untouched control stores
    // it.
    EXPECT_EQ(bag.Names(), QStringList({"PublicLang", "Title"}))
        << "an empty PublicLang differs from CZE; Title is always stored";

    TipmoraCmd cmd;
    cmd.setEnabledProperty(false);
    cmd.setBackColor(0x00C0FFFF);
    cmd.setStringHelpKey("a~b");
    cmd.setPublicLang("CZE");
    cmd.setDestruction(true);
    cmd.setTitle("Titulek");
    PropertyBag saved;
    cmd.WriteProperties(saved);
    // The comparison depends on order, so the sequence of the names is fixed along with the choice
    // of them. StringHelpDescript is absent because it was never set, PublicLang because CZE is
    // its stored default.
    EXPECT_EQ(saved.Names(), QStringList({"Enabled", "BackColor", "StringHelpKey", "Destruction", "Title"}));

    TipmoraCmd read;
    read.ReadProperties(saved);
    EXPECT_FALSE(read.Enabled());
    EXPECT_EQ(read.BackColor(), 0x00C0FFFFu);
    EXPECT_EQ(read.StringHelpKey(), QStringLiteral("a~b"));
    EXPECT_EQ(read.PublicLang(), QString()) << "CZE is not stored and reads back empty";
    EXPECT_TRUE(read.Destruction());
    EXPECT_EQ(read.Title(), QStringLiteral("Titulek"));

    TipmoraCmd empty;
    // An empty bag stands for a control saved with nothing but defaults: reading it must leave the
    // control enabled and in the standard button colour, not disabled or black.
    empty.ReadProperties(PropertyBag());
    EXPECT_TRUE(empty.Enabled());
    EXPECT_EQ(empty.BackColor(), TipmoraCmd::ButtonFaceColor);
}

class TipmoraCmdPress : public BalloonTest {};

TEST_F(TipmoraCmdPress, AnyMouseButtonRaisesTheEventAndOpens)
{
    TipmoraCmd cmd;
    cmd.setStringHelpKey("K");
    cmd.setStringHelpDescript("D");
    cmd.show();
    QSignalSpy clicks(&cmd, &TipmoraCmd::KelvraClick);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // The release is sent only after WhileOpen has returned, so the balloon opens on the
        // press. Press and release together raise KelvraClick once, which makes three for the
        // three buttons.
        const bool opened = WhileOpen([&] { QTest::mousePress(helpButton(&cmd), button); },
                                      [](frmBubleTop *balloon) { balloon->CloseBuble(); });
        QTest::mouseRelease(helpButton(&cmd), button);
        EXPECT_TRUE(opened) << button;
    }
    EXPECT_EQ(clicks.size(), 3);

    // The keyboard does nothing.
    helpButton(&cmd)->setFocus();
    // A Qt button with the focus normally reacts to Space, so the count staying at 3 shows that
    // this behaviour is switched off.
    QTest::keyClick(helpButton(&cmd), Qt::Key_Space);
    QTest::keyClick(helpButton(&cmd), Qt::Key_Return);
    EXPECT_EQ(clicks.size(), 3);
}

TEST_F(TipmoraCmdPress, TextColoursComeFromTheSystemPalette)
{
    // Application palettes are shared by the whole process, so both are saved here and put back
    // before the checks.
    const QPalette previous = QApplication::palette();
    const QPalette previousMenu = QApplication::palette("QMenu");
    QPalette system = previous;
    system.setColor(QPalette::WindowText, QColor(0, 100, 0));
    QApplication::setPalette(system);
    QPalette menu = previousMenu;
    menu.setColor(QPalette::WindowText, QColor(0, 0, 120));
    // The QMenu palette must be set after the general one, because setting a palette without a
    // class name overrides the class-specific ones.
    QApplication::setPalette(menu, "QMenu");
    TipmoraCmd cmd;
    // The first item has a key but no description and so becomes a heading; the second has both.
    // That gives one label for each of the three colours under test.
    cmd.setStringHelpKey(QString::fromUtf8("Nadpis~Click"));
    cmd.setStringHelpDescript(QString::fromUtf8("~Výběr řádku"));
    cmd.show();
    QColor heading, description, key;
    const bool opened = WhileOpen([&] { QTest::mousePress(helpButton(&cmd), Qt::LeftButton); },
                                  [&](frmBubleTop *balloon) {
                                      // Labels are found by object name with the row index in
                                      // parentheses. The names, "lblDescriptpion" included, have
                                      // to match the balloon's own spelling exactly, or findChild
                                      // returns null. The colours are copied out because the
                                      // labels belong to the balloon and may not outlive it.
                                      auto colour = [&](const char *name) {
                                          return balloon->findChild<QLabel *>(name)->palette().color(QPalette::WindowText);
                                      };
                                      heading = colour("lblKey(0)");
                                      key = colour("lblKey(1)");
                                      description = colour("lblDescriptpion(1)");
                                      balloon->CloseBuble();
                                  });
    QTest::mouseRelease(helpButton(&cmd), Qt::LeftButton);
    // The palettes are restored before ASSERT_TRUE, which leaves the test on failure and would
    // otherwise hand the changed colours to the tests that follow.
    QApplication::setPalette(previousMenu, "QMenu");
    QApplication::setPalette(previous);
    ASSERT_TRUE(opened);
    EXPECT_EQ(heading, QColor(0, 100, 0));     // window text
    EXPECT_EQ(description, QColor(0, 0, 120)); // menu text
    EXPECT_EQ(key, QColor(0, 0, 192));         // keys stay blue
}

TEST_F(TipmoraCmdPress, NothingToShowRaisesTheEventOnly)
{
    struct Row { const char *what; QString pict; QString title; };
    // Neither pictures nor a title count as content. "1~2" yields no rows, as SplitHelpRows shows,
    // so the click raises its event and neither of the two balloon windows is created.
    const Row rows[] = {{"all empty", {}, {}}, {"pictures only", "1~2", {}}, {"title only", {}, "Titulek"}};
    for (const Row &r : rows) {
        TipmoraCmd cmd;
        cmd.setStringHelpPict(r.pict);
        cmd.setTitle(r.title);
        QSignalSpy clicks(&cmd, &TipmoraCmd::KelvraClick);
        QTest::mouseClick(helpButton(&cmd), Qt::LeftButton);
        EXPECT_EQ(clicks.size(), 1) << r.what;
        EXPECT_EQ(frmBubleTop::Loaded(), nullptr) << r.what;
        EXPECT_EQ(frmBubleBottom::Loaded(), nullptr) << r.what;
    }
}

TEST_F(TipmoraCmdPress, LoadHelpOpensAtTheCursor)
{
    TipmoraCmd cmd;
    // With the three lists empty, the free text alone is enough to open the balloon, and it
    // appears in the first key label.
    cmd.setHelpDataElement("Jen volný text");
    // A fixed cursor position replaces the real mouse, so the expected coordinates do not depend
    // on the machine running the test.
    SetCursorSource([] { return QPoint(200, 500); });
    QSignalSpy clicks(&cmd, &TipmoraCmd::KelvraClick);
    QPoint at;
    WhileOpen([&] { cmd.LoadHelp(); }, [&](frmBubleTop *balloon) {
        // The position is copied while the balloon exists, as the check on it comes after
        // WhileOpen has returned.
        at = balloon->pos();
        EXPECT_EQ(balloon->findChild<QLabel *>("lblKey(0)")->text(), QStringLiteral("Jen volný text"));
        balloon->CloseBuble();
    });
    EXPECT_EQ(clicks.size(), 1);
    // 200 px -> 3000 twips; the bubble's width / 3 = 73 twips further right.
    EXPECT_EQ(at.x(), TwipsToPixels(3000 + 73));
}

TEST_F(TipmoraCmdPress, ClickAndCharacterKeysCloseButPicturesDoNot)
{
    TipmoraCmd cmd;
    cmd.setStringHelpKey("K1~K2");
    cmd.setStringHelpDescript("D1~D2");
    // Picture 3 puts an image in the first row, which the picture case below needs to find
    // picImg(0). The 0 in the second row means no picture.
    cmd.setStringHelpPict("3~0");
    struct Row { const char *what; std::function<void(frmBubleTop *)> act; bool closes; };
    const Row rows[] = {
        {"click on the surface", [](frmBubleTop *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(280, 10)); }, true},
        {"click on a description", [](frmBubleTop *b) {
             // The click is sent to the balloon itself at the place of the label, since geometry()
             // is in the parent's coordinates. The picture case sends its click to the label
             // instead.
             QTest::mouseClick(b, Qt::LeftButton, {}, b->findChild<QLabel *>("lblDescriptpion(1)")->geometry().center()); }, true},
        {"click on a picture", [](frmBubleTop *b) {
             QTest::mouseClick(b->findChild<QLabel *>("picImg(0)"), Qt::LeftButton); }, false},
        {"character key", [](frmBubleTop *b) { QTest::keyClick(b, Qt::Key_A); }, true},
        {"Shift alone", [](frmBubleTop *b) { QTest::keyClick(b, Qt::Key_Shift); }, false},
        {"drag does not close", [](frmBubleTop *b) {
             const QPoint before = b->pos();
             QTest::mousePress(b, Qt::LeftButton, {}, QPoint(200, 10));
             // In a move event the changed button is NoButton and the held one is listed
             // separately, so the event is built by hand with the left button held. Gripped at
             // (200, 10) and moved to (220, 30), the window must follow by 20 in each direction,
             // and the release must not count as a click.
             QMouseEvent move(QEvent::MouseMove, QPointF(220, 30), b->mapToGlobal(QPointF(220, 30)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(b, &move);
             QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(220, 30));
             EXPECT_EQ(b->pos(), before + QPoint(20, 20)); }, false},
    };
    for (const Row &r : rows) {
        bool stillOpen = true;
        WhileOpen([&] { cmd.MoveFormBuble(4500, 4500); }, [&](frmBubleTop *balloon) {
            r.act(balloon);
            // Only the pointer is compared, without touching the balloon, because the action may
            // already have closed and destroyed it. A balloon that is still open has to be closed
            // here so that WhileOpen can finish.
            stillOpen = frmBubleTop::Loaded() == balloon;
            if (stillOpen)
                balloon->CloseBuble();
        });
        EXPECT_EQ(!stillOpen, r.closes) << r.what;
    }
}

// The loaded balloon is shared by the controls, not owned by one: a second control cannot replace
// it but can close it.
TEST_F(TipmoraCmdPress, OneBalloonAtATime)
{
    TipmoraCmd first;
    TipmoraCmd second;
    for (TipmoraCmd *cmd : {&first, &second})
        cmd->setStringHelpDescript("D");
    WhileOpen([&] { first.MoveFormBuble(3000, 3000); }, [&](frmBubleTop *balloon) {
        second.MoveFormBuble(6000, 6000); // returns at once, the balloon stays
        EXPECT_EQ(frmBubleTop::Loaded(), balloon);
        second.CloseHelp(); // closes it whichever control opened it
    });
    EXPECT_EQ(frmBubleTop::Loaded(), nullptr);
}

TEST_F(TipmoraCmdPress, ControlDeletedWhileItsBalloonIsOpen)
{
    // A QPointer turns null when its object is destroyed, so the check after the deletion never
    // reads freed memory.
    QPointer<TipmoraCmd> cmd = new TipmoraCmd;
    cmd->setStringHelpDescript("D");
    QObject::connect(cmd.data(), &TipmoraCmd::KelvraClick, cmd.data(), [] {});
    // The control goes away while the balloon it opened is still up. Code that runs once the
    // balloon closes must therefore not touch the control, and both balloon windows must go with
    // it.
    WhileOpen([&] { cmd->MoveFormBuble(3000, 3000); }, [&](frmBubleTop *) { delete cmd.data(); });
    EXPECT_TRUE(cmd.isNull());
    EXPECT_EQ(frmBubleTop::Loaded(), nullptr);
    EXPECT_EQ(frmBubleBottom::Loaded(), nullptr);
}

TEST_F(TipmoraCmdPress, BalloonStaysOnTheScreen)
{
    TipmoraCmd cmd;
    cmd.setStringHelpDescript("D1~D2~D3");
    // Only 10 pixels remain to the right of the cursor and 5 above it, so the usual place beside
    // the cursor would run off the screen and the balloon has to be moved inside.
    SetCursorSource([] { return QPoint(790, 5); }); // top right corner of 800 x 600
    WhileOpen([&] { cmd.LoadHelp(); }, [&](frmBubleTop *balloon) {
        const QRect screen = balloon->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(balloon->geometry())) << balloon->geometry().x() << "," << balloon->geometry().y();
        LeaveWithCursor(balloon);
    });
}

TEST(TipmoraCmdLibrary, CreatedByProgrammaticIdentifier)
{
    QLibrary library(QStringLiteral(TIPMORA_LIBRARY_FILE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    using Create = QWidget *(*)(const char *, QWidget *);
    // The cast is unchecked: the alias must match the exported function's signature, or the call
    // is undefined.
    auto create = reinterpret_cast<Create>(library.resolve("TipmoraCreateControl"));
    ASSERT_NE(create, nullptr);
    // No parent is passed, so the caller owns the control and the unique_ptr deletes it.
    std::unique_ptr<QWidget> control(create("tipmora.TipmoraCmd", nullptr));
    ASSERT_NE(control, nullptr);
    // From here the control is used only through its meta-object, as by a host that does not know
    // the class. Signal and method lookups need the normalised signature, parameter types included
    // and without spaces.
    EXPECT_TRUE(control->setProperty("StringHelpKey", "a~b"));
    EXPECT_NE(control->metaObject()->indexOfSignal("KelvraClick()"), -1);
    EXPECT_NE(control->metaObject()->indexOfMethod("MoveFormBuble(int,int)"), -1);
    // An unknown identifier and a null pointer both give null rather than a default control.
    EXPECT_EQ(create("Tipmora.Other", nullptr), nullptr);
    EXPECT_EQ(create(nullptr, nullptr), nullptr);
}
