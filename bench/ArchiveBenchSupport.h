// The archive benchmarks' orders (a working database of 100,000 orders of
// this year, 1,000 in the check run, each with a 20 KB HTML body, registered
// as centre P001; the order numbered seq, "<seq, 6 digits>/0101<year>",
// comes seq-th in the list), the window's statements for the floors, and
// the check of a page.
#pragma once

#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/CheckRun.h"
#include "orders/archive/OrderList.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <QString>
#include <benchmark/benchmark.h>

namespace tv::bench {

inline const int kArchiveOrders = sized(100000, 1000);

// Creates the run's system and grants databases and the working database
// `workDb`, then adds the kArchiveOrders orders in ten statements. `castka`
// and `datVyriz` are SQL expressions of the order's number `seq`
// (1..kArchiveOrders) and of the year %1.
inline void createArchiveOrders(const QString &workDb, const QString &castka, const QString &datVyriz)
{
    tv::test::writeServerSettings();
    createBenchDatabase(tv::test::testSysDatabase(), {QStringLiteral("tarvido_sys.sql")});
    createBenchDatabase(tv::test::testGrantyDatabase(), {QStringLiteral("tarvido_granty.sql")});
    createBenchDatabase(workDb, {QStringLiteral("workdb.sql")});
    const QString year = QString::number(QDate::currentDate().year());
    tv::test::runScript(tv::test::testSysDatabase(),
                        QStringLiteral("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db) "
                                       "VALUES ('P001', 'Bench', '%1');\n").arg(workDb));
    QString script;
    for (int part = 0; part < 10; ++part)
        script += QStringLiteral(
                      "INSERT INTO ArchObj (Cis_obj, Dat_obj, Typ, Firma, `GRANT`, Castka, Dat_vyriz, objWF, "
                      "LineRec1, Poc1, Poc10, file_html_text) "
                      "SELECT CONCAT(LPAD(seq, 6, '0'), '/0101%1'), "
                      "TIMESTAMP('%1-01-01') + INTERVAL MOD(seq, 360) DAY, '1', 'Dodavatel s.r.o.', 100 + MOD(seq, 50), "
                      "%4, %5, 'W', 'Ethanol#125,00#l', '3', '375,00', REPEAT('<p>Text objednávky.</p> ', 800) "
                      "FROM seq_%2_to_%3;\n")
                      .arg(year)
                      .arg(part * kArchiveOrders / 10 + 1)
                      .arg((part + 1) * kArchiveOrders / 10)
                      .arg(QString(castka).replace(QLatin1String("%1"), year),
                           QString(datVyriz).replace(QLatin1String("%1"), year));
    tv::test::runScript(workDb, script);
}

// A statement with its bound values written in as literals, for the client.
inline QString literalSql(const orders::ListCondition &s)
{
    QString sql;
    int next = 0;
    for (QChar ch : s.sql) {
        if (ch != QLatin1Char('?')) {
            sql += ch;
            continue;
        }
        QString v = s.params.value(next++).toString();
        v.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
        sql += QLatin1Char('\'') + v + QLatin1Char('\'');
    }
    return sql;
}

// The statements the window runs to show page `page` (0: the last) of a
// list of `count` orders under the choices `f`: the count (with the totals
// for a state choice) and the page, with literals, for the server's client.
inline QString countAndPageSql(const orders::ListFilter &f, int count, int page)
{
    const orders::ListCondition where = orders::listCondition(f);
    const QString counting = f.isStateChoice()
                                 ? literalSql(orders::summaryStatement(where))
                                 : QStringLiteral("SELECT COUNT(*) FROM `ArchObj`")
                                       + (where.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + literalSql(where));
    const orders::PageWindow w = orders::pageWindow(count, page);
    return counting + QStringLiteral(";\n")
           + literalSql(orders::OrderListReader::pageStatement(f, w.offset, w.limit, count));
}

// The orders the grid shows, top to bottom, each by its seq (the number
// before the "/" of its Cis_obj).
inline QList<qint64> shownOrders(const orders::frmArchObj &w)
{
    QList<qint64> seqs;
    for (int row = 1; row < w.grid().rows(); ++row)
        seqs << w.grid().textMatrix(row, 1).section(QLatin1Char('/'), 0, 0).toLongLong();
    return seqs;
}

// Throws unless the grid shows page `page` (0: the last) of a list of
// `count` orders whose i-th order (0-based, in the list's order) is the
// order seqOf(i).
template <class SeqOf>
void requirePage(const orders::frmArchObj &w, int count, int page, SeqOf seqOf)
{
    const orders::PageWindow p = orders::pageWindow(count, page);
    QList<qint64> expected;
    for (int i = p.offset; i < p.offset + p.limit; ++i)
        expected << seqOf(i);
    require(w.listCount() == count, "unexpected count");
    require(shownOrders(w) == expected, "the grid does not show the page's orders");
}

// The window's state choice `index` round by round beside its floor, the
// server's client running the window's count-and-totals and last-page
// statements; the benchmark fails unless the list counts `count` orders and
// the grid shows the last page of them (the i-th the order seqOf(i)).
template <class SeqOf>
void stateChoiceBesideFloor(benchmark::State &state, tv::orders::frmArchObj &w, const QString &database, int index,
                            int count, SeqOf seqOf)
{
    QComboBox *states = w.combo(QStringLiteral("Combo2"));
    Rounds rounds(state);
    rounds.measure([&] {
        ServerClient client(database);
        for (auto _ : state) {
            const bool ran = rounds.run(
                [&] {
                    states->setCurrentIndex(index);
                    w.Combo2_Click();
                },
                [&] { client.run(countAndPageSql(w.listFilter(), count, 0)); });
            if (!ran)
                break;
            require(w.listFilter().stateIndex == index, "the state was not chosen");
            requirePage(w, count, 0, seqOf);
        }
    });
}

} // namespace tv::bench
