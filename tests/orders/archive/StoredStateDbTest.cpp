// The state the server keeps for the archive's list stays the program's rule
// after every road that writes an order: the reservation of a number, the
// order entry's and the letter's saves, the record panel's saves (whole and
// the pharmacy's state columns), a copy, the hand-over, a deletion and rows
// written by a statement of their own; and when two PCs save the same order
// at once, it is the state of both their edits.
#include "core/Globals.h"
#include "orders/archive/OrderCopy.h"
#include "orders/archive/OrderList.h"
#include "orders/archive/OrderStore.h"
#include "orders/archive/PanelEdits.h"
#include "orders/entry/LetterSave.h"
#include "orders/entry/OrderNumber.h"
#include "orders/entry/OrderSave.h"
#include "tests/orders/archive/ArchiveTestDb.h"
#include "tests/orders/archive/StoredStateCheck.h"

#include <QDate>

#include <future>

using namespace tv::orders;
using tv::db::Connection;
using tv::db::RowSave;

namespace {

const QVariant null;

class StoredStateTest : public tv::test::ArchiveDbTest {
protected:
    // Every order's kept state follows the rules, and each state's list for
    // this year holds the orders the rules list.
    void expectStatesRight(const char *after)
    {
        SCOPED_TRACE(after);
        Connection c(work_);
        const QStringList wrong = tv::test::wrongStoredStates(c);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
        OrderListReader reader(c);
        for (int index = 1; index <= 4; ++index) {
            ListFilter f;
            f.stateIndex = index;
            f.year = QString::number(QDate::currentDate().year());
            QSet<qint64> listed;
            for (const ListRow &r : reader.read(f, 0, reader.count(f)))
                listed.insert(r.nom);
            EXPECT_EQ(listed, tv::test::listedByRules(c, index, QDate::currentDate().year())) << index;
        }
    }

    // The order's kept colour (as a state index) and clause.
    std::pair<int, int> kept(qint64 nom)
    {
        return {column(nom, "list_colour").toInt(), column(nom, "list_clause").toInt()};
    }
};

// A panel edit: the visible fields a user changes, and Castka composed anew
// when one of its parts changed.
struct Edit {
    std::optional<QString> price = {}, booked = {}, delivered = {}, dispatched = {}, viaGlobal = {}, bookedMark = {},
                           grant = {};

    void applyTo(PanelValues &p) const
    {
        if (price)
            p.txtCastka = *price;
        if (booked)
            p.txtZauct = *booked;
        if (price || booked)
            p.txtData[8] = composeCastka(p.txtCastka, p.txtZauct, p.txtPrijemce);
        if (delivered)
            p.Text7 = *delivered;
        if (dispatched)
            p.Text8 = *dispatched;
        if (viaGlobal)
            p.Text2 = *viaGlobal;
        if (bookedMark)
            p.Text9 = *bookedMark;
        if (grant)
            p.txtGrant = *grant;
    }
};

OrderContent storeOrder(const QString &cisObj)
{
    OrderContent c;
    c.kind = kind::Store;
    c.cisObj = cisObj;
    c.date = QDate::currentDate().toString("dd.MM.yyyy");
    c.grants = "12";
    c.price = "100";
    c.supplier[0] = "Dodavatel";
    return c;
}

} // namespace

TEST_F(StoredStateTest, EveryWriteRoadKeepsTheStateOfTheRule)
{
    // Rows written by a statement of their own: priced, delivered, placed,
    // booked and awkward texts, this year and last year.
    const int year = QDate::currentDate().year();
    const QVariant castka[] = {null, "", "0,00##", "1 250,00#0,00#", "1 250,00#1 250,00#", "0,00#2,50#", "abc",
                               "12 Kč#3", "\t5#\t5", "0#5", "5#0#9", "1e5#0e5"};
    const struct {
        QVariant datVyriz, objWF, cisGlobal, objZauct;
    } marks[] = {{null, null, null, null}, {"01.02.2026", "W", null, null}, {" ", "W", "G", "Z"},
                 {"", "W", "G", " "}, {"01.02.2026", " ", "G", "Z"}};
    QList<qint64> noms;
    int n = 0;
    for (const QVariant &c : castka)
        for (const auto &m : marks)
            noms << addOrder({{"Cis_obj", QString("R%1").arg(++n, 4, 10, QChar('0'))}, {"Castka", c},
                              {"Dat_vyriz", m.datVyriz}, {"objWF", m.objWF}, {"Cis_global", m.cisGlobal},
                              {"objZauct", m.objZauct}, {"GRANT", n % 4 ? "12" : "12,13"},
                              {"Dat_obj", QString("%1-06-0%2 10:00:00").arg(n % 3 ? year : year - 1).arg(n % 9 + 1)}});
    expectStatesRight("rows written by a statement");

    // The order entry: the reserved row, then the saved order; the letterhead
    // editor's letter.
    const QDate today = QDate::currentDate();
    const ReservedOrder order = ReserveOrderNumber(work_, {}, today);
    expectStatesRight("a reserved number");
    const OrderAuthor author{"Petr Novák", "123", "123", "a@b.cz", "42", "0"};
    SaveOrder(work_, order.nom, storeOrder(order.cisObj), author);
    expectStatesRight("an order saved");
    EXPECT_EQ(column(order.nom, "obj_year").toInt(), year);
    EXPECT_EQ(kept(order.nom), std::pair(0, 0)) << "a new order is prepared";
    const ReservedOrder letter = ReserveOrderNumber(work_, {}, today);
    LetterContent lc;
    lc.cisObj = letter.cisObj;
    lc.date = today.toString("dd.MM.yyyy");
    SaveLetter(work_, letter.nom, lc, author);
    expectStatesRight("a letter saved");

    // The record panel, edit by edit through the states; the colour and the
    // clause worked out by hand from the rule.
    const struct {
        const char *what;
        Edit edit;
        bool pharmacy; // the state columns only
        std::pair<int, int> state;
    } steps[] = {
        {"placed", {.dispatched = "OBJ-1"}, false, {1, 1}},
        {"delivered", {.delivered = "1.2.2026"}, true, {2, 1}},
        {"priced", {.price = "1 250,00"}, true, {3, 1}},
        {"booked, without the global number", {.booked = "1 250,00"}, false, {0, 0}},
        {"and ordered through the centre", {.viaGlobal = "mailem"}, false, {4, 0}},
        {"with the booking mark", {.bookedMark = "Z-7"}, false, {4, 1}},
        {"of a grant list", {.grant = "12,13"}, false, {4, 1}},
        {"booked amount taken back", {.booked = "0,00"}, false, {3, 1}},
        {"delivery taken back", {.delivered = ""}, true, {3, 0}},
        {"price taken back", {.price = "0,00"}, true, {1, 0}},
        {"placing taken back", {.dispatched = " "}, true, {0, 0}},
    };
    {
        Connection c(work_);
        QVariantHash row = *readOrder(c, order.nom);
        PanelValues shown = panelFromOrder(&row);
        PanelValues p = shown;
        for (const auto &step : steps) {
            step.edit.applyTo(p);
            const RowSave saved = step.pharmacy ? saveStateColumns(c, order.nom, row, shown, p)
                                                : saveRecord(c, order.nom, row, shown, p);
            EXPECT_EQ(saved, RowSave::Saved) << step.what;
            EXPECT_EQ(kept(order.nom), step.state) << step.what;
            expectStatesRight(step.what);
        }
    }

    // Copies of the awkward rows: their Castka, delivery date and global
    // number come along, the marks become one blank, the date today's.
    {
        Connection c(work_);
        int copies = 0;
        for (int i = 0; i < noms.size(); i += 4) {
            const QString number = QString("%1/%2").arg(9000 + ++copies).arg(today.toString("ddMMyyyy"));
            EXPECT_EQ(copyOrder(c, noms[i], number, "<p>kopie</p>", today, {}).result, CopyResult::Copied) << number.toStdString();
        }
    }
    expectStatesRight("copies");

    // The hand-over and a deletion.
    {
        Connection c(work_);
        const std::optional<HandOver> h = readHandOver(c, noms[1]);
        ASSERT_TRUE(h);
        EXPECT_EQ(writeHandOver(c, noms[1], *h).saved, RowSave::Saved);
        EXPECT_EQ(deleteOrder(c, noms[6], tv::core::Actor{2, tv::core::globals().UserKey}), DeleteResult::Deleted);
    }
    expectStatesRight("a hand-over and a deletion");
}

// Two PCs save one order at once, each an edit the other's window has not
// seen; a third holds the row until both wait for it. Each edit alone gives
// another state than both together: the kept state is that of both.
TEST_F(StoredStateTest, TwoPcsSavingAtOnceGiveTheStateOfBothEdits)
{
    const struct {
        const char *what;
        QVariantHash start;
        Edit first;       // the pharmacy's save of the state columns
        Edit second;      // the whole panel's save
        std::pair<int, int> state;
    } cases[] = {
        {"priced while delivered",
         {{"objWF", "W"}},
         {.price = "1 250,00"},
         {.delivered = "1.2.2026"},
         {3, 1}},
        {"booked amount while marked booked",
         {{"Castka", "1 250,00#0,00#"}, {"objWF", "W"}, {"Dat_vyriz", "01.02.2026"}, {"Cis_global", "G"}},
         {.booked = "1 250,00"},
         {.bookedMark = "Z-1"},
         {4, 1}},
        {"price taken back while the global number is",
         {{"Castka", "1 250,00#1 250,00#"}, {"objWF", "W"}, {"Dat_vyriz", "01.02.2026"}, {"Cis_global", "G"},
          {"objZauct", "Z"}},
         {.price = "0,00"},
         {.viaGlobal = ""},
         {2, 0}},
    };
    int n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        QVariantHash start = k.start;
        start.insert("Cis_obj", QString("P%1").arg(++n));
        start.insert("Typ", "1");
        const qint64 nom = addOrder(start);
        Connection a(work_), b(work_), holder(work_);
        QVariantHash rowA = *readOrder(a, nom), rowB = rowA;
        PanelValues shownA = panelFromOrder(&rowA), shownB = shownA;
        PanelValues editA = shownA, editB = shownB;
        k.first.applyTo(editA);
        k.second.applyTo(editB);
        std::future<RowSave> first, second;
        {
            tv::db::Transaction hold(holder);
            holder.scalar("SELECT `nom` FROM `ArchObj` WHERE `nom` = ? FOR UPDATE", {nom});
            first = std::async(std::launch::async, [&] { return saveStateColumns(a, nom, rowA, shownA, editA); });
            ASSERT_TRUE(tv::test::seenRunning(holder, "%`ArchObj`%", 1));
            second = std::async(std::launch::async, [&] { return saveRecord(b, nom, rowB, shownB, editB); });
            ASSERT_TRUE(tv::test::seenRunning(holder, "%`ArchObj`%", 2));
            hold.commit();
        }
        EXPECT_EQ(first.get(), RowSave::Saved);
        EXPECT_EQ(second.get(), RowSave::Saved);
        EXPECT_EQ(kept(nom), k.state);
        expectStatesRight(k.what);
    }
}
