// The archive benchmarks' orders (a working database of 100,000 orders of
// this year, 1,000 in the check run, each with a 20 KB HTML body, registered
// as centre P001) and their state choice.
#pragma once

#include "bench/BenchDatabase.h"
#include "bench/CheckRun.h"
#include "orders/archive/ui/frmArchObj.h"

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

// The window's state choice `index` once per iteration, on a loaded window;
// the benchmark fails when the list does not count `count` orders.
inline void stateChoiceLoop(benchmark::State &state, tv::orders::frmArchObj &w, int index, int count)
{
    QComboBox *states = w.combo(QStringLiteral("Combo2"));
    for (auto _ : state) {
        states->setCurrentIndex(index);
        w.Combo2_Click();
        if (w.listCount() != count)
            state.SkipWithError("unexpected count");
    }
}

} // namespace tv::bench
