// The grid's edit cycle driven through the real cell editor: typed text,
// Return, Tab, arrows and a click on a button outside the grid.
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "tests/support/GuiKeys.h"

#include <QDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tv::ui;
using tv::test::pressKey;
using tv::test::typeIntoCell;

namespace {

// A dialog with a default button, as the program's windows have.
struct EditForm : ::testing::Test {
    QDialog dialog;
    QStandardItemModel model{5, 3};
    QTableView *view = new QTableView(&dialog);
    DataGrid grid{view};
    QPushButton *ok = new QPushButton("OK", &dialog);
    FieldValidation *validation = new FieldValidation(&dialog);
    int accepted = 0;
    QStringList log;

    void SetUp() override
    {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(QString("r%1c%2").arg(r).arg(c)));
        auto *lay = new QVBoxLayout(&dialog);
        lay->addWidget(view);
        lay->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QObject::connect(&dialog, &QDialog::accepted, [this] { ++accepted; });
        grid.setSourceModel(&model);
        grid.attachValidation(*validation);
        // Upper case is what reaches the model; "x" is refused.
        QObject::connect(&grid, &DataGrid::BeforeColUpdate, [this](int col, const QString &old, bool &cancel) {
            log << QString("before %1 %2 -> %3").arg(col).arg(old, grid.text());
            if (grid.text() == "x")
                cancel = true;
            else
                grid.setText(grid.text().toUpper());
        });
        QObject::connect(&grid, &DataGrid::AfterColUpdate, [this](int col) {
            log << QString("after %1 %2").arg(col).arg(model.item(grid.recordRow(), col)->text());
        });
        QObject::connect(&grid, &DataGrid::KeyDown, [this](int &code, int) {
            log << QString("key %1 %2").arg(code).arg(grid.text());
        });
        QObject::connect(&grid, &DataGrid::Validate, [this](bool &) { log << "validate " + grid.text(); });
        dialog.resize(400, 300);
        tv::test::focusInto(&dialog, view);
        grid.setRecordRow(1);
        grid.setCol(1);
    }
};

} // namespace

TEST_F(EditForm, EnterCommitsBeforeKeyDownAndStaysInTheGrid)
{
    typeIntoCell(view, "čáp");
    EXPECT_TRUE(grid.editing());
    EXPECT_EQ(grid.text(), "čáp"); // the editor's text while editing
    pressKey(view, Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"before 1 r1c1 -> čáp", "after 1 ČÁP", "key 13 ČÁP"}));
    EXPECT_EQ(model.item(1, 1)->text(), "ČÁP");
    EXPECT_FALSE(grid.editing());
    EXPECT_EQ(accepted, 0); // the default button never saw Enter
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), view);
    // Enter on a cell without an editor stays in the grid too.
    pressKey(view, Qt::Key_Return);
    EXPECT_EQ(accepted, 0);
}

TEST_F(EditForm, TabAndArrowsCommitFirstRefusedTextKeepsTheOldValue)
{
    typeIntoCell(view, "ab");
    pressKey(view, Qt::Key_Down);
    EXPECT_EQ(model.item(1, 1)->text(), "AB");
    EXPECT_EQ(log.last(), "key 40 AB");
    EXPECT_EQ(grid.recordRow(), 2); // the arrow then moves as usual
    log.clear();
    typeIntoCell(view, "x");
    pressKey(view, Qt::Key_Up);
    EXPECT_EQ(model.item(2, 1)->text(), "r2c1"); // cancelled: no write, no AfterColUpdate
    EXPECT_EQ(log, (QStringList{"before 1 r2c1 -> x", "key 38 r2c1"}));
    log.clear();
    typeIntoCell(view, "t");
    pressKey(view, Qt::Key_Tab);
    EXPECT_EQ(model.item(1, 1)->text(), "T");
    EXPECT_EQ(log.first(), "before 1 AB -> t");
    EXPECT_FALSE(grid.editing());
    log.clear();
    view->setFocus();
    grid.setRecordRow(1);
    grid.setCol(1);
    // An unchanged text is no update.
    typeIntoCell(view, "T");
    pressKey(view, Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"key 13 T"}));
}

TEST_F(EditForm, ClickOnAButtonCommitsBeforeValidateAndTheClick)
{
    QObject::connect(ok, &QPushButton::pressed, [this] { log << "pressed " + model.item(1, 1)->text(); });
    typeIntoCell(view, "nové");
    tv::test::userClick(ok);
    EXPECT_EQ(log, (QStringList{"before 1 r1c1 -> nové", "after 1 NOVÉ", "validate NOVÉ", "pressed NOVÉ"}));
    EXPECT_EQ(accepted, 1);
}
