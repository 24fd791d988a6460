// The issue report from the private server: only the store's own issues,
// written whole into the folder; an empty archive writes nothing.
#include "store/IssueReport.h"

#include "StoreTestDb.h"
#include "tests/support/Windows1250Text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tv::store;

// Reads one store's issues back with readIssues, then has writeIssueReport put the same store's
// issues into a temporary folder and checks the decoded text. The seed mixes in an issue of
// another store and one with an empty store, so a missing filter would show in both steps.
TEST_F(StoreTestDb, IssueReportOfOneStore)
{
    QTemporaryDir dir;
    exec("INSERT INTO CHEM_VYD (NAM_CHIM, KATAL, KOMU, MIRA, DAT_VYD, KUS_VY, sklad) VALUES "
         "('B', '1', 'x', 'ks', '2026-12-01', '1 x 1', 'Skl12'), ('A', '2', 'y', 'ks', NULL, '1 x 1', 'Skl12'), "
         "('A', '1', 'z', 'ks', '2026-12-02', '2 x 10', 'Skl12'), ('A', '1', 'w', 'bal', NULL, NULL, 'Skl12'), "
         "('C', '1', 'q', 'ks', NULL, '9 x 9', 'Skl13'), ('D', '1', 'q', 'ks', NULL, '9 x 9', '')");
    const QList<IssueRow> rows = readIssues(connectionString(), "Skl12");
    QStringList order;
    for (const IssueRow &r : rows)
        order << r.nazev + r.katal;
    // The two A1 rows tie on name and catalogue number, so only those two columns are compared.
    EXPECT_EQ(order, QStringList({"A1", "A1", "A2", "B1"}));
    EXPECT_EQ(readIssues(connectionString(), "").size(), 1);
    // The store name is compared as one literal value: no issue has this text as its store, so
    // nothing is found.
    EXPECT_EQ(readIssues(connectionString(), "Skl12' OR '1'='1").size(), 0);

    const WrittenReport report = writeIssueReport(connectionString(), "Skl12", "Acids", dir.path());
    ASSERT_TRUE(report.outcome.ok);
    EXPECT_EQ(report.path, dir.path() + "/Souhrn výdaného zboži - Acids.html");
    QFile f(report.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = tv::test::fromWindows1250(f.readAll());
    // Item A 1 has the issues "2 x 10" and NULL, so the sums stay 2 and 10.
    EXPECT_TRUE(html.contains("<b> 2 X 10</b> bal</td>")); // the NULL quantity counts 0
    EXPECT_TRUE(html.contains("<font size=1>02.12.2026</td>"));
    EXPECT_FALSE(html.contains("9 X 9"));

    QTemporaryDir empty;
    const WrittenReport none = writeIssueReport(connectionString(), "Skl99", "Nic", empty.path());
    // Having nothing to write still counts as success; a caller must look at the path to learn
    // whether there is a file.
    EXPECT_TRUE(none.outcome.ok);
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_TRUE(QDir(empty.path()).isEmpty());
}
