// Login speed against the private server (run after scripts/db-start.sh):
// one CheckLogin (hash check, row update, cost-centre read), the Argon2id
// check alone, and the time from the end of the splash window to the login
// dialog being shown, each beside its floor in the same rounds
// (bench/BenchFloor.h). Targets: login < 0.2 s; splash end to login dialog
// < 0.5 s.
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "core/Login.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMDIMain.h"
#include "platform/PasswordHash.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sodium.h>

#include <algorithm>

using namespace tv::core;

namespace {

const QString kLogin = QStringLiteral("bench_login");
const QString kPassword = QStringLiteral("Bench-heslo-1");

// Points the settings at the private server and makes a bench user in the
// run's own system database (dropped at exit); a failure is the
// benchmark's, and the next one tries anew.
void prepare()
{
    static bool done = false;
    if (done)
        return;
    tv::test::writeServerSettings();
    tv::db::Connection sys(
        tv::bench::createBenchDatabase(tv::test::testSysDatabase(), {QStringLiteral("tarvido_sys.sql")}));
    sys.execute("INSERT INTO sys_users (login, password, prijmeni, jmeno, typ, filtr_grant, code_stredisko) "
                "VALUES (?, ?, 'Bench', 'Bench', 2, '0', 'BENCH')", {kLogin, tv::password::hash(kPassword)});
    sys.execute("INSERT INTO sys_db_qel (code_stredisko, mysql_db, ip_server, ip_pc) "
                "VALUES ('BENCH', 'tarvido_bench', '127.0.0.1', '127.0.0.1')");
    done = true; // only once it is whole
}

// The stored hash of the bench user.
QByteArray storedHash()
{
    return tv::db::Connection(tv::test::testConnectionString(tv::test::testSysDatabase()))
        .scalar(QStringLiteral("SELECT password FROM sys_users WHERE login = ?"), {kLogin})
        .toString()
        .toLatin1();
}

// The Argon2id check of the password against a hash by libsodium itself.
bool sodiumVerify(const QByteArray &hash, const QByteArray &password)
{
    return crypto_pwhash_str_verify(hash.constData(), password.constData(), quint64(password.size())) == 0;
}

// One CheckLogin beside its floor, the Argon2id check of the same password
// against the user's stored hash by libsodium alone. Each round's login
// must set the user and record the round's own screen text in the user's
// row; a wrong password must be refused.
void BM_CheckLogin(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        prepare();
        const QByteArray hash = storedHash(), password = kPassword.toUtf8();
        tv::db::Connection sys(tv::test::testConnectionString(tv::test::testSysDatabase()));
        if (CheckLogin(kLogin, QStringLiteral("Jiné-heslo"), PcInfo{}).result != LoginResult::Refused) {
            state.SkipWithError("a wrong password was not refused");
            return;
        }
        for (auto _ : state) {
            const PcInfo pc{QStringLiteral("%1x768").arg(1000 + rounds.rounds()), "Windows OS", "2.4.1"};
            LoginResult result = LoginResult::Refused;
            bool floorOk = false;
            if (!rounds.run([&] { result = CheckLogin(kLogin, kPassword, pc).result; },
                            [&] { floorOk = sodiumVerify(hash, password); }))
                break;
            if (result != LoginResult::Ok || globals().UserLogin != kLogin || globals().UserType != 2
                || sys.scalar(QStringLiteral("SELECT screen FROM sys_users WHERE login = ?"), {kLogin}).toString() != pc.screen
                || !floorOk) {
                state.SkipWithError("the login did not log the user in");
                break;
            }
        }
    });
}
BENCHMARK(BM_CheckLogin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(tv::bench::onceInCheckRun);

// The Argon2id check alone through the program's function, beside the same
// check by libsodium itself; both must accept the password and the
// function must refuse another. The hash's memory (MiB) and passes stand
// beside: they are its cost.
void BM_PasswordVerify(benchmark::State &state)
{
    const QString h = tv::password::hash(kPassword);
    const QByteArray hash = h.toLatin1(), password = kPassword.toUtf8();
    if (tv::password::verify(h, QStringLiteral("Jiné-heslo"))) {
        state.SkipWithError("a wrong password was accepted");
        return;
    }
    tv::bench::Rounds rounds(state);
    for (auto _ : state) {
        bool ok = false, floorOk = false;
        if (!rounds.run([&] { ok = tv::password::verify(h, kPassword); },
                        [&] { floorOk = sodiumVerify(hash, password); }))
            break;
        if (!ok || !floorOk) {
            state.SkipWithError("the password was refused");
            break;
        }
    }
    // "$argon2id$v=19$m=65536,t=2,p=1$...": memory in KiB and passes.
    static const QRegularExpression cost(QStringLiteral("\\$m=(\\d+),t=(\\d+),"));
    const QRegularExpressionMatch m = cost.match(h);
    state.counters["mem_MiB"] = m.captured(1).toDouble() / 1024;
    state.counters["passes"] = m.captured(2).toDouble();
    rounds.report();
}
BENCHMARK(BM_PasswordVerify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Apply(tv::bench::onceInCheckRun);

// Seconds from `start` (the window shown) to `dialog` being the visible
// modal window (which is then closed by `close`); -1 when it never shows.
template <class Start, class IsDialog, class Close>
double secondsToModal(Start start, IsDialog isDialog, Close close)
{
    QElapsedTimer clock;
    qint64 shownNs = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && isDialog(modal) && shownNs < 0) {
            shownNs = clock.nsecsElapsed();
            close(modal);
        }
    });
    clock.start();
    start(poll);
    return shownNs < 0 ? -1 : double(shownNs) / 1e9;
}

// From showing the main window (what follows the splash) to the login dialog
// on screen; the dialog is then closed through its "Zavřít" button. Beside
// it, the toolkit's floor: a bare main window shown and a bare dialog run
// over it, until that dialog is on screen.
void BM_SplashEndToLoginDialog(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        prepare();
        ui::setEndProgramHandler([](int) {});
        for (auto _ : state) {
            resetGlobals();
            globals().UserType = -1;
            ui::resetProgramEnding();
            double shown = -1, floorShown = -1;
            const auto job = [&] {
                ui::frmMDIMain w;
                shown = secondsToModal(
                    [&](QTimer &poll) {
                        w.show();
                        w.activateWindow();
                        poll.start();
                        w.activateMain();
                        poll.stop();
                    },
                    [](QWidget *modal) { return qobject_cast<ui::frmLogin *>(modal) != nullptr; },
                    [](QWidget *modal) {
                        modal->findChild<QPushButton *>("Command2")->click();
                        static_cast<QDialog *>(modal)->reject();
                    });
                return std::max(shown, 0.0);
            };
            const auto floor = [&] {
                QMainWindow w;
                QDialog dialog(&w);
                floorShown = secondsToModal(
                    [&](QTimer &poll) {
                        w.show();
                        w.activateWindow();
                        poll.start();
                        dialog.exec();
                        poll.stop();
                    },
                    [&](QWidget *modal) { return modal == &dialog; }, [&](QWidget *) { dialog.reject(); });
                return std::max(floorShown, 0.0);
            };
            if (!rounds.run(job, floor))
                break;
            if (shown < 0 || floorShown < 0) {
                state.SkipWithError("login dialog not shown");
                break;
            }
        }
    });
}
BENCHMARK(BM_SplashEndToLoginDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "login");
}
