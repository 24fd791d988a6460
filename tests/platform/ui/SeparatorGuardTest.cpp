// Boxes that refuse the record separators "~" and "#": typing, pasting by
// the keyboard and by the box's own paste, in line edits, editable lists,
// multi-line boxes and grid cells; what the program sets passes.
#include "platform/ui/QtUiService.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/SeparatorGuard.h"
#include "tests/platform/ui/RefusalMessages.h"
#include "tests/support/GuiKeys.h"

#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QIntValidator>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tv::ui;
using tv::test::typeText;

namespace {

// Types and pastes separators into guarded boxes, then compares the text left in the box with the
// refusals that came. The fixture's window holds four boxes whose guards refuse either "~" alone
// or "~" and "#"; other tests build their own line edit, grid or input box. Refusals land in a
// recording service instead of on the screen, and messages() reads them and empties the record, so
// each check covers just the steps since the last one. The last two tests work without the fixture
// and read the recorded calls directly.
class SeparatorGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The boxes are created without a parent; adding them to this layout makes them children
        // of window_, which then deletes them.
        auto *layout = new QVBoxLayout(&window_);
        for (QWidget *w : {static_cast<QWidget *>(tilde_), static_cast<QWidget *>(sub_),
                           static_cast<QWidget *>(list_), static_cast<QWidget *>(memo_)})
            layout->addWidget(w);
        // A combo box has a line edit to type into only once it is editable, so this comes before
        // its guard is attached.
        list_->setEditable(true);
        refuseSeparators(tilde_, Separators::Tilde);
        refuseSeparators(sub_, Separators::TildeAndHash);
        refuseSeparators(list_, Separators::Tilde);
        refuseSeparators(memo_, Separators::TildeAndHash);
        tv::test::showActive(&window_);
    }

    QString messages() { return tv::test::takeRefusals(ui_); }

    RecordingUiService ui_;
    // Declared after ui_, to which it holds a reference, and before window_: members are destroyed
    // in reverse order, so the boxes go first and the recorder last.
    ScopedUiService scoped_{ui_};
    QWidget window_;
    QLineEdit *tilde_ = new QLineEdit;
    QLineEdit *sub_ = new QLineEdit;
    QComboBox *list_ = new QComboBox;
    QPlainTextEdit *memo_ = new QPlainTextEdit;
};

// Built by the same function as the guard's text, so these tests check which refusal came and in
// what order; the literal wording is checked once, in AnswersOfInputBoxes.
const QString kTildeMessage = separatorRefusedMessage(u'~');
const QString kHashMessage = separatorRefusedMessage(u'#');

} // namespace

TEST_F(SeparatorGuardTest, TypedSeparatorsAreRefusedWithTheMessage)
{
    // The messages follow the order of typing: "~a#b" loses "~" first and "#" second, which leaves
    // "ab" and two lines.
    const struct {
        const char *what;
        QWidget *box;
        const char *typed;
        const char *shown;
        QString messages;
    } rows[] = {
        {"tilde in an item box", tilde_, "a~b", "ab", kTildeMessage},
        {"hash is data in an item box", tilde_, "a#b", "a#b", {}},
        {"both in a sub-field box", sub_, "~a#b", "ab", kTildeMessage + "\n" + kHashMessage},
        {"editable list", list_, "x~y", "xy", kTildeMessage},
        {"multi-line box", memo_, "Řez~ 1#", "Řez 1", kTildeMessage + "\n" + kHashMessage},
    };
    for (const auto &r : rows) {
        // Two rows use tilde_, so it has to be emptied; the other boxes appear in one row each.
        tilde_->clear();
        r.box->setFocus();
        typeText(QApplication::focusWidget(), QString::fromUtf8(r.typed));
        QString shown;
        if (auto *e = qobject_cast<QLineEdit *>(r.box))
            shown = e->text();
        else if (auto *c = qobject_cast<QComboBox *>(r.box))
            shown = c->currentText();
        else
            shown = memo_->toPlainText();
        EXPECT_EQ(shown, QString::fromUtf8(r.shown)) << r.what;
        EXPECT_EQ(messages(), r.messages) << r.what;
    }
}

TEST_F(SeparatorGuardTest, PastedSeparatorsAreRefusedAndTheBoxStaysAsItWas)
{
    tilde_->setText("před");
    memo_->setPlainText("řádek");
    QGuiApplication::clipboard()->setText("Sigma~Aldrich");

    // Ctrl+V: stopped before the box sees it.
    for (QWidget *box : {static_cast<QWidget *>(tilde_), static_cast<QWidget *>(memo_)}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(messages(), kTildeMessage) << box->metaObject()->className();
    }
    EXPECT_EQ(tilde_->text(), "před");
    EXPECT_EQ(memo_->toPlainText(), "řádek");

    // The box's own paste (its context menu): undone, the message follows.
    tilde_->end(false);
    tilde_->paste();
    // Checked before any event runs: the old text must be back by the time paste() returns, while
    // the message may wait for the queue that messages() runs.
    EXPECT_EQ(tilde_->text(), "před");
    memo_->moveCursor(QTextCursor::End);
    memo_->paste();
    EXPECT_EQ(memo_->toPlainText(), "řádek");
    // Positions count characters, not bytes: "řádek" has five, so 5 is its end.
    EXPECT_EQ(memo_->textCursor().position(), 5) << "the cursor where it was";
    // Two equal lines, one from each box, because the record was not read between the two pastes.
    EXPECT_EQ(messages(), kTildeMessage + "\n" + kTildeMessage);

    // A paste without separators goes in.
    QGuiApplication::clipboard()->setText(" a#b");
    tilde_->setFocus();
    QTest::keyClick(tilde_, Qt::Key_V, Qt::ControlModifier);
    // The "#" goes in because this box refuses the tilde alone.
    EXPECT_EQ(tilde_->text(), "před a#b");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SeparatorGuardTest, StoredValuesPassAndStayEditable)
{
    // What the program sets keeps its separators, and the rest of it can be edited.
    tilde_->setText("Sigma~Aldrich");
    memo_->setPlainText("a~b");
    EXPECT_EQ(tilde_->text(), "Sigma~Aldrich");
    EXPECT_EQ(memo_->toPlainText(), "a~b");
    tilde_->setFocus();
    tilde_->end(false);
    typeText(tilde_, "X~");
    // "X" goes in although the text already holds a "~": what counts is the character being added,
    // not what is stored.
    EXPECT_EQ(tilde_->text(), "Sigma~AldrichX");
    memo_->setFocus();
    memo_->moveCursor(QTextCursor::End);
    typeText(memo_, "c~");
    EXPECT_EQ(memo_->toPlainText(), "a~bc");
    EXPECT_EQ(messages(), kTildeMessage + "\n" + kTildeMessage);
    EXPECT_TRUE(tilde_->hasAcceptableInput());
}

TEST_F(SeparatorGuardTest, ValidatorOfTheBoxStaysBehind)
{
    QLineEdit number(&window_);
    number.setValidator(new QIntValidator(0, 999, &number));
    // The guard is attached to a box that already has a validator, and both must go on working.
    refuseSeparators(&number, Separators::Tilde);
    number.show();
    number.setFocus();
    // "1" goes in, "a" is stopped by the validator without a message, "~" by the guard with one,
    // "2" goes in: "12".
    typeText(&number, "1a~2");
    EXPECT_EQ(number.text(), "12");
    EXPECT_EQ(messages(), kTildeMessage) << "the number's own refusal says nothing";
}

TEST_F(SeparatorGuardTest, CellEditorsOfAGridRefuseThem)
{
    QTableWidget grid(2, 2);
    refuseSeparatorsInCells(&grid, Separators::TildeAndHash);
    grid.resize(400, 200);
    tv::test::showActive(&grid);
    grid.setFocus();
    grid.setCurrentCell(0, 0);
    tv::test::typeIntoCell(&grid, "a#b~c");
    ASSERT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "the cell editor";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // the editor commits through the event queue
    // A new QTableWidget has no items, so one exists here only if the editor's text was committed.
    ASSERT_NE(grid.item(0, 0), nullptr);
    EXPECT_EQ(grid.item(0, 0)->text(), "abc");
    EXPECT_EQ(messages(), kHashMessage + "\n" + kTildeMessage);
}

// The input box of a record's value refuses the separator as it is typed:
// the message comes at once and the rest of the name stays for OK.
TEST(SeparatorText, InputBoxRefusesWhileTyping)
{
    RecordingUiService ui;
    ScopedUiService scoped{ui};
    QtUiService qt;
    bool typed = false;
    // inputBox() does not return until the dialog closes, so the typing is queued beforehand and
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *line = dialog->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        typeText(line, "Sklad~A");
        EXPECT_EQ(line->text(), "SkladA");
        typed = true;
        QTest::keyClick(line, Qt::Key_Return);
    });
    const std::optional<QString> answer = qt.inputBox("Zadejte název skladu", "New:", {}, Separators::Tilde);
    // A failed ASSERT in the lambda leaves only the lambda; this flag shows that its steps were
    // reached.
    EXPECT_TRUE(typed);
    EXPECT_EQ(answer, QString("SkladA"));
    ASSERT_EQ(ui.calls().size(), 1);
    EXPECT_EQ(ui.calls().at(0).prompt, separatorRefusedMessage(u'~'));
}

TEST(SeparatorText, AnswersOfInputBoxes)
{
    RecordingUiService ui;
    ScopedUiService scoped{ui};
    EXPECT_FALSE(refusedForSeparators("a#b", Separators::Tilde));
    EXPECT_TRUE(ui.calls().isEmpty());
    EXPECT_TRUE(refusedForSeparators("a#b", Separators::TildeAndHash));
    EXPECT_TRUE(refusedForSeparators("Evil~Skl1", Separators::Tilde));
    // Nothing clears the record between the calls above, so the refusals stand in order: "#" at 0,
    // "~" at 1.
    ASSERT_EQ(ui.calls().size(), 2);
    EXPECT_EQ(ui.calls().at(0).prompt, separatorRefusedMessage(u'#'));
    EXPECT_EQ(ui.calls().at(1).prompt, "Znak \"~\" nelze do tohoto pole zapsat: odděluje údaje záznamu.");
}
