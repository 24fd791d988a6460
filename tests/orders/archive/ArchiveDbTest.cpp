// The archive's reads and writes against the real server: which orders each
// choice lists, the panel's saves, deletion, hand-over, seeding of the
// paid-from list and the centre lookup.
#include "orders/archive/ArchiveSetup.h"
#include "orders/archive/Centres.h"
#include "orders/archive/OrderCopy.h"
#include "orders/archive/OrderList.h"
#include "orders/archive/OrderStore.h"
#include "orders/archive/PageFill.h"
#include "orders/archive/PanelEdits.h"
#include "orders/archive/StorePick.h"
#include "platform/db/DbError.h"
#include "tests/orders/archive/ArchiveTestDb.h"
#include "tests/support/RightsCases.h"

#include <QDate>
#include <algorithm>
#include <functional>

using namespace tv::orders;
using tv::db::Connection;

namespace {

// Adds to the database fixture the two helpers the list tests share: choice() builds a filter and
// listed() runs it through counting, reading and page layout, as one chain. The other tests call
// the archive's functions directly on a connection of their own and check the stored columns
// afterwards.
class ArchiveStoreTest : public tv::test::ArchiveDbTest {
protected:
    // The noms a choice lists, in list order; the count is theirs.
    QList<qint64> listed(const ListFilter &f)
    {
        Connection c(work_);
        OrderListReader reader(c);
        // Counted first because the count is also the limit of the read below, which puts the
        // whole list on one page.
        const int n = reader.count(f);
        const GridPage page = layOutPage(reader.read(f, 0, n), f.stateIndex, 1, {});
        QList<qint64> noms;
        for (const GridLine &l : page.lines)
            noms << l.nom;
        // Counting and layout must agree. layOutPage drops rows whose colour does not fit the
        // chosen state, so a row that was counted but then dropped fails here.
        EXPECT_EQ(n, noms.size());
        if (f.isStateChoice())
            EXPECT_EQ(reader.summary(f).count, n);
        return noms;
    }

    // State indexes 0 to 4 are the fixed states, "- Vše -" first; from 5 on the choice is a grant
    // and grantItem says which. yearSelected keeps its default here, and tests of a typed year set
    // it to false themselves.
    static ListFilter choice(int state, const QString &year, const QString &grant = {})
    {
        ListFilter f;
        f.stateIndex = state;
        f.grantItem = grant;
        f.year = year;
        return f;
    }
};

// Puts a year before the rest of a timestamp, so that dt(2025, "-12-31 23:59:59") gives
// "2025-12-31 23:59:59". The rest has to bring its own leading dash.
QString dt(int year, const char *rest) { return QString::number(year) + QString::fromLatin1(rest); }

} // namespace

TEST_F(ArchiveStoreTest, WhatEachChoiceLists)
{
    // Orders added below without Dat_obj are expected under the current year, so the years are
    // taken from today's date and not fixed.
    const int y = QDate::currentDate().year();
    const QString Y = QString::number(y);
    // Three ways of having no price yet: Castka not given, empty, or "0,00##". With objWF filled
    // and no delivery date, all three must count as being placed.
    const qint64 placedNull = addOrder({{"Cis_obj", "0001"}, {"objWF", "W1"}});
    const qint64 placedEmpty = addOrder({{"Cis_obj", "0002"}, {"objWF", "W2"}, {"Castka", ""}, {"Dat_vyriz", ""}});
    const qint64 placedNoPrice = addOrder({{"Cis_obj", "0003"}, {"objWF", "W3"}, {"Castka", "0,00##"}});
    const qint64 delivered = addOrder({{"Cis_obj", "0004"}, {"Dat_vyriz", "01.02." + Y}, {"Castka", "0,00"}});
    const qint64 zeroBoth = addOrder(
        {{"Cis_obj", "0005"}, {"Dat_vyriz", "01.02." + Y}, {"objWF", "W"}, {"Castka", "0,00#0,00#"}});
    const qint64 invoiced = addOrder(
        {{"Cis_obj", "0006"}, {"Dat_vyriz", "02.02." + Y}, {"objWF", "W"}, {"Castka", "1 250,00#0,00#"}});
    const qint64 booked = addOrder({{"Cis_obj", "0007"}, {"objZauct", "05.03." + Y}, {"Cis_global", "G7"},
                                    {"Castka", "1 250,00#1 250,00#"}, {"Dat_vyriz", "01.03." + Y}, {"objWF", "W"}});
    // A blank in objZauct and objWF counts as no mark at all, so this order appears under "- Vše
    // -" and under none of the four states.
    const qint64 blankMarks = addOrder({{"Cis_obj", "0008"}, {"objZauct", " "}, {"objWF", " "}});
    // The last second of the old year and the first second of the next one test both ends of the
    // year's range.
    const qint64 lastDay = addOrder({{"Cis_obj", "0009"}, {"Dat_obj", dt(y - 1, "-12-31 23:59:59")}});
    const qint64 nextYear = addOrder({{"Cis_obj", "0010"}, {"Dat_obj", dt(y + 1, "-01-01 00:00:00")}});

    const QList<qint64> thisYear{placedNull, placedEmpty, placedNoPrice, delivered, zeroBoth, invoiced, booked, blankMarks};
    EXPECT_EQ(listed(choice(0, Y)), thisYear);
    EXPECT_EQ(listed(choice(1, Y)), (QList<qint64>{placedNull, placedEmpty, placedNoPrice}));
    // zeroBoth has a delivery date as well, yet it is expected neither here nor under the invoiced
    // choice; only choice 0 lists it.
    EXPECT_EQ(listed(choice(2, Y)), (QList<qint64>{delivered}));
    // "0,00#0,00#" passes the invoiced clause, but its colour is green.
    EXPECT_EQ(listed(choice(3, Y)), (QList<qint64>{invoiced}));
    EXPECT_EQ(listed(choice(4, Y)), (QList<qint64>{booked}));
    EXPECT_EQ(listed(choice(0, QString::number(y - 1))), (QList<qint64>{lastDay}));
    EXPECT_FALSE(listed(choice(0, Y)).contains(nextYear));
}

TEST_F(ArchiveStoreTest, GrantItemsMatchWholeMembers)
{
    const QString Y = QString::number(QDate::currentDate().year());
    // "12" has to match a whole member of the comma list. "112" and "1234" merely contain it and
    // must stay out, while blanks around a member, as in "15, 12" or " 12 ", do not matter.
    const qint64 g12 = addOrder({{"Cis_obj", "0001"}, {"GRANT", "12"}});
    const qint64 list = addOrder({{"Cis_obj", "0002"}, {"GRANT", "12,15"}});
    const qint64 blankList = addOrder({{"Cis_obj", "0003"}, {"GRANT", "15, 12"}});
    addOrder({{"Cis_obj", "0004"}, {"GRANT", "112"}});
    addOrder({{"Cis_obj", "0005"}, {"GRANT", "1234"}});
    const qint64 padded = addOrder({{"Cis_obj", "0006"}, {"GRANT", " 12 "}});
    addOrder({{"Cis_obj", "0007"}, {"GRANT", QVariant()}});
    EXPECT_EQ(listed(choice(5, Y, "12")), (QList<qint64>{g12, list, blankList, padded}));
    // The chosen item is trimmed too: " 15" finds both "12,15" and "15, 12". Any index from 5 up
    // means a grant, so 6 works the same way as 5.
    EXPECT_EQ(listed(choice(6, Y, " 15")), (QList<qint64>{list, blankList}));
}

TEST_F(ArchiveStoreTest, PharmacyListsHandedOverOrdersOnly)
{
    const int y = QDate::currentDate().year();
    const qint64 handed = addOrder({{"Cis_obj", "0001"}, {"coml", 1}, {"GRANT", "12"}});
    // Three years old, so it can be listed only if the year is not applied. The typed year 1999
    // below fits none of the orders.
    const qint64 oldHanded = addOrder({{"Cis_obj", "0002"}, {"coml", 1}, {"Dat_obj", dt(y - 3, "-05-05 10:00:00")}});
    addOrder({{"Cis_obj", "0003"}, {"coml", 0}, {"GRANT", "12"}});
    addOrder({{"Cis_obj", "0004"}});
    ListFilter f = choice(0, "1999");
    f.yearSelected = false; // typed, not chosen
    f.pharmacy = true;
    EXPECT_EQ(listed(f), (QList<qint64>{handed, oldHanded}));
    // The grant still narrows the pharmacy's list: oldHanded has no grant and drops out, and the
    // order with grant 12 but coml 0 stays hidden.
    f = choice(5, QString::number(y), "12");
    f.yearSelected = false;
    f.pharmacy = true;
    EXPECT_EQ(listed(f), (QList<qint64>{handed}));
    // Without the pharmacy view a typed year with "- Vše -" lists every order.
    f = choice(0, "1999");
    f.yearSelected = false;
    EXPECT_EQ(listed(f).size(), 4);
}

TEST_F(ArchiveStoreTest, SaveRecordStoresTextsAsTyped)
{
    const qint64 store = addOrder({{"Cis_obj", "0001"}, {"Typ", "1"}, {"Prikazce", "#GRANTU#začátek"}});
    // The type is stored with a leading blank and must still be taken as a letter, whose lines
    // come from letterLines and not from txtFields.
    const qint64 letter = addOrder({{"Cis_obj", "0002"}, {"Typ", " 3"}, {"LineRec7", "old"}});
    Connection c(work_);
    QVariantHash row = *readOrder(c, store);
    PanelValues shown = panelFromOrder(&row);
    // saveRecord compares what was shown with what the panel holds now and writes the differences,
    // so an edit is made by changing a copy of shown.
    PanelValues p = shown;
    p.txtFields[31] = "O'Brien \\ Ústí";
    // Field 0 is the name and field 8 the price of the first item; together they make LineRec1,
    // here "Líh 'čistý'#125,00". The apostrophes and the backslash in these values must reach the
    // row unchanged.
    p.txtFields[0] = "Líh 'čistý'";
    p.txtFields[8] = "125,00";
    p.txtFields[35] = "10 l";
    // Outer blanks are cut and inner ones kept: " 1 250,00#0,00#Lab " is stored as "1
    // 250,00#0,00#Lab". txtGrant and txtCena below follow the same rule.
    p.txtData[8] = " 1 250,00#0,00#Lab ";
    p.Text4 = "#VVZ";
    p.Text5 = "Pozn. s ' #";
    // The date is stored with two-digit day and month, so "1.2.2026" becomes "01.02.2026".
    p.Text7 = "1.2.2026";
    p.txtGrant = " 12 ";
    p.txtCena = "  3 750,00";
    p.Text8 = "W'1";
    EXPECT_EQ(saveRecord(c, store, row, shown, p, QString("<p>it's</p>")), tv::db::RowSave::Saved);
    EXPECT_EQ(column(store, "Firma").toString(), "O'Brien \\ Ústí");
    EXPECT_EQ(column(store, "LineRec1").toString(), "Líh 'čistý'#125,00");
    EXPECT_EQ(column(store, "Poc1").toString(), "10 l");
    EXPECT_EQ(column(store, "file_html_text").toString(), "<p>it's</p>");
    EXPECT_EQ(column(store, "Castka").toString(), "1 250,00#0,00#Lab");
    // Only the paid-from part of the composite is the panel's.
    EXPECT_EQ(column(store, "Prikazce").toString(), "#VVZ#začátek");
    EXPECT_EQ(column(store, "Dat_vyriz").toString(), "01.02.2026");
    EXPECT_EQ(column(store, "GRANT").toString(), "12");
    EXPECT_EQ(column(store, "Poc10").toString(), "3 750,00");
    EXPECT_EQ(column(store, "objWF").toString(), "W'1");
    EXPECT_EQ(column(store, "Cis_obj").toString(), "0001"); // never written
    EXPECT_TRUE(column(store, "LineRec2").isNull()) << "a line the panel did not change is not written";

    QVariantHash letterRow = *readOrder(c, letter);
    PanelValues letterShown = panelFromOrder(&letterRow);
    PanelValues lines = letterShown;
    lines.letterLines[0] = "Vážený pane";
    EXPECT_EQ(saveRecord(c, letter, letterRow, letterShown, lines), tv::db::RowSave::Saved);
    // A letter line is stored with the "#" of an empty second part. LineRec7 was not edited and
    // therefore keeps its old text without a "#".
    EXPECT_EQ(column(letter, "LineRec1").toString(), "Vážený pane#");
    EXPECT_EQ(column(letter, "LineRec7").toString(), "old");

    // Key 0 and a missing row write nothing.
    PanelValues any = shown;
    // A copy of shown is handed in, so that these calls leave the state used further down alone.
    EXPECT_EQ(saveRecord(c, 0, row, any, p), tv::db::RowSave::Gone);
    EXPECT_EQ(saveRecord(c, letter + 100, row, any, p), tv::db::RowSave::Gone);

    // A value the server refuses: an error, the row as it was.
    PanelValues tooLong = p;
    // 300 characters do not fit the GRANT column. The save has to throw and leave the earlier "12"
    // in place, not store a shortened value.
    tooLong.txtGrant = QString(300, '1');
    EXPECT_THROW(saveRecord(c, store, row, shown, tooLong), tv::db::DbError);
    EXPECT_EQ(column(store, "GRANT").toString(), "12");

    // The pharmacy's save writes three columns only.
    PanelValues state = shown;
    state.txtData[8] = "5,00##";
    state.Text7 = "3.4.2026";
    state.Text8 = "X";
    // An edit outside the three state columns is left out without an error: the result is still
    // Saved and Firma keeps its old text.
    state.txtFields[31] = "changed";
    EXPECT_EQ(saveStateColumns(c, store, row, shown, state), tv::db::RowSave::Saved);
    EXPECT_EQ(column(store, "Castka").toString(), "5,00##");
    EXPECT_EQ(column(store, "Dat_vyriz").toString(), "03.04.2026");
    EXPECT_EQ(column(store, "Firma").toString(), "O'Brien \\ Ústí");
}

// A name picked from the store (or typed into a letter line) that holds "#"
// or "~" stays one sub-field: the item's price and unit keep their parts, the
// guard of the next save finds the row as written, and no save is refused.
TEST_F(ArchiveStoreTest, SeparatorsInPickedNamesStayInTheirSubField)
{
    // storedLine is LineRec1 before the save, typed the name entered in the panel, written the
    // whole line expected afterwards and shownAgain the name part of it when the order is read
    // anew.
    struct Case {
        const char *what;
        const char *typ;
        const char *storedLine;
        const char *typed;
        const char *written;
        const char *shownAgain;
    };
    // An item line is name, price and unit joined by "#". "Kyselina #5 HCl" at 12,50 is written as
    // "Kyselina -5 HCl#12,50#l": the separator in the name turns into "-", and the unit "l" is
    // carried over from the stored line.
    const Case cases[] = {
        {"an older store item with \"#\"", "1", "Stará#10,00#l", "Kyselina #5 HCl", "Kyselina -5 HCl#12,50#l",
         "Kyselina -5 HCl"},
        {"an item with \"~\"", "1", "Stará#10,00#l", "Líh ~96 %", "Líh -96 %#12,50#l", "Líh -96 %"},
        {"a letter line with both", " 3", "#", "Č. #5 ~ a", "Č. -5 - a#", "Č. -5 - a"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const bool letter = QString::fromLatin1(c.typ).trimmed() == u"3";
        const qint64 nom = addOrder({{"Cis_obj", QString("%1/2026").arg(++n)}, {"Typ", c.typ},
                                     {"LineRec1", QString::fromUtf8(c.storedLine)}});
        Connection conn(work_);
        QVariantHash row = *readOrder(conn, nom);
        PanelValues shown = panelFromOrder(&row);
        PanelValues p = shown;
        if (letter) {
            p.letterLines[0] = QString::fromUtf8(c.typed);
        } else {
            p.txtFields[0] = QString::fromUtf8(c.typed);
            // The price changes together with the name, which shows that it still lands in the
            // second part although the typed name held a "#".
            p.txtFields[8] = "12,50";
        }
        EXPECT_EQ(saveRecord(conn, nom, row, shown, p), tv::db::RowSave::Saved) << c.what;
        EXPECT_EQ(column(nom, "LineRec1").toString(), QString::fromUtf8(c.written)) << c.what;
        // The next save, as the window makes it after the first.
        if (letter)
            p.letterLines[1] = "Dobrý den";
        else
            p.txtFields[8] = "13,00";
        // p still holds the name as typed, with its "#" or "~", while the row holds "-". This save
        // passes only if the first one left row and shown in step with what was really written;
        // otherwise the guard would take the difference for another window's edit.
        EXPECT_EQ(saveRecord(conn, nom, row, shown, p), tv::db::RowSave::Saved) << c.what;
        // For a letter the second edit goes to another line, so LineRec1 stays as it was. For an
        // item only the price part moves from 12,50 to 13,00.
        const QString again = letter ? QString::fromUtf8(c.written)
                                     : QString::fromUtf8(c.written).replace("12,50", "13,00");
        EXPECT_EQ(column(nom, "LineRec1").toString(), again) << c.what;
        // Read anew, the panel shows the name in one box.
        QVariantHash fresh = *readOrder(conn, nom);
        const PanelValues reread = panelFromOrder(&fresh);
        EXPECT_EQ(letter ? reread.letterLines[0] : reread.txtFields[0], QString::fromUtf8(c.shownAgain)) << c.what;
    }
}

TEST_F(ArchiveStoreTest, TwoWindowsOnOneOrderKeepEachOthersEdits)
{
    const qint64 nom = addOrder({{"Cis_obj", "0001/01012026"}, {"Typ", "2"}, {"Castka", "0,00#0,00#"},
                                 {"GRANT", "12"}, {"Text", "F.txt"}, {"file_html_text", "<P>původní</P>"}});
    Connection c(work_);
    // Both windows start from one and the same reading of the order, as if they had been opened
    // before either saved.
    QVariantHash rowA = *readOrder(c, nom), rowB = rowA;
    PanelValues shownA = panelFromOrder(&rowA), shownB = shownA;
    PanelValues a = shownA, b = shownB;
    using tv::db::RowSave;
    // Each leaves a field of its own, in turn.
    a.Text8 = "OBJ-7";
    EXPECT_EQ(saveRecord(c, nom, rowA, shownA, a), RowSave::Saved);
    // rowB still holds the old objWF although A has changed it. The save goes through because the
    // guard looks at the fields B changes and not at the whole row.
    b.txtGrant = "77";
    EXPECT_EQ(saveRecord(c, nom, rowB, shownB, b), RowSave::Saved);
    a.txtCastka = "  1 250,00";
    // The three boxes are joined into one Castka text; with "  1 250,00" in the first and "0,00"
    // in the second, the price part changes and the booked part does not.
    a.txtData[8] = composeCastka(a.txtCastka, a.txtZauct, a.txtPrijemce);
    EXPECT_EQ(saveRecord(c, nom, rowA, shownA, a), RowSave::Saved);
    // B still shows the price 0,00 but changes only the booked part. Castka is therefore merged
    // part by part: A's 1 250,00 stays and the result is "1 250,00#100,00#".
    b.txtZauct = "100,00";
    b.txtData[8] = composeCastka(b.txtCastka, b.txtZauct, b.txtPrijemce);
    EXPECT_EQ(saveRecord(c, nom, rowB, shownB, b), RowSave::Saved);
    EXPECT_EQ(saveText(c, nom, rowA, "F0001/01012026.txt", "<P>dopis A</P>"), RowSave::Saved);
    b.Text2 = "mailem"; // B's editor holds the old text, unedited
    EXPECT_EQ(saveRecord(c, nom, rowB, shownB, b), RowSave::Saved);
    b.txtPozn = "pozn";
    // The note reaches the column Text1 through Text5. The state save that follows leaves it out
    // and still answers Saved, so Text1 must remain NULL.
    b.Text5 = text1OfNote(b.txtPozn);
    EXPECT_EQ(saveStateColumns(c, nom, rowB, shownB, b), RowSave::Saved) << "the note is not the pharmacy's";
    EXPECT_EQ(column(nom, "objWF").toString(), "OBJ-7");
    EXPECT_EQ(column(nom, "GRANT").toString(), "77");
    EXPECT_EQ(column(nom, "Castka").toString(), "1 250,00#100,00#");
    EXPECT_EQ(column(nom, "file_html_text").toString(), "<P>dopis A</P>");
    EXPECT_EQ(column(nom, "Text").toString(), "F0001/01012026.txt");
    EXPECT_EQ(column(nom, "Cis_global").toString(), "mailem");
    EXPECT_TRUE(column(nom, "Text1").isNull());

    // The same field: the second is refused and the first's value stays.
    b.Text8 = "OBJ-B";
    // B's row remembers an empty objWF while the table holds "OBJ-7". Neither of the two saves may
    // overwrite a value that its window has not seen.
    EXPECT_EQ(saveRecord(c, nom, rowB, shownB, b), RowSave::Changed);
    EXPECT_EQ(saveStateColumns(c, nom, rowB, shownB, b), RowSave::Changed);
    EXPECT_EQ(column(nom, "objWF").toString(), "OBJ-7");
    EXPECT_EQ(column(nom, "GRANT").toString(), "77");
    // The same rule holds inside Castka: A last saw 0,00 in the booked part, B has since stored
    // 100,00, and A's 5,00 is refused.
    a.txtZauct = "5,00";
    a.txtData[8] = composeCastka(a.txtCastka, a.txtZauct, a.txtPrijemce);
    EXPECT_EQ(saveRecord(c, nom, rowA, shownA, a), RowSave::Changed);
    EXPECT_EQ(column(nom, "Castka").toString(), "1 250,00#100,00#");
    // B's edited body over A's stored letter text.
    QVariantHash freshB = rowB;
    PanelValues sameB = shownB;
    // shownB is passed as the current panel, so no field differs and the outcome depends on the
    // letter text alone.
    EXPECT_EQ(saveRecord(c, nom, freshB, sameB, shownB, QString("<P>dopis B</P>")), RowSave::Changed);
    EXPECT_EQ(saveText(c, nom, freshB, "F.txt", "<P>dopis B</P>"), RowSave::Changed);
    EXPECT_EQ(column(nom, "file_html_text").toString(), "<P>dopis A</P>");
    // Read anew, B's edit goes through.
    rowB = *readOrder(c, nom);
    shownB = panelFromOrder(&rowB);
    b = shownB;
    b.Text8 = "OBJ-B";
    EXPECT_EQ(saveRecord(c, nom, rowB, shownB, b), RowSave::Saved);
    EXPECT_EQ(column(nom, "objWF").toString(), "OBJ-B");
}

TEST_F(ArchiveStoreTest, SavesReadTheLoginsTypeAgain)
{
    const qint64 nom = addOrder({{"Cis_obj", "0001"}, {"Typ", "1"}});
    Connection c(work_);
    // One column for each kind of save tried below: Firma for the record, objWF for the state
    // columns and file_html_text for the text. A write that slips through shows up when the list
    // is compared again.
    const auto stored = [&] {
        return QStringList{column(nom, "Firma").toString(), column(nom, "objWF").toString(),
                           column(nom, "file_html_text").toString()};
    };
    const QStringList before = stored();
    int users = 0;
    // Each save of a user demoted to the order manager (who only browses),
    // deleted, or with nobody logged in: refused, nothing written.
    for (const tv::test::RightsCase &c2 : tv::test::rightsCases(2, 5)) {
        // The user is stored as type 2 and then changed, while the actor keeps the type the window
        // shows. A check that trusted the actor alone would let the demoted user save. The counter
        // keeps the logins different.
        const tv::core::Actor actor{c2.shownType, tv::test::addTestUser(2, QStringLiteral("a%1").arg(++users))};
        tv::test::changeTestUser(actor.key, c2.storedType);
        // Each save reads the order again first, so that a refusal can only come from the rights
        // and not from an outdated row.
        const tv::test::RightsWrites saves{
            {"record",
             [&] {
                 QVariantHash row = *readOrder(c, nom);
                 PanelValues shown = panelFromOrder(&row);
                 PanelValues now = shown;
                 now.txtFields[31] = "Firma";
                 saveRecord(c, nom, row, shown, now, std::nullopt, archiveWriteCheck(actor, false));
             }},
            {"state columns",
             [&] {
                 QVariantHash row = *readOrder(c, nom);
                 PanelValues shown = panelFromOrder(&row);
                 PanelValues now = shown;
                 now.Text8 = "W";
                 saveStateColumns(c, nom, row, shown, now, archiveWriteCheck(actor, true));
             }},
            {"text",
             [&] {
                 QVariantHash row = *readOrder(c, nom);
                 saveText(c, nom, row, "F0001.txt", "<p>x</p>", archiveWriteCheck(actor, false));
             }},
            {"copy",
             [&] {
                 copyOrder(c, nom, "0009/04032026", "<p>x</p>", QDate(2026, 3, 4), archiveWriteCheck(actor, false));
             }},
        };
        tv::test::expectEachRefused(c2, saves);
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM ArchObj").toInt(), 1) << "no copy";

    // The pharmacy writes the state columns, not the whole panel; a save
    // with nothing to write asks for no right.
    const tv::core::Actor pharmacy{3, tv::test::addTestUser(3, QStringLiteral("lekarna"))};
    QVariantHash row = *readOrder(c, nom);
    PanelValues shown = panelFromOrder(&row);
    PanelValues now = shown;
    // The panel is unchanged, so nothing is written and the rights are not asked for. With Firma
    // changed, the same call has to throw.
    EXPECT_EQ(saveRecord(c, nom, row, shown, now, std::nullopt, archiveWriteCheck(pharmacy, false)),
              tv::db::RowSave::Saved);
    now.txtFields[31] = "Firma";
    EXPECT_THROW(saveRecord(c, nom, row, shown, now, std::nullopt, archiveWriteCheck(pharmacy, false)),
                 tv::db::DbError);
    now = shown;
    now.Text8 = "W";
    // The true in archiveWriteCheck marks a save of the state columns, which type 3 may make; with
    // false the same user is refused.
    EXPECT_EQ(saveStateColumns(c, nom, row, shown, now, archiveWriteCheck(pharmacy, true)), tv::db::RowSave::Saved);
    EXPECT_EQ(column(nom, "objWF").toString(), "W");
}

TEST_F(ArchiveStoreTest, DeleteAndHandOver)
{
    const qint64 a = addOrder({{"Cis_obj", "0001/01012026"}});
    const qint64 b = addOrder({{"Cis_obj", "0002/01012026"}, {"coml", 1}});
    Connection c(work_);
    // Adds a user whose stored type matches the shown one. Every type is asked for once in this
    // test, so the logins "typ1" to "typ5" do not collide.
    const auto as = [](int type) { return tv::core::Actor{type, tv::test::addTestUser(type, QStringLiteral("typ%1").arg(type))}; };
    EXPECT_EQ(deleteOrder(c, a, as(5)), DeleteResult::Refused);
    EXPECT_EQ(deleteOrder(c, a, as(3)), DeleteResult::Refused);
    // The view allows it, the type stored now does not (demoted on another PC).
    EXPECT_EQ(deleteOrder(c, a, tv::core::Actor{2, as(1).key}), DeleteResult::Refused);
    EXPECT_EQ(deleteOrder(c, a, tv::core::Actor{4, 0}), DeleteResult::Refused) << "no user's row";
    EXPECT_TRUE(column(a, "nom").isValid());
    EXPECT_EQ(deleteOrder(c, a, as(4)), DeleteResult::Deleted);
    // Type 2 may delete, but the order is already away. Gone tells that apart from a refusal.
    EXPECT_EQ(deleteOrder(c, a, as(2)), DeleteResult::Gone);
    EXPECT_TRUE(column(b, "nom").isValid()); // the other order stays

    const auto h = readHandOver(c, b);
    ASSERT_TRUE(h);
    // The mark is 1, so the question is about cancelling the hand-over. The text is compared
    // letter by letter, line break included.
    EXPECT_EQ(handOverQuestion(*h), "Opravdu chcete zrušyt předání objednávky číslo: 0002/01012026\r\n do Lékárny?");
    // Two PCs read the mark 1; the first toggles it to 0, the second's
    // toggle is refused instead of writing 0 over it again or flipping it.
    Connection other(work_);
    const auto seenThere = readHandOver(other, b);
    ASSERT_TRUE(seenThere);
    // Uses a login prefix of its own because users "typ2", "typ3" and "typ5" already exist by now.
    const auto hander = [](int type) {
        return tv::core::Actor{type, tv::test::addTestUser(type, QStringLiteral("hand%1").arg(type))};
    };
    const tv::core::WriteCheck office = archiveWriteCheck(hander(2), false);
    const HandOverSave first = writeHandOver(c, b, *h, office);
    EXPECT_EQ(first.saved, tv::db::RowSave::Saved);
    EXPECT_EQ(first.coml, 0);
    EXPECT_EQ(column(b, "coml").toInt(), 0);
    // h still says 1, so the toggle again aims at 0. The row already holds 0, which counts as
    // success and not as a conflict.
    EXPECT_EQ(writeHandOver(c, b, *h, office).saved, tv::db::RowSave::Saved) << "already 0: nothing to refuse";
    // NULL is neither the 1 the other PC saw nor the 0 it wants to write, so its toggle must be
    // refused and the NULL left alone.
    c.execute("UPDATE ArchObj SET coml = NULL WHERE nom = ?", {b});
    EXPECT_EQ(writeHandOver(other, b, *seenThere, office).saved, tv::db::RowSave::Changed);
    EXPECT_TRUE(column(b, "coml").isNull());
    // NULL reads as 0 and hands over; the pharmacy and the order manager
    // only browse, also when the window still shows another type.
    const auto fresh = readHandOver(c, b);
    ASSERT_TRUE(fresh);
    for (int type : {3, 5}) {
        SCOPED_TRACE(type);
        // Caught by hand because the type of the exception is not enough: it also has to be a
        // refusal of rights and not some other database error.
        try {
            writeHandOver(c, b, *fresh, archiveWriteCheck(tv::core::Actor{2, hander(type).key}, false));
            ADD_FAILURE() << "written";
        } catch (const tv::db::DbError &e) {
            EXPECT_TRUE(tv::core::isRightsRefusal(e)) << e.what();
        }
    }
    EXPECT_TRUE(column(b, "coml").isNull());
    // The NULL was read as not handed over, so the toggle leads to 1. The same office user was
    // valid all along; only the order's state decided the earlier refusal.
    EXPECT_EQ(writeHandOver(c, b, *fresh, office).coml, 1);
    EXPECT_EQ(column(b, "coml").toInt(), 1);
    EXPECT_FALSE(readHandOver(c, a));
    EXPECT_EQ(writeHandOver(c, a, HandOver{}, office).saved, tv::db::RowSave::Gone);
}

TEST_F(ArchiveStoreTest, PaidFromListSeededOnceByTwoConnections)
{
    Connection first(sys_);
    Connection second(sys_);
    // Both find the table empty before either commits.
    first.beginTransaction();
    second.beginTransaction();
    EXPECT_EQ(first.scalar("SELECT COUNT(*) FROM sys_hrazeno").toInt(), 0);
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM sys_hrazeno").toInt(), 0);
    // Both transactions end here, so the seeding below runs outside them.
    first.rollback();
    second.rollback();
    EXPECT_EQ(seedAndReadHrazeno(first), (QStringList{"GRANTU", "VVZ", "NS"}));
    // A second seeding that raced past the emptiness test adds nothing.
    second.execute("INSERT IGNORE INTO sys_hrazeno (Typ) VALUES ('GRANTU'), ('VVZ'), ('NS')");
    EXPECT_EQ(seedAndReadHrazeno(second), (QStringList{"GRANTU", "VVZ", "NS"}));
}

TEST_F(ArchiveStoreTest, CentreLookup)
{
    Connection sys(sys_);
    // The rows are out of order on purpose and hold a repeated code, a name with trailing blanks,
    // two spellings of one code and a database name with a semicolon.
    sys.execute("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db) VALUES "
                "('P002', 'Chemie', 'db_p002'), ('lekarna', 'Lékárna', 'db_lek'), ('P001', 'Biologie  ', 'db_p001'),"
                "('Lekarna', 'Jiná', 'db_x'), ('P003', 'Zlá', 'a;b'), ('P002', 'Druhá', 'db_second')");
    // The list is sorted by code and leaves out "lekarna" but not "Lekarna", so that exclusion
    // depends on letter case. The trailing blanks of "Biologie  " stay in the item, while label()
    // below cuts them.
    EXPECT_EQ(centreComboItems(sys), (QStringList{"- Výbrat -", "Lekarna Jiná", "P001 Biologie  ", "P002 Chemie",
                                                  "P002 Druhá", "P003 Zlá"}));
    const auto p1 = findCentre(sys, "code_stredisko", "P001");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->label(), "P001 Biologie");
    // P002 is there twice; the lookup takes the first, with "db_p002" and not "db_second".
    EXPECT_EQ(findCentre(sys, "code_stredisko", "P002")->mysqlDb, std::optional<QString>("db_p002"));
    // The quotes are part of the value looked for. No centre has such a code, so nothing is found.
    EXPECT_FALSE(findCentre(sys, "code_stredisko", "x' OR '1'='1"));
    EXPECT_FALSE(findCentre(sys, "code_stredisko", "P003")->hasValidDatabase());
    // Only certain column names are accepted; any other is refused with an exception before it can
    // become part of the statement.
    EXPECT_THROW(findCentre(sys, "name_stredisko", "Chemie"), std::invalid_argument);
    // The code is the text before the first blank, hence "-" for the prompt item. An entry without
    // a blank, such as "P000", gives no code at all.
    EXPECT_EQ(centreCodeOfEntry("- Výbrat -"), std::optional<QString>("-"));
    EXPECT_EQ(centreCodeOfEntry("P000"), std::nullopt);
}

TEST_F(ArchiveStoreTest, PagesReadFromEitherEndAgree)
{
    addOrders(60);
    // A missing number and numbers that share "0030/" with another order test the sort order where
    // rows are hard to tell apart. Reading backwards must place them exactly as reading forwards
    // does.
    addOrder({{"Cis_obj", QVariant()}});
    addOrder({{"Cis_obj", "0030/01012025"}});
    addOrder({{"Cis_obj", "0030/01012027"}});
    const ListFilter f = choice(0, QString::number(QDate::currentDate().year()));
    Connection c(work_);
    OrderListReader reader(c);
    const int n = reader.count(f);
    ASSERT_EQ(n, 63);
    QList<qint64> all;
    for (const ListRow &r : reader.read(f, 0, n))
        all << r.nom;
    for (int page = 1; page <= 3; ++page) {
        const PageWindow w = pageWindow(n, page);
        QList<qint64> got;
        // Passing the total as well lets the reader start from the nearer end. The result must
        // still equal the same slice of the full list, which was read without the total.
        for (const ListRow &r : reader.read(f, w.offset, w.limit, n))
            got << r.nom;
        EXPECT_EQ(got, all.mid(w.offset, w.limit)) << page;
    }
}

TEST_F(ArchiveStoreTest, CopyTakesTheSourcesColumnsUnderACheckedNumber)
{
    const qint64 src = addOrder({{"Cis_obj", "0001/01012026"}, {"Typ", "3"}, {"Grant", "12"}, {"Firma", "Sigma"},
                                 {"Autor", "P001"}, {"Dat_vyriz", "02.01.2026"}, {"Cis_global", "mailem"},
                                 {"Castka", "1 250,00#0,00#Lab"}, {"Text", "F0001/01012026.txt"},
                                 {"Prikazce", "#GRANTU#Pozn"}, {"SpravceRozp", "Novák"}, {"LineRec1", "Líh#1,00"},
                                 {"Poc10", "3 750,00"}, {"objWF", "W1"}, {"objZauct", "05.01.2026"}, {"coml", 1},
                                 {"paticka", "2"}});
    addOrder({{"Cis_obj", "0002/01012026"}});
    Connection c(work_);
    const QDate today(2026, 3, 4);
    // "12/2026" lacks the four digits, slash and eight digits of an order number. The empty last
    // argument means that no check of rights is made in this test.
    EXPECT_EQ(copyOrder(c, src, "12/2026", "<P>x</P>", today, {}).result, CopyResult::BadForm);
    // The number is trimmed before it is compared, so the leading blank does not hide that it is
    // taken; the trimmed form is handed back.
    const CopyOutcome taken = copyOrder(c, src, " 0002/01012026", "<P>x</P>", today, {});
    EXPECT_EQ(taken.result, CopyResult::Taken);
    EXPECT_EQ(taken.number, "0002/01012026");
    EXPECT_EQ(copyOrder(c, src + 100, "0003/01012026", {}, today, {}).result, CopyResult::SourceGone);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM ArchObj").toInt(), 2);

    const CopyOutcome o = copyOrder(c, src, " 0003/04032026 ", "<P>it's</P>", today, {});
    ASSERT_EQ(o.result, CopyResult::Copied);
    const struct {
        const char *column;
        QVariant value;
    } expected[] = {
        {"Cis_obj", "0003/04032026"}, {"Typ", "3"},       {"Grant", "12"},           {"Firma", "Sigma"},
        {"Autor", "P001"},            {"Dat_vyriz", "02.01.2026"}, {"Cis_global", "mailem"},
        {"Castka", "1 250,00#0,00#Lab"}, {"Text", "F0001/01012026.txt"}, {"Prikazce", "#GRANTU#Pozn"},
        {"SpravceRozp", "Novák "},    {"LineRec1", "Líh#1,00"}, {"LineRec2", ""},  {"Text1", ""},
        {"Poc10", "3 750,00"},        {"objWF", " "},     {"objZauct", " "},         {"coml", 0},
        {"file_html_text", "<P>it's</P>"},
    };
    // Values are compared as text, so an expected "" also fits NULL. That is why paticka is tested
    // with isNull below.
    for (const auto &e : expected)
        EXPECT_EQ(column(o.nom, e.column).toString(), e.value.toString()) << e.column;
    EXPECT_TRUE(column(o.nom, "paticka").isNull());
    // The order date is the day passed in, at midnight, and neither the source's date nor the
    // server's clock.
    EXPECT_EQ(c.scalar("SELECT DATE_FORMAT(Dat_obj, '%Y-%m-%d %H:%i') FROM ArchObj WHERE nom = ?", {o.nom}).toString(),
              "2026-03-04 00:00");
}

TEST_F(ArchiveStoreTest, StoreTablesAndTheFirstItemByName)
{
    Connection c(work_);
    // LIKE copies the structure without the rows. The row added to typ is what turns CHEM1 into a
    // store; PLASTY has none there and is refused although the table exists.
    c.execute("CREATE TABLE CHEM1 LIKE PLASTY");
    c.execute("INSERT INTO typ (Typ, File) VALUES ('Chemikálie', 'CHEM1')");
    c.execute("INSERT INTO CHEM1 (Nazev) VALUES ('Líh'), ('aceton, p.a.'), (\"D'Arsonval\"), ('Aceton')");
    EXPECT_TRUE(storeTableAllowed(c, "CHEM1"));
    EXPECT_FALSE(storeTableAllowed(c, "PLASTY"));   // no store of typ
    EXPECT_FALSE(storeTableAllowed(c, "CHEM1`; --")); // no plain name
    // The binary collation makes this an exact match, so "Aceton" and "aceton, p.a." yield
    // different keys.
    const auto nomOf = [&](const char *name) {
        return c.scalar("SELECT nom FROM CHEM1 WHERE Nazev = ? COLLATE utf8mb4_bin", {QString::fromUtf8(name)})
            .toLongLong();
    };
    const auto aceton = firstItemStartingWith(c, "CHEM1", "Aceton");
    ASSERT_TRUE(aceton);
    // The search ignores letter case and both names begin with "Aceton", so either one is
    // accepted.
    EXPECT_TRUE(*aceton == nomOf("Aceton") || *aceton == nomOf("aceton, p.a."));
    EXPECT_EQ(firstItemStartingWith(c, "CHEM1", "D'Ars"), nomOf("D'Arsonval"));
    EXPECT_FALSE(firstItemStartingWith(c, "CHEM1", "Ethanol"));
}

// The marks of orders another PC deleted, found in one read on the indexed
// order number: a mark whose order is there stays, however its number is
// stored (blanks before or after it, other letter case, no number at all);
// the others go.
TEST_F(ArchiveStoreTest, VanishedMarksAreFoundInOneIndexedRead)
{
    addOrders(300);
    addOrder({{"Cis_obj", " 0901/01012026"}});
    addOrder({{"Cis_obj", "0902/01012026  "}});
    addOrder({{"Cis_obj", "abc/1"}});
    addOrder({{"Cis_obj", QVariant()}});
    // The first five marks have an order: one plain, one stored with a leading and one with
    // trailing blanks, one in other letter case, and the empty mark, which stands for the order
    // with no number. The last two have none.
    const QStringList marks{"0001/01012026", "0901/01012026", "0902/01012026",
                            "ABC/1", "", "0903/01012026", "9999/99999999"};
    Connection c(work_);
    // What the server counts around a call (the run's own server, one database
    // test at a time): statements run and rows read by scanning.
    auto counters = [&c] {
        QHash<QString, qint64> out;
        tv::db::Recordset rs = c.openRecordset(
            "SHOW GLOBAL STATUS WHERE Variable_name IN ('Com_select', 'Handler_read_next', 'Handler_read_rnd_next')");
        for (; !rs.eof(); rs.moveNext())
            out.insert(rs.text("Variable_name"), rs.value("Value").toLongLong());
        // Rows read one after another, in a table or an index.
        out["scanned"] = out.value("Handler_read_next") + out.value("Handler_read_rnd_next");
        return out;
    };
    const auto a = counters();
    // Reading the counters moves them too. The step from a to b is that cost alone and is taken
    // off the step from b to after, which contains it once.
    const auto b = counters(); // what the counting itself adds
    const QStringList gone = vanishedOrderNumbers(c, marks);
    const auto after = counters();
    EXPECT_EQ(gone, (QStringList{"0903/01012026", "9999/99999999"}));
    const qint64 ownSelects = b["Com_select"] - a["Com_select"];
    const qint64 ownScan = b["scanned"] - a["scanned"];
    EXPECT_EQ(after["Com_select"] - b["Com_select"] - ownSelects, 1) << "one statement for all marks";
    // A scan would read at least the 304 orders, so fewer than 50 rows read in sequence shows that
    // the index was used, with some room for noise.
    EXPECT_LT(after["scanned"] - b["scanned"] - ownScan, 50)
        << "no scan of the 304 orders";
    EXPECT_TRUE(vanishedOrderNumbers(c, {}).isEmpty());
}
