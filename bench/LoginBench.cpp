// Login speed against the private server (run after scripts/db-start.sh):
// one CheckLogin (hash check, row update, cost-centre read), and the time
// from the end of the splash window to the login dialog being shown.
// Targets: login < 0.2 s; splash end to login dialog < 0.5 s.
#include "bench/BenchDatabase.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "core/Login.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMDIMain.h"
#include "platform/PasswordHash.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace tv::core;

namespace {

const QString kLogin = QStringLiteral("bench_login");
const QString kPassword = QStringLiteral("Bench-heslo-1");

// Points the settings at the private server and makes a bench user in the
// run's own system database (dropped at exit).
void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    tv::test::writeServerSettings();
    tv::db::Connection sys(
        tv::bench::createBenchDatabase(tv::test::testSysDatabase(), {QStringLiteral("tarvido_sys.sql")}));
    sys.execute("INSERT INTO sys_users (login, password, prijmeni, jmeno, typ, filtr_grant, code_stredisko) "
                "VALUES (?, ?, 'Bench', 'Bench', 2, '0', 'BENCH')", {kLogin, tv::password::hash(kPassword)});
    sys.execute("INSERT INTO sys_db_qel (code_stredisko, mysql_db, ip_server, ip_pc) "
                "VALUES ('BENCH', 'tarvido_bench', '127.0.0.1', '127.0.0.1')");
}

void BM_CheckLogin(benchmark::State &state)
{
    prepare();
    const PcInfo pc{"1024x768", "Windows OS", "2.4.1"};
    for (auto _ : state) {
        if (CheckLogin(kLogin, kPassword, pc).result != LoginResult::Ok)
            state.SkipWithError("login refused");
    }
}
BENCHMARK(BM_CheckLogin)->Unit(benchmark::kMillisecond)->Iterations(20)->Apply(tv::bench::onceInCheckRun);

// The Argon2id check alone, the part of a login that the database does not
// take: compare with BM_CheckLogin.
void BM_PasswordVerify(benchmark::State &state)
{
    const QString h = tv::password::hash(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::password::verify(h, kPassword));
}
BENCHMARK(BM_PasswordVerify)->Unit(benchmark::kMillisecond)->Iterations(20)->Apply(tv::bench::onceInCheckRun);

// From showing the main window (what follows the splash) to the login dialog
// on screen; the dialog is then closed through its "Zavřít" button.
void BM_SplashEndToLoginDialog(benchmark::State &state)
{
    prepare();
    ui::setEndProgramHandler([](int) {});
    for (auto _ : state) {
        resetGlobals();
        globals().UserType = -1;
        ui::resetProgramEnding();
        QElapsedTimer clock;
        qint64 shownNs = -1;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<ui::frmLogin *>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && shownNs < 0) {
                shownNs = clock.nsecsElapsed();
                dialog->findChild<QPushButton *>("Command2")->click();
                dialog->reject();
            }
        });
        clock.start();
        ui::frmMDIMain w;
        w.show();
        w.activateWindow();
        poll.start();
        w.activateMain();
        poll.stop();
        if (shownNs < 0)
            state.SkipWithError("login dialog not shown");
        state.SetIterationTime(double(shownNs) / 1e9);
    }
}
BENCHMARK(BM_SplashEndToLoginDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "login");
}
