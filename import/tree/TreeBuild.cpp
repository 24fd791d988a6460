#include "import/tree/TreeBuild.h"

#include "grants/drawing/GrantBalances.h"
#include "grants/drawing/JobSteps.h"
#include "import/ChunkFiles.h"
#include "import/RowInserter.h"
#include "import/tree/AccountListRows.h"

namespace tv::import {

int treeLevel(const QString &ucet)
{
    return int(ucet.section(u',', 0, 0).trimmed().size());
}

QString treeAmount(const QString &castka)
{
    const QString t = castka.trimmed();
    return t.isEmpty() || t == u"0" ? QStringLiteral("0,00") : castka;
}

QString emptyListMessage()
{
    return QStringLiteral("Mate prázdný seznam účtu GRANTu, importujte soubor funkce :\n\r"
                          "      - Export seznamu všech účtu. ");
}

QString emptyPostingsMessage()
{
    return QStringLiteral("Mate prázdný export souboru MD/DAL, importujte soubor funkce :\n\r"
                          "      - Export souboru MD/DAL. ");
}

namespace {

// The inserters of the four level tables of one build.
struct TreeTables {
    RowInserter &main;
    RowInserter &level2;
    RowInserter &level3;
    RowInserter &level4;
};

// One account into the table of its level: level 1 into GrantTabl_Main with
// its amount as the imported one, deeper levels into Grant_devize_1 to 3.
void AddTreeRow(TreeTables &t, int level, const QString &grant, const QString &ucet, const QString &nazev,
                const QString &amount)
{
    switch (level) {
    case 1:
        t.main.add({grant, ucet, nazev, QStringLiteral("0,00"), amount, QStringLiteral("0,00"), QString()});
        break;
    case 2: t.level2.add({grant, ucet, nazev, amount}); break;
    case 3: t.level3.add({grant, ucet, nazev, amount}); break;
    default: t.level4.add({grant, ucet, nazev, amount}); break;
    }
}

} // namespace

TreeBuildResult BuildGrantTree(db::Connection &conn, ImportProgress &progress)
{
    if (!conn.inTransaction())
        return db::inTransaction(conn, [&] { return BuildGrantTree(conn, progress); });
    TreeBuildResult result;
    // The list locked and read once: the tree is built from the rows that
    // stay until the transaction ends.
    const QList<AccountListRow> list = lockAccountList(conn);
    grants::jobStep(grants::JobStep::MemImportLocked);
    if (list.isEmpty()) {
        result.emptyList = true;
        return result;
    }
    result.emptyPostings =
        !conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM `ImportUctyCastky`)")).toBool();
    // The plans before the tree: the order in which the balances lock them.
    grants::lockPlans(conn);

    for (const char *t : {"GrantTabl_main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3", "GrantySeznam"})
        TruncateTable(conn, QString::fromLatin1(t));

    // 500 rows a statement: the driver binds a statement's markers one by
    // one, at a cost that grows faster than their number.
    constexpr int Batch = 500;
    const QStringList devizeColumns{QStringLiteral("Grant"), QStringLiteral("Ucet"), QStringLiteral("Nazev"),
                                    QStringLiteral("Castka")};
    RowInserter main(conn, QStringLiteral("GrantTabl_Main"),
                     devizeColumns + QStringList{QStringLiteral("Castka_import"), QStringLiteral("Castka_zustatek"),
                                                 QStringLiteral("Procent")},
                     Batch);
    RowInserter level2(conn, QStringLiteral("Grant_devize_1"), devizeColumns, Batch);
    RowInserter level3(conn, QStringLiteral("Grant_devize_2"), devizeColumns, Batch);
    RowInserter level4(conn, QStringLiteral("Grant_devize_3"), devizeColumns, Batch);

    TreeTables tables{main, level2, level3, level4};
    ProgressWalk walk(progress, 1, list.size(), 1);
    for (const AccountListRow &r : list) {
        AddTreeRow(tables, treeLevel(r.ucet), r.grant, r.ucet, r.nazev.trimmed(), treeAmount(r.castka.value_or(QString())));
        ++result.rows;
        walk.step();
    }
    for (RowInserter *w : {&main, &level2, &level3, &level4})
        w->flush();
    walk.finish();
    grants::jobStep(grants::JobStep::TreeWritten);
    return result;
}

} // namespace tv::import
