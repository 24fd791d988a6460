// The archive list's rules without a database: state colours, the repaint of
// one cell, page windows, the state and grant items, the page layout with
// its totals, keys and the selection.
#include "orders/archive/ArchiveSetup.h"
#include "orders/archive/OrderStates.h"
#include "orders/archive/PageFill.h"
#include "orders/archive/SelectedOrders.h"

#include <gtest/gtest.h>

using namespace tv::orders;
using C = RowColour;

namespace {

// A column value that is present; s("") is an empty text and not the same as N, which stands for
// NULL.
std::optional<QString> s(const char *t) { return QString::fromUtf8(t); }
constexpr std::nullopt_t N = std::nullopt;

} // namespace

TEST(OrderStates, ColoursByRule)
{
    // The four fields are, in order, Castka, the delivery date, objWF and the global number.
    // italic is the expected answer of isCreatedOrder, which is independent of the colour: an
    // invoiced order can still count as created.
    struct Row {
        const char *what;
        StateFields f;
        C colour;
        bool italic;
    } rows[] = {
        {"A 1250, B 0, no global: invoiced", {s("1 250,00#0,00#"), N, N, N}, C::LightRed, true},
        {"A 1250, B 0 with global: invoiced", {s("1 250,00#0,00#"), N, N, s("X1")}, C::LightRed, false},
        {"A and B 1250 with global: booked", {s("1250#1250#"), N, N, s("X1")}, C::Silver, false},
        {"A and B 1250 without global: white", {s("1250#1250#"), N, N, N}, C::White, true},
        {"Castka NULL, delivered: green", {N, s("01.02.2024"), N, N}, C::LightGreen, false},
        {"A 0, placed, not delivered: yellow", {s("0,00##"), N, s("OBJ-1"), N}, C::Yellow, true},
        {"no #, non-zero: A is the number", {s("250"), N, N, N}, C::LightRed, true},
        {"delivery a blank: green, still created", {N, s(" "), N, N}, C::LightGreen, true},
        {"created and invoiced", {s("10,00#0#"), N, N, s(" ")}, C::LightRed, true},
        {"letters in a price count 0", {s("abc#0#"), N, s("W"), N}, C::Yellow, true},
        {"objWF blanks only: white", {s(""), N, s("   "), N}, C::White, true},
        {"all NULL", {N, N, N, N}, C::White, true},
    };
    // Castka is read as part A before the first "#" and part B after it. "1 250,00#0,00#" has A
    // above zero and B zero, which gives light red; with 1250 in both it takes a global number to
    // become silver. A delivery date of one blank already turns the row green, yet the order still
    // counts as created.
    for (const Row &r : rows) {
        EXPECT_EQ(ColorRowsByState(r.f), r.colour) << r.what;
        EXPECT_EQ(isCreatedOrder(r.f), r.italic) << r.what;
    }
}

TEST(OrderStates, RepaintOfOneCell)
{
    // start is the colour the row had before. It comes back unchanged where no rule applies, as
    // the cases with White and WindowBackground show. The column matters as well: without a global
    // number, column 0 follows the rules while another column is painted white.
    struct Row {
        const char *what;
        StateFields f;
        C start;
        int column;
        bool selected;
        C painted;
    } rows[] = {
        {"priced, booked 0,00, not delivered", {s("1 250,00#0,00#"), N, N, N}, C::None, 0, false, C::LightRed},
        {"delivered 0,00## placed: green first", {s("0,00##"), s("1.2.2024"), s("W1"), N}, C::White, 0, false,
         C::LightGreen},
        {"placed, Castka empty: yellow", {s(""), N, s("W1"), N}, C::White, 0, false, C::Yellow},
        {"objWF blanks: starting colour", {s(""), N, s("  "), N}, C::White, 0, false, C::White},
        {"booked with global: silver in any column", {s("5#5#"), N, N, s("G")}, C::None, 3, false, C::Silver},
        {"booked without global, column 0: rule colour", {s("5#5#"), N, s("W"), N}, C::None, 0, false, C::None},
        {"without global, other column: white", {s("5#5#"), N, N, N}, C::LightRed, 2, false, C::White},
        {"selected without global: cyan in column 0", {N, N, N, N}, C::None, 0, true, C::Cyan},
        {"selected with global and NULL Castka: cyan", {N, N, N, s("G")}, C::None, 0, true, C::Cyan},
        {"no rule, global text: default colour", {N, N, N, s("G")}, C::None, 0, false, C::None},
        {"window background kept", {N, N, N, s("G")}, C::WindowBackground, 0, false, C::WindowBackground},
    };
    for (const Row &r : rows)
        EXPECT_EQ(refreshRowColour(r.f, r.start, r.column, r.selected), r.painted) << r.what;
}

TEST(OrderList, PageWindows)
{
    // There is a page for every 28 orders begun, but a window shows up to 29 and is counted from
    // the end of the list. With 60 orders page 3 is 32 to 60 and page 2 is 4 to 32, sharing record
    // 32; page 1 would end at 4 and is filled up to 1 to 29. Page 0, or one past the end, gives
    // the last page.
    struct Row {
        int n, page, pages, shown, first, last; // first/last 1-based records
    } rows[] = {
        {28, 0, 1, 1, 1, 28},  {29, 2, 2, 2, 1, 29},  {29, 1, 2, 1, 1, 29},  {57, 3, 3, 3, 29, 57},
        {57, 2, 3, 2, 1, 29},  {57, 1, 3, 1, 1, 29},  {60, 3, 3, 3, 32, 60}, {60, 2, 3, 2, 4, 32},
        {60, 1, 3, 1, 1, 29},  {56, 0, 2, 2, 28, 56}, {84, 0, 3, 3, 56, 84}, {60, 9, 3, 3, 32, 60},
    };
    for (const Row &r : rows) {
        const PageWindow w = pageWindow(r.n, r.page);
        EXPECT_EQ(w.pages, r.pages) << r.n << "/" << r.page;
        EXPECT_EQ(w.page, r.shown) << r.n << "/" << r.page;
        EXPECT_EQ(w.offset + 1, r.first) << r.n << "/" << r.page;
        EXPECT_EQ(w.offset + w.limit, r.last) << r.n << "/" << r.page;
    }
    EXPECT_EQ(pageWindow(0, 0).pages, 0);
}

TEST(ArchiveSetup, StateAndGrantItems)
{
    const QStringList states = {"- Vše -", "Výřizování", "Dodáno", "Vyfakturována", "Zaúčtována"};
    // Stands in for the grants table and fails the test when called: a user with a grant list of
    // his own must not cause that read.
    auto none = [] { ADD_FAILURE() << "GrantyPlan read"; return QStringList(); };
    EXPECT_EQ(stateAndGrantItems("120,045,300", none), (states + QStringList{"045", "120", "300"}));
    // Items are sorted as text and keep the blank after the comma, so " 300" comes before "120". A
    // single grant, as in the next case, is trimmed.
    EXPECT_EQ(stateAndGrantItems("120, 300", none), (states + QStringList{" 300", "120"}));
    EXPECT_EQ(stateAndGrantItems(" 120 ", none), (states + QStringList{"120"}));
    // The grant filter "0" means no list of the user's own, so the items come from the function
    // passed in.
    EXPECT_EQ(stateAndGrantItems("0", [] { return QStringList{"11", "12"}; }), (states + QStringList{"11", "12"}));
    EXPECT_EQ(yearItems(QDate(2026, 3, 1)), (QStringList{"2026", "2025", "2024", "2023", "2022"}));
}

TEST(PageFill, ColumnsTotalsAndStateChoice)
{
    ListRow a;
    a.nom = 1234;
    a.cisObj = " 0001/01012026 ";
    a.datObj = "5.1.2026 10:11:12";
    a.grant = "12";
    a.firma = " Sigma ";
    a.coml = 1;
    a.state.castka = " 1 250,50#100,25#Lab";
    ListRow b = a;
    b.nom = 2;
    b.grant = "12,15"; // a comma list is left out of both totals
    b.state.castka = "99,00#1,00#";
    ListRow c = a;
    c.nom = 3;
    c.grant = "13";
    c.coml = std::nullopt;
    c.state.castka = "0,50"; // no "#": column 5 empty, nothing added to it
    // The selection is asked with the trimmed number: the stored " 0001/01012026 " arrives as
    // "0001/01012026".
    const GridPage p = layOutPage({a, b, c}, 0, 1, [](const QString &k) { return k == "0001/01012026"; });
    ASSERT_EQ(p.lines.size(), 3);
    const GridLine &l = p.lines[0];
    // Column 0 shows the key with dots between thousands, while column 8 carries it plain. Columns
    // 5 and 6 are the first two parts of Castka.
    EXPECT_EQ(l.cells[0], "1.234");
    EXPECT_EQ(l.cells[1], "0001/01012026");
    EXPECT_EQ(l.cells[2], "05.01.2026 10:11:12");
    EXPECT_EQ(l.cells[4], "Sigma");
    EXPECT_EQ(l.cells[5], "1 250,50");
    EXPECT_EQ(l.cells[6], "100,25");
    EXPECT_EQ(l.cells[8], "1234");
    EXPECT_TRUE(l.selected);
    EXPECT_EQ(l.picture, HandOverPicture::HandedOver);
    EXPECT_EQ(p.lines[2].cells[5], "");
    EXPECT_EQ(p.lines[2].picture, HandOverPicture::NotHandedOver);
    // Only the first order counts: b belongs to two grants, and c has no "#". The totals are
    // therefore its own 1 250,50 and 100,25.
    EXPECT_EQ(p.totalActual.text(), "1 250,50");
    EXPECT_EQ(p.totalBooked.text(), "100,25");

    // "Dodáno": only the light green rows are listed.
    ListRow d = c;
    // d keeps the key 3 it copied from c. Price zero with a delivery date makes it light green,
    // whereas a and c have prices and are dropped.
    d.state = {s("0,00##"), s("01.02.2026"), N, N};
    const GridPage delivered = layOutPage({a, d, c}, 2, 1, {});
    ASSERT_EQ(delivered.lines.size(), 1);
    EXPECT_EQ(delivered.lines[0].nom, 3);

    // The first argument is the mark and the second the user's type. Types 3 and 5 get pictures of
    // their own for mark 1, but mark 2 shows the ordinary one even to type 5.
    EXPECT_EQ(handOverPicture(1, 3), HandOverPicture::PharmacyView);
    EXPECT_EQ(handOverPicture(1, 5), HandOverPicture::ManagerView);
    EXPECT_EQ(handOverPicture(2, 5), HandOverPicture::HandedOver);
    EXPECT_EQ(handOverPicture(0, 3), HandOverPicture::NotHandedOver);
}

TEST(PageFill, KeysFromGridText)
{
    // The dots are removed before the text is read as a number. Empty text, a heading or stray
    // letters give 0, the key with which a save writes nothing.
    EXPECT_EQ(nomFromText("1.234"), 1234);
    EXPECT_EQ(nomFromText(""), 0);
    EXPECT_EQ(nomFromText("12a"), 0);
    EXPECT_EQ(nomFromText(" iD"), 0);
    EXPECT_EQ(nomText(1234567), "1.234.567");
}

TEST(SelectedOrders, KeyedWithoutCaseAndLineOf39Fields)
{
    SelectedOrders sel;
    EXPECT_TRUE(sel.add("0001/A", "x"));
    // Same number in another letter case: the second add is refused and stores nothing, so a
    // single remove empties the selection.
    EXPECT_FALSE(sel.add("0001/a", "y"));
    EXPECT_TRUE(sel.contains("0001/a"));
    EXPECT_TRUE(sel.remove("0001/A"));
    EXPECT_EQ(sel.count(), 0);

    // The keys are in lower case, as the line looks them up. A NULL column and one that is absent
    // both give an empty field.
    QVariantHash row{{"cis_obj", "0007/01012026"}, {"firma", QVariant()}};
    const QString line = selectionLine(row);
    EXPECT_EQ(line.count('~'), 39);
    // Each of the 39 fields ends with "~". The number is the third, so two empty fields come
    // before it and 36 after.
    EXPECT_EQ(line, QString("~~0007/01012026~") + QString(36, '~'));
}
