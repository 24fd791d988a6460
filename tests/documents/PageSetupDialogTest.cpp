// The page-setup dialog against the page-setup store.
#include "documents/PageSetup.h"
#include "documents/ui/frmSysPageSetup.h"
#include "platform/Registry.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tv::documents;
using namespace tv::settings;
using tv::documents::ui::frmSysPageSetup;

namespace {

// Drives the page-setup dialog through its named boxes and buttons and compares it with the
// registry and the shared table of page-setup values. Each test loads that table with
// SetPagesSetup before it builds the dialog, and any registry value it needs is written before the
// load. Margins are stored as inches in text but edited as whole millimetres, so the tests follow
// a value both ways. Registry file and table outlive a single test, which is why both are reset
// before and after each one.
class PageSetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(registryFile().path());
        PageSetupValues().clear();
    }
    void TearDown() override { SetUp(); }
    static QString key() { return QString::fromUtf8(kPageSetupKey); }
    // The fallback "MISSING" tells a value that was never written from one saved as an empty text.
    static QString stored(const char *name) { return readRegString(reg::CurrentUser, key(), name, "MISSING"); }
    static void click(frmSysPageSetup &d, const char *button)
    {
        QTest::mouseClick(d.findChild<QPushButton *>(button), Qt::LeftButton);
    }
};

TEST_F(PageSetupDialogTest, OpensWithTheStoredValues)
{
    ASSERT_TRUE(writeRegString(reg::CurrentUser, key(), "margin_left", "0.75"));
    PageSetupObj().SetPagesSetup();
    frmSysPageSetup d;
    EXPECT_EQ(d.windowTitle(), "Vzhled stránky ");
    EXPECT_EQ(d.box("txtHeader")->text(), "");
    EXPECT_EQ(d.box("txtFooter")->text(), "");
    // 0.75 inch is 19.05 mm and shows as 19; the unset margins fall back to 0,31596 inch, about
    // 8.03 mm, shown as 8.
    EXPECT_EQ(d.box("txtLeft")->text(), "19");
    for (const char *b : {"txtRight", "txtTop", "txtBottom"})
        EXPECT_EQ(d.box(b)->text(), "8") << b;
}

TEST_F(PageSetupDialogTest, OkSavesMillimetresAsInches)
{
    PageSetupObj().SetPagesSetup();
    frmSysPageSetup d;
    d.box("txtLeft")->setText("19");
    d.box("txtRight")->setText("");
    // setText goes past the keystroke filter, so three digits can get into the box and OK itself
    // has to deal with them.
    d.box("txtTop")->setText("123");
    d.box("txtHeader")->setText("Záhlaví &p");
    click(d, "cmdOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(stored("margin_left"), "0.74803");
    EXPECT_EQ(stored("margin_right"), "0") << "an empty box saves 0";
    EXPECT_EQ(stored("margin_top"), "0") << "three digits become 0";
    // This box was not edited, yet its value is written anew from the whole millimetres shown: 8 /
    // 25.4 = 0.31496, no longer the default 0,31596.
    EXPECT_EQ(stored("margin_bottom"), "0.31496");
    EXPECT_EQ(stored("header"), "Záhlaví &p");
    EXPECT_EQ(stored("footer"), "");
    EXPECT_EQ(d.box("txtTop")->text(), "0");
}

TEST_F(PageSetupDialogTest, StornoChangesNothing)
{
    PageSetupObj().SetPagesSetup();
    frmSysPageSetup d;
    d.box("txtLeft")->setText("15");
    click(d, "Command1");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(stored("margin_left"), "MISSING");
    // The shared table must keep its loaded value too, not just the registry, since later readers
    // take the margins from it.
    EXPECT_EQ(PageSetupValues()[ps::Left].value, "0,31596");
}

TEST_F(PageSetupDialogTest, MarginBoxesTakeAtMostTwoDigits)
{
    PageSetupObj().SetPagesSetup();
    frmSysPageSetup d;
    d.show();
    QLineEdit *left = d.box("txtLeft");
    left->setFocus();
    left->setText("");
    // 1 and 2 are taken, "a" and "-" dropped, and 3 refused because the box already holds two
    // digits.
    QTest::keyClicks(left, "1a2-3");
    EXPECT_EQ(left->text(), "12") << "letters dropped, a third digit dropped";
    left->selectAll();
    // The box is full at this point; the key gets through because the selected characters are
    // about to be replaced and do not count against the limit.
    QTest::keyClicks(left, "7");
    EXPECT_EQ(left->text(), "7") << "a digit replaces two selected characters";
    QTest::keyClick(left, Qt::Key_Backspace);
    EXPECT_EQ(left->text(), "");
    // Leaving the box puts 0 into it; typing never touches another box.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Sending the event directly gives the box a chosen focus reason; a Tab counts as really
    // leaving it, unlike the popup and window changes in the next test.
    QApplication::sendEvent(left, &out);
    EXPECT_EQ(left->text(), "0");
    EXPECT_EQ(d.box("txtRight")->text(), "8");
}

TEST_F(PageSetupDialogTest, ContextMenuAndKeysThatTypeNothingWork)
{
    PageSetupObj().SetPagesSetup();
    frmSysPageSetup d;
    d.show();
    QApplication::setActiveWindow(&d);
    QLineEdit *left = d.box("txtLeft");
    left->setFocus();
    left->setText("8");
    left->selectAll();
    // The box's context menu takes the focus: no validation, the selection stays.
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(left, &toMenu);
    EXPECT_EQ(left->selectedText(), "8");
    // Works as a paste only while the "8" is still selected; had the selection been lost, the new
    // digits would be added to it.
    left->insert("12"); // the menu's Paste replaces the selection
    EXPECT_EQ(left->text(), "12");
    QFocusEvent toOtherWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(left, &toOtherWindow);
    EXPECT_EQ(left->text(), "12");
    // Delete, arrows, pages and Shift+Insert type nothing and are not dropped.
    left->setCursorPosition(0);
    QTest::keyClick(left, Qt::Key_Delete);
    EXPECT_EQ(left->text(), "2");
    QTest::keyClick(left, Qt::Key_End);
    QApplication::clipboard()->setText("4");
    QTest::keyClick(left, Qt::Key_Insert, Qt::ShiftModifier);
    // Delete left "2" and End put the cursor behind it, so the pasted 4 comes second.
    EXPECT_EQ(left->text(), "24");
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
        QTest::keyClick(left, k);
    EXPECT_EQ(left->text(), "24");
}

TEST_F(PageSetupDialogTest, PreviewFollowsTheMargins)
{
    PageSetupObj().SetPagesSetup();
    frmSysPageSetup d;
    d.box("txtLeft")->setText("0");
    d.box("txtRight")->setText("0");
    d.box("txtTop")->setText("5");
    d.box("txtBottom")->setText("8");
    // One millimetre is 6 twips in the preview: top 5 gives 30 and bottom 8 gives 48, both taken
    // off the page height of 1665.
    EXPECT_EQ(d.pagePicture()->geometry(), tv::ui::twips::toPixels(QRect(0, 30, 1165, 1665 - 30 - 48)));
    // Each box's leading number as typed: "7,6" reads 7, "150" reads 150.
    d.box("txtLeft")->setText("7,6");
    d.box("txtTop")->setText("150");
    // The preview follows the text without waiting for the box to be left, so 150 counts as 900
    // twips here although saving would turn three digits into 0.
    EXPECT_EQ(d.pagePicture()->geometry(), tv::ui::twips::toPixels(QRect(42, 900, 1165 - 42, 1665 - 900 - 48)));
}

} // namespace
