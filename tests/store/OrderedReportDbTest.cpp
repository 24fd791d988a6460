// The ordered-goods reports against the private server: the year range and
// the archive check, the heading's store name, and the three reports as
// golden files.
#include "StoreTestDb.h"

#include "store/OrderedReport.h"
#include "tests/support/Windows1250Text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tv::store;

namespace {

// Builds the ordered-goods reports from two archived orders and compares them byte for byte with
// golden files. A search list, taken from a store's items or made by hand, says which goods to
// look for, and orderedReportHead supplies the heading; expectGolden passes both to
// writeOrderedReport. Each report goes to the same path, so a test must read one back before it
// writes the next. A file that cannot be opened reads as empty bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OrderedReport : public StoreTestDb {
protected:
    void SetUp() override
    {
        StoreTestDb::SetUp();
        makeStore("Reagencie", T);
        // Each LineRec value is three parts joined by "#". The first order has two lines and falls
        // in the last minute of 2025; the second has one line, with NULL in the other pair.
        exec("INSERT INTO ArchObj (Cis_obj, Dat_obj, `GRANT`, Typ, Firma, Pobocka, LineRec1, Poc1, LineRec2, Poc2) VALUES "
             "('1/25', '2025-12-31 23:59:00', '12', '1', 'Sigma', 'ZK-9', 'Aceton p.a.#150,50#l', '2', "
             "'Ethanol#12,00#l', '1'),"
             "('2/26', '2026-02-01 08:00:00', '12', '1', 'Penta', '', 'Kyselina <HCl>#10,00#l', '3', NULL, NULL)");
    }
    // Writes a report and compares it with its golden file (or writes the
    // golden file when STORE_WRITE_GOLDEN is set).
    void expectGolden(const QString &head, const QStringList &lists, const QString &name)
    {
        const QString path = orderedReportPath(dir_.path(), "Reagencie");
        const Outcome written = writeOrderedReport(connectionString(), path, head, lists);
        // In a helper an ASSERT leaves only the helper, so the calling test goes on after a
        // failure here.
        ASSERT_TRUE(written.ok) << written.message.toStdString();
        const QString golden = QStringLiteral(STORE_GOLDEN_DIR "/") + name;
        // QFile::copy does not overwrite: an existing golden file must be deleted first, or the
        // old one stays and is compared below.
        if (qEnvironmentVariableIsSet("STORE_WRITE_GOLDEN"))
            QFile::copy(path, golden);
        EXPECT_EQ(readAll(path), readAll(golden)) << name.toStdString();
    }
    QString html(const QString &path) { return tv::test::fromWindows1250(readAll(path)); }

    const QString T = "Skl01012026000001";
    QTemporaryDir dir_;
};

} // namespace

TEST_F(OrderedReport, YearRangeAndTheArchiveCheck)
{
    // The range ends on 1 January of the next year, not on 31 December, so an order at 23:59 on
    // the last day still lies before its end.
    EXPECT_EQ(yearRange("2026"), std::make_pair(QDate(2026, 1, 1), QDate(2027, 1, 1)));
    // A year is exactly four digits: these are too short, too long, with a letter, empty, and with
    // a leading blank.
    for (const char *bad : {"26", "20261", "20a6", "", " 2026"})
        EXPECT_FALSE(yearRange(bad)) << bad;
    EXPECT_TRUE(archiveHasOrders(connectionString()));
    EXPECT_TRUE(archiveHasOrders(connectionString(), yearRange("2025"))) << "31 December 23:59 counts";
    EXPECT_TRUE(archiveHasOrders(connectionString(), yearRange("2026")));
    EXPECT_FALSE(archiveHasOrders(connectionString(), yearRange("2024")));
    exec("DELETE FROM ArchObj");
    EXPECT_FALSE(archiveHasOrders(connectionString()));
}

TEST_F(OrderedReport, HeadingStoreNameFromTheCaption)
{
    EXPECT_EQ(archiveReportStoreName("Reagencie"), "Reagencie");
    EXPECT_EQ(archiveReportStoreName("Archiv-Reagencie"), "Reagencie");
    // The name is the part between the dashes; with a single dash it is what follows, and without
    // one the whole caption.
    EXPECT_EQ(archiveReportStoreName("A-Reagencie-2026"), "Reagencie");
    const QString path = orderedReportPath("/tmp/o", "a/../b");
    EXPECT_TRUE(path.startsWith("/tmp/o/Souhrn objednaného zboži - ")) << path.toStdString();
    EXPECT_FALSE(path.contains("/../"));
}

TEST_F(OrderedReport, ThreeReportsAsGoldenFiles)
{
    makeItem(T, "Aceton", "A-1", "1", "l");
    makeItem(T, "Voda", "V-1", "1", "l");     // no orders
    makeItem(T, "Ethanol", " ", "1", "l");
    makeItem(T, QVariant(), " ", "0", " ");   // both search texts blank: left out
    // Blanks the second catalogue column, so the third field of each search list is a known single
    // blank.
    exec("UPDATE `" + T + "` SET ZKATALOG = ' '");
    const QStringList lists = storeSearchLists(connectionString(), T);
    // The item with blank search texts still gets its list here, so leaving it out is up to the
    // writing of the report.
    ASSERT_EQ(lists.size(), 4);
    EXPECT_EQ(lists.first(), "Aceton~A-1~ ~l");

    expectGolden(orderedReportHead(archiveReportStoreName("Archiv-Reagencie"), std::nullopt), lists,
                 "ordered_store.html");
    const QString store = html(orderedReportPath(dir_.path(), "Reagencie"));
    EXPECT_EQ(store.count("<font size=1>1.</td>"), 1) << "Aceton is item 1";
    EXPECT_EQ(store.count("<font size=1>2.</td>"), 1) << "Ethanol is item 2: Voda has no orders";
    // One closing line for each item that has orders, Aceton and Ethanol.
    EXPECT_EQ(store.count("Všeho objednáno"), 2);

    // A list made by hand with only a name and a unit. The name holds "<" and ">", which must come
    // out escaped.
    expectGolden(orderedReportHead("Reagencie", std::nullopt), {orderedSearchList("Kyselina <HCl>", "", "", "l")},
                 "ordered_item.html");
    EXPECT_TRUE(html(orderedReportPath(dir_.path(), "Reagencie")).contains("Kyselina &lt;HCl&gt;"));

    expectGolden(orderedReportHead("Reagencie", QString("2026")), {orderedSearchList("Aceton", "", "A-1", "l")},
                 "ordered_detail.html");
    // The year is handed over as text and follows the store name in the heading.
    EXPECT_TRUE(html(orderedReportPath(dir_.path(), "Reagencie")).contains("Reagencie, rok 2026</em>"));
}
