// Every HTML document as the browser engine prints it (A4, the program's
// 10 mm margins), read back: a normal day's values print every word whole on
// one line, on the sheets the content needs; every printed column at its
// limit (255 characters without a blank) stays on the sheet inside its
// margins, no word over another; no page shrinks to fit the sheet. One
// table: the realistic set beside the limit set.
#include "tests/documents/BrowserPrint.h"
#include "tests/documents/DocumentsFixture.h"

#include "documents/AllGroupsReport.h"
#include "documents/BuildObjLJ.h"
#include "documents/DrawingReport.h"
#include "documents/GrantListReport.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderDocument.h"
#include "documents/TransactionsList.h"
#include "platform/Cp1250.h"
#include "store/IssueReport.h"
#include "store/OrderedReport.h"

#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <iostream>

using namespace tv::documents;
using tv::db::Recordset;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// 255 characters of Czech letters without a blank.
const QString kLimit = QStringLiteral("ŽluťoučkýKůňÚpělĎábelskéÓdy").repeated(10).left(255);

// A store item of a normal day: name, catalogue number, unit, price.
struct Goods {
    // Narrow string literals that hold UTF-8 bytes, so readers pass them through
    // QString::fromUtf8. Czech letters and signs such as µ depend on that conversion.
    const char *name, *catalogue, *unit, *price;
};
// The order of the rows matters: dayOrder and the drawn orders take index n / 2, so n runs from 0
// to 11. Adding or removing a row changes that range and the numbers expected in the table of
// documents. Prices alternate between 31,25 and 515,00.
const Goods kGoods[] = {
    {"Aceton p.a. 99,5 %", "A-1000-500G", "l", "31,25"},
    {"Ethanol absolutní", "E-2231", "l", "515,00"},
    {"Špičky 200 µl žluté", "0030000870", "ks", "31,25"},
    {"Rukavice nitrilové M", "RN-M-100", "bal", "515,00"},
    {"Pipeta automatická 10–100 µl", "720050", "ks", "31,25"},
    {"Methanol HPLC", "1.06007.2500", "l", "515,00"},
};

// Supplies the test with order values, at normal size or at the limits, and with writers that put
// a document into the fixture's folder and return its path. The addOrder of the base is named
// again under public because rows of the table call it through a PrintedPagesTest reference.
// Orders added by one row stay in the archive for the rows after it, so the rows build on one
// another.
class PrintedPagesTest : public tv::test::DocumentsFixture {
public:
    using DocumentsFixture::addOrder;

    // Reads back an order just added, so the document is written from the archive and not from the
    // values in memory. An unknown number gives a recordset without rows.
    Recordset order(const QString &cis)
    {
        return work().openRecordset("SELECT * FROM ArchObj WHERE Cis_obj = ?", {cis});
    }

    // Order "10n/2026" of a normal day: three items, the n-th store goods
    // among them (two orders for each of the six goods), a supplier with
    // two telephone numbers, the grant, the handling person.
    Values dayOrder(int n, const QString &typ) const
    {
        // Integer division pairs the orders: n = 6 and n = 7 both give index 3, the nitrile
        // gloves. An n above 11 would read past the end of kGoods.
        const Goods &g = kGoods[n / 2];
        // An item line holds three parts divided by '#': the name with its catalogue number in
        // brackets, the price and the unit. For n = 0 this gives "Aceton p.a. 99,5 %
        // (A-1000-500G)#31,25#l".
        const QString item = QStringLiteral("%1 (%2)#%3#%4").arg(QString::fromUtf8(g.name), QString::fromUtf8(g.catalogue),
                                                                QString::fromUtf8(g.price), QString::fromUtf8(g.unit));
        // Numbers run from 100/2026 for n = 0 to 111/2026 for n = 11, and the table searches for
        // both ends. Dat_obj is stored with the year first, yet the documents are expected to show
        // 12.03.2026; Dat_vyriz and objZauct are already stored in the printed form. The quantity
        // in Poc1 is 1 for an even n and 2 for an odd one.
        return {{"Cis_obj", QStringLiteral("%1/2026").arg(100 + n)},
                {"Dat_obj", "2026-03-12 10:15:00"},
                {"Typ", typ},
                {"GRANT", "TM04000012"},
                {"Firma", "Sigma-Aldrich spol. s r.o."},
                {"Pobocka", "Katalog 2026"},
                {"Adres", "Na Hřebenech II 1718/10"},
                {"PSC", "140 00"},
                {"Mesto", "Praha 4"},
                {"Tel", "777 123 456"},
                {"Fax", "541 123 456"},
                {"Text1", "Dodat do 14 dnů na sklad ústavu#GRANT"},
                {"LineRec1", item},
                {"Poc1", n % 2 ? "2" : "1"},
                {"LineRec2", "Papír kancelářský A4 (P-500)#89,00#bal"},
                {"Poc2", "10"},
                {"LineRec3", "Toner HP 85A (CE285A)#1 250,00#ks"},
                {"Poc3", "1"},
                {"LineRec9", "Jana Nováková"},
                {"Poc9", "541 123 456"},
                {"LineRec10", "2231"},
                {"Poc10", "1 030,00"},
                {"Dat_vyriz", "20.03.2026"},
                {"objZauct", "02.04.2026"},
                {"paticka", "0"}};
    }

    // `values` with the columns of `by` replaced or added.
    static Values overridden(Values values, const Values &by)
    {
        // Works on its own copy of the values, so the caller's list stays as it was. A column
        // found is replaced in place and a new one goes to the end, which keeps a column from
        // being listed twice when the order is added.
        for (const auto &[column, value] : by) {
            // Only the first entry of that name is replaced, which is enough because the lists
            // passed in name a column once.
            const auto at = std::find_if(values.begin(), values.end(), [&](const auto &p) { return p.first == column; });
            if (at != values.end())
                at->second = value;
            else
                values.append({column, value});
        }
        return values;
    }

    // The addressee lines of a letter (they replace the item lines).
    static Values letterAddressee()
    {
        // LineRec1 to LineRec3 take the place of the three item lines of dayOrder, while LineRec4
        // and LineRec5 are new to it and get appended. LineRec9 and Poc9 are left alone, so the
        // handling person and the telephone number still print on the letter.
        return {{"LineRec1", "Sigma-Aldrich spol. s r.o."}, {"LineRec2", "##"}, {"LineRec3", "Oddělení prodeje#"},
                {"LineRec4", "Na Hřebenech II 1718/10"}, {"LineRec5", "140 00 Praha 4"}};
    }

    // Every printed column of an order at its limit, without a blank.
    static Values limitOrder(const QString &cis, const QString &typ)
    {
        // The key, type and date keep ordinary values: the order has to be found again by its
        // number, and the type chooses the document. Only the town is cut to 100 characters here.
        Values v{{"Cis_obj", cis}, {"Typ", typ}, {"Dat_obj", "2026-03-12 10:00:00"}, {"Text", "F.txt"},
                 {"Mesto", kLimit.left(100)}};
        // These columns take the full 255 characters. The text has neither a blank nor a '#', so
        // an item line here is one unbroken word with no price or unit part.
        for (const char *column : {"GRANT", "Firma", "Pobocka", "Adres", "Prikazce", "LineRec1", "LineRec2", "LineRec3",
                                   "LineRec4", "LineRec5", "LineRec9", "Poc9", "LineRec10", "Text1"})
            v.append({QString::fromLatin1(column), kLimit});
        // Quantities and telephone numbers are filled to 50 characters, again as one word.
        for (const char *column : {"Poc1", "Poc2", "Tel", "Fax"})
            v.append({QString::fromLatin1(column), kLimit.left(50)});
        // The body is set whatever the type, so one function serves the forms, the text order and
        // both letters.
        v.append({"file_html_text", "<p>" + kLimit + "</p>"});
        return v;
    }

    // `cis` must equal the Cis_obj inside `values`, since the order is added first and then looked
    // up by that number. The order stays in the archive afterwards, where the later "Objednáno"
    // reports can read it.
    QString orderDocument(const Values &values, const QString &cis)
    {
        addOrder(values);
        return writeOrderDocument(order(cis), work_);
    }

    // The store's "Objednáno" report of `items` (search lists) over the
    // archive as it stands.
    QString orderedReport(const QStringList &items, const QString &name)
    {
        // `name` must differ between rows, because it becomes the file name in the shared folder.
        const QString path = folder() + QLatin1Char('/') + name + QStringLiteral(".html");
        // A failed write is reported with its message but does not stop the function: a fatal
        // ASSERT cannot be used in a function that returns a value. The path is returned either
        // way.
        const auto written = tv::store::writeOrderedReport(work_, path, tv::store::orderedReportHead(QStringLiteral("Reagencie"), QStringLiteral("2026")), items);
        EXPECT_TRUE(written.ok) << written.message.toStdString();
        return path;
    }

    QString issueReport(const QList<tv::store::IssueRow> &rows, const QString &name)
    {
        const QString path = folder() + QLatin1Char('/') + name + QStringLiteral(".html");
        // An empty string from writeFileSafely means success, so a failure shows the returned text
        // in the test output. The page is encoded to code page 1250 before it is written, as
        // bytes.
        EXPECT_EQ(tv::paths::writeFileSafely(path, tv::cp1250::encodeHtml(tv::store::issueReportHtml(QStringLiteral("Reagencie"), rows))),
                  QString());
        return path;
    }

    QString drawingReportFile(const QList<DrawingOrder> &orders, const QString &name)
    {
        const QString path = folder() + QLatin1Char('/') + name + QStringLiteral(".html");
        // The head of the report (grant, sum, responsible person) is the same for realistic and
        // limit rows; only the orders differ.
        drawingReport({QStringLiteral("TM04000012"), QStringLiteral("1 250 000,00"), QStringLiteral("doc. Ing. Jana Nováková, Ph.D.")},
                      orders)
            .writeTo(path);
        return path;
    }

    // `lines` written as a page of its own.
    QString page(const HtmlLines &lines, const QString &name)
    {
        const QString path = folder() + QLatin1Char('/') + name + QStringLiteral(".html");
        lines.writeTo(path);
        return path;
    }

    QString grantList(const QList<GrantListRow> &rows, const QString &name)
    {
        const QString path = folder() + QLatin1Char('/') + name + QStringLiteral(".html");
        // The period is one string with '~' between its two dates. The table looks for 01.01.2026
        // and 31.03.2026 separately, so it does not depend on how the report joins them.
        grantListReport(rows, QStringLiteral("01.01.2026~31.03.2026")).writeTo(path);
        return path;
    }
};

// A document of the table: how it is written (its path returned), what of
// it must print whole on one line and on how many sheets (a realistic row),
// or nothing of that (a row at the limits: it only keeps to the sheet).
struct Document {
    // Names the row in the trace of a failure.
    const char *what;
    // Called only when the loop reaches the row, so building the table writes nothing. The fixture
    // comes in as an argument, which lets most rows do without a capture.
    std::function<QString(PrintedPagesTest &)> write;
    // Texts that must each be found on a single printed line. An empty list skips this check.
    QStringList whole;
    // The exact number of sheets expected; 0 leaves the number unchecked. It is independent of
    // `whole`: a limit row may still fix its sheets, as the text order of the drawing report does
    // with 1.
    int sheets = 0;
};



} // namespace

// Builds the data, then writes, prints and measures the documents in table order. The order of the
// rows is part of the test: the first five leave orders 100/2026 to 104/2026 in the archive, and
// the "Objednáno" report adds the other seven and expects twelve. Moving or removing an early row
// breaks that report.
TEST_F(PrintedPagesTest, EveryDocumentPrintsOrdinaryValuesWholeAndKeepsTheLimitsOnTheSheet)
{
    const QStringList orderValues{"CZ60461373", "100/2026", "TM04000012", "777 123 456", "541 123 456",
                                  "Sigma-Aldrich spol. s r.o.", "Jana Nováková"};
    QList<tv::store::IssueRow> issues;
    // Twelve rows with sizes A to L and catalogue numbers RN-0-100 to RN-11-100. The table looks
    // for the last one and for positions 10. and 12., which shows that the list printed to its
    // end.
    for (int i = 0; i < 12; ++i)
        issues.append({QStringLiteral("Rukavice nitrilové vel. %1").arg(QChar('A' + i)), QStringLiteral("RN-%1-100").arg(i),
                       "2 x 50", "ks", "12.03.2026", "Jana Nováková"});
    QList<GrantListRow> grants;
    // Grants TM04000010 to TM04000017; the first and the last are searched for on the printed
    // sheet.
    for (int i = 0; i < 8; ++i)
        grants.append({QStringLiteral("TM0400001%1").arg(i), "1 250 000,00", "1 000 000,00", "312 450,50",
                       "doc. Ing. Jana Nováková, Ph.D.", "2231"});

    // The grant's orders of a normal day as the drawing report reads them:
    // the six goods, each with two more lines.
    QList<DrawingOrder> drawn;
    // Mirrors dayOrder without going through the archive: same numbers, goods and quantities, but
    // held in the structure the drawing report takes. A change to one of the two usually belongs
    // in the other as well.
    for (int n = 0; n < 12; ++n) {
        const Goods &g = kGoods[n / 2];
        // Filled by position, so the order of the members counts. The seventh is the type and the
        // ninth the stored body, empty here because an order of type 1 prints its items, which are
        // set below.
        DrawingOrder o{QStringLiteral("%1/2026").arg(100 + n), "12.03.2026 10:15:00", "TM04000012",
                       "Sigma-Aldrich spol. s r.o.", "Katalog 2026", "1 030,00", "1", "1 030,00#1 030,00#sklad", {}, {}, {}};
        o.lineRec[0] = QStringLiteral("%1 (%2)#%3#%4").arg(QString::fromUtf8(g.name), QString::fromUtf8(g.catalogue),
                                                          QString::fromUtf8(g.price), QString::fromUtf8(g.unit));
        o.poc[0] = n % 2 ? "2" : "1";
        o.lineRec[1] = "Papír kancelářský A4 (P-500)#89,00#bal";
        o.poc[1] = "10";
        o.lineRec[2] = "Toner HP 85A (CE285A)#1 250,00#ks";
        o.poc[2] = "1";
        drawn.append(o);
    }
    // One order with a single item line. The type stays "1", so the report takes the path for
    // items and not the one for a stored body.
    DrawingOrder drawnAtLimit{kLimit.left(50), kLimit.left(50), kLimit, kLimit, kLimit, kLimit, "1", kLimit, {}, {}, {}};
    // The name is cut to 200 characters to leave room for the separators: 200 plus the 8 of
    // "#31,25#l" makes 208, within the 255 of the column. Price and unit thus remain parts of
    // their own beside the overlong name.
    drawnAtLimit.lineRec[0] = kLimit.left(200) + "#31,25#l";
    drawnAtLimit.poc[0] = kLimit.left(50);
    // A text order: its stored body, a word and a table cell at the limit.
    DrawingOrder textAtLimit{kLimit.left(50), "12.03.2026 10:15:00", "TM04000012", kLimit, kLimit, "1 030,00", "2", "",
                             "<p>" + kLimit + "</p><table border=1><tr><td>" + kLimit + "</td><td>" + kLimit + "</td></tr></table>",
                             {}, {}};

    // Three grants of five account groups each, and the postings of one group.
    QList<BudgetGrant> budgetGrants;
    QList<BudgetGroup> budgetGroups;
    // Gives 3 grants and 3 x 5 = 15 groups. A group belongs to its grant through the repeated
    // grant number, so both lists must use the same string.
    for (int g = 0; g < 3; ++g) {
        const QString grant = QStringLiteral("TM0400001%1").arg(g);
        budgetGrants.append({grant, "1 250 000,00", "Nové metody stanovení reziduí pesticidů v potravinách"});
        // The sums agree with one another: 250 000,00 less 112 450,50 leaves 137 549,50, and 112
        // 450,50 is 44,98 % of 250 000,00.
        for (const char *group : {"Materiál a chemikálie", "Drobný hmotný majetek", "Cestovné", "Služby", "Osobní náklady"})
            budgetGroups.append({grant, QString::fromUtf8(group), "250 000,00", "112 450,50", "137 549,50", "44,98"});
    }
    QList<ListPosting> postings;
    // Days are padded to two digits and run from 10.03.2026 to 21.03.2026, document numbers from
    // FV-2026-0410 to FV-2026-0421. Both ends of the numbers are searched for in the print.
    for (int i = 0; i < 12; ++i)
        postings.append({QStringLiteral("%1.03.2026").arg(10 + i, 2, 10, QLatin1Char('0')), QStringLiteral("FV-2026-0%1").arg(410 + i),
                         "Sigma-Aldrich spol. s r.o., chemikálie (A-1000-500G)", "1 030,00", "501300", "MD"});
    // Postings whose purposes open with accented capitals, running on to
    // further sheets: the marks of a sheet's first line stay on it.
    QList<ListPosting> czechPostings;
    // Numbers run from FV-2026-1000 to FV-2026-1149. The table searches for the last one, so a
    // list cut off before its end fails.
    for (int i = 0; i < 150; ++i)
        czechPostings.append({"12.03.2026", QStringLiteral("FV-2026-%1").arg(1000 + i), "Úhrada Ústavu, Žádanka Ďábelská, Čerpání",
                              "1 030,00", "501300", "MD"});
    // Nine fields divided by '~', read by position. The remainder 137 549,50 comes before the
    // percentage and the amount drawn, unlike the order used for the budget groups above. The
    // comma in "501,502" is part of one field.
    const QString postingsRecord = "TM04000012~Materiál a chemikálie~250 000,00~137 549,50~44,98~112 450,50~"
                                   "Nové metody stanovení reziduí pesticidů~501,502~1 250 000,00";

    // Realistic rows come first and the limit rows after them, so the overlong orders are not yet
    // in the archive when the normal reports count their sheets. Members left out of a row take
    // their defaults: nothing to find whole, sheets unchecked.
    const QList<Document> documents{
        {"requisition, 3 items",
         [](PrintedPagesTest &t) {
             // With this setting false an order of type 1 is written as a requisition, with true
             // as a purchase request. It goes back to true as soon as the file is written, because
             // the next row relies on it; printing later reads only the finished file.
             setting("FORMULAR", "TypFormulara", "false");
             const QString path = t.orderDocument(t.dayOrder(0, "1"), "100/2026");
             setting("FORMULAR", "TypFormulara", "true");
             return path;
         },
         orderValues + QStringList{"Aceton p.a. 99,5 % (A-1000-500G)", "Toner HP 85A (CE285A)", "1 030,00", "12.03.2026"}, 1},
        {"purchase request, 3 items", [](PrintedPagesTest &t) { return t.orderDocument(t.dayOrder(1, "1"), "101/2026"); },
         QStringList{"CZ60461373", "TM04000012", "Aceton p.a. 99,5 % (A-1000-500G)", "1 030,00", "Jana Nováková",
                     "541 123 456"},
         1},
        {"text order",
         [](PrintedPagesTest &t) {
             // dayOrder sets neither Text nor file_html_text, so appending them creates no
             // duplicate column. The body has two paragraphs, and the second must stay on one line
             // as a whole.
             Values v = t.dayOrder(2, "2");
             v << std::pair<QString, QVariant>{"Text", "F102.txt"}
               << std::pair<QString, QVariant>{"file_html_text", "<p>Objednáváme:</p>\r\n<p>pipety 10–100 µl 10 ks, "
                                                                  "kat. č. 720050</p>"};
             return t.orderDocument(v, "102/2026");
         },
         QStringList{"CZ60461373", "TM04000012", "pipety 10–100 µl 10 ks, kat. č. 720050", "Jana Nováková"}, 1},
        {"Czech letter",
         [](PrintedPagesTest &t) {
             // The override is needed here because dayOrder already fills LineRec1 to LineRec3
             // with items; appending the addressee would name those columns twice.
             Values v = overridden(t.dayOrder(3, "3"), letterAddressee());
             v << std::pair<QString, QVariant>{"Text", "F103.txt"}
               << std::pair<QString, QVariant>{"file_html_text", "<p>Objednáváme u Vás zboží dle nabídky č. 2026/0412 "
                                                                  "ze dne 02.03.2026 v ceně 1 030,00 Kč.</p>"};
             return t.orderDocument(v, "103/2026");
         },
         QStringList{"Sigma-Aldrich spol. s r.o.", "Na Hřebenech II 1718/10", "2026/0412", "02.03.2026", "1 030,00",
                     "Jana Nováková", "541 123 456"},
         1},
        {"English letter",
         [](PrintedPagesTest &t) {
             Values v = overridden(t.dayOrder(4, "4"), letterAddressee());
             v << std::pair<QString, QVariant>{"Text", "F104.txt"}
               << std::pair<QString, QVariant>{"file_html_text", "<p>Please deliver 2 pcs of A-1000-500G.</p>"};
             return t.orderDocument(v, "104/2026");
         },
         QStringList{"Please deliver 2 pcs of A-1000-500G.", "Jana Nováková", "541 123 456"}, 1},
        {"store \"Objednáno\" report, 6 items and 12 orders",
         [](PrintedPagesTest &t) {
             QStringList items;
             // Adds 105/2026 to 111/2026, which with the orders of the five rows above makes the
             // twelve. Adding the earlier ones again would put the same numbers into the archive
             // twice.
             for (int n = 0; n < 12; ++n)
                 if (n > 4) // the first five are in the archive already
                     t.addOrder(t.dayOrder(n, "1"));
             // One search list for each of the six goods, built from the same name, catalogue
             // number and unit as the item lines, so the report can match them.
             for (const Goods &g : kGoods)
                 items << tv::store::orderedSearchList(QString::fromUtf8(g.name), QString::fromUtf8(g.catalogue), {},
                                                       QString::fromUtf8(g.unit));
             return t.orderedReport(items, "objednano");
         },
         QStringList{"Poz.", "Z B O Ž I", "ZAÚČTOVÁNO", "31,25", "1 030,00", "100/2026", "111/2026", "TM04000012",
                     "12.03.2026", "20.03.2026", "(A-1000-500G)", "(1.06007.2500)", "(RN-M-100)", "Sigma-Aldrich", "Všeho objednáno:"},
         1},
        {"store \"Objednáno\" report with a chemical name of two joined words",
         [](PrintedPagesTest &t) {
             // 33 characters: no column of the sheet holds it whole at the type.
             const QString name = QStringLiteral("Polyethylenglykol-monomethylether 2000");
             // The first item of order 120/2026 is replaced, while its other lines and its total
             // of 1 030,00 stay. The long name has to break somewhere, so the row asks only for
             // its catalogue number, price and order number to be whole, and for the values of the
             // other goods to stay unbroken beside it.
             t.addOrder(overridden(t.dayOrder(0, "1"), {{"Cis_obj", "120/2026"}, {"LineRec1", name + " (202509-250G)#4 890,00#kg"}}));
             QStringList items;
             for (const Goods &g : kGoods)
                 items << tv::store::orderedSearchList(QString::fromUtf8(g.name), QString::fromUtf8(g.catalogue), {},
                                                       QString::fromUtf8(g.unit));
             // Makes a seventh item after the six goods, over an archive that still holds the
             // twelve earlier orders.
             items << tv::store::orderedSearchList(name, "202509-250G", {}, "kg");
             return t.orderedReport(items, "objednano-tris");
         },
         QStringList{"(202509-250G)", "4 890,00", "120/2026", "(A-1000-500G)", "1 030,00", "12.03.2026"},
         1},
        {"store issue report, 12 items",
         [&](PrintedPagesTest &t) { return t.issueReport(issues, "vydano"); },
         QStringList{"Poz.", "MNOŽSTVÍ", "ZBOŽI (KATALOGOVÉ ČÍSLO)", "10.", "12.", "12.03.2026", "Jana Nováková",
                     "(RN-11-100)", "Všeho výdáno:"},
         1},
        {"grant list, 8 grants", [&](PrintedPagesTest &t) { return t.grantList(grants, "granty"); },
         QStringList{"TM04000010", "TM04000017", "1 250 000,00", "312 450,50", "01.01.2026", "31.03.2026"}, 1},
        {"account groups of three grants",
         [&](PrintedPagesTest &t) { return t.page(allGroupsReport(budgetGrants, budgetGroups, "2"), "skupiny"); },
         QStringList{"TM04000010", "Materiál a chemikálie", "250 000,00", "112 450,50", "137 549,50", "44,98"}, 1},
        {"postings of a group, 12 postings",
         [&](PrintedPagesTest &t) {
             // The list is generated through a builder local to the row, so nothing carries over
             // from one postings document to the next.
             BuildObjLJ builder;
             return t.page(generatorList(builder, postingsRecord, postings, 3, false, "2"), "pohyby");
         },
         QStringList{"TM04000012", "FV-2026-0410", "FV-2026-0421", "10.03.2026", "(A-1000-500G)", "1 030,00",
                     "250 000,00"},
         1},
        {"postings of a group running on, 150 postings",
         [&](PrintedPagesTest &t) {
             BuildObjLJ builder;
             return t.page(generatorList(builder, postingsRecord, czechPostings, 3, false, "2"), "pohyby-dlouhe");
         },
         QStringList{"Úhrada Ústavu,", "Ďábelská,", "FV-2026-1149"}, 5},
        {"drawing report, 12 orders of 3 items", [&](PrintedPagesTest &t) { return t.drawingReportFile(drawn, "cerpani"); },
         QStringList{"Sigma-Aldrich", "(A-1000-500G)", "(RN-M-100)", "(1.06007.2500)", "(CE285A)",
                     "1 030,00", "1 250,00", "12.03.2026", "100/2026", "111/2026", "1 250 000,00", "P R O D U K T"},
         3},

        {"requisition at the limits",
         [](PrintedPagesTest &t) {
             // The same switch as for the realistic requisition, put back before the purchase
             // request at the limits. Numbers of the year 2027 keep these orders apart from the
             // 2026 ones, so the lookup by number finds the right order.
             setting("FORMULAR", "TypFormulara", "false");
             const QString path = t.orderDocument(limitOrder("1/2027", "1"), "1/2027");
             setting("FORMULAR", "TypFormulara", "true");
             return path;
         }},
        {"purchase request at the limits", [](PrintedPagesTest &t) { return t.orderDocument(limitOrder("2/2027", "1"), "2/2027"); }},
        {"text order at the limits", [](PrintedPagesTest &t) { return t.orderDocument(limitOrder("3/2027", "2"), "3/2027"); }},
        {"Czech letter at the limits", [](PrintedPagesTest &t) { return t.orderDocument(limitOrder("4/2027", "3"), "4/2027"); }},
        {"English letter at the limits", [](PrintedPagesTest &t) { return t.orderDocument(limitOrder("5/2027", "4"), "5/2027"); }},
        {"store \"Objednáno\" report at the limits",
         [](PrintedPagesTest &t) {
             // Even the order number is 50 characters here. The item line opens with the same 200
             // characters that the search list below is built from, so the item and the order
             // belong together, and it keeps its price and unit as separate parts.
             t.addOrder({{"Cis_obj", kLimit.left(50)}, {"Dat_obj", "2026-03-12 10:00:00"}, {"Typ", "1"}, {"GRANT", kLimit},
                         {"Firma", kLimit}, {"Pobocka", kLimit}, {"LineRec1", kLimit.left(200) + "#31,25#l"},
                         {"Poc1", kLimit.left(50)}, {"LineRec9", kLimit}, {"Dat_vyriz", kLimit.left(20)},
                         {"objZauct", kLimit.left(50)}});
             return t.orderedReport({tv::store::orderedSearchList(kLimit.left(200), {}, {}, kLimit)}, "objednano-limit");
         }},
        {"store issue report at the limits",
         [](PrintedPagesTest &t) {
             // One row whose six columns are all at 255 characters, so they compete for the width
             // of the sheet at once.
             return t.issueReport({{kLimit, kLimit, kLimit, kLimit, kLimit, kLimit}}, "vydano-limit");
         }},
        {"drawing report at the limits", [&](PrintedPagesTest &t) { return t.drawingReportFile({drawnAtLimit}, "cerpani-limit"); }},
        {"drawing report of a text order at the limits",
         [&](PrintedPagesTest &t) { return t.drawingReportFile({textAtLimit}, "cerpani-text-limit"); }, {}, 1},
        {"grant list at the limits",
         [](PrintedPagesTest &t) {
             // The three amounts keep ordinary values; the grant number, the person and the last
             // column take the full length and press on them from both sides.
             return t.grantList({{kLimit, "1 250 000,00", "1 000 000,00", "312 450,50", kLimit, kLimit}}, "granty-limit");
         }},
    };

    // One view serves the whole table, since the documents are printed one after another and none
    // needs the view once its print is read back.
    QWebEngineView view;
    view.resize(1000, 800);
    // Increased before use, so the files are printed-1.pdf, printed-2.pdf and so on in table
    // order, which helps to find the sheet of a failed row.
    int n = 0;
    // Gathers the fonts of the prints across rows, because they are judged together after the
    // loop.
    QStringList fonts;
    for (const Document &d : documents) {
        SCOPED_TRACE(d.what);
        const QString html = d.write(*this);
        const auto printed = tv::test::printThroughBrowser(view, html, folder() + QStringLiteral("/printed-%1.pdf").arg(++n));
        // Without a sheet there is nothing to measure, so this ends the whole test, including the
        // rows left and the check of fonts. The checks below only record a failure and go on, so
        // one run reports the faults of many documents.
        ASSERT_GT(printed.sheets, 0);
        for (const QString &fault : printed.faults)
            ADD_FAILURE() << fault.toStdString();
        // The widest print is compared with the right margin of the same document, with one unit
        // of tolerance for rounding. It applies to realistic and limit rows alike.
        EXPECT_LE(printed.widest, tv::test::rightMargin(printed) + 1) << "a word beyond the right margin";
        // A failure prints the lines of the first sheet only, even if the value was expected on a
        // later one; value(0) gives an empty list if no lines were read.
        for (const QString &value : d.whole)
            EXPECT_TRUE(tv::test::onOneLine(printed, value))
                << "\"" << value.toStdString() << "\" not whole on one line:\n"
                << printed.lines.value(0).join(QLatin1Char('\n')).toStdString();
        // The number must match exactly, so a document that prints on fewer sheets than expected
        // fails as well as one that runs over.
        if (d.sheets > 0) {
            EXPECT_EQ(printed.sheets, d.sheets);
        }
        // HTML size 1, the smallest type the documents set, prints at 7.5 pt
        // whichever face serves it: no page shrinks, at the limits neither.
        EXPECT_NEAR(printed.scale, tv::test::kUnshrunk, 0.002) << "the page printed shrunk";
        fonts << printed.fonts;
    }
    // Runs once on the fonts of the whole table and outside the trace of a row, so a fault
    // reported here does not name a document.
    for (const QString &fault : tv::test::faceFaults(fonts))
        ADD_FAILURE() << fault.toStdString();
}

