// Every window the main window's commands open, looked at as a user meets it
// on the demo's data with names that look like markup, on the screen the run
// was given (screens-*.json: 1280x1024 or 1366x768, less a task bar): data
// shows as typed, no text is cut, no date, number or amount in a box or a
// cell is cut, every control can be reached (also with an
// MDI child maximised), every window carries the program's icon.
#include "tests/app/DemoWorld.h"
#include "tests/support/WindowChecks.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmMDIMain.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MdiChild.h"
#include "admin/ui/frmKontakty.h"
#include "admin/ui/frmSeznamUs.h"
#include "admin/ui/frmSeznamUz.h"
#include "budgets/ui/frmGraph.h"
#include "core/commands/ui/frmListDir.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmZast.h"
#include "documents/ui/frmSysPageSetup.h"
#include "grants/drawing/ui/frmGranty.h"
#include "grants/register/ui/frmDocuments.h"
#include "import/ui/frmDefinFields.h"
#include "import/ui/frmErrControl.h"
#include "orders/entry/ui/frmTvorObj.h"
#include "protocols/ui/frmDocPacient.h"
#include "store/ui/frmFindAll.h"
#include "store/ui/frmREDORE.h"

#include <QApplication>
#include <QChartView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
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
        // The demo centre's name, of a usual length, ends in markup.
        sys.execute("UPDATE sys_db_qel SET name_stredisko = CONCAT(name_stredisko, ' ', ?) WHERE code_stredisko = 'P000'",
                    {markup().at(1)});
        tv::db::Connection work(testConnectionString(work_));
        work.execute("UPDATE typ SET Typ = ?", {QStringLiteral("Chemikálie ") + markup().at(1)});
        // A protocol of the first patient whose values look like markup.
        sys.execute("UPDATE archiv SET data_fields = ? WHERE `key` = 1",
                    {QStringLiteral("%1~B12/2024~%2~%3~").arg(markup().at(0), markup().at(1), markup().at(2))});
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
        // The program's own texts and names of a usual length show whole.
        faults << tv::test::cutTexts(w);
        // Dates, numbers and amounts in boxes and cells show whole; grids
        // show each text from its beginning and scroll only for more than a sliver.
        faults << tv::test::cutValues(w) << tv::test::gridFaults(w) << tv::test::boxStartFaults(w);
        // Every box in sight, and every caption beside its box.
        faults << tv::test::hiddenBoxes(w);
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
            // A child opens within the main window's area, not only by scrolling it.
            const QSize room = frame->mdiArea()->viewport()->size();
            if (frame->width() > room.width())
                faults << QStringLiteral("%1 is %2 px wide in an area of %3").arg(nameOf(w), QString::number(frame->width()), QString::number(room.width()));
            if (frame->height() > room.height())
                faults << QStringLiteral("%1 is %2 px high in an area of %3").arg(nameOf(w), QString::number(frame->height()), QString::number(room.height()));
            frame->showMaximized();
            QApplication::processEvents();
            for (const QString &f : tv::test::unreachableControls(w, area))
                faults << QStringLiteral("maximised: ") + f;
            frame->showNormal();
        } else if (!(w->windowFlags() & Qt::FramelessWindowHint)
                   && (w->height() + kTitleBar > area.height() || w->width() > area.width())) {
            faults << QStringLiteral("%1 is %2x%3 px with its title bar").arg(nameOf(w), QString::number(w->width()), QString::number(w->height() + kTitleBar));
        }
        if (w->window()->windowIcon().cacheKey() != QApplication::windowIcon().cacheKey())
            faults << nameOf(w) + QStringLiteral(" has an icon of its own");
        // The values that look like markup show as they are.
        QStringList texts = tv::test::chartTexts(w);
        for (const QLabel *l : w->findChildren<QLabel *>())
            texts << l->text();
        for (const QString &t : texts)
            for (const QString &m : markup())
                if (t.contains(m))
                    markupShown_ << nameOf(w);
        return faults;
    }

    // Runs every command and looks at each window it opened.
    void walk(tv::core::ui::frmMDIMain &main)
    {
        for (const Command &cmd : commandsOf(main)) {
            SCOPED_TRACE(cmd.label.toStdString());
            {
                ModalCloser closer([this](QWidget *w) { check(w); });
                cmd.run();
                QApplication::processEvents();
            }
            if (requestOf(cmd).showing == Showing::Modeless)
                for (QWidget *w : shownWindows(main))
                    check(w);
            closeOthers(main);
        }
    }

    // Looks at a window, failing with what is wrong.
    void check(QWidget *w)
    {
        const QStringList faults = look(w);
        EXPECT_TRUE(faults.isEmpty()) << nameOf(w).toStdString() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    QSet<QString> markupShown_;
};

// The frame of the one MDI child the command opened, or nullptr.
QMdiSubWindow *openedChild(tv::core::ui::frmMDIMain &main)
{
    const QList<QMdiSubWindow *> frames = main.mdiArea()->subWindowList();
    return frames.size() == 1 ? frames.first() : nullptr;
}

// Frames the area still holds without their window.
QStringList emptyFrames(tv::core::ui::frmMDIMain &main)
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList out;
    for (QMdiSubWindow *s : main.mdiArea()->subWindowList())
        if (!s->widget() || s->widget()->isHidden())
            out << s->windowTitle();
    return out;
}

// The button that closes a working window: its own "Zavřít" or "Cancel" (the
// form studio's is on its tool panel).
QPushButton *closeButton(QWidget *content)
{
    const QString name = ModalCloser::nameOf(content);
    if (name == u"frmDocDesignForm") {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmDocPanelForm" && w->isVisible())
                return w->findChild<QPushButton *>(QStringLiteral("cmdClose"));
        return nullptr;
    }
    for (const char *button : {"cmdClose", "cmdCloseForm", "cmdCancel"})
        if (auto *b = content->findChild<QPushButton *>(QString::fromLatin1(button)))
            return b;
    return nullptr;
}

// A left click on a data row of a grid, as the user clicks it.
void clickGridRow(tv::ui::FlexGrid *grid, int row)
{
    QTableWidget *t = grid->table();
    const QModelIndex cell = t->model()->index(row - grid->fixedRows(), 1);
    t->scrollTo(cell);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(cell).center());
}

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

// Every working window the commands open in the main window as it first
// opens (smaller than the screen): it comes to the front with the focus,
// whole in the main window's area, its title bar's buttons in sight without
// scrolling (the main window grows for one that cannot be made smaller, as
// far as the screen has room), and closing it by its own button or by
// Escape (or saving it) leaves no empty frame behind.
TEST_F(WindowWalk, WorkingWindowsComeToTheFrontAndTakeTheirFrameAlong)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    showLoggedIn(main);
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    const QRect first = main.geometry();
    QStringList closed;
    for (const Command &cmd : commandsOf(main)) {
        if (requestOf(cmd).showing != Showing::Modeless)
            continue;
        SCOPED_TRACE(cmd.label.toStdString());
        main.setGeometry(first);
        QApplication::processEvents();
        ModalCloser closer;
        cmd.run();
        QApplication::processEvents();
        QMdiSubWindow *frame = openedChild(main);
        if (!frame)
            continue;
        QWidget *content = frame->widget();
        const QString name = ModalCloser::nameOf(content);
        EXPECT_EQ(main.mdiArea()->activeSubWindow(), frame) << name.toStdString();
        const QRect area(QPoint(0, 0), main.mdiArea()->viewport()->size());
        EXPECT_TRUE(area.contains(frame->geometry()))
            << name.toStdString() << " at " << frame->x() << "," << frame->y() << " " << frame->width() << "x"
            << frame->height() << " in an area of " << area.width() << "x" << area.height();
        EXPECT_TRUE(screen.contains(main.frameGeometry())) << name.toStdString();
        EXPECT_TRUE(content->isAncestorOf(QApplication::focusWidget())) << name.toStdString();
        // The studio's tool panel stands beside the canvas, not over it.
        if (name == u"frmDocDesignForm") {
            QPushButton *panelClose = closeButton(content);
            ASSERT_TRUE(panelClose);
            const QWidget *panel = panelClose->window();
            // Once the window's deferred layout rounds have run.
            const auto canvas = [&] { return QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()); };
            // (timers included: a loaded machine may run them late).
            EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->frameGeometry().intersects(canvas()); }, 5000));
        }

        // The letterhead's two columns of boxes share the width alike.
        if (name == u"frmObjSablona") {
            QList<int> widths;
            for (int i = 0; i < 8; ++i)
                widths << content->findChild<QLineEdit *>(QStringLiteral("txtField(%1)").arg(i))->width();
            EXPECT_LE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), 2)
                << widths[0] << " " << widths[1];
        }

        QPushButton *close = closeButton(content);
        ASSERT_TRUE(close && close->isEnabled()) << name.toStdString();
        close->click();
        EXPECT_TRUE(emptyFrames(main).isEmpty()) << name.toStdString();
        EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty()) << name.toStdString();
        closed << name;

        // Escape where the window gives it a meaning; a save where it closes.
        for (const char *key : {"Escape", "cmdSave"}) {
            cmd.run();
            QApplication::processEvents();
            frame = openedChild(main);
            ASSERT_TRUE(frame);
            if (QString::fromLatin1(key) == u"Escape") {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame->widget(),
                                Qt::Key_Escape);
            } else if (auto *save = frame->widget()->findChild<QPushButton *>(QString::fromLatin1(key));
                       save && save->isEnabled()) {
                save->click();
            }
            EXPECT_TRUE(emptyFrames(main).isEmpty()) << name.toStdString() << " after " << key;
            closeOthers(main);
        }
    }
    for (const char *name : {"frmArchObj", "frmTvorObj", "frmObjSablona", "frmDocPacient", "frmDocDesignForm", "frmRevize"})
        EXPECT_TRUE(closed.contains(QString::fromLatin1(name))) << name;
}

// Whether `c` shows whole without scrolling anything on its way up to the
// MDI area's visible part.
bool wholeInArea(const QWidget *c, const QMdiArea *area)
{
    QRect r = c->rect();
    for (const QWidget *w = c; w != area->viewport(); w = w->parentWidget()) {
        r.translate(w->pos());
        if (!w->parentWidget()->rect().contains(r))
            return false;
    }
    return true;
}

// With the main window maximised, every working window opened after the
// others, each minimised and brought back in turn, leaves the main window as
// it is: maximised, its geometry unchanged.
TEST_F(WindowWalk, AMaximisedMainWindowStaysAsItIsForEveryWindow)
{
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    showLoggedIn(main);
    main.showMaximized();
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    ASSERT_TRUE(main.isMaximized());
    const QRect maximised = main.geometry();
    int opened = 0;
    for (const Command &cmd : commandsOf(main)) {
        if (requestOf(cmd).showing != Showing::Modeless)
            continue;
        SCOPED_TRACE(cmd.label.toStdString());
        const QList<QMdiSubWindow *> before = main.mdiArea()->subWindowList();
        ModalCloser closer;
        cmd.run();
        QApplication::processEvents();
        // The window this command opened, in front of those opened before.
        QMdiSubWindow *frame = main.mdiArea()->activeSubWindow();
        if (!frame || before.contains(frame))
            continue;
        ++opened;
        const std::string name = ModalCloser::nameOf(frame->widget()).toStdString();
        EXPECT_TRUE(main.isMaximized()) << name;
        EXPECT_EQ(main.geometry(), maximised) << name;
        frame->showMinimized();
        QApplication::processEvents();
        tv::ui::showInFront(frame->widget());
        QApplication::processEvents();
        EXPECT_FALSE(frame->isMinimized()) << name;
        EXPECT_TRUE(main.isMaximized()) << name;
        EXPECT_EQ(main.geometry(), maximised) << name;
    }
    EXPECT_GT(opened, 3) << "few windows opened beside the others";
    closeOthers(main);
}

// A working window opened while the main window is small grows with it when
// the main window is maximised: it ends as large as it opens in the large
// main window, its close button in sight without scrolling where it is so then.
TEST_F(WindowWalk, WindowsOpenedInASmallMainWindowGrowWithIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    SCOPED_TRACE(QStringLiteral("screen %1x%2").arg(area.width()).arg(area.height()).toStdString());
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    const QRect small(area.topLeft() + QPoint(2, kTitleBar), QSize(640, 420));
    const QRect large = area.adjusted(2, kTitleBar, -2, -2);
    main.setGeometry(small);
    showLoggedIn(main);
    QApplication::setActiveWindow(&main);
    int grown = 0;
    for (const Command &cmd : commandsOf(main)) {
        if (requestOf(cmd).showing != Showing::Modeless)
            continue;
        SCOPED_TRACE(cmd.label.toStdString());
        ModalCloser closer;
        // Opened in the large main window: the size it asks for.
        main.setGeometry(large);
        QApplication::processEvents();
        cmd.run();
        QApplication::processEvents();
        QMdiSubWindow *frame = openedChild(main);
        if (!frame)
            continue;
        const QString name = ModalCloser::nameOf(frame->widget());
        const QSize asked = frame->size();
        const auto closeInSight = [&main](QMdiSubWindow *f) {
            QPushButton *close = closeButton(f->widget());
            return close && close->window() == main.window() && wholeInArea(close, main.mdiArea());
        };
        const bool inSight = closeInSight(frame);
        closeOthers(main);
        // Opened in the small one, then the main window maximised.
        main.setGeometry(small);
        QApplication::processEvents();
        cmd.run();
        QApplication::processEvents();
        frame = openedChild(main);
        ASSERT_TRUE(frame) << name.toStdString();
        const bool shrunk = frame->width() < asked.width() || frame->height() < asked.height();
        main.setGeometry(large);
        QApplication::processEvents();
        EXPECT_EQ(frame->size(), asked) << name.toStdString();
        EXPECT_EQ(closeInSight(frame), inSight) << name.toStdString();
        grown += shrunk ? 1 : 0;
        closeOthers(main);
        main.setGeometry(small);
        QApplication::processEvents();
    }
    EXPECT_GT(grown, 3) << "the small main window made few windows smaller";
}

// The patient register: a protocol whose values look like markup shows them as
// typed; a new protocol opens its canvas in front of the register, with the
// studio's tool panel beside it.
TEST_F(WindowWalk, PatientRegisterShowsValuesAsTypedAndOpensTheCanvasInFront)
{
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    showLoggedIn(main);
    QApplication::setActiveWindow(&main);
    tv::core::commands::ui::runAction(Action::PatientRegister);
    QApplication::processEvents();
    auto *reg = main.mdiArea()->findChild<tv::protocols::frmDocPacient *>();
    ASSERT_TRUE(reg);
    int novak = -1;
    for (int r = 1; r < reg->MSFlexGrid1->rows(); ++r)
        if (reg->MSFlexGrid1->textMatrix(r, 11).toLongLong() == 1)
            novak = r;
    ASSERT_GT(novak, 0);
    clickGridRow(reg->MSFlexGrid1, novak);
    tv::protocols::frmDocPacient::DocPage &page = reg->currentPage();
    int protocol = -1;
    for (int r = 1; r < page.MSFlexGrid2->rows(); ++r)
        if (page.MSFlexGrid2->textMatrix(r, 1) == u"B12/2024")
            protocol = r;
    ASSERT_GT(protocol, 0);
    clickGridRow(page.MSFlexGrid2, protocol);
    QStringList shown;
    for (const QLabel *l : reg->previewLabels()) {
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
        shown << l->text();
    }
    for (const QString &m : markup())
        EXPECT_TRUE(shown.contains(m)) << m.toStdString() << " in " << shown.join(u'|').toStdString();
    EXPECT_TRUE(tv::test::richTextLabels(reg).isEmpty());

    // The correction page: its caption and the protocol's number side by side.
    page.cmdKorekce->click();
    ASSERT_TRUE(reg->Frame4->isVisible());
    EXPECT_TRUE(tv::test::cutTexts(reg->Frame4).isEmpty()) << tv::test::cutTexts(reg->Frame4).join(u'\n').toStdString();
    reg->Frame4->hide();

    ui_.answerText(QStringLiteral("99/2026"));
    page.cmdAddDoc->click();
    QApplication::processEvents();
    QMdiSubWindow *active = main.mdiArea()->activeSubWindow();
    ASSERT_TRUE(active && active->widget());
    EXPECT_EQ(active->widget()->objectName(), "frmDocDesignForm");
    EXPECT_TRUE(active->widget()->isAncestorOf(QApplication::focusWidget()));
}

// The chart of a grant whose number looks like markup: the number under its
// bars shows as typed (drawn as rich text, it would read /dev/zero).
TEST_F(WindowWalk, ChartShowsGrantNumbersAsTyped)
{
    tv::db::Connection granty(tv::test::testConnectionString(tv::test::testGrantyDatabase()));
    granty.execute("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, Castka3, stredisko) VALUES (?, ?, ?, ?, ?)",
                   {markup().at(0), QStringLiteral("1 000,00"), QStringLiteral("800,00"), QStringLiteral("200,00"),
                    QStringLiteral("P000")});
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    showLoggedIn(main);
    bool picked = false;
    ModalCloser closer([&](QWidget *w) {
        if (auto *chart = qobject_cast<tv::budgets::ui::frmGraph *>(w)) {
            QAbstractItemModel *grants = chart->grantGrid().view()->model();
            for (int r = 0; r < grants->rowCount(); ++r)
                if (grants->index(r, 0).data().toString() == markup().at(0)) {
                    chart->grantGrid().setRecordRow(r);
                    chart->button(QStringLiteral("cmdSelect"))->click();
                    picked = true;
                }
            QApplication::processEvents();
            chart->chartView()->grab();
        }
        check(w);
    });
    tv::core::commands::ui::runAction(Action::Charts);
    QApplication::processEvents();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(markupShown_.contains(QStringLiteral("frmGraph")));
}

// The chart in each of its types (the 3-D one shows a caption under the
// chart): the window stays within the screen with every control in reach.
TEST_F(WindowWalk, EveryChartTypeFitsTheScreen)
{
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(2, kTitleBar, -2, -2));
    showLoggedIn(main);
    int looked = 0;
    ModalCloser closer([&](QWidget *w) {
        if (auto *chart = qobject_cast<tv::budgets::ui::frmGraph *>(w)) {
            chart->grantGrid().setRecordRow(0);
            chart->button(QStringLiteral("cmdSelect"))->click();
            for (int type = 0; type < 3; ++type) {
                chart->button(QStringLiteral("cmdTyp"))->click();
                QApplication::processEvents();
                SCOPED_TRACE(int(chart->chartType()));
                check(w);
                ++looked;
            }
        }
    });
    tv::core::commands::ui::runAction(Action::Charts);
    QApplication::processEvents();
    EXPECT_EQ(looked, 3);
}

// Lists of figures beside other panels show their figures whole within the
// list's width on the common screens, no scrolling sideways: the drawing's
// groups ("Zůstatek, Kč" and "V %") and the chart's chosen grants.
TEST_F(WindowWalk, FigureListsShowAllTheirColumns)
{
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(2, kTitleBar, -2, -2));
    showLoggedIn(main);
    // Columns 0 to `last` end within the list's width.
    auto whole = [](const QTableView *view, int last) {
        const QHeaderView *h = view->horizontalHeader();
        return h->sectionViewportPosition(last) + h->sectionSize(last) <= view->viewport()->width();
    };
    QStringList looked;
    ModalCloser closer([&](QWidget *w) {
        if (auto *drawing = qobject_cast<tv::grants::frmGranty *>(w)) {
            const QTableView *groups = drawing->groupGrid().view();
            EXPECT_GT(groups->model()->rowCount(), 0);
            // Up to "V %"; the two spare texts after it may scroll.
            EXPECT_TRUE(whole(groups, 6)) << groups->horizontalHeader()->length() << " in " << groups->viewport()->width();
            looked << QStringLiteral("frmGranty");
        } else if (auto *chart = qobject_cast<tv::budgets::ui::frmGraph *>(w)) {
            chart->grantGrid().setRecordRow(0);
            chart->button(QStringLiteral("cmdSelect"))->click();
            QApplication::processEvents();
            const QTableView *picks = chart->pickGrid().table();
            EXPECT_TRUE(whole(picks, 5)) << picks->horizontalHeader()->length() << " in " << picks->viewport()->width();
            looked << QStringLiteral("frmGraph");
        }
    });
    tv::core::commands::ui::runAction(Action::GrantDrawing);
    QApplication::processEvents();
    tv::core::commands::ui::runAction(Action::Charts);
    QApplication::processEvents();
    EXPECT_EQ(looked, (QStringList{"frmGranty", "frmGraph"}));
}

// The windows the commands reach only through other windows, opened as
// those open them, on the same screen and data.
TEST_F(WindowWalk, WindowsOpenedFromOtherWindows)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    SCOPED_TRACE(QStringLiteral("screen %1x%2").arg(area.width()).arg(area.height()).toStdString());
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    main.setGeometry(area.adjusted(2, kTitleBar, -2, -2));
    showLoggedIn(main);
    auto shown = [this](QWidget *w) {
        w->show();
        QApplication::processEvents();
        check(w);
    };
    {
        tv::store::ui::frmREDORE store(&main); // the first store of the list
        ASSERT_TRUE(store.load());
        shown(&store);
        // The panels the window opens: the receipt, and the issue beside it;
        // the window may grow for them, within the screen.
        ASSERT_NE(store.currentKey(), 0);
        for (QPushButton *panel : {store.cmdPrijem, store.cmdVydej}) {
            SCOPED_TRACE(panel->objectName().toStdString());
            panel->click();
            QApplication::processEvents();
            check(&store);
        }
    }
    {
        // Order entry with an item whose name is wider than its column: the
        // grid shows the name from its beginning and every column whole, up
        // to "Cena za 1", without scrolling sideways.
        using tv::orders::ui::frmTvorObj;
        const QString name = QStringLiteral("Kyselina chlorovodíková 35 %, p.a., (K-35), lahev 1 l se šroubovým uzávěrem");
        frmTvorObj::storeChooser = [](QWidget *) {
            return tv::core::StoreRef{QStringLiteral("Chemikálie"), QStringLiteral("Skl01122026080000")};
        };
        frmTvorObj::itemPicker = [&name](tv::core::StoreRef &, QWidget *) { return name + QStringLiteral("~96,00~l"); };
        tv::core::commands::ui::runAction(Action::StoreOrder);
        QApplication::processEvents();
        auto *order = main.mdiArea()->findChild<frmTvorObj *>();
        ASSERT_TRUE(order);
        order->chooseStore();
        order->findChild<QPushButton *>(QStringLiteral("cmdSelect"))->click();
        QApplication::processEvents();
        frmTvorObj::storeChooser = nullptr;
        frmTvorObj::itemPicker = nullptr;
        QTableWidget *items = order->grid()->table();
        EXPECT_EQ(order->grid()->textMatrix(1, 0), name);
        EXPECT_FALSE(items->wordWrap());
        const QHeaderView *h = items->horizontalHeader();
        EXPECT_LE(h->sectionViewportPosition(3) + h->sectionSize(3), items->viewport()->width())
            << h->length() << " in " << items->viewport()->width();
        EXPECT_FALSE(items->horizontalScrollBar()->isVisible());
        check(openedChild(main));
        closeOthers(main);
    }
    {
        tv::store::ui::frmFindAll find(&main);
        find.mLineInput = QStringLiteral("A");
        ModalCloser closer([this](QWidget *w) { check(w); });
        find.exec();
    }
    {
        ModalCloser closer([this](QWidget *w) { check(w); });
        tv::import::frmErrControl::showList(&main, QStringLiteral("Seznam neevidováných nebo neexistujících účtů: "),
                                            tv::import::ErrorEntries::of({QStringLiteral("    1.   999   ") + markup().at(1)}),
                                            QStringLiteral("2,50"), QStringLiteral("0,00"));
        EXPECT_EQ(closer.seen, QStringList{"frmErrControl"});
    }
    {
        tv::admin::ui::frmKontakty contacts(&main);
        ASSERT_TRUE(contacts.load());
        shown(&contacts);
    }
    {
        tv::admin::ui::frmSeznamUz users(&main);
        ASSERT_TRUE(users.load());
        shown(&users);
    }
    {
        tv::admin::ui::frmSeznamUs persons(&main);
        persons.NameTable = QStringLiteral("sys_prikazce");
        persons.LabelTitul = QStringLiteral("Seznam přikazce objednávek");
        ASSERT_TRUE(persons.load());
        shown(&persons);
    }
    {
        tv::grants::frmDocuments documents(&main);
        documents.GrantActiv = QStringLiteral("1001");
        ASSERT_TRUE(documents.load());
        shown(&documents);
    }
    {
        tv::import::frmDefinFieldsExp columns(&main);
        columns.load();
        shown(&columns);
    }
    for (auto make : std::initializer_list<std::function<QWidget *()>>{
             [&main] { return new tv::documents::ui::frmSysPageSetup(&main); },
             [&main] { return new tv::core::commands::ui::frmListDir(&main); },
             [&main] { return new tv::core::ui::frmLogin(&main); }, [] { return new tv::core::ui::frmZast; }}) {
        std::unique_ptr<QWidget> w(make());
        shown(w.get());
    }
    // The store's name looks like markup: its window showed it as typed.
    EXPECT_TRUE(markupShown_.contains(QStringLiteral("frmREDORE")));
}

} // namespace

// The names of a usual length in the lists where they were cut at 1280x1024
// show whole: the cost centre's name in the settings ("…výzkumná labo…")
// and a group's name in the grant window ("Spotřeba ma…"). (The values that
// look like markup, which the walk adds to some names, are longer than
// usual and left out.)
TEST_F(WindowWalk, UsualNamesInTheCentreListAndTheGroupGridShowWhole)
{
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    SCOPED_TRACE(QStringLiteral("screen %1x%2").arg(area.width()).arg(area.height()).toStdString());
    main.setGeometry(area.adjusted(2, kTitleBar, -2, -2));
    showLoggedIn(main);
    QApplication::processEvents();
    // window, grid, column of names
    const struct {
        const char *window, *grid;
        int column;
    } lists[] = {{"frmSYS", "MSFlexGrid2", 4}, {"frmGranty", "DataGrid(5)", 2}};
    QSet<QString> looked;
    const auto look = [&](QWidget *w) {
        for (const auto &l : lists) {
            if (ModalCloser::nameOf(w) != QLatin1String(l.window))
                continue;
            auto *view = w->findChild<QTableView *>(QLatin1String(l.grid));
            ASSERT_TRUE(view) << l.grid;
            const QAbstractItemModel *m = view->model();
            const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            int names = 0;
            for (int r = 0; r < m->rowCount(); ++r) {
                QString text = m->index(r, l.column).data().toString();
                if (const qsizetype markup = text.indexOf(u'<'); markup >= 0)
                    text = text.left(markup).trimmed();
                if (text.isEmpty())
                    continue;
                ++names;
                EXPECT_LE(view->fontMetrics().horizontalAdvance(text) + margin, view->columnWidth(l.column))
                    << l.window << ": " << text.toStdString();
            }
            EXPECT_GT(names, 0) << l.window;
            looked << QLatin1String(l.window);
        }
    };
    for (const Command &cmd : commandsOf(main)) {
        {
            ModalCloser closer(look);
            cmd.run();
            QApplication::processEvents();
        }
        if (requestOf(cmd).showing == Showing::Modeless)
            for (QMdiSubWindow *s : main.mdiArea()->subWindowList())
                look(s->widget());
        closeOthers(main);
    }
    EXPECT_EQ(looked.size(), 2);
}
