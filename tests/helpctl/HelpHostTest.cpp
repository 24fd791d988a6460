// A small host window with the help button, as the program's windows use
// it: the click event sets the lists, the balloon shows them and closes
// when the cursor leaves or when the host asks.
#include "BalloonFixture.h"

#include "tipmora/BalloonPlacement.h"
#include "tipmora/vlonHelpGlb.h"

#include <QLabel>
#include <QTest>

using namespace tipmora;
using helpctl_test::BalloonTest;
using helpctl_test::helpButton;
using helpctl_test::LeaveWithCursor;
using helpctl_test::WhileOpen;

namespace {
class HelpHost : public QWidget
{
public:
    HelpHost()
    {
        // The host is still hidden, so Qt holds the resize event back until it is shown. By then
        // TipmoraCmd1, which resizeEvent() uses, has been created.
        resize(400, 300);
        TipmoraCmd1 = new TipmoraCmd(this);
        TipmoraCmd1->setObjectName(QStringLiteral("TipmoraCmd1"));
        TipmoraCmd1->move(370, 5);
        // The lists are set inside the click event, so the balloon can show them only if it is
        // built after the event returns. The fourth description has an empty key.
        QObject::connect(TipmoraCmd1, &TipmoraCmd::KelvraClick, this, [this] {
            ++clicks;
            TipmoraCmd1->setStringHelpDescript(QStringLiteral("Výběr řádku~Označí vše~Otevře detail~Tisk"));
            TipmoraCmd1->setStringHelpKey(QStringLiteral("Click~Ctrl+A~DblClick~"));
        });
    }
    TipmoraCmd *TipmoraCmd1 = nullptr;
    int clicks = 0;
    bool closeOnResize = true;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (closeOnResize)
            TipmoraCmd1->CloseHelp();
    }
};

// A missing label gives a marker text instead of an empty string, so a check for an empty key
// cannot pass just because the label does not exist.
QString labelText(QWidget *balloon, const QString &name)
{
    auto *label = balloon->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// False for a label that does not exist as well as for a hidden one.
bool labelVisible(QWidget *balloon, const QString &name)
{
    auto *label = balloon->findChild<QLabel *>(name);
    return label && label->isVisible();
}

} // namespace

// Takes two things from BalloonTest: the cursor fixed at pixel 300, 300, which the position check
// needs, and the unloading of balloon and bubble after each test.
class HelpHostTest : public BalloonTest {};

// The click does not return while the balloon is open, so the checks on the open balloon run in
// the callback, and those after WhileOpen() see the state once it has closed.
TEST_F(HelpHostTest, ClickShowsTheHostsListsAndClosesWhenTheCursorLeaves)
{
    HelpHost host;
    host.show();
    bool inside = false;
    const bool ran = WhileOpen([&] { QTest::mouseClick(helpButton(host.TipmoraCmd1), Qt::LeftButton); },
                               [&](frmBubleTop *balloon) {
        inside = true;
        EXPECT_EQ(host.clicks, 1) << "the event comes before the balloon";
        EXPECT_TRUE(balloon->isVisible());
        EXPECT_TRUE(balloon->isModal());
        ASSERT_NE(frmBubleBottom::Loaded(), nullptr);
        EXPECT_TRUE(frmBubleBottom::Loaded()->isVisible());

        EXPECT_EQ(labelText(balloon, "lblKey(0)"), QStringLiteral("Click"));
        EXPECT_EQ(labelText(balloon, "lblDescriptpion(0)"), QStringLiteral("- Výběr řádku"));
        EXPECT_EQ(labelText(balloon, "lblKey(2)"), QStringLiteral("DblClick"));
        EXPECT_EQ(labelText(balloon, "lblKey(3)"), QString()) << "key list shorter by one";
        EXPECT_EQ(labelText(balloon, "lblDescriptpion(3)"), QStringLiteral("- Tisk"));
        EXPECT_TRUE(labelVisible(balloon, "lblDescriptpion(3)"));
        EXPECT_FALSE(labelVisible(balloon, "picImg(0)"));
        // Labels are numbered from 0 and exist only for rows in use: four rows, so no index 4.
        EXPECT_EQ(balloon->findChild<QLabel *>("lblKey(4)"), nullptr);

        // At the cursor (300, 300) px: the bubble's top is the button's
        // height above it, the balloon stands on the bubble.
        const int buttonTwips = PixelsToTwips(helpButton(host.TipmoraCmd1)->height());
        const QRect bubble = BubbleAtPress(4500, 4500, buttonTwips);
        // The empty screen rectangle leaves out the correction at the screen edges, so the
        // comparison holds as long as the balloon fits on the screen at this place. The cursor's
        // 300 pixels are the 4500 twips above.
        const QRect expected = PlaceBalloon(bubble, QSize(4350, balloon->Layout().height), QRect());
        EXPECT_EQ(balloon->pos(), QPoint(TwipsToPixels(expected.x()), TwipsToPixels(expected.y())));
        EXPECT_EQ(balloon->width(), 290);

        // Cursor 23 px to the right stays open, far away closes on the check.
        SetCursorSource([balloon] { return QPoint(balloon->geometry().right() + 1 + 23, balloon->y() + 5); });
        // The timer looks at the cursor only after a number of ticks. Twenty-one are run, as in
        // LeaveWithCursor(), so that the check really takes place before the balloon is expected
        // to be open still.
        for (int i = 0; i <= 20; ++i)
            balloon->Timer1Tick();
        EXPECT_EQ(frmBubleTop::Loaded(), balloon);
        LeaveWithCursor(balloon);
        // The balloon has been closed, so Loaded() is asked and the pointer is no longer used.
        EXPECT_EQ(frmBubleTop::Loaded(), nullptr);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(inside);
    // The press has returned: the balloon is gone, the bubble hidden but loaded.
    EXPECT_EQ(frmBubleTop::Loaded(), nullptr);
    ASSERT_NE(frmBubleBottom::Loaded(), nullptr);
    EXPECT_FALSE(frmBubleBottom::Loaded()->isVisible());
}

TEST_F(HelpHostTest, HostClosesTheBalloonOnResize)
{
    HelpHost host;
    host.show();
    // The resize reaches the host while the click is still waiting in the balloon's event loop.
    // Its resizeEvent() calls CloseHelp(), which must end that loop.
    const bool ran = WhileOpen([&] { QTest::mouseClick(helpButton(host.TipmoraCmd1), Qt::LeftButton); },
                               [&](frmBubleTop *) { host.resize(500, 400); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(frmBubleTop::Loaded(), nullptr);
    EXPECT_EQ(frmBubleBottom::Loaded(), nullptr) << "CloseHelp unloads the bubble too";

    // No balloon: CloseHelp does nothing.
    host.resize(450, 350);
    // The resize just above has already called CloseHelp() once through resizeEvent(); this is a
    // second call with nothing open.
    host.TipmoraCmd1->CloseHelp();
    EXPECT_EQ(frmBubleTop::Loaded(), nullptr);
}

TEST_F(HelpHostTest, GrabbedBalloonIsDrawn)
{
    HelpHost host;
    host.show();
    host.TipmoraCmd1->setTitle(QStringLiteral("Nápověda"));
    // Picture 1 goes to the first row, and the 0 leaves the second row's picture hidden.
    host.TipmoraCmd1->setStringHelpPict(QStringLiteral("1~0~2"));
    QImage image;
    WhileOpen([&] { QTest::mouseClick(helpButton(host.TipmoraCmd1), Qt::LeftButton); },
              [&](frmBubleTop *balloon) {
        EXPECT_EQ(labelText(balloon, "lblHelp"), QStringLiteral("Nápověda"));
        EXPECT_TRUE(labelVisible(balloon, "picImg(0)"));
        EXPECT_FALSE(labelVisible(balloon, "picImg(1)"));
        // Taken while the balloon is open and kept outside the callback, because the balloon is
        // gone when the pixels are examined.
        image = balloon->grab().toImage();
        // Ends the modal display; without it the click would wait until the watchdog unloads the
        // balloon and fails the test.
        balloon->CloseBuble();
    });
    ASSERT_FALSE(image.isNull());
    // Only the width is fixed, at 4350 / 15 = 290 pixels; the height is compared with itself, as
    // it depends on the fonts.
    EXPECT_EQ(image.size(), QSize(290, image.height()));
    // Pale yellow back, black outline, blue keys, purple title.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000u);
    EXPECT_GT(colours.size(), 3);
    // Four pixels above the bottom edge the point is clear of the outline and below the last row,
    // so it shows the bare background.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() - 4)), QColor(255, 255, 128));
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < 90 && !blue; ++x)
            blue = QColor(image.pixel(x, y)).blue() > 150 && QColor(image.pixel(x, y)).red() < 100;
    EXPECT_TRUE(blue) << "key text drawn";
}
