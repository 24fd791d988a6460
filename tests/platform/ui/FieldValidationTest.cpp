// Validate-on-leave: a refusing check keeps the focus and stops the click.
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/MadeInPlace.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QMap>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tv::ui;
using tv::test::userClick;

namespace {

struct Form {
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    QPushButton *save = new QPushButton("Uložit", &window);
    QPushButton *cancel = new QPushButton("Storno", &window);
    FieldValidation *validation = new FieldValidation(&window);
    int checks = 0;
    bool accept = false;
    int saves = 0;
    int cancels = 0;

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(field), static_cast<QWidget *>(other),
                           static_cast<QWidget *>(save), static_cast<QWidget *>(cancel)})
            layout->addWidget(w);
        validation->setValidator(field, [this] {
            ++checks;
            return accept;
        });
        validation->setCausesValidation(cancel, false);
        QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
};

} // namespace

TEST(FieldValidation, RefusedCheckKeepsFocusAndBlocksTheClick)
{
    Form f;
    ASSERT_EQ(QApplication::focusWidget(), f.field);

    userClick(f.save);
    EXPECT_EQ(f.checks, 1);
    EXPECT_EQ(f.saves, 0);
    EXPECT_EQ(QApplication::focusWidget(), f.field);

    QTest::keyClick(f.field, Qt::Key_Tab);
    EXPECT_EQ(f.checks, 2);
    EXPECT_EQ(QApplication::focusWidget(), f.field);

    userClick(f.other);
    EXPECT_EQ(f.checks, 3);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
}

TEST(FieldValidation, PassedCheckLetsTheClickAct)
{
    Form f;
    f.accept = true;
    userClick(f.save);
    EXPECT_EQ(f.checks, 1);
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.save);
}

TEST(FieldValidation, NoCheckInsideTheFieldOrForButtonsThatDoNotValidate)
{
    Form f;
    userClick(f.field);
    QTest::keyClick(f.field, Qt::Key_A);
    EXPECT_EQ(f.checks, 0);
    userClick(f.cancel);
    EXPECT_EQ(f.checks, 0);
    EXPECT_EQ(f.cancels, 1);
}

// A button that did not validate and is gone takes that with it: a button
// made later at the same address (made sure of here) validates.
TEST(FieldValidation, AGoneButtonsExceptionGoesWithIt)
{
    Form f;
    tv::test::MadeInPlace<QPushButton> buttons;
    QPushButton *gone = buttons.make(QStringLiteral("Zavřít"), &f.window);
    f.validation->setCausesValidation(gone, false);
    QPushButton *made = buttons.make(QStringLiteral("Uložit"), &f.window);
    ASSERT_EQ(made, gone); // the same address
    made->show();
    userClick(made);
    EXPECT_EQ(f.checks, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.field);
}

TEST(FieldValidation, ValidateCurrentRunsTheFocusedFieldsCheck)
{
    Form f;
    EXPECT_FALSE(f.validation->validateCurrent());
    f.accept = true;
    EXPECT_TRUE(f.validation->validateCurrent());
    f.other->setFocus();
    EXPECT_TRUE(f.validation->validateCurrent()); // no check on the other field
    EXPECT_EQ(f.checks, 2);
}

TEST(FieldValidation, DataGridValidateCanCancelLeavingTheGrid)
{
    Form f;
    QStandardItemModel model(3, 2);
    auto *view = new QTableView(&f.window);
    f.window.layout()->addWidget(view);
    view->show();
    DataGrid grid(view);
    grid.setSourceModel(&model);
    grid.attachValidation(*f.validation);
    int validates = 0;
    QObject::connect(&grid, &DataGrid::Validate, [&](bool &cancel) {
        ++validates;
        cancel = true;
    });
    view->setFocus();
    userClick(f.save);
    EXPECT_EQ(validates, 1);
    EXPECT_EQ(f.saves, 0);
    EXPECT_EQ(QApplication::focusWidget(), view);
}

namespace {

// Two working windows in a main window's area, each with a field whose check
// counts (and saves), the first also with a settle of its own.
struct Area {
    QWidget main;
    QMdiArea *mdi = new QMdiArea(&main);
    struct Child {
        QWidget *window = new QWidget;
        QLineEdit *field = new QLineEdit(window);
        QLineEdit *next = new QLineEdit(window);
        FieldValidation *validation = new FieldValidation(window);
        QMdiSubWindow *frame = nullptr;
        int checks = 0;
        int settles = 0;
        int letGos = 0;
    };
    Child withSettle, withCheck;

    Area()
    {
        main.resize(800, 600);
        mdi->resize(800, 600);
        for (Child *c : {&withSettle, &withCheck}) {
            new QVBoxLayout(c->window);
            c->window->layout()->addWidget(c->field);
            c->window->layout()->addWidget(c->next);
            c->validation->setValidator(c->field, [c] {
                ++c->checks;
                return true;
            });
            c->validation->setLetGo([c] { ++c->letGos; });
            c->frame = mdi->addSubWindow(c->window);
        }
        withSettle.validation->setSettle([this] {
            ++withSettle.settles;
            return true;
        });
        main.show();
        QApplication::setActiveWindow(&main);
        for (Child *c : {&withSettle, &withCheck}) {
            c->frame->show();
            mdi->setActiveSubWindow(c->frame);
            userClick(c->field);
        }
    }
};

} // namespace

// A window minimised in the main window's area is open: every road that
// settles the open windows settles it, its caret's field included, as one
// shown; a window closed is passed over. A window with a settle of its own is
// settled by it alone (its question covers the field the caret is in), as
// its own close does.
TEST(FieldValidation, AMinimisedWindowIsSettledAsAShownOne)
{
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        Area a;
        ASSERT_EQ(QApplication::focusWidget(), a.withCheck.field);
        if (minimised) {
            for (Area::Child *c : {&a.withSettle, &a.withCheck})
                c->frame->showMinimized();
            QApplication::processEvents();
            EXPECT_FALSE(a.withCheck.window->isVisible()); // its frame hides it
        }
        for (Area::Child *c : {&a.withSettle, &a.withCheck})
            EXPECT_TRUE(c->validation->windowOpen());
        EXPECT_TRUE(FieldValidation::settleAll());
        EXPECT_EQ(a.withSettle.settles, 1);
        EXPECT_EQ(a.withSettle.checks, 0) << "a check before the window's own question";
        EXPECT_EQ(a.withCheck.checks, 1) << "the field the caret was left in";
        FieldValidation::letGoAll();
        EXPECT_EQ(a.withSettle.letGos, 1);
        EXPECT_EQ(a.withCheck.letGos, 1);

        // Closed (its title bar's close), it is settled no more.
        a.withCheck.frame->close();
        EXPECT_FALSE(a.withCheck.validation->windowOpen());
        EXPECT_TRUE(FieldValidation::settleAll());
        EXPECT_EQ(a.withCheck.checks, 1);
        FieldValidation::letGoAll();
        EXPECT_EQ(a.withCheck.letGos, 1);
    }
}

// A window that keeps the user in is brought to the front, restored when it
// was minimised; settleWindow settles that one window alone.
TEST(FieldValidation, AWindowThatKeepsTheUserInIsRestored)
{
    Area a;
    a.withSettle.validation->setSettle([] { return false; });
    a.withSettle.frame->showMinimized();
    QApplication::processEvents();
    EXPECT_TRUE(FieldValidation::settleWindow(a.withCheck.window));
    EXPECT_EQ(a.withCheck.checks, 1);
    EXPECT_FALSE(FieldValidation::settleWindow(a.withSettle.window));
    EXPECT_FALSE(a.withSettle.frame->isMinimized());
    a.withSettle.frame->showMinimized();
    QApplication::processEvents();
    EXPECT_FALSE(FieldValidation::settleAll());
    EXPECT_FALSE(a.withSettle.frame->isMinimized());
    EXPECT_EQ(a.mdi->activeSubWindow(), a.withSettle.frame);
    EXPECT_TRUE(FieldValidation::settleWindow(nullptr));
}

// The window a question is about is in sight while it is asked: restored,
// in front and active. After "Ano" or "Ne" it goes back as it was; after
// "Storno" it stays in sight as the user left it, the caret in the same box
// and no box left (nothing a leaving box saves runs).
TEST(FieldValidation, TheWindowAskedAboutIsInSightAndPutBackAfterTheAnswer)
{
    const struct {
        const char *what;
        bool minimised;
        bool answer; // the settle's: false when the user chose "Storno"
    } cases[] = {
        {"shown, Ano or Ne", false, true},
        {"shown, Storno", false, false},
        {"minimised, Ano or Ne", true, true},
        {"minimised, Storno", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Area a;
        struct Seen {
            bool minimised = true, visible = false, active = false;
        };
        QMap<Area::Child *, Seen> seen;
        for (Area::Child *w : {&a.withSettle, &a.withCheck}) {
            a.mdi->setActiveSubWindow(w->frame);
            userClick(w->field);
            w->validation->setSettle([&, w, answer = c.answer] {
                seen[w] = {w->frame->isMinimized(), w->window->isVisible(), a.mdi->activeSubWindow() == w->frame};
                return answer;
            });
        }
        if (c.minimised) {
            for (Area::Child *w : {&a.withSettle, &a.withCheck})
                w->frame->showMinimized();
            QApplication::processEvents();
        }
        // The caret's box left by anything but the user's own move.
        QSignalSpy left(a.withSettle.field, &QLineEdit::editingFinished);
        EXPECT_EQ(FieldValidation::settleAll(), c.answer);
        const QList<Area::Child *> asked =
            c.answer ? QList<Area::Child *>{&a.withSettle, &a.withCheck} : QList<Area::Child *>{&a.withSettle};
        EXPECT_EQ(seen.keys().size(), asked.size());
        for (Area::Child *w : asked) {
            EXPECT_FALSE(seen[w].minimised);
            EXPECT_TRUE(seen[w].visible);
            EXPECT_TRUE(seen[w].active);
        }
        if (c.answer) {
            for (Area::Child *w : asked)
                EXPECT_EQ(w->frame->isMinimized(), c.minimised);
        } else {
            EXPECT_FALSE(a.withSettle.frame->isMinimized());
            EXPECT_EQ(a.mdi->activeSubWindow(), a.withSettle.frame);
            EXPECT_EQ(QApplication::focusWidget(), a.withSettle.field);
            EXPECT_EQ(left.count(), 0);
            EXPECT_EQ(a.withCheck.frame->isMinimized(), c.minimised);
        }
    }
}

// The caret left in a box of the window's own tool window (a panel beside
// it): while asked, that window is the active one; after "Storno" the caret
// is in the box again; after "Ano" or "Ne" the window that was active is
// active again.
TEST(FieldValidation, TheCaretInTheWindowsToolWindowIsKept)
{
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "Ano or Ne" : "Storno");
        Area a;
        auto *panel = new QWidget(a.withSettle.window, Qt::Tool);
        auto *box = new QLineEdit(panel);
        panel->show();
        panel->activateWindow();
        QApplication::processEvents();
        userClick(box);
        ASSERT_EQ(QApplication::focusWidget(), box);
        // The user goes on in the other window of the main window's area.
        a.main.activateWindow();
        QApplication::processEvents();
        a.mdi->setActiveSubWindow(a.withCheck.frame);
        userClick(a.withCheck.field);
        ASSERT_EQ(QApplication::activeWindow(), &a.main);
        bool panelActive = false;
        a.withSettle.validation->setSettle([&] {
            QApplication::processEvents(); // the question's own loop
            panelActive = QApplication::activeWindow() == panel;
            return answer;
        });
        EXPECT_EQ(FieldValidation::settleAll(), answer);
        QApplication::processEvents();
        EXPECT_TRUE(panelActive) << "asked with the caret's window behind";
        if (answer) {
            EXPECT_EQ(QApplication::activeWindow(), &a.main);
        } else {
            EXPECT_EQ(QApplication::activeWindow(), panel);
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
    }
}
