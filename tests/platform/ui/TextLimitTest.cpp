// Boxes that take at most what their column holds: typing, pasting by the
// keyboard and by the box's own paste in line edits, editable lists,
// multi-line boxes, grid cells and input boxes; the longest allowed text
// goes in whole, one character more is refused with the message naming the
// box and the limit; what the program sets passes.
#include "platform/ui/DataGrid.h"
#include "platform/ui/QtUiService.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/TextLimit.h"
#include "tests/platform/ui/RefusalMessages.h"
#include "tests/support/GuiKeys.h"

#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tv::ui;
using tv::db::ColumnLimit;
using tv::test::typeText;

namespace {

// Checks text limits counted in characters or in UTF-8 bytes, by filling boxes up to the limit and
// then one step beyond. The fixture limits a line edit and an editable list to 5 characters and
// two multi-line boxes to 10 bytes; keys and pastes go in as a user's would, and textOf() and
// messages() give the outcome. Reading the messages also clears them, so the order of checks
// matters. Grid cells, input boxes and a box with further guards are set up in their own tests,
// each with its own limit and name.
class TextLimitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window_);
        for (QWidget *w : {static_cast<QWidget *>(name_), static_cast<QWidget *>(list_),
                           static_cast<QWidget *>(note_), static_cast<QWidget *>(rich_)})
            layout->addWidget(w);
        list_->setEditable(true);
        limitText(name_, {ColumnLimit::characters(5), "Název"});
        limitText(list_, {ColumnLimit::characters(5), "Míra"});
        limitText(note_, {ColumnLimit::bytes(10), "Poznámka"});
        limitText(rich_, {ColumnLimit::bytes(10), "Text"});
        tv::test::showActive(&window_);
    }

    QString messages() { return tv::test::takeRefusals(ui_); }

    // The box must be one of the four kinds tried here: the last cast is used without a check for
    // null. QPlainTextEdit does not derive from QTextEdit and so needs its own branch.
    static QString textOf(QWidget *box)
    {
        if (auto *e = qobject_cast<QLineEdit *>(box))
            return e->text();
        if (auto *c = qobject_cast<QComboBox *>(box))
            return c->currentText();
        if (auto *p = qobject_cast<QPlainTextEdit *>(box))
            return p->toPlainText();
        return qobject_cast<QTextEdit *>(box)->toPlainText();
    }

    // Replaces the clipboard, then sends Ctrl+V to the widget holding the focus. The text goes in
    // at the box's cursor, so callers place that first.
    static void paste(QWidget *box, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    }

    // The recorder outlives both the scope that refers to it and the window with its boxes, as
    // members are destroyed from the last to the first.
    RecordingUiService ui_;
    ScopedUiService scoped_{ui_};
    QWidget window_;
    QLineEdit *name_ = new QLineEdit;
    QComboBox *list_ = new QComboBox;
    QPlainTextEdit *note_ = new QPlainTextEdit;
    QTextEdit *rich_ = new QTextEdit;
};

// Written out in full rather than built by the code under test, so a change of wording, unit or
// box name fails here.
const QString kName = "Pole „Název“ pojme nejvýše 5 znaků. Delší text nelze zapsat.";
const QString kMira = "Pole „Míra“ pojme nejvýše 5 znaků. Delší text nelze zapsat.";
const QString kNote = "Pole „Poznámka“ pojme nejvýše 10 bajtů textu (písmeno s diakritikou zabírá 2 bajty). "
                      "Delší text nelze zapsat.";
const QString kText = "Pole „Text“ pojme nejvýše 10 bajtů textu (písmeno s diakritikou zabírá 2 bajty). "
                      "Delší text nelze zapsat.";

} // namespace

TEST_F(TextLimitTest, TypedTextStopsAtTheLimitWithTheMessage)
{
    // "Žluťo" is 5 characters but 7 bytes and fits the character limit; "ěščřž" is 5 characters
    // and exactly 10 bytes, so one more "a" is refused. Of "abcdefgh" three characters are
    // refused, yet one message is expected.
    const struct {
        const char *what;
        QWidget *box;
        const char *typed;
        const char *shown;
        QString messages;
    } rows[] = {
        {"five characters, not bytes", name_, "Žluťo", "Žluťo", {}},
        {"one more is refused", name_, "Žluťou", "Žluťo", kName},
        {"several more give one message", name_, "abcdefgh", "abcde", kName},
        {"editable list", list_, "balení", "balen", kMira},
        {"ten bytes of a multi-line box", note_, "ěščřž", "ěščřž", {}},
        {"its eleventh byte is refused", note_, "ěščřža", "ěščřž", kNote},
        {"plain letters count one byte", note_, "abcdefghijk", "abcdefghij", kNote},
        {"rich text box", rich_, "řřřřřř", "řřřřř", kText},
    };
    for (const auto &r : rows) {
        // Rows share boxes, so all four are emptied; text left from the row before would use up
        // part of the limit.
        name_->clear();
        list_->setEditText({});
        note_->clear();
        rich_->clear();
        r.box->setFocus();
        typeText(QApplication::focusWidget(), QString::fromUtf8(r.typed));
        EXPECT_EQ(textOf(r.box), QString::fromUtf8(r.shown)) << r.what;
        EXPECT_EQ(messages(), r.messages) << r.what;
    }
}

TEST_F(TextLimitTest, PasteBeyondTheLimitLeavesTheBoxAsItWas)
{
    name_->setText("ab");
    note_->setPlainText("ab");
    // Ctrl+V of a text that would go beyond: the box keeps its text, the message says why.
    paste(name_, "cdef");
    // 2 + 4 characters make 6, over the limit of 5. The paste is refused whole, not cut to
    // "abcde".
    EXPECT_EQ(name_->text(), "ab");
    EXPECT_EQ(messages(), kName);
    note_->moveCursor(QTextCursor::End);
    // "čeština" takes 9 bytes, as "č" and "š" count two each; with "ab" that is 11, one over.
    paste(note_, "čeština");
    EXPECT_EQ(note_->toPlainText(), "ab");
    EXPECT_EQ(note_->textCursor().position(), 2) << "the cursor where it was";
    EXPECT_EQ(messages(), kNote);
    // The box's own paste (its context menu) as well.
    QGuiApplication::clipboard()->setText("0123456789");
    rich_->moveCursor(QTextCursor::End);
    rich_->setPlainText("x");
    // setPlainText() puts the cursor back at the start, so it is moved to the end again before the
    // paste.
    rich_->moveCursor(QTextCursor::End);
    rich_->paste();
    // 1 + 10 bytes is one over the limit, so none of the ten digits may stay.
    EXPECT_EQ(rich_->toPlainText(), "x");
    EXPECT_EQ(messages(), kText);

    // What fits goes in whole.
    paste(name_, "cde");
    EXPECT_EQ(name_->text(), "abcde");
    note_->moveCursor(QTextCursor::End);
    // "čeští" takes 8 bytes and fills the box to exactly 10.
    paste(note_, "čeští");
    EXPECT_EQ(note_->toPlainText(), "abčeští");
    EXPECT_TRUE(messages().isEmpty());
}

// A line edit of a TEXT column takes more than a line edit's own 32 767
// characters: a stored text and a paste of 40 000 go in whole (they were cut
// without a word), one byte beyond the column is refused.
TEST_F(TextLimitTest, ALineEditOfATextColumnTakesItsWholeLimit)
{
    auto *line = new QLineEdit(&window_);
    // The limit has to be set before the text: a line edit cuts what it is given to its maximum
    // length, by default 32 767 characters.
    limitText(line, {ColumnLimit::bytes(65535), "Poznámka"});
    line->show();
    const QString stored(40000, u'a');
    // One byte a letter: 40 000 + 25 535 = 65 535, exactly the column's limit.
    const QString more(25535, u'b');
    line->setText(stored);
    EXPECT_EQ(line->text().size(), stored.size());
    line->clear();
    paste(line, stored);
    EXPECT_EQ(line->text().size(), stored.size());
    EXPECT_TRUE(messages().isEmpty());
    paste(line, more);
    // Compared inside EXPECT_TRUE so that a failure prints the length, not two texts of 65 535
    // characters.
    EXPECT_TRUE(line->text() == stored + more) << line->text().size();
    paste(line, "c");
    EXPECT_EQ(line->text().size(), 65535);
    EXPECT_EQ(messages(), "Pole „Poznámka“ pojme nejvýše 65 535 bajtů textu (písmeno s diakritikou zabírá 2 bajty). "
                          "Delší text nelze zapsat.");
}

TEST_F(TextLimitTest, LongerStoredTextsPassAndCanBeShortened)
{
    // The program's own texts are not cut; the user may shorten them, not lengthen them.
    name_->setText("abcdefgh");
    // Nine letters of two bytes each, 18 bytes in a box limited to 10.
    note_->setPlainText("ěščřžýáíé");
    EXPECT_EQ(name_->text(), "abcdefgh");
    EXPECT_TRUE(name_->hasAcceptableInput());
    name_->setFocus();
    name_->end(false);
    QTest::keyClick(name_, Qt::Key_Backspace);
    // Still 7 characters against a limit of 5, but a deletion is accepted even when its result is
    // too long.
    EXPECT_EQ(name_->text(), "abcdefg");
    typeText(name_, "x");
    EXPECT_EQ(name_->text(), "abcdefg");
    note_->setFocus();
    note_->moveCursor(QTextCursor::End);
    QTest::keyClick(note_, Qt::Key_Backspace);
    EXPECT_EQ(note_->toPlainText(), "ěščřžýáí");
    typeText(note_, "a");
    EXPECT_EQ(note_->toPlainText(), "ěščřžýáí");
    // One message for each box, both from the typed letters; setting the long texts and deleting
    // from them gave none.
    EXPECT_EQ(messages(), kName + "\n" + kNote);
}

TEST_F(TextLimitTest, ValidatorAndSeparatorGuardOfTheBoxStay)
{
    QLineEdit number(&window_);
    // The range allows seven digits, so it is the limit of 4 characters that stops the typing, not
    // the validator.
    number.setValidator(new QIntValidator(0, 9999999, &number));
    limitText(&number, {ColumnLimit::characters(4), "Číslo"});
    refuseSeparators(&number, Separators::Tilde);
    number.show();
    number.setFocus();
    // "1" goes in, "a" is dropped silently by the validator, "~" gives the separator's message,
    // "234" fills the box and "5" gives the limit's message.
    typeText(&number, "1a~2345");
    EXPECT_EQ(number.text(), "1234");
    EXPECT_EQ(messages(), separatorRefusedMessage(u'~') + "\nPole „Číslo“ pojme nejvýše 4 znaky. Delší text nelze zapsat.");
    // A second call replaces the limit (a box that moves from column to column).
    limitText(&number, {ColumnLimit::characters(6), "Kód"});
    // With 4 of 6 characters used, "56" goes in and "78" is refused with one message, which
    // carries the new name.
    typeText(&number, "5678");
    EXPECT_EQ(number.text(), "123456");
    EXPECT_EQ(messages(), "Pole „Kód“ pojme nejvýše 6 znaků. Delší text nelze zapsat.");
}

TEST_F(TextLimitTest, GridCellsTakeTheirColumnsLimit)
{
    // Declared before the view and the grid that use it, so it is destroyed after them.
    QStandardItemModel model(2, 2);
    QTableView view;
    DataGrid grid(&view);
    grid.setSourceModel(&model);
    // The caption is the name that the refusal gives for this column.
    grid.setCaption(1, "Název skladu");
    grid.setTextLimit(1, ColumnLimit::characters(6));
    view.resize(400, 200);
    tv::test::showActive(&view);
    view.setFocus();
    grid.setRecordRow(0);
    grid.setCol(1);
    tv::test::typeIntoCell(&view, "Chemie2");
    tv::test::pressKey(&view, Qt::Key_Return);
    // Read from the model, so the shortened text was also committed: "Chemie" is 6 characters, and
    // the "2" was refused.
    EXPECT_EQ(model.item(0, 1)->text(), "Chemie");
    EXPECT_EQ(messages(), "Pole „Název skladu“ pojme nejvýše 6 znaků. Delší text nelze zapsat.");
    // Another column keeps its whole text.
    grid.setCol(0);
    // Ten characters, more than column 1 allows, to show that the limit belongs to that column
    // alone.
    tv::test::typeIntoCell(&view, "Chemikálie");
    tv::test::pressKey(&view, Qt::Key_Return);
    EXPECT_EQ(model.item(0, 0)->text(), "Chemikálie");
    EXPECT_TRUE(messages().isEmpty());
}

// The input box of a column's value takes the column's limit while the user types.
TEST(TextLimitInputBox, RefusesWhileTyping)
{
    RecordingUiService ui;
    ScopedUiService scoped{ui};
    QtUiService qt;
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *line = dialog->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        // The refused "~" uses up no place: "6" still goes in as the sixth character and "7" is
        // the one too many.
        typeText(line, "12345~67");
        EXPECT_EQ(line->text(), "123456");
        // Lets a message waiting in the event queue come while the dialog is still open, before
        // Return closes it.
        QCoreApplication::processEvents();
        typed = true;
        QTest::keyClick(line, Qt::Key_Return);
    });
    const std::optional<QString> answer = qt.inputBox("Zadejte číslo GRANTu", "Grant", {}, Separators::Tilde,
                                                      TextLimit{ColumnLimit::characters(6), "Číslo GRANTu"});
    EXPECT_TRUE(typed);
    EXPECT_EQ(answer, QString("123456"));
    QStringList prompts;
    for (const UiCall &c : ui.calls())
        prompts << c.prompt;
    EXPECT_EQ(prompts, QStringList({separatorRefusedMessage(u'~'),
                                    "Pole „Číslo GRANTu“ pojme nejvýše 6 znaků. Delší text nelze zapsat."}));
}

TEST(TextLimitInputBox, TheDoubleAnswersAsIfTyped)
{
    RecordingUiService ui;
    ScopedUiService scoped{ui};
    const TextLimit limit{ColumnLimit::characters(3), "Kód"};
    // "~" is refused and "abc" fills the limit of 3; the emoji and "d" are both too long but give
    // one message. \U takes exactly eight hex digits, so the "d" is a letter of its own.
    ui.answerText("ab~c\U0001F600d");
    EXPECT_EQ(InputBox("Kód:", "Nový", {}, limit, Separators::Tilde), QString("abc"));
    ui.answerText("xyz");
    EXPECT_EQ(InputBox("Kód:", "Nový", {}, limit), QString("xyz"));
    QStringList prompts;
    for (const UiCall &c : ui.callsOf(UiCallKind::MsgBoxPos))
        prompts << c.prompt;
    // The record covers both InputBox calls; two prompts in all means that "xyz", exactly 3
    // characters, gave none.
    EXPECT_EQ(prompts, QStringList({separatorRefusedMessage(u'~'),
                                    "Pole „Kód“ pojme nejvýše 3 znaky. Delší text nelze zapsat."}));
    EXPECT_FALSE(refusedForLength("xyz", limit));
    EXPECT_TRUE(refusedForLength("wxyz", limit));
}
