// Validate-on-leave: a refusing check keeps the focus and stops the click.
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/MadeInPlace.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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
