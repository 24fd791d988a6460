// Amounts typed into the archive's record panel follow one rule, and an
// amount stored beyond the range does not keep the archive from opening.
#include "orders/archive/RecordPanel.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/orders/archive/ArchiveTestDb.h"
#include "tests/support/GuiKeys.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace tv::orders;
using tv::ui::UiCallKind;

namespace {

// Types amounts and quantities into the record panel of a loaded archive window by simulated
// clicks and keys, then compares the stored column, the text left in the box, the focus and the
// messages recorded. The orders are written to the test database before the window opens, and each
// table-driven case selects an order of its own, so that one case's edit does not colour the next.
// The recorded messages are cleared between steps, so that a message can be put down to the step
// that raised it.
class TypedAmountsTest : public tv::test::ArchiveDbTest {
protected:
    // The caller owns the window. It goes through showActive because the tests go on to ask
    // QApplication for the focus widget. A failed load is only an EXPECT, so the window is
    // returned all the same.
    std::unique_ptr<frmArchObj> open()
    {
        auto w = std::make_unique<frmArchObj>();
        w->resize(1600, 1000);
        tv::test::showActive(w.get());
        EXPECT_TRUE(w->load());
        return w;
    }

    // row counts as the grid does, with the heading as row 0, while the table's model starts at
    // the first order: row 1 is model index 0. visualRect gives viewport coordinates, so the click
    // goes to the viewport, and the row has to be in view.
    static void select(frmArchObj &w, int row)
    {
        QTableWidget *t = w.grid().table();
        const QRect r = t->visualRect(t->model()->index(row - 1, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Emptying the box first makes the text replace the old amount instead of being inserted into
    // it. Tab is the step that matters: leaving the box checks and saves the amount, so callers
    // can read the column as soon as this returns.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        tv::test::userClick(e);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        tv::test::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }

    // The messages shown since the last clear.
    QStringList messages() const
    {
        QStringList m;
        for (const auto &call : ui_.callsOf(UiCallKind::MsgBox))
            m << call.prompt;
        return m;
    }

    // Declared before scope_, which refers to it: members are destroyed in reverse order, so the
    // scope ends while the service still exists.
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

// Pads the counter to four digits, so number(7) is "0007/01012026". Up to 9999 the text order is
// then the numeric order, and the tests count on order i standing in grid row i.
QString number(int i)
{
    return QString("%1/01012026").arg(i, 4, 10, QChar('0'));
}

} // namespace

// Tab round the whole panel passes the grey computed line totals; a click
// still puts the caret in one (to copy it).
TEST_F(TypedAmountsTest, TabPassesTheComputedLineTotals)
{
    addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"LineRec1", "Zboží#4,00"}, {"Poc1", "2"}});
    auto w = open();
    select(*w, 1);
    // Qt's Tab passes over a disabled widget anyway, so the loop proves something only while the
    // total is enabled.
    ASSERT_TRUE(w->txtFields(kItemLines[0].lineTotal)->isEnabled());
    tv::test::userClick(w->txtFields(kItemLines[0].quantity));
    // Each press goes to whichever widget has the focus at that moment, so the walk follows the
    // window's own tab chain. The check covers the totals of all item lines, not just the filled
    // one.
    for (int i = 0; i < 120; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (const auto &line : kItemLines)
            ASSERT_NE(QApplication::focusWidget(), w->txtFields(line.lineTotal)) << "Tab " << i;
    }
    QTest::mouseClick(w->txtFields(kItemLines[0].lineTotal), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(kItemLines[0].lineTotal));
}

// An accepted amount is rewritten in one form: "12.5" is stored as "12,50" and "1.000.000" as "1
// 000 000,00", since two points can only part thousands. "1.234" could be either reading and is
// refused. txtCastka fills the part of Castka before the first "#" and txtZauct the part after it,
// so booking 2 500 turns "7,00##" into "7,00#2 500,00#". A quantity stays as typed.
TEST_F(TypedAmountsTest, ThePanelsAmountBoxesTakeOnlyACleanCzechAmount)
{
    // field, typed, the column and what it holds afterwards, a part of the
    // message (nullptr: none shown).
    const struct {
        const char *field;
        const char16_t *typed;
        const char *column;
        const char *stored;
        const char *message;
    } rows[] = {
        {"txtCastka", u"1.000.000", "Castka", "1 000 000,00##", nullptr},
        {"txtCastka", u"1\u00a0234,56", "Castka", "1 234,56##", nullptr},
        {"txtCastka", u"12.5", "Castka", "12,50##", nullptr},
        {"txtCastka", u"1.234", "Castka", "7,00##", "1 234 nebo 1,234"},
        {"txtCastka", u"1.234 Kč", "Castka", "7,00##", "1 234 nebo 1,234"},
        {"txtCastka", u"1,234.56", "Castka", "7,00##", "nelze přečíst"},
        {"txtCastka", u"1.2.3", "Castka", "7,00##", "nelze přečíst"},
        {"txtCastka", u"99999999999999999", "Castka", "7,00##", "mimo rozsah"},
        {"txtZauct", u"abc", "Castka", "7,00##", "nelze přečíst"},
        {"txtZauct", u"2\u202f500 Kč", "Castka", "7,00#2 500,00#", nullptr},
        {"txtCena", u"1.000.000", "Poc10", "1 000 000,00", nullptr},
        {"txtCena", u"nevím", "Poc10", "8,00", "nelze přečíst"},
        {"txtFields(8)", u"1.234", "LineRec1", "Zboží#4,00", "1 234 nebo 1,234"},
        {"txtFields(8)", u"1 234,5", "LineRec1", "Zboží#1 234,50", nullptr},
        {"txtFields(35)", u"99999999999999999999", "Poc1", "2", "mimo rozsah"},
        {"txtFields(35)", u"1.000", "Poc1", "2", "1 000 nebo 1,000"},
        {"txtFields(35)", u"1 000", "Poc1", "1 000", nullptr},
    };
    const int n = int(std::size(rows));
    QList<qint64> noms;
    // The seeded values differ from every accepted result above, so a column that still holds its
    // seed shows that the refused amount was not written. noms[i] belongs to rows[i] and to grid
    // row i + 1.
    for (int i = 1; i <= n; ++i)
        noms << addOrder({{"Cis_obj", number(i)}, {"Typ", "1"}, {"Castka", "7,00##"}, {"Poc10", "8,00"},
                          {"LineRec1", "Zboží#4,00"}, {"Poc1", "2"}});
    auto w = open();
    for (int i = 0; i < n; ++i) {
        const auto &r = rows[i];
        const QString typed = QString::fromUtf16(r.typed);
        SCOPED_TRACE(QString("%1 <- %2").arg(r.field, typed).toStdString());
        select(*w, i + 1);
        ui_.clear();
        QLineEdit *e = w->field(r.field);
        ASSERT_TRUE(e->isEnabled());
        // Kept to be typed back after a refusal.
        const QString before = e->text();
        typeAndLeave(e, typed);
        EXPECT_EQ(column(noms[i], r.column).toString(), QString::fromUtf8(r.stored));
        const QStringList shown = messages();
        if (r.message) {
            // An ASSERT, because the next line reads shown[0].
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains(QString::fromUtf8(r.message))) << shown[0].toStdString();
            // Kept as typed with the focus, to be mended; put back, it leaves.
            EXPECT_EQ(e->text(), typed);
            EXPECT_EQ(QApplication::focusWidget(), e);
            // Cleared so that the check below sees only what the second leaving of the box shows.
            ui_.clear();
            // A box with a refused amount holds the focus, so the old text has to go back before
            // the next case selects another order.
            typeAndLeave(e, before.trimmed());
            EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
            EXPECT_NE(QApplication::focusWidget(), e);
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
        }
    }
}

// The text is stored letter for letter, while the number read from it prices the line: "2,5 kg" at
// 4,00 gives 10,00, and "0,125 l" gives 0,50. A refused quantity leaves Poc1, the line price and
// the total as they were, here 2, 8,00 and 8,00.
TEST_F(TypedAmountsTest, QuantitiesAreStoredAsTypedAndPricedAsTheyRead)
{
    // typed into line 1's quantity (unit price 4,00); Poc1 afterwards, the
    // line price shown, the estimated total stored; a part of the message
    // (nullptr: none shown).
    const struct {
        const char16_t *typed;
        const char *poc1;
        // Read from the panel's box, while poc10 is read from the database. The two differ for
        // negative amounts only, by the blanks after the sign.
        const char *linePrice;
        const char *poc10;
        const char *message;
    } rows[] = {
        {u"6 ks", "6 ks", "24,00", "24,00", nullptr},
        {u"2,5 kg", "2,5 kg", "10,00", "10,00", nullptr},
        {u"1 000", "1 000", "4 000,00", "4 000,00", nullptr},
        {u"1.000.000 ks", "1.000.000 ks", "4 000 000,00", "4 000 000,00", nullptr},
        {u"12,-", "12,-", "48,00", "48,00", nullptr},
        {u"+5", "+5", "20,00", "20,00", nullptr},
        {u"0,125 l", "0,125 l", "0,50", "0,50", nullptr},
        {u"1.234", "2", "8,00", "8,00", "1 234 nebo 1,234"},
        // A negative total keeps the blanks the price box puts after its sign.
        {u"\u221212", "\u221212", "-48,00", "-       48,00", nullptr},
        {u"-12", "-12", "-48,00", "-       48,00", nullptr},
        {u"6ks", "2", "8,00", "8,00", "nelze přečíst"},
        {u"2 x 10", "2", "8,00", "8,00", "nelze přečíst"},
    };
    const int n = int(std::size(rows));
    QList<qint64> noms;
    for (int i = 1; i <= n; ++i)
        noms << addOrder({{"Cis_obj", number(i)}, {"Typ", "1"}, {"Poc10", "8,00"}, {"LineRec1", "Zboží#4,00"},
                          {"Poc1", "2"}});
    // A line as order entry writes it, with the item's unit.
    const qint64 withUnit = addOrder({{"Cis_obj", number(n + 1)}, {"Typ", "1"}, {"Poc10", "24,00"},
                                      {"LineRec1", "Líh#4,00#ks"}, {"Poc1", "6"}});
    auto w = open();
    select(*w, n + 1);
    QLineEdit *line1 = w->field("txtFields(35)");
    // The box joins Poc1 with the unit in the third part of LineRec1: "6" and "ks". Once edited,
    // Poc1 holds the unit as well, and 12 times 4,00 makes 48,00.
    EXPECT_EQ(line1->text(), "6 ks");
    ui_.clear();
    typeAndLeave(line1, "12 ks");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    EXPECT_EQ(column(withUnit, "Poc1").toString(), "12 ks");
    EXPECT_EQ(column(withUnit, "Poc10").toString(), "48,00");
    for (int i = 0; i < n; ++i) {
        const auto &r = rows[i];
        const QString typed = QString::fromUtf16(r.typed);
        SCOPED_TRACE(typed.toStdString());
        select(*w, i + 1);
        ui_.clear();
        QLineEdit *quantity = w->field("txtFields(35)");
        // Shows that the click reached a fresh order; with no unit in its LineRec1 the box holds
        // the bare number.
        ASSERT_EQ(quantity->text(), "2");
        typeAndLeave(quantity, typed);
        EXPECT_EQ(column(noms[i], "Poc1").toString(), QString::fromUtf8(r.poc1));
        // A refused quantity stays as typed, to be mended.
        EXPECT_EQ(quantity->text(), r.message ? typed : QString::fromUtf8(r.poc1));
        EXPECT_EQ(w->field("txtFields(33)")->text(), QString::fromUtf8(r.linePrice));
        EXPECT_EQ(column(noms[i], "Poc10").toString(), QString::fromUtf8(r.poc10));
        const QStringList shown = messages();
        if (r.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains(QString::fromUtf8(r.message))) << shown[0].toStdString();
            EXPECT_EQ(QApplication::focusWidget(), quantity);
            ui_.clear();
            typeAndLeave(quantity, QString::fromUtf8(r.poc1));
            EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
        }
    }
}

// Castka of the first order has 17 digits before the comma. The list still shows it as stored, but
// the total adds only 10,00 and 5,00 and says that one order was not counted. The booked total
// takes the 2,50 alone.
TEST_F(TypedAmountsTest, AnAmountStoredBeyondTheRangeIsListedAndLeftOutOfTheTotal)
{
    // Dated today because the window opens on the orders of the current year.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd 12:00:00");
    const qint64 huge = addOrder(
        {{"Cis_obj", number(1)}, {"Typ", "1"}, {"Castka", "99 999 999 999 999 999,00##"}, {"Dat_obj", today}});
    addOrder({{"Cis_obj", number(2)}, {"Typ", "1"}, {"Castka", "10,00#2,50#"}, {"Dat_obj", today}});
    const qint64 last = addOrder({{"Cis_obj", number(3)}, {"Typ", "1"}, {"Castka", "5,00##"}, {"Dat_obj", today}});
    auto w = open();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    // The heading and three orders.
    ASSERT_EQ(w->grid().rows(), 4);
    EXPECT_EQ(w->grid().textMatrix(1, 5), "99 999 999 999 999 999,00");
    EXPECT_EQ(w->label("Label20")->text(), "15,00 (nesečteno: 1)");
    EXPECT_EQ(w->label("Label21")->text(), "2,50");

    // The window is not left busy: an edit typed now is saved, also on the huge row.
    select(*w, 3);
    typeAndLeave(w->field("txtCena"), "12");
    EXPECT_EQ(column(last, "Poc10").toString(), "12,00");
    select(*w, 1);
    typeAndLeave(w->field("txtCastka"), "100");
    EXPECT_EQ(column(huge, "Castka").toString(), "100,00##");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}
