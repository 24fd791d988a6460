// The group rows a recalculation holds as their bytes: read back as the
// server sent them whatever the first row's size says of the others', and
// holding memory for about their bytes, not for the first row's size times
// their number.
#include "grants/drawing/HeldGroupRows.h"
#include "platform/MemoryUse.h"
#include "platform/db/RowStream.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <optional>

using tv::db::Connection;
using tv::grants::GroupRow;
using tv::grants::HeldGroupRows;

namespace {

class HeldGroupRowsTest : public tv::test::DbTest {};

// Rows 1..rows of grant 'G' with the job's eight columns. The first row's
// account and name are SQL expressions; every other row's account is short
// and its name `otherName` and a digit; every fifth row has NULL figures,
// and every fifth from the third has "" ones.
struct Read {
    qint64 rows;
    QString firstUcet, firstNazev;
    QString otherName;
};

QString selectOf(const Read &r)
{
    QStringList figures;
    for (const char *figure : {"CONCAT(seq, ',00')", "'0,00'", "'1 000,50'", "'12,5'"})
        figures << QStringLiteral("CASE seq % 5 WHEN 0 THEN NULL WHEN 3 THEN '' ELSE %1 END").arg(figure);
    return QStringLiteral("SELECT seq, 'G', IF(seq = 1, %2, CONCAT('5', seq % 100)), "
                          "IF(seq = 1, %3, CONCAT('%4', seq % 7)), %5 FROM seq_1_to_%1 ORDER BY seq")
        .arg(r.rows)
        .arg(r.firstUcet, r.firstNazev, r.otherName, figures.join(QStringLiteral(", ")));
}

// Row `seq` as the select gives it, the first row's texts as the server gave them.
GroupRow expectedRow(qint64 seq, const Read &r, const QString &firstUcet, const QString &firstNazev)
{
    const auto figure = [&](const QString &text) {
        return seq % 5 == 0 ? std::nullopt : std::optional<QString>(seq % 5 == 3 ? QString("") : text);
    };
    return GroupRow{seq,
                    QStringLiteral("G"),
                    seq == 1 ? firstUcet : QStringLiteral("5%1").arg(seq % 100),
                    seq == 1 ? firstNazev : r.otherName + QString::number(seq % 7),
                    figure(QStringLiteral("%1,00").arg(seq)),
                    figure(QStringLiteral("0,00")),
                    figure(QStringLiteral("1 000,50")),
                    figure(QStringLiteral("12,5"))};
}

} // namespace

TEST_F(HeldGroupRowsTest, RowsReadBackAsSentAndHoldAboutTheirBytes)
{
    tv::memory::keepLargeBlocksInHeap();
    const QString cs = createTestDatabase(QStringLiteral("held"));
    // A group of 175 accounts (700 characters) named with 255 Czech letters.
    const QString longUcet = QStringLiteral("CONCAT(REPEAT('501,', 174), '5019')");
    const QString longNazev = QStringLiteral("REPEAT('ř', 255)");
    const struct {
        const char *name;
        Read read;
    } cases[] = {
        // Room for every row at the first's size would take ~180 MB.
        {"a long first row, short rows after it", {100000, longUcet, longNazev, QStringLiteral("Sk ")}},
        // The room reserved from the first row is too small: the bytes move.
        {"a short first row, long rows after it",
         {3000, QStringLiteral("'5'"), QStringLiteral("''"), QStringLiteral("x").repeated(300)}},
        {"one row", {1, QStringLiteral("'518'"), QStringLiteral("'Služby'"), QStringLiteral("Sk ")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Read &read = c.read;
        Connection conn(cs);
        tv::db::Transaction t(conn); // the driver holds the whole result and says its rows
        const QString firstUcet = conn.scalar(QStringLiteral("SELECT ") + read.firstUcet).toString();
        const QString firstNazev = conn.scalar(QStringLiteral("SELECT ") + read.firstNazev).toString();
        tv::memory::returnFreeMemory();
        const qint64 before = tv::test::residentBytes();
        HeldGroupRows held;
        {
            tv::db::RowStream rs(conn, selectOf(read));
            while (rs.next())
                held.add(rs);
        }
        tv::memory::returnFreeMemory(); // the driver's copy of the result goes
        if (!tv::test::kSanitizerAllocator)
            EXPECT_LT(tv::test::residentBytes() - before, qint64(24) << 20) << "memory kept by " << read.rows << " rows";

        const QList<GroupRow> rows = held.rowsOf(QStringLiteral("G"));
        ASSERT_EQ(rows.size(), read.rows);
        for (const qint64 seq : {qint64(1), qint64(2), qint64(3), read.rows / 2 + 1, read.rows - 1, read.rows}) {
            if (seq < 1 || seq > read.rows)
                continue;
            const GroupRow want = expectedRow(seq, read, firstUcet, firstNazev);
            const GroupRow &got = rows[seq - 1];
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.grant, want.grant);
            EXPECT_EQ(got.ucet, want.ucet) << "row " << seq;
            EXPECT_EQ(got.nazev, want.nazev) << "row " << seq;
            EXPECT_EQ(got.plan, want.plan) << "row " << seq;
            EXPECT_EQ(got.cerpani, want.cerpani) << "row " << seq;
            EXPECT_EQ(got.zustatek, want.zustatek) << "row " << seq;
            EXPECT_EQ(got.procent, want.procent) << "row " << seq;
        }
    }
}
