// Positioned message box: placement, close request, result codes; the
// short forms over the installed service.
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalReturn.h"
#include "platform/ui/QtUiService.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/GuiKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tv::ui;

namespace {

QAbstractButton *buttonWithText(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *b : box.buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(PositionedBox, OriginFollowsScreenSize)
{
    const struct {
        QSize screen;
        QPoint origin;
    } rows[] = {
        {{800, 600}, {257, 194}},
        {{1024, 768}, {365, 248}},
        {{1280, 1024}, {489, 330}},
        {{1920, 1080}, {799, 348}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(positionedBoxOrigin(r.screen), r.origin) << r.screen.width() << "x" << r.screen.height();
}

TEST(PositionedBox, StyleTable)
{
    const struct {
        int style;
        QList<int> buttons;
        int defaultCode;
        std::optional<int> onClose;
    } rows[] = {
        {0, {vb::OK}, vb::OK, vb::OK},
        {64, {vb::OK}, vb::OK, vb::OK},
        {48 + 256, {vb::OK}, vb::OK, vb::OK}, // no second button: the first is default
        {1, {vb::OK, vb::Cancel}, vb::OK, vb::Cancel},
        {33 + 256, {vb::OK, vb::Cancel}, vb::Cancel, vb::Cancel},
        {2, {vb::Abort, vb::Retry, vb::Ignore}, vb::Abort, std::nullopt},
        {3 + 512, {vb::Yes, vb::No, vb::Cancel}, vb::Cancel, vb::Cancel},
        {4, {vb::Yes, vb::No}, vb::Yes, std::nullopt},
        {36 + 256, {vb::Yes, vb::No}, vb::No, std::nullopt},
        {5 + 16, {vb::Retry, vb::Cancel}, vb::Retry, vb::Cancel},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(buttonCodes(r.style), r.buttons) << r.style;
        EXPECT_EQ(defaultButtonCode(r.style), r.defaultCode) << r.style;
        EXPECT_EQ(autoCloseResult(r.style), r.onClose) << r.style;
    }
}

TEST(PositionedBox, CloseRequestAnswersOkOrCancel)
{
    for (const auto &[style, expected] : {std::pair{64, vb::OK}, {0, vb::OK}, {1, vb::Cancel},
                                          {33, vb::Cancel}, {3, vb::Cancel}, {5, vb::Cancel}}) {
        VbMessageBox box("Text", style, "Titulek");
        box.closeAfter(0);
        EXPECT_EQ(box.run(), expected) << style;
    }
}

TEST(PositionedBox, QuestionsIgnoreTheCloseRequest)
{
    for (const auto &[style, answer, expected] :
         {std::tuple{4, "Ne", vb::No}, {36, "Ano", vb::Yes}, {2, "Opakovat", vb::Retry}}) {
        VbMessageBox box("Otázka", style, "Titulek");
        box.show();
        box.requestClose();
        EXPECT_TRUE(box.isVisible()) << style;
        QAbstractButton *b = buttonWithText(box, QString::fromUtf8(answer));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.resultCode(), expected) << style;
    }
}

TEST(PositionedBox, EarlierBoxCloseRequestNeverReachesTheNext)
{
    {
        VbMessageBox first("První", 1, "T");
        first.closeAfter(0); // answered before its timer fires
    }
    VbMessageBox second("Druhá", 1, "T");
    QTimer::singleShot(0, &second, [&] { buttonWithText(second, "OK")->click(); });
    EXPECT_EQ(second.run(), vb::OK);
}

// Enter closes the box on its press; the release and the repeats of that
// keystroke reach no other window, the next keystroke does.
TEST(PositionedBox, KeyThatClosesTheBoxStaysInIt)
{
    QLineEdit behind;
    tv::test::showActive(&behind);
    behind.setFocus();
    QList<QEvent::Type> seen;
    struct Spy : QObject {
        QList<QEvent::Type> *seen;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
                seen->append(e->type());
            return false;
        }
    } spy;
    spy.seen = &seen;
    behind.installEventFilter(&spy);

    VbMessageBox box("Znak nelze zapsat", 48, "T");
    QTimer::singleShot(0, &box, [&] {
        // The press reaches the box's button, which acts on it.
        QWidget *focus = box.focusWidget() ? box.focusWidget() : box.defaultButton();
        QTest::keyPress(focus, Qt::Key_Return);
        box.requestClose(); // never left open
    });
    EXPECT_EQ(box.run(), vb::OK);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(&behind, &repeat); // the held key repeats
    QTest::keyRelease(&behind, Qt::Key_Return);
    EXPECT_TRUE(seen.isEmpty()) << seen.size();
    QTest::keyClick(&behind, Qt::Key_Return);
    EXPECT_EQ(seen, (QList<QEvent::Type>{QEvent::KeyPress, QEvent::KeyRelease}));
}

// A box answered "Storno" in a window of the main window's area: the next
// accelerator acts in that window at once and types nothing into the box
// that had the focus.
TEST(PositionedBox, AcceleratorsWorkRightAfterTheBox)
{
    returnToWindowAfterModals();
    QMdiArea main;
    main.resize(600, 400);
    auto *child = new QWidget;
    auto *edit = new QLineEdit(child);
    auto *save = new QPushButton(QStringLiteral("&Uložit"), child);
    save->move(0, 40);
    main.addSubWindow(child)->show();
    tv::test::showActive(&main);
    edit->setFocus();
    int saves = 0;
    QObject::connect(save, &QPushButton::pressed, [&] { ++saves; }); // the accelerator presses it at once
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            QTest::mouseClick(buttonWithText(*box, QStringLiteral("Storno")), Qt::LeftButton);
    });
    QtUiService qt;
    EXPECT_EQ(qt.msgBox(QStringLiteral("Opravdu si přejete uložit objednávku?"), mb::OKCancel | mb::Question,
                        QStringLiteral("Informace")),
              vb::Cancel);
    QApplication::processEvents(); // the window system reports the focus
    QTest::keyClick(main.windowHandle(), Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(edit->text(), QString());
}

namespace {

// A dialog that tells how many receivers its destroyed() signal has.
class CountedDialog : public QDialog
{
public:
    using QDialog::QDialog;
    int destroyedReceivers() const { return receivers(SIGNAL(destroyed(QObject *))); }
};

} // namespace

// The same modal dialog shown again and again is watched once, and each time
// it closes the window behind it is the active one again.
TEST(PositionedBox, ADialogShownAgainIsWatchedOnce)
{
    returnToWindowAfterModals();
    QWidget main;
    main.resize(400, 300);
    tv::test::showActive(&main);
    CountedDialog dialog(&main);
    dialog.setModal(true);
    int afterFirst = 0; // Qt itself may connect one more on the first show
    for (int i = 0; i < 4; ++i) {
        dialog.show();
        QApplication::processEvents();
        dialog.hide();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &main) << i;
        if (i == 0)
            afterFirst = dialog.destroyedReceivers();
    }
    EXPECT_EQ(dialog.destroyedReceivers(), afterFirst);
}

TEST(PositionedBox, QtServicePlacesAndClosesTheBox)
{
    QtUiService qt;
    qt.setAutoCloseDelay(0);
    QPoint shownAt;
    QString shownTitle;
    QTimer::singleShot(0, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            shownAt = box->pos();
            shownTitle = box->windowTitle();
        }
    });
    EXPECT_EQ(qt.msgBoxPos("Hotovo", 64, "Informace"), vb::OK);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(shownAt, screen.topLeft() + positionedBoxOrigin(screen.size()));
    EXPECT_EQ(shownTitle, "Informace");
}

// A short message under a long title: the box is wide enough for the whole
// title beside the title bar's buttons, also when its text changes; its text
// is shown as typed.
TEST(PositionedBox, BoxKeepsItsTitleWhole)
{
    for (const QString title : {QStringLiteral("Tarvido MySQL"), QStringLiteral("Informace"),
                                QStringLiteral("Seznam neevidováných nebo neexistujících účtů")}) {
        VbMessageBox box(QStringLiteral("OK?"), 1, title);
        box.show();
        QApplication::processEvents();
        const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 150;
        EXPECT_GE(box.width(), needed) << title.toStdString();
        box.setText(QStringLiteral("Ano"));
        QApplication::processEvents();
        EXPECT_GE(box.width(), needed) << title.toStdString();
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
    }
}

// A passing size the window system reports while the box settles (a frame
// not yet drawn) never becomes the box's own: the box keeps its text and
// buttons laid out, under a short title and a long one.
TEST(PositionedBox, APassingSizeFromTheWindowSystemLeavesTheBoxLaidOut)
{
    for (const QString &title : {QStringLiteral("Informace"),
                                 QStringLiteral("Seznam neevidováných nebo neexistujících účtů")}) {
        SCOPED_TRACE(title.toStdString());
        VbMessageBox box(QStringLiteral("Objednávka obsahuje neuložené změny. Chcete je uložit?"), 3 + 32, title);
        box.show();
        QApplication::processEvents();
        ASSERT_NE(box.windowHandle(), nullptr);
        box.windowHandle()->resize(210, 30);
        QApplication::processEvents();
        const auto laidOut = [&box] {
            EXPECT_GE(box.width(), box.sizeHint().width());
            EXPECT_GE(box.height(), box.sizeHint().height());
            auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->height(), label->heightForWidth(label->width())); // every line of the text
            EXPECT_TRUE(box.rect().contains(label->geometry()));
            for (QAbstractButton *b : box.buttons()) {
                EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
                EXPECT_TRUE(box.rect().contains(b->mapTo(&box, b->rect().bottomRight()))) << b->text().toStdString();
            }
        };
        laidOut();
        box.setText(QStringLiteral("Objednávka obsahuje neuložené změny.\nChcete je uložit?"));
        QApplication::processEvents();
        laidOut();
    }
}

// A number written in groups stays on one line of the box, wherever the box
// breaks its text; blanks between words and a number next to a word still
// break as before.
TEST(PositionedBox, NumbersInTheTextAreNeverBrokenOverTwoLines)
{
    const QString range = QStringLiteral("Částka je mimo rozsah, který program umí sečíst (nejvýše "
                                         "999 999 999 999,99 Kč).");
    EXPECT_EQ(withNumbersWhole(range), QStringLiteral("Částka je mimo rozsah, který program umí sečíst (nejvýše "
                                                      "999\u00A0999\u00A0999\u00A0999,99 Kč)."));
    EXPECT_EQ(withNumbersWhole(QStringLiteral("12 ks a 3 x 10")), QStringLiteral("12 ks a 3 x 10"));
    EXPECT_EQ(withNumbersWhole(QStringLiteral("1 234,50 / 999 999")), QStringLiteral("1\u00A0234,50 / 999\u00A0999"));

    VbMessageBox box(range, 48, QStringLiteral("Informace"));
    box.show();
    QApplication::processEvents();
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_TRUE(label);
    // The lines the label's text breaks into, at any width the box may take:
    // the number is whole in one of them.
    for (int width = 80; width <= 700; width += 5) {
        QTextLayout layout(label->text(), label->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << label->text().mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
            return l.contains(QStringLiteral("999\u00A0999\u00A0999\u00A0999,99"));
        })) << width << ": " << lines.join(u'|').toStdString();
    }
}

// An input box is wide enough for its whole title beside the title bar's
// icon and buttons ("Kopírovat objednávku:" was shown cut).
TEST(PositionedBox, InputBoxKeepsItsTitleWhole)
{
    QtUiService qt;
    int width = 0;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        width = dialog->width();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const QString title = QStringLiteral("Kopírovat objednávku:");
    EXPECT_FALSE(qt.inputBox(QStringLiteral("Zadejte číslo objednávku"), title, QStringLiteral("0001/01012026")));
    EXPECT_GE(width, QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 150);
}

TEST(UiServiceShortForms, EmptyTitleBecomesApplicationTitleAndIsWrittenBack)
{
    RecordingUiService rec;
    ScopedUiService scope(rec);
    QString title;
    EXPECT_EQ(MsgBoxPos("A", 64, title), vb::OK);
    EXPECT_EQ(title, "Tarvido MySQL");
    QString given = "Informace";
    MsgBoxPos("B", 4, given);
    EXPECT_EQ(given, "Informace");
    MsgBoxPos("C", 48, "Find", 0, 0, 0);
    MsgBox("D", 33);
    ASSERT_EQ(rec.calls().size(), 4);
    EXPECT_EQ(rec.calls()[0].title, "Tarvido MySQL");
    EXPECT_EQ(rec.calls()[2].kind, UiCallKind::MsgBoxPos);
    EXPECT_EQ(rec.calls()[2].title, "Find");
    EXPECT_EQ(rec.calls()[2].buttons, 48);
    EXPECT_EQ(rec.calls()[3].kind, UiCallKind::MsgBox);
    EXPECT_EQ(rec.calls()[3].title, "Tarvido MySQL");
}

TEST(UiServiceShortForms, ScopedServiceRestoresThePrevious)
{
    RecordingUiService outer, inner;
    ScopedUiService a(outer);
    {
        ScopedUiService b(inner);
        EXPECT_EQ(&service(), &inner);
    }
    EXPECT_EQ(&service(), &outer);
}

TEST(RecordingUiService, AnswersFromScriptThenDefaults)
{
    RecordingUiService rec;
    ScopedUiService scope(rec);
    rec.answerButton(vb::No);
    rec.answerCancel();
    rec.answerText("Sklad 2");
    rec.answerCancel();
    EXPECT_EQ(MsgBoxPos("Smazat?", 36, "T"), vb::No);
    EXPECT_EQ(MsgBox("Pokračovat?", 1, "T"), vb::Cancel);
    EXPECT_EQ(InputBox("Zadejte název skladu", "New:", "x"), "Sklad 2");
    EXPECT_EQ(InputBox("Find :", "T", "abc"), ""); // cancel
    EXPECT_EQ(rec.pendingAnswers(), 0u);
    // Empty script: default button, default text, dialogs cancel.
    EXPECT_EQ(MsgBox("Q", 4 + 256, "T"), vb::No);
    EXPECT_EQ(InputBox("P", "T", "výchozí"), "výchozí");
    EXPECT_EQ(service().openFileDialog({"Open", "Form file (*.form)|*.form|", "/tmp", "*.form"}), std::nullopt);
    EXPECT_EQ(service().colorDialog(Qt::black), std::nullopt);
    EXPECT_TRUE(rec.mismatches().isEmpty());

    const QList<UiCall> inputs = rec.callsOf(UiCallKind::InputBox);
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[0].prompt, "Zadejte název skladu");
    EXPECT_EQ(inputs[0].title, "New:");
    EXPECT_EQ(inputs[0].text, "x");
    EXPECT_EQ(rec.last().kind, UiCallKind::Color);
}

TEST(RecordingUiService, WrongAnswerTypeIsReportedAndDefaultUsed)
{
    RecordingUiService rec;
    rec.answerText("oops");
    EXPECT_EQ(rec.msgBox("Q", 1, "T"), vb::OK);
    EXPECT_EQ(rec.mismatches(), QStringList{"Q"});
    rec.answerColor(Qt::red);
    EXPECT_EQ(rec.colorDialog(Qt::black), QColor(Qt::red));
}

TEST(FileDialogFilters, VbFiltersBecomeQtNameFilters)
{
    const struct {
        const char *vb;
        QStringList qt;
    } rows[] = {
        {"Form file (*.form)|*.form|", {"Form file (*.form)"}},
        {"Obrázky|*.jpg;*.bmp|Vše|*.*", {"Obrázky (*.jpg *.bmp)", "Vše (*.*)"}},
        {"Documents Files (*.pdf;*.doc)", {"Documents Files (*.pdf;*.doc)"}},
        {"", {}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(qtNameFilters(QString::fromUtf8(r.vb)), r.qt) << r.vb;
}
