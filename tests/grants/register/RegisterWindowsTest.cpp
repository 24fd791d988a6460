// The windows "Rozpočet" and "Dokumenty k GRANTu" offscreen against the real
// server: modes, hiding, sorts, editing commands, rights at the action, and
// documents added, stored, opened and removed through the window, and a
// save refused to a user demoted on another PC while the window was open.
#include "grants/register/ui/frmDocuments.h"
#include "grants/register/ui/frmGrantPlan.h"

#include "GrantsTestDb.h"
#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/commands/UserRights.h"
#include "platform/ProfileFile.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/GuiKeys.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using namespace tv::grants;
using tv::ui::UiCallKind;

namespace {

// Each test starts from four grants on the real server: 100 and 300 are plain, 101 ended on
// 31.12.2010 and 200 is archived; grant 100 alone has a document. Row counts and amounts in the
// tests refer to these rows, so changing the seed changes many expectations. Message boxes,
// prompts and opened documents are recorded instead of shown.
class RegisterWindows : public GrantsTestDb {
protected:
    void SetUp() override
    {
        GrantsTestDb::SetUp();
        tv::core::resetGlobals();
        // Both hiding switches are stored settings that outlive a window, so they are set to "0"
        // before each test; otherwise the state left by one test would change which grants the
        // next one lists.
        tv::settings::userStore().write("NASTAVENI", "ARCHIVNI", "0");
        tv::settings::userStore().write("NASTAVENI", "UKONCENE", "0");
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, ukonceni, archiv) VALUES "
             "('100', '9,00', '0,00', ' ', '0'), ('101', '10,00', '0,00', '31.12.2010', '0'),"
             " ('200', '1,00', '0,00', ' ', '1'), ('300', '2,00', '0,00', ' ', '0')");
        exec("INSERT INTO documents (_grant, param1, param2) VALUES ('100', 'a', '01.01.2010 10:00:00')");
    }

    // The log-in and all public fields come before load(), which fills the grid and panel from
    // them. A failed load is only an EXPECT, so the test goes on with the window it got. The
    // openDocuments callback keeps a pointer to the fixture and merely notes the grant and the
    // view-only flag; no documents window opens.
    std::unique_ptr<frmGrantPlan> openPlan(const QString &grantActiv, int userType)
    {
        logIn(userType);
        auto w = std::make_unique<frmGrantPlan>();
        w->GrantActiv = grantActiv;
        w->connectionString = connectionString();
        w->openDocuments = [this](const QString &g, bool onlyView) { opened_.append({g, onlyView}); };
        EXPECT_TRUE(w->load());
        return w;
    }

    // Row 0 is the grid's heading, so reading starts at row 1. For the same reason rows() is one
    // more than the number of grants listed.
    QStringList column(const tv::ui::FlexGrid &g, int col)
    {
        QStringList c;
        for (int r = 1; r < g.rows(); ++r)
            c << g.textMatrix(r, col);
        return c;
    }

    tv::ui::RecordingUiService ui_;
    // Declared after ui_ because it refers to it: members are built in this order and destroyed in
    // reverse, so the recorder exists for as long as it is installed.
    tv::ui::ScopedUiService scoped_{ui_};
    QList<QPair<QString, bool>> opened_;
};

} // namespace

TEST_F(RegisterWindows, FullRegisterWithStoredHidingAndValueSort)
{
    // Written before the window loads, as the window takes the state of Check2 from it. With "1"
    // the archived grant 200 is missing from the list.
    tv::settings::userStore().write("NASTAVENI", "ARCHIVNI", "1");
    auto w = openPlan("", 2);
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_EQ(column(w->grid(), ColGrant), QStringList({"100", "101", "300"}));
    EXPECT_EQ(column(w->grid(), 0), QStringList({"1.", "2.", "3."}));
    EXPECT_EQ(w->grid().cellBackColor(2, ColGrant), QColor(0, 255, 0)); // ended
    EXPECT_EQ(w->Text4->text(), "100");
    EXPECT_EQ(w->PocetDocum->text(), "1");
    // The window is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the button would appear if the window did.
    EXPECT_TRUE(w->cmdNewRow->isVisibleTo(w.get()));

    // As text "10,00" would sort before "2,00", so the order 300, 100, 101 can only come from
    // comparing numbers. A second click on the same heading turns the order round.
    w->captionClicked(ColCastka1); // by value: 2,00 < 9,00 < 10,00
    EXPECT_EQ(column(w->grid(), ColGrant), QStringList({"300", "100", "101"}));
    w->captionClicked(ColCastka1);
    EXPECT_EQ(column(w->grid(), ColGrant), QStringList({"101", "100", "300"}));

    w->Check2->click(); // show archived again, stored
    // The heading and all four grants, with 200 back in the list.
    EXPECT_EQ(w->grid().rows(), 5);
    EXPECT_EQ(tv::settings::userStore().read("NASTAVENI", "ARCHIVNI", "", 10), "0");
}

TEST_F(RegisterWindows, NewSaveRenumberDelete)
{
    auto w = openPlan("", 5);
    // The blanks around the number are deliberate: the grant must be stored and selected as "150".
    ui_.answerText(" 150 ");
    w->cmdNewRow_Click();
    EXPECT_EQ(w->Text4->text(), "150");
    EXPECT_EQ(w->grid().textMatrix(w->grid().row(), ColGrant), "150"); // selected
    EXPECT_TRUE(w->Text8->text().isEmpty());
    w->Text8->setText("1 234,50");
    w->Text6->setText("Nová");
    w->cmdSave_Click();
    // Text8 is stored in Castka1 and Text6 in Castka2. The amount keeps its thousands space and
    // decimal comma, since the column holds text.
    EXPECT_EQ(text("SELECT CONCAT(Castka1, '|', Castka2) FROM GrantyPlan WHERE _grant = '150'"), "1 234,50|Nová");
    EXPECT_EQ(w->Text4->text(), "150");

    // Duplicate: the message of the duplicate check, nothing inserted.
    ui_.clear();
    ui_.answerText("300");
    w->cmdNewRow_Click();
    // Exactly one, because the recorder was cleared just before this attempt. The ASSERT also
    // guards the index 0 below.
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos)[0].prompt,
              "Zadána hodnota  300  v seznamu již existuje, opakujte prosím volbu.");
    // Four seeded grants plus 150.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan"), 5);

    // Renumber 100 -> 110: its document goes with it.
    w->grid().setRow(1);
    // Selecting the row must bring its grant into the panel, as the renumbering below works on the
    // current grant.
    ASSERT_EQ(w->Text4->text(), "100");
    ui_.answerText("110");
    w->cmdEdit_Click();
    EXPECT_EQ(w->grid().textMatrix(1, ColGrant), "110");
    EXPECT_EQ(w->Text4->text(), "110");
    EXPECT_EQ(w->PocetDocum->text(), "1");

    // Delete the second row after OK: the row above becomes current.
    w->grid().setRow(2);
    // Read before the deletion, because afterwards the panel shows another grant.
    const QString deleted = w->Text4->text();
    ui_.answerButton(tv::ui::vb::OK);
    w->cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = ?", {deleted}), 0);
    EXPECT_EQ(w->grid().row(), 1);
    // Cancel changes nothing.
    ui_.answerButton(tv::ui::vb::Cancel);
    w->cmdDelete_Click();
    // Five grants less the one deleted above; the cancelled attempt takes none away.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan"), 4);
}

TEST_F(RegisterWindows, GrantAddedInTheArchiveViewOutsideTheUsersFilterIsSaved)
{
    // Frees the number 300, which would otherwise be refused as a duplicate.
    exec("DELETE FROM GrantyPlan WHERE _grant = '300'");
    // Set after the fixture has reset the globals and before the window loads. Of the remaining
    // grants 100, 101 and 200, only the first two match "10".
    tv::core::globals().UserFiltrGrant = "10";
    auto w = openPlan("999999", 2);
    ASSERT_EQ(column(w->grid(), ColGrant), QStringList({"100", "101"}));
    // From here the test uses real clicks and key strokes, which need a shown, active window to
    // reach the focused box.
    tv::test::showActive(w.get());
    ui_.answerText("300");
    tv::test::userClick(w->cmdNewRow);
    EXPECT_EQ(w->Text4->text(), "300");
    EXPECT_EQ(column(w->grid(), ColGrant), QStringList({"100", "101"})); // the filter does not list it
    // No box is clicked first: adding a grant must leave the focus in the first amount box. The
    // typed 1500 is expected in Castka1 as "1 500,00".
    tv::test::typeIntoFocus(w.get(), "1500");
    tv::test::userClick(w->Text5);
    tv::test::typeIntoFocus(w.get(), "700");
    tv::test::userClick(w->Text6);
    tv::test::typeIntoFocus(w.get(), "Novák");
    tv::test::userClick(w->cmdSave);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    // The grant is not in the grid, so the save has to work from the number in the panel and not
    // from a grid row. The last field shows that the new grant is not archived. CONCAT_WS leaves
    // out NULL fields, so an unset column would shorten the result and fail the comparison.
    EXPECT_EQ(text("SELECT CONCAT_WS('|', Castka1, Poskytnute, Castka2, archiv) FROM GrantyPlan WHERE _grant = '300'"),
              "1 500,00|700,00|Novák|0");

    // A listed grant deleted on another PC: the save says so and writes nothing.
    w->grid().setRow(1);
    ASSERT_EQ(w->Text4->text(), "100");
    // Deleted directly in the database, so the window still shows the grant and learns of the loss
    // only when it saves.
    exec("DELETE FROM GrantyPlan WHERE _grant = '100'");
    tv::test::userClick(w->Text8);
    tv::test::typeIntoFocus(w.get(), "5");
    tv::test::userClick(w->cmdSave);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox)[0].prompt, grantGoneMessage("100"));
    // The save must not bring the deleted grant back as a new row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = '100'"), 0);
}

TEST_F(RegisterWindows, CalendarOpensAtTheFieldsDateAndCancelKeepsIt)
{
    auto w = openPlan("", 2);
    QStringList presets;
    QString answer;
    frmGrantPlan::datePicker = [&](const QString &preset) {
        presets << preset;
        return answer;
    };
    w->Text1->setText("31.12.2026");
    // This answer means that no date was chosen, so the box must keep its text and not receive
    // "00:00:00".
    answer = "00:00:00"; // Escape or the close box
    w->cmdKalendar[1]->click();
    EXPECT_EQ(w->Text1->text(), "31.12.2026");
    answer = "05.03.2024";
    w->cmdKalendar[1]->click();
    EXPECT_EQ(w->Text1->text(), "05.03.2024");
    w->Text3->clear();
    w->cmdKalendar[0]->click(); // an empty field: today
    // Button 1 serves Text1 and button 0 serves Text3. The second entry repeats 31.12.2026 because
    // the cancelled first call left the box as it was.
    EXPECT_EQ(presets, (QStringList{"31.12.2026", "31.12.2026", ""}));
    // The lambda refers to local variables of this test and the member is static, so it must be
    // cleared before they go out of scope. The checks above are all EXPECT, so a failed one does
    // not skip this line.
    frmGrantPlan::datePicker = {};
}

TEST_F(RegisterWindows, DocumentCountFollowsTheFilterAndDeletions)
{
    exec("INSERT INTO documents (_grant, param1, param2) VALUES ('300', 'b', '01.01.2010 10:00:00')");
    auto w = openPlan("", 2);
    // Shown for real, because isVisible() below is true only when the window itself is visible
    // too.
    w->show();
    QLabel *archivCaption = nullptr;
    // The caption is looked up by its text and checked apart from its check box, as either one
    // could be hidden alone.
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == "Archiv:")
            archivCaption = l;
    ASSERT_NE(archivCaption, nullptr);
    EXPECT_TRUE(archivCaption->isVisible());
    EXPECT_TRUE(w->Check1->isVisible());
    // The list is 100, 101, 200, 300, so row 3 is the archived grant, which has no document.
    w->grid().setRow(3);
    ASSERT_EQ(w->Text4->text(), "200");
    EXPECT_EQ(w->PocetDocum->text(), "0");
    w->Check2->click(); // archived hidden: the list starts again at grant 100
    ASSERT_EQ(w->Text4->text(), "100");
    EXPECT_EQ(w->PocetDocum->text(), "1");
    // With 200 hidden, row 3 has become grant 300. Its count comes from the document inserted at
    // the start of the test.
    w->grid().setRow(3);
    ASSERT_EQ(w->Text4->text(), "300");
    EXPECT_EQ(w->PocetDocum->text(), "1");
    w->grid().setRow(1);
    ui_.answerButton(tv::ui::vb::OK);
    w->cmdDelete_Click();
    // The first row has no row above it, so the next grant moves up and becomes current, and the
    // count has to change from 1 to 0 with it.
    ASSERT_EQ(w->Text4->text(), "101");
    EXPECT_EQ(w->PocetDocum->text(), "0");
}

TEST_F(RegisterWindows, ReadOnlyUserAndSingleGrant)
{
    auto reader = openPlan("", 3);
    EXPECT_FALSE(reader->cmdNewRow->isVisibleTo(reader.get()));
    EXPECT_FALSE(reader->Check2->isVisibleTo(reader.get()));
    EXPECT_TRUE(reader->Text8->isReadOnly());
    // Calling the handlers directly gets past the hidden buttons, so this checks the refusal
    // inside the commands.
    reader->cmdSave_Click(); // refused where it runs
    reader->cmdNewRow_Click();
    // The new-grant command refuses before it asks for a number. Each of the two commands gives
    // one message.
    EXPECT_EQ(ui_.callsOf(UiCallKind::InputBox).size(), 0);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 2);
    reader->Command2_Click();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_TRUE(opened_[0].second); // documents view-only

    // User type 6 with one grant given: the list holds just that grant. It is marked yellow,
    // although 101 has ended and is green in the full register.
    auto single = openPlan("101", 6);
    EXPECT_EQ(column(single->grid(), ColGrant), QStringList({"101"}));
    EXPECT_EQ(single->grid().cellBackColor(1, ColGrant), QColor(255, 255, 0));
    EXPECT_FALSE(single->cmdSave->isVisibleTo(single.get()));
    EXPECT_FALSE(single->cmdKalendar[0]->isEnabled());
    single->Command2_Click();
    // opened_ collects the calls of all three windows in this test, hence last().
    EXPECT_EQ(opened_.last(), qMakePair(QString("101"), true));

    // User type 2 may edit, so the same button now passes false for view-only.
    auto editor = openPlan("", 2);
    editor->Command2_Click();
    EXPECT_EQ(opened_.last(), qMakePair(QString("100"), false));
}

TEST_F(RegisterWindows, DocumentsAddStoreOpenRemove)
{
    logIn(2);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/offer.pdf";
    {
        // The inner block closes the file, so its bytes are on disk before the window reads it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a zero byte, where a C string would
        // end. Zero, line feed, carriage return and 0xFF are bytes that a text conversion or poor
        // escaping would damage on the way to the database and back.
        f.write(QByteArray("\x00\x0A\x0D\xFF", 4));
    }
    // Held by pointer so that the test can destroy the window at a chosen moment and look at what
    // remains on disk.
    auto window = std::make_unique<frmDocuments>();
    frmDocuments &w = *window;
    w.GrantActiv = "100";
    w.connectionString = connectionString();
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.grid().rows(), 2);
    EXPECT_EQ(w.Text1->text(), "a");

    w.cmdNewRow_Click(); // the new record is selected, not row 1
    ASSERT_EQ(w.grid().rows(), 3);
    const qint64 id = w.selectedId();
    // The new record has the highest id_grant in the table, which proves that the selection is on
    // it and not on the seeded document.
    EXPECT_EQ(count("SELECT MAX(id_grant) FROM documents"), id);
    EXPECT_TRUE(w.Text1->text().isEmpty());

    w.Text1->setText("Nabídka");
    // Command1 asks for a file and puts the path into Text8; the import itself waits for the save.
    ui_.answerText(pdf);
    w.Command1_Click();
    EXPECT_EQ(w.Text8->text(), QDir::toNativeSeparators(pdf)); // the system's separators
    w.cmdSave_Click();
    EXPECT_EQ(ui_.last().prompt, "Soubor byl úspěšně naimportován do MySQL DB.");
    // The seeded record keeps its "a": the save writes to the selected record and not to every
    // document of the grant.
    EXPECT_EQ(text("SELECT param1 FROM documents WHERE _grant = '100' AND param1 = 'a'"), "a");
    EXPECT_EQ(text("SELECT param1 FROM documents WHERE id_grant = ?", {id}), "Nabídka");
    EXPECT_EQ(w.Text2->text(), "offer.pdf");
    // Once a file is stored it can be opened, and choosing another is barred. Removing the file
    // disables opening again further down.
    EXPECT_TRUE(w.cmdView->isEnabled());
    EXPECT_FALSE(w.Command1->isEnabled());

    w.cmdView_Click();
    ASSERT_EQ(ui_.callsOf(UiCallKind::ShowHtml).size(), 1);
    // For this kind of call the recorder keeps the path of the shown file as the prompt.
    const QString shown = ui_.callsOf(UiCallKind::ShowHtml)[0].prompt;
    EXPECT_TRUE(shown.endsWith("/offer.pdf"));
    QFile unpacked(shown);
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_EQ(unpacked.readAll(), QByteArray("\x00\x0A\x0D\xFF", 4));

    ui_.answerButton(tv::ui::vb::OK);
    w.cmdDelFile_Click();
    // The seeded document has no file, so no row with content may remain. The record itself stays
    // until cmdDelete_Click().
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE oleWord IS NOT NULL"), 0);
    EXPECT_FALSE(w.cmdView->isEnabled());

    ui_.answerButton(tv::ui::vb::OK);
    w.cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), 1);
    EXPECT_EQ(w.grid().rows(), 2);

    window.reset(); // what the window unpacked goes with it
    EXPECT_FALSE(QFileInfo::exists(shown));
}

TEST_F(RegisterWindows, DocumentsViewOnlyRefusesChanges)
{
    // User type 1 may not change documents, whatever OnlyView says. The second half turns it
    // round: type 2 may, but the flag forbids it. Either condition is enough to lock the window.
    logIn(1);
    frmDocuments w;
    w.GrantActiv = "100";
    w.OnlyView = false; // even when a caller forgets the flag
    w.connectionString = connectionString();
    ASSERT_TRUE(w.load());
    w.cmdNewRow_Click();
    // OK is queued so that a deletion that did get as far as its question would go through and
    // show up in the count.
    ui_.answerButton(tv::ui::vb::OK);
    w.cmdDelete_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents"), 1);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 2);

    logIn(2);
    frmDocuments v;
    v.GrantActiv = "100";
    v.OnlyView = true;
    v.connectionString = connectionString();
    ASSERT_TRUE(v.load());
    EXPECT_FALSE(v.cmdNewRow->isVisibleTo(&v));
    EXPECT_FALSE(v.Command1->isEnabled());
    EXPECT_TRUE(v.Text1->isReadOnly());
}

TEST_F(RegisterWindows, ChangesOfAUserDemotedSinceTheWindowOpenedAreRefused)
{
    auto w = openPlan("", 5);
    // The window was opened by a user allowed to edit, so the refusal below can come only from
    // looking the rights up again at the moment of saving.
    ASSERT_EQ(w->Text4->text(), "100");
    // Another PC makes the user a plain user while the window is open.
    tv::test::changeTestUser(tv::core::globals().UserKey, 1);
    tv::test::focusInto(w.get(), w->Text8);
    // Selecting all makes the typed amount replace "9,00" instead of being inserted into it.
    w->Text8->selectAll();
    tv::test::typeIntoFocus(w.get(), "77,00");
    tv::test::userClick(w->cmdSave);
    ASSERT_FALSE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).last().prompt, tv::core::commands::rightsRefusedMessage());
    EXPECT_EQ(text("SELECT Castka1 FROM GrantyPlan WHERE _grant = '100'"), "9,00");

    // Deleted meanwhile: a new grant is refused with that reason.
    tv::test::changeTestUser(tv::core::globals().UserKey, std::nullopt);
    // A valid answer is ready, so only the rights check can keep the count at the four seeded
    // grants.
    ui_.answerText("150");
    tv::test::userClick(w->cmdNewRow);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).last().prompt, tv::core::userGoneMessage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan"), 4);
}

// Another PC deletes the grants while the register shows one: the save says
// so and reads the list again, which leaves no row: the boxes are empty and
// locked, as nothing typed there could be stored. A new grant opens them.
TEST_F(RegisterWindows, WithoutAGrantListedTheBoxesAreEmptyAndLocked)
{
    auto w = openPlan("", 5);
    tv::test::showActive(w.get());
    ASSERT_EQ(w->Text4->text(), "100");
    EXPECT_FALSE(w->Text8->isReadOnly());
    exec("DELETE FROM GrantyPlan");
    tv::test::userClick(w->Text6);
    tv::test::typeText(w->Text6, QStringLiteral("Přejmenováno"));
    ui_.clear();
    tv::test::userClick(w->cmdSave);
    ASSERT_FALSE(ui_.calls().isEmpty());
    EXPECT_EQ(ui_.last().prompt, "GRANT 100 mezitím smazal jiný uživatel. Seznam je načten znovu.");
    // Only the heading row is left.
    EXPECT_EQ(w->grid().rows(), 1);
    // Text4, the grant number, is checked for being empty but not for the lock, so it is missing
    // from the second list.
    for (QLineEdit *box : {w->Text4, w->Text8, w->Text5, w->Text2, w->Text7, w->Text9, w->Text6})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    for (QLineEdit *box : {w->Text8, w->Text5, w->Text2, w->Text7, w->Text9, w->Text6})
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    EXPECT_FALSE(w->cmdKalendar[0]->isEnabled());

    ui_.answerText("400");
    tv::test::userClick(w->cmdNewRow);
    EXPECT_EQ(w->Text4->text(), "400");
    EXPECT_FALSE(w->Text8->isReadOnly());
    EXPECT_TRUE(w->cmdKalendar[0]->isEnabled());
}

// The new grant's number takes at most what its column holds: the 59 digits
// of the report, typed into the prompt, stop at 50 with the prompt's name and
// limit, and the grant is added with those; the panel's boxes likewise, and
// the server's words never reach the user.
TEST_F(RegisterWindows, GrantNumberAndPanelBoxesTakeWhatTheirColumnsHold)
{
    auto w = openPlan("", 5);
    tv::test::showActive(w.get());
    // Six times ten digits cut to 59, nine more than the column holds. The first 50 are what must
    // be stored.
    const QString digits = QString("1234567890").repeated(6).left(59);
    ui_.answerText(digits);
    tv::test::userClick(w->cmdNewRow);
    EXPECT_EQ(w->Text4->text(), digits.left(50));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GrantyPlan WHERE _grant = ?", {digits.left(50)}), 1);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos)[0].prompt,
              "Pole „Číslo GRANTu“ pojme nejvýše 50 znaků. Delší text nelze zapsat.");

    // The project number holds 100 characters: the 101st typed is refused.
    ui_.clear();
    // Ninety-nine two-byte letters and one digit: 100 characters but 199 bytes in UTF-8, so a
    // limit counted in bytes would cut the text too early.
    const QString project = QString(99, u'č') + u'9';
    tv::test::userClick(w->Text2);
    tv::test::typeText(w->Text2, project + u'0');
    QCoreApplication::processEvents(); // the message comes once the box is done
    EXPECT_EQ(w->Text2->text(), project);
    tv::test::userClick(w->cmdSave);
    EXPECT_EQ(text("SELECT cislo FROM GrantyPlan WHERE _grant = ?", {digits.left(50)}), project);
    QStringList said;
    for (const auto &c : ui_.calls())
        said << c.prompt;
    // All kinds of call are compared, so this also shows that the save itself raised no message.
    EXPECT_EQ(said, QStringList{"Pole „Číslo projektu“ pojme nejvýše 100 znaků. Delší text nelze zapsat."});
}
