// Every window the main window's commands open, looked at as a user meets it
// on the demo's data with names that look like markup, on the screen the run
// was given (screens-*.json: 1280x1024 or 1366x768, less a task bar): data
// shows as typed, no text is cut, every control can be reached (also with an
// MDI child maximised), every window carries the program's icon.
#include "tests/app/DemoWorld.h"
#include "tests/support/WindowChecks.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/ui/frmMDIMain.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tv::core;
using namespace tv::core::commands;
using tv::test::Command;
using tv::test::ModalCloser;

namespace {

// What a title bar takes above a window's own area.
constexpr int kTitleBar = 30;

// Values that a window showing them as rich text would render or load.
const QStringList &markup()
{
    static const QStringList m = {QStringLiteral("<img src=\"/dev/zero\">"), QStringLiteral("<b>x</b>"),
                                  QStringLiteral("… <script>alert(1)</script> O'Hara")};
    return m;
}

class WindowWalk : public tv::test::DemoWorld {
protected:
    void SetUp() override
    {
        DemoWorld::SetUp();
        using tv::test::testConnectionString;
        tv::db::Connection granty(testConnectionString(tv::test::testGrantyDatabase()));
        granty.execute("UPDATE GrantyPlan SET Castka2 = ? WHERE _grant = '1001'", {markup().at(0)});
        granty.execute("UPDATE GrantyPlan SET Castka2 = ? WHERE _grant = '1002'", {markup().at(1)});
        granty.execute("UPDATE SkupUctu SET Nazev = ? WHERE Ucet = '501'", {markup().at(2)});
        granty.execute("UPDATE GrantTabl_Main SET Nazev = ? WHERE Ucet = '501100'", {markup().at(0)});
        tv::db::Connection sys(testConnectionString(tv::test::testSysDatabase()));
        sys.execute("UPDATE sys_db_qel SET name_stredisko = ? WHERE code_stredisko = 'P000'", {markup().at(1)});
        tv::db::Connection work(testConnectionString(work_));
        work.execute("UPDATE typ SET Typ = ?", {QStringLiteral("Chemikálie ") + markup().at(1)});
    }

    // The windows besides the main window: MDI frames and top-level windows.
    static QList<QWidget *> shownWindows(tv::core::ui::frmMDIMain &main)
    {
        QList<QWidget *> out;
        for (QMdiSubWindow *s : main.mdiArea()->subWindowList())
            out << s;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible() && !qobject_cast<QMenu *>(w))
                out << w;
        return out;
    }

    static QString nameOf(QWidget *w)
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(w);
        return ModalCloser::nameOf(frame && frame->widget() ? frame->widget() : w);
    }

    // The faults of one window as the user meets it.
    QStringList look(QWidget *w)
    {
        QStringList faults;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        faults << tv::test::richTextLabels(w) << tv::test::unreachableControls(w, area);
        // Names of any length may be cut; the program's own texts may not.
        for (const QString &f : tv::test::cutTexts(w))
            if (std::none_of(markup().begin(), markup().end(), [&f](const QString &m) { return f.contains(m); }))
                faults << f;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
            frame->showMaximized();
            QApplication::processEvents();
            for (const QString &f : tv::test::unreachableControls(w, area))
                faults << QStringLiteral("maximised: ") + f;
            frame->showNormal();
        } else if (!(w->windowFlags() & Qt::FramelessWindowHint)
                   && (w->height() + kTitleBar > area.height() || w->width() > area.width())) {
            faults << QStringLiteral("%1 is %2x%3 px with its title bar").arg(nameOf(w)).arg(w->width()).arg(w->height() + kTitleBar);
        }
        if (w->window()->windowIcon().cacheKey() != QApplication::windowIcon().cacheKey())
            faults << nameOf(w) + QStringLiteral(" has an icon of its own");
        // The values that look like markup show as they are.
        for (const QLabel *l : w->findChildren<QLabel *>())
            for (const QString &m : markup())
                if (l->text().contains(m))
                    markupShown_ << nameOf(w);
        return faults;
    }

    // Runs every command and looks at each window it opened.
    void walk(tv::core::ui::frmMDIMain &main)
    {
        for (const Command &cmd : commandsOf(main)) {
            SCOPED_TRACE(cmd.label.toStdString());
            auto check = [this](QWidget *w) {
                const QStringList faults = look(w);
                EXPECT_TRUE(faults.isEmpty()) << nameOf(w).toStdString() << ":\n  "
                                              << faults.join(QStringLiteral("\n  ")).toStdString();
            };
            {
                ModalCloser closer(check);
                cmd.run();
                QApplication::processEvents();
            }
            if (requestOf(cmd).showing == Showing::Modeless)
                for (QWidget *w : shownWindows(main))
                    check(w);
            closeOthers(main);
        }
    }

    QSet<QString> markupShown_;
};

TEST_F(WindowWalk, EveryWindowFitsTheScreenShowsItsTextsWholeAndDataAsTyped)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    SCOPED_TRACE(QStringLiteral("screen %1x%2").arg(area.width()).arg(area.height()).toStdString());
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    // Maximised: the screen less the title bar and the frame.
    main.setGeometry(area.adjusted(2, kTitleBar, -2, -2));
    showLoggedIn(main);
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(main.frameGeometry()));
    walk(main);
    // The windows that show the names above did meet them.
    for (const char *name : {"frmGranty", "frmArchObj"})
        EXPECT_TRUE(markupShown_.contains(QString::fromLatin1(name))) << name;
}

} // namespace
