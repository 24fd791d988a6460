// The postings file check and the column definition windows against the real
// server and settings: the exact lines of unregistered sides, signed totals,
// exemptions, skipped dates, a missing file, the progress window's check of
// a path with "~"; header readings, typed positions, rights.
#include "BoxPrompts.h"
#include "ImportFixture.h"

#include "import/ColumnDefinitions.h"
#include "import/ui/frmDefinFields.h"
#include "import/ui/frmErrControl.h"
#include "import/ui/frmImportPohyb.h"
#include "import/ui/FileCheckRun.h"
#include "import/ui/frmProgressBuildTree.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/RightsCases.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using namespace tv::import;
using tv::test::postingLine;
using tv::ui::UiCallKind;

namespace {

// A copy of what the list window showed, taken while it is open, so that a test can compare it
// after the check has returned. The totals stay the label texts, so their number format is tested
// too.
struct ShownList {
    QString title;
    QStringList entries;
    QString md;
    QString dal;
};

// Each test runs the check against one registered account, two exempt patterns and two static
// hooks. One hook stores the list window's content in shown_, the other gives the progress window
// its check function. ui_ stands in for message boxes and file dialogs: a test queues the answers
// first, then starts the check and reads the recorded prompts.
class FileCheckTest : public tv::test::ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        // 501 is the only registered account, so 999 and 321 count as unregistered in the tests
        // below. RefusedChecksSayWhy deletes this row to get an empty account list.
        exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', '  A', '0,00')");
        // Accounts beginning with 5 or 6 are exempt. The spaces around the patterns are deliberate
        // input: 5123 and 601 must still be recognised as exempt.
        tv::settings::settingsFile().write("NASTAVENI", "UctyNotControl", " 5*, 6* ");
        // A modal window would wait for a user, so this handler takes its place and only copies
        // the content. It captures the fixture, so it must not outlive the test.
        frmErrControl::runModal = [this](frmErrControl &w) {
            shown_.append({w.NazevSestavy, w.entries(), w.lblMD()->text(), w.lblDal()->text()});
        };
        frmProgressBuildTree::fileCheck = CheckImportLines;
    }
    void TearDown() override
    {
        // Both hooks are static and would stay set for later tests. runModal also holds a pointer
        // to this fixture, which is gone after the test.
        frmErrControl::runModal = nullptr;
        frmProgressBuildTree::fileCheck = nullptr;
        ImportDbTest::TearDown();
    }
    QStringList messages() const { return tv::test::boxPrompts(ui_); }
    // Returns void because ASSERT_TRUE needs that. A failed load leaves only this helper: the
    // calling test goes on with a window that has no period typed.
    void openPostings(frmImportPohyb &w)
    {
        w.connectionString = cs_;
        w.TypImportu = QStringLiteral("MD");
        ASSERT_TRUE(w.load());
        w.show();
        // Qt gives a widget keyboard focus only in the active window, and the typing below relies
        // on focus.
        QApplication::setActiveWindow(&w);
        // The period is typed as a user would do it: selectAll makes the keys replace the old
        // text, and Tab leaves the box so that the entry is finished. Every check started from
        // this window therefore covers 1 to 31 March 2023.
        for (auto [box, text] : {std::pair{w.datDatumOd(), "1.3.2023"}, std::pair{w.datDatumDo(), "31.3.2023"}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
        }
        // Drops whatever opening the window recorded, so that messages() begins with the prompts
        // of the check itself.
        ui_.clear();
    }

    QList<ShownList> shown_;
    tv::ui::RecordingUiService ui_;
    // Must be declared after ui_: members are destroyed in reverse order, so the scope ends while
    // the service it refers to still exists.
    tv::ui::ScopedUiService scope_{ui_};
};

// The no-break space, which the list's amounts use for grouping and for padding on the right.
const QChar nb(0xA0);

} // namespace

TEST_F(FileCheckTest, ListsUnregisteredSidesWithSignedTotals)
{
    // Five characters longer than the 40 that the list shows of a text.
    const QString longText = QString(45, u'T');
    // The last row is built by hand to overrun the columns: the 17-character document is cut to
    // 15, the 45-character text to 40 and 1234567 to 123456, while the amount "abc" is listed as
    // 0,00. In the third row the time after the date does not stop the row from being checked, and
    // the list shows the date alone.
    const QString file = exportFile({
        postingLine("15.03.2023", "-1234,5", "999", "321"),       // both sides listed, MD first
        postingLine("16.03.2023", "100", " 501 ", "5123"),        // known, exempt
        postingLine("17.03.2023 10:20:30", "10", "4x", "601"),    // error mark listed, exempt
        postingLine("01.01.2022", "7", "999", "999"),             // outside the period
        postingLine("32.13.2023", "7", "999", "999"),             // not a date: skipped, counted
        QStringList{"18.03.2023", "ABCDEFGHIJKLMNOPQ", longText, "abc", "999", "321", "1234567", "1234567",
                    "a", "b"}.join(u'\t'),
    });
    frmImportPohyb w;
    openPostings(w);
    // Both answers are queued before the click because the whole check runs inside it: OK goes to
    // the question, the path to the file dialog.
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText(file);
    QTest::mouseClick(w.button("cmdError"), Qt::LeftButton);

    // ASSERT rather than EXPECT, as the lines below index shown_[0].
    ASSERT_EQ(shown_.size(), 1);
    // The amount column is 15 characters wide with a decimal point, while the totals under the
    // list use a decimal comma.
    const QString amount = QString("    -1") + nb + "234.50" + nb + nb;
    // The number counts listed sides, not rows of the file: the first row gives 1 and 2, the third
    // gives only 3 because 601 is exempt. DAL lines carry a tab before their number. 4x is
    // replaced by the error mark and not shown itself.
    EXPECT_EQ(shown_[0].entries,
              QStringList({
                  "    1.   999   12    \tFP1            \t15.03.2023    Text" + QString(36, u' ') + "\t" + amount
                      + "   MD ",
                  "   \t2.   321   12    \tFP1            \t15.03.2023    Text" + QString(36, u' ') + "\t" + amount
                      + "   DAL",
                  "    3.     Error !   12    \tFP1            \t17.03.2023    Text" + QString(36, u' ') + "\t"
                      + "        10.00" + nb + nb + "   MD ",
                  "    4.   999   123456\tABCDEFGHIJKLMNO\t18.03.2023    " + QString(40, u'T') + "\t"
                      + "           0,00   MD ",
                  "   \t5.   321   123456\tABCDEFGHIJKLMNO\t18.03.2023    " + QString(40, u'T') + "\t"
                      + "           0,00   DAL",
              }));
    EXPECT_EQ(shown_[0].title, "Seznam neevidováných nebo neexistujících účtů: ");
    // Only listed sides are summed, with their sign: -1234.50 + 10.00 + 0.00 = -1224.50.
    EXPECT_EQ(shown_[0].md, "-1 224,50");
    // -1234.50 + 0.00. The 10.00 of the third row is missing here because its DAL side, 601, is
    // exempt.
    EXPECT_EQ(shown_[0].dal, "-1 234,50");
    // Only 32.13.2023 is counted. The row of 01.01.2022 has a valid date outside the period and is
    // left out without a word.
    EXPECT_EQ(messages(), QStringList({"Přejéte sí provest kontrolu vstupneho souboru na přítomnost chybneho nebo "
                                       "neexistujícího účtu?",
                                       "Řádky bez platného data nebyly zkontrolovány: 1."}));
    EXPECT_FALSE(w.importLabel("filDateTime")->text().isEmpty());
    // The re-import markers of the postings import stay untouched.
    EXPECT_FALSE(tv::settings::userStore().value("Ver 2.4.1", "ParamFile_3").has_value());
    // The setting keeps the full path of the chosen file, not just its folder.
    EXPECT_EQ(tv::settings::userStore().value("NASTAVENI", "Last Dir").value_or(""), file);
}

// One window goes through four refusals, each with a single condition broken. The order matters:
// the layout is restored before the account list is emptied, otherwise the missing position would
// be reported again.
TEST_F(FileCheckTest, RefusedChecksSayWhy)
{
    frmImportPohyb w;
    openPostings(w);
    // A missing file.
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText(dir_.filePath("gone.txt"));
    EXPECT_FALSE(w.CheckMovementFile());
    // last() is used because the opening question is recorded before the refusal.
    EXPECT_EQ(messages().last(), "Importní soubor " + dir_.filePath("gone.txt") + " neexistuje, akce provedena nebude!");
    // Declined question: no dialog.
    ui_.clear();
    // Cancel must end the check before the file dialog, so no path is queued here.
    ui_.answerButton(tv::ui::vb::Cancel);
    EXPECT_FALSE(w.CheckMovementFile());
    EXPECT_TRUE(ui_.callsOf(UiCallKind::OpenFile).isEmpty());
    // A position missing.
    const QString file = exportFile({postingLine("15.03.2023", "1", "999", "321")});
    // Position 0 counts as not set, and one such field is enough to refuse the file.
    tv::settings::settingsFile().write("DEFINE POZICE TAB", "Nazev DAL", "0");
    ui_.clear();
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText(file);
    EXPECT_FALSE(w.CheckMovementFile());
    EXPECT_EQ(messages().last(),
              "Definování pozice TAB pro import MD/Dal není nastavená ! Nelze pokračovat v importu.");
    // An empty account list.
    definePostingsLayout();
    exec("DELETE FROM memImport");
    ui_.clear();
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText(file);
    EXPECT_FALSE(w.CheckMovementFile());
    EXPECT_EQ(messages().last(), "Importujte soubor seznamu účtu ! Nelze pokračovat v kontrole souboru !");
    // Covers all four cases, since shown_ is not cleared between them.
    EXPECT_TRUE(shown_.isEmpty());
}

// LineData joins the path and the dates with "~", and this file name contains that character
// itself. CheckFile and the two dates carry the same values separately, so the check must find the
// file whatever the name holds.
TEST_F(FileCheckTest, ProgressWindowChecksAPathWithTilde)
{
    const QString file = exportFile({postingLine("15.03.2023", "2,5", "999", "501")}, "a~b.txt");
    frmProgressBuildTree w;
    w.connectionString = cs_;
    w.TypAkce = 3;
    w.TypPicture = 3;
    w.LineData = file + "~01.03.2023~31.03.2023";
    w.CheckFile = file;
    w.CheckDateFrom = "01.03.2023";
    w.CheckDateTo = "31.03.2023";
    w.show();
    QTest::mouseClick(w.cmdOk(), Qt::LeftButton);
    ASSERT_EQ(shown_.size(), 1);
    // Only 999 is listed, as 501 is registered. So the MD total is 2,50 and the DAL total stays
    // 0,00.
    EXPECT_EQ(shown_[0].entries.size(), 1);
    EXPECT_TRUE(shown_[0].entries[0].startsWith("    1.   999   "));
    EXPECT_EQ(shown_[0].md, "2,50");
    EXPECT_EQ(shown_[0].dal, "0,00");
    EXPECT_EQ(shown_[0].title, "Seznam neevidováných nebo neexistujících účtů: ");

    // A file gone by the time of the check: its message, no list.
    frmProgressBuildTree again;
    again.connectionString = cs_;
    again.TypAkce = 3;
    again.CheckFile = dir_.filePath("gone.txt");
    again.CheckDateFrom = "01.03.2023";
    again.CheckDateTo = "31.03.2023";
    again.show();
    ui_.clear();
    QTest::mouseClick(again.cmdOk(), Qt::LeftButton);
    // The whole list is compared: this window asks no question first, so the refusal is the only
    // prompt.
    EXPECT_EQ(messages(), QStringList{"Importní soubor " + dir_.filePath("gone.txt")
                                      + " neexistuje, akce provedena nebude!"});
    // Still the one list from the first window, as shown_ was not cleared.
    EXPECT_EQ(shown_.size(), 1);
}

TEST_F(FileCheckTest, ARefusedCheckIsWordedAsACheckOnBothRoads)
{
    // Rows of windows-1250 and a row of UTF-8: the check stops with the
    // file's reason, worded as a check that changed nothing, once, whether
    // the postings window's button or the progress window ran it.
    const QString mixed = dir_.filePath("mixed.txt");
    {
        QFile f(mixed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header and two rows are encoded in windows-1250, and only the fourth line is UTF-8.
        // Its "ř" is the bytes C5 99, which windows-1250 reads as "Ĺ™"; the refusal quotes both
        // readings.
        f.write(tv::cp1250::encode(tv::test::kExportHeader + "\r\n" + postingLine("15.03.2023", "1", "999", "321")
                                   + "\r\n15.03.2023\tFP2\tTěžba\t1\t999\t321\t12\t12\tŘ\tŽ\r\n")
                + postingLine("16.03.2023", "2", "999", "321", "12", "Příliš").toUtf8() + "\r\n");
    }
    const QString sound = exportFile({postingLine("15.03.2023", "1", "999", "321")}, "sound.txt");
    const QString refusal = "Kontrola souboru nebyla dokončena.\nImportní soubor " + mixed
                            + " je poškozený nebo smíšený z více kódování: řádek 4 obsahuje text v kódování UTF-8 "
                              "(„ř“, ve windows-1250 by to bylo „Ĺ™“), řádek 2 bajty, které UTF-8 nepřečte. Soubor "
                              "nelze zpracovat. Je-li soubor celý ve windows-1250, uložte ho v kódování UTF-8 (např. "
                              "v tabulkovém procesoru volbou Uložit jako, kódování UTF-8) a importujte znovu.";
    frmImportPohyb postings;
    openPostings(postings);
    const auto byButton = [&](const QString &file) {
        ui_.answerButton(tv::ui::vb::OK);
        ui_.answerText(file);
        QTest::mouseClick(postings.button("cmdError"), Qt::LeftButton);
    };
    // Builds a new window for each file and leaves LineData empty, as the check takes its input
    // from the Check fields.
    const auto byProgressWindow = [&](const QString &file) {
        frmProgressBuildTree w;
        w.connectionString = cs_;
        w.TypAkce = 3;
        w.TypPicture = 3;
        w.CheckFile = file;
        w.CheckDateFrom = "01.03.2023";
        w.CheckDateTo = "31.03.2023";
        w.show();
        QTest::mouseClick(w.cmdOk(), Qt::LeftButton);
    };
    const QString question = "Přejéte sí provest kontrolu vstupneho souboru na přítomnost chybneho nebo "
                             "neexistujícího účtu?";
    // The two roads differ only in the prompts that come before the check, so one loop can compare
    // complete message lists for both.
    struct Road {
        const char *what;
        std::function<void(const QString &)> check;
        QStringList asked; // what the road asks before the check
    };
    const Road roads[] = {{"the postings window's button", byButton, {question}},
                          {"the progress window", byProgressWindow, {}}};
    for (const Road &road : roads) {
        ui_.clear();
        shown_.clear();
        road.check(mixed);
        // Comparing the full list also proves that the refusal appears once and not a second time
        // from the calling window.
        EXPECT_EQ(messages(), road.asked + QStringList{refusal}) << road.what;
        EXPECT_TRUE(shown_.isEmpty()) << road.what;

        // The sound file of the same rows is checked.
        ui_.clear();
        road.check(sound);
        EXPECT_EQ(messages(), road.asked) << road.what;
        ASSERT_EQ(shown_.size(), 1) << road.what;
        // One row, two entries: neither 999 nor 321 is registered or exempt.
        EXPECT_EQ(shown_[0].entries.size(), 2) << road.what;
    }
}

TEST_F(FileCheckTest, AFolderOrAFifoIsNoFileToCheck)
{
    const QString fifo = dir_.filePath("fifo.txt");
    // Opening a FIFO for reading blocks until a writer appears. The path must be recognised before
    // it is opened, or the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    frmImportPohyb w;
    openPostings(w);
    for (const QString &path : {dir_.path(), fifo}) {
        ui_.clear();
        ui_.answerButton(tv::ui::vb::OK);
        ui_.answerText(path);
        EXPECT_FALSE(w.CheckMovementFile());
        EXPECT_EQ(messages().last(), "Importní soubor " + path
                                         + " není soubor (je to složka nebo jiný objekt), akce provedena nebude!");
    }
    EXPECT_TRUE(shown_.isEmpty());
    // A file there is checked.
    ui_.clear();
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText(exportFile({postingLine("15.03.2023", "1", "999", "321")}));
    // True means that the check ran, not that the file had no findings: both accounts of this row
    // are listed.
    EXPECT_TRUE(w.CheckMovementFile());
    EXPECT_EQ(shown_.size(), 1);
}

TEST_F(FileCheckTest, TheDefinitionWindowReadsOnlySoundSamples)
{
    // In this section the plain key holds the header name and the N_ key the position. In "DEFINE
    // POZICE TAB" it is the other way round: there "Datum" is a position and "N_Text" a name.
    auto ini = tv::settings::settingsFile();
    for (auto [k, v] : {std::pair{"Ucet", "Účet"}, {"Nazev", "Název"}, {"Stredisko", "Středisko"}, {"Stav", "Stav"},
                        {"Mena", "Měna"}, {"N_Ucet", "9"}})
        ini.write("DEFINE POZICE TAB2", k, v);
    // Writes raw bytes, so each case controls its own encoding. The file is closed when f goes out
    // of scope, before a window reads it. EXPECT_TRUE is needed here because ASSERT_TRUE cannot be
    // used in a function that returns a value.
    const auto sample = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString fifo = dir_.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString header = QStringLiteral("Měna\tStav\tStředisko\tNázev\tÚčet");
    // The name holds argument marks the message must show as they are.
    const QString mixed = sample("mixed %2 %3.txt", tv::cp1250::encode(header + "\r\nCZK\t1\t12\tSpotřeba\t501\r\n")
                                                  + "CZK\t1\t12\tSpot\xC5\x99" "eba\t502\r\n");
    // windows-1250 "Píšťala" (valid UTF-8 of Hangul) under a UTF-8 header.
    const QString pistala =
        sample("pistala.txt", (header + "\r\n").toUtf8() + tv::cp1250::encode("CZK\t1\t12\tPíšťala\t501\r\n"));
    struct Case {
        QString path;
        QString message; // "" when the positions are read
    };
    // In windows-1250 the letters "íšť" are ED 9A 9D, which is also one valid UTF-8 character.
    // pistala1250.txt shows that such a sequence alone does not make a file mixed: its header is
    // not valid UTF-8, and the file is still accepted.
    const QList<Case> cases{
        {fifo, "Importní soubor " + fifo + " není soubor (je to složka nebo jiný objekt), nelze ho číst."},
        {dir_.path(),
         "Importní soubor " + dir_.path() + " není soubor (je to složka nebo jiný objekt), nelze ho číst."},
        {mixed, "Importní soubor " + mixed + " je poškozený nebo smíšený z více kódování: řádek 3 obsahuje text "
                                             "v kódování UTF-8 („ř“, ve windows-1250 by to bylo „Ĺ™“), řádek 1 "
                                             "bajty, které UTF-8 nepřečte. Soubor nelze zpracovat. Je-li soubor celý "
                                             "ve windows-1250, uložte ho v kódování UTF-8 (např. v tabulkovém "
                                             "procesoru volbou Uložit jako, kódování UTF-8) a importujte znovu."},
        // Every byte valid UTF-8: read as UTF-8, as no rule over the bytes
        // tells this windows-1250 "Píšťala" from UTF-8.
        {pistala, ""},
        {sample("cp1250.txt", tv::cp1250::encode(header + "\r\nCZK\t1\t12\tSpotřeba\t501\r\n")), ""},
        {sample("pistala1250.txt", tv::cp1250::encode(header + "\r\nCZK\t1\t12\tPíšťala\t501\r\n")), ""},
        {sample("utf8.txt", (header + "\nCZK\t1\t12\tSpotřeba\t501\n").toUtf8()), ""},
    };
    for (const Case &c : cases) {
        // An accepted sample changes the stored position, so each case starts again from 9. No
        // column of the header has that number, which makes a reading visible.
        ini.write("DEFINE POZICE TAB2", "N_Ucet", "9");
        frmDefinFieldsExp w;
        w.load();
        w.show();
        ui_.clear();
        ui_.answerText(c.path);
        QTest::mouseClick(w.cmdFile(), Qt::LeftButton);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages().isEmpty()) << c.path.toStdString();
            // Účet is the fifth column of the header and Měna the first, so the boxes follow the
            // names and not the order of the columns.
            EXPECT_EQ(w.txtCod(0)->text(), "5") << c.path.toStdString();
            EXPECT_EQ(w.txtCod(4)->text(), "1") << c.path.toStdString();
        } else {
            EXPECT_EQ(messages(), QStringList{c.message});
            // A refused sample leaves the position as it was loaded.
            EXPECT_EQ(w.txtCod(0)->text(), "9") << c.path.toStdString();
        }
    }
}

// A name's position is that of the first column containing it, even as part of a longer header:
// "Text" is found in "PopisText", column 2, before the exact match in column 4. With keep set, a
// name that is empty or not found keeps its typed position; without it the position is emptied.
TEST(ColumnDefinitions, HeaderReadings)
{
    const QStringList names{"Datum", "Doklad", "Text", "", "Chybí"};
    const QStringList typed{"9", "9", "9", "4", "5"};
    struct Case { const char *what; QString line; bool keep; QStringList expected; };
    const Case cases[] = {
        {"columns in order", "Datum\tDoklad\tText", true, {"1", "2", "3", "4", "5"}},
        {"Text inside an earlier header", "Datum\tPopisText\tDoklad\tText", true, {"1", "3", "2", "4", "5"}},
        {"the comma cuts the line", "Datum\tDoklad,\tText", true, {"1", "2", "9", "4", "5"}},
        {"budget twin empties the rest", "Datum\tDoklad,\tText", false, {"1", "2", "", "", ""}},
        {"quoted first item", "\"Doklad,\tDatum\",x", true, {"2", "1", "9", "4", "5"}},
    };
    // firstHeaderItem cuts at the first comma outside quotes. "Datum, Doklad, Text" with a comma
    // after Doklad leaves two columns, so Text keeps its typed 9. Quoted, the comma stays inside
    // the item and Datum is found in column 2.
    for (const Case &c : cases)
        EXPECT_EQ(headerPositions(firstHeaderItem(c.line), names, typed, c.keep), c.expected) << c.what;
    EXPECT_TRUE(firstHeaderItem(",Datum\tDoklad").isEmpty()); // an empty first item: nothing is read
    // An empty text is accepted and stands for no position. 12x passes while 1x does not, so a
    // letter is refused in the first two characters but not in the third.
    for (const char *ok : {"", "7", "12", "12x"})
        EXPECT_TRUE(positionTextAccepted(ok)) << ok;
    for (const char *bad : {"x1", "1x", "-1"})
        EXPECT_FALSE(positionTextAccepted(bad)) << bad;
}

TEST_F(FileCheckTest, DefinitionWindowsSaveOnCloseAndReadSamples)
{
    auto ini = tv::settings::settingsFile();
    {
        DefinFieldsExport w;
        w.load();
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.txtCod(3)->text(), "4");
        EXPECT_EQ(w.txtName(9)->text(), "Nazev DAL");
        QLineEdit *box = w.txtCod(0);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "x1");
        QTest::keyClick(box, Qt::Key_Return); // Enter moves on: the check refuses
        EXPECT_EQ(messages(), QStringList{"Špatný formát čísla sloupce."});
        // A refused text keeps the focus in its box, so the user cannot leave it by Enter.
        EXPECT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, "12x");
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(w.txtName(0)->hasFocus() || !box->hasFocus());
        w.txtName(2)->setText("Popis");
        // The name was set without any key press, and Close must save it together with the typed
        // position.
        QTest::mouseClick(w.cmdClose(), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    // The text is stored as typed, without being reduced to the number 12.
    EXPECT_EQ(ini.value("DEFINE POZICE TAB", "Datum").value_or(""), "12x");
    EXPECT_EQ(ini.value("DEFINE POZICE TAB", "N_Text").value_or(""), "Popis");

    // The budget twin recomputes every position from a sample.
    for (auto [k, v] : {std::pair{"Ucet", "Ucet"}, {"Stav", "Stav"}, {"N_Nazev", "7"}})
        ini.write("DEFINE POZICE TAB2", k, v);
    QFile sample(dir_.filePath("budget.txt"));
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    sample.write("Stav\tUcet\tNazev\r\n1\t501\tx\r\n");
    // Closing flushes the data to disk; the window opens the file by its path.
    sample.close();
    {
        frmDefinFieldsExp w;
        w.load();
        w.show();
        EXPECT_EQ(w.cmdFile()->toolTip(), QString::fromUtf8("Nahrat pozice TAB  pole dle jeho názvy"));
        ui_.clear();
        ui_.answerText(sample.fileName());
        QTest::mouseClick(w.cmdFile(), Qt::LeftButton);
        // Stav is column 1 and Ucet column 2. The sample also has a Nazev column, but no header
        // name is defined for that field, so its old 7 is emptied.
        EXPECT_EQ(w.txtCod(0)->text(), "2");
        EXPECT_EQ(w.txtCod(1)->text(), ""); // no header name: emptied
        EXPECT_EQ(w.txtCod(3)->text(), "1");
    }
    // The positions are stored although Close was never clicked in this window.
    EXPECT_EQ(ini.value("DEFINE POZICE TAB2", "N_Ucet").value_or(""), "2");
    // The fallback "x" tells a key stored as empty from a key that does not exist.
    EXPECT_EQ(ini.value("DEFINE POZICE TAB2", "N_Nazev").value_or("x"), "");
    EXPECT_EQ(tv::settings::userStore().value("Ver 2.4.1", "LastDir").value_or(""), sample.fileName());

    // Users who may not import see the definitions only.
    tv::core::globals().UserType = 1;
    {
        DefinFieldsExport w;
        w.load();
        w.show();
        EXPECT_EQ(w.cmdFile()->toolTip(), QString::fromUtf8("Nahrat pozice TAB pole dle jeho názvy"));
        EXPECT_FALSE(w.cmdFile()->isEnabled());
        EXPECT_TRUE(w.txtCod(0)->isReadOnly());
        // setText works on a read-only box too, so the change does reach the window. Close must
        // refuse to store it by itself, and the value checked below stays 12x.
        w.txtCod(0)->setText("3");
        QTest::mouseClick(w.cmdClose(), Qt::LeftButton);
    }
    EXPECT_EQ(ini.value("DEFINE POZICE TAB", "Datum").value_or(""), "12x");
}

TEST_F(FileCheckTest, DefinitionsOfAUserDemotedOrDeletedMeanwhileAreNotSaved)
{
    auto ini = tv::settings::settingsFile();
    // The window is opened with full rights and the user is changed only afterwards, so the rights
    // must be checked again at saving. Each pass logs in anew because the previous one changed its
    // user.
    for (const tv::test::RightsCase &c : tv::test::rightsCases(5, 0)) {
        const qint64 key = logIn(5);
        DefinFieldsExport w;
        w.load();
        w.show();
        // The stored type and the one held in memory are set separately, so a case can make them
        // differ.
        tv::test::changeTestUser(key, c.storedType);
        tv::core::globals().UserType = short(c.shownType);
        ui_.clear();
        w.txtName(2)->setText("Popis");
        QTest::mouseClick(w.cmdClose(), Qt::LeftButton);
        EXPECT_EQ(messages(), QStringList{c.message}) << c.what;
        // Also the starting point of the next pass: a name saved by mistake would show up in every
        // later case.
        EXPECT_EQ(ini.value("DEFINE POZICE TAB", "N_Text").value_or(""), "Text") << c.what;

        // Closed without a change: nothing to save, nothing refused.
        DefinFieldsExport unchanged;
        unchanged.load();
        unchanged.show();
        ui_.clear();
        QTest::mouseClick(unchanged.cmdClose(), Qt::LeftButton);
        EXPECT_TRUE(messages().isEmpty()) << c.what;
    }
}
