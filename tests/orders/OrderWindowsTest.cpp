// The order entry window, the supplier register and the letterhead editor,
// driven through their widgets against the private server.
#include "OrdersTestDb.h"

#include "documents/FooterFiles.h"
#include "documents/RefreshMeta.h"
#include "orders/editor/EditorCommands.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "orders/entry/ui/frmFirmy.h"
#include "orders/entry/ui/frmObjSablona.h"
#include "orders/entry/ui/frmTvorObj.h"
#include "orders/entry/ui/OrderWindowCommands.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MdiChild.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/SeparatorGuard.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/RightsCases.h"
#include "tests/support/UnwritableTempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <functional>
#include <memory>
#include <optional>

using tv::orders::ui::frmFirmy;
using tv::orders::ui::frmObjSablona;
using tv::orders::ui::frmTvorObj;
using tv::test::showActive;
using tv::test::typeText;
using tv::test::userClick;
using tv::ui::UiCallKind;

namespace {

template <typename T>
T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

class OrderWindows : public OrdersTestDb {
protected:
    void SetUp() override
    {
        OrdersTestDb::SetUp();
        guard_.emplace(ui_);
        tv::db::Connection granty(tv::test::testConnectionString(tv::test::testGrantyDatabase()));
        granty.execute(QStringLiteral("INSERT INTO GrantyPlan (`_grant`) VALUES ('5678'), ('1234'), ('9999')"));
        sys().execute(QStringLiteral("INSERT INTO sys_hrazeno (Typ) VALUES ('GRANTU'), ('VVZ'), ('NS')"));
        frmTvorObj::documentView = nullptr;
        frmTvorObj::storeChooser = nullptr;
        frmTvorObj::itemPicker = nullptr;
    }
    void TearDown() override
    {
        frmTvorObj::documentView = nullptr;
        frmTvorObj::storeChooser = nullptr;
        frmTvorObj::itemPicker = nullptr;
        guard_.reset();
        OrdersTestDb::TearDown();
    }

    std::unique_ptr<frmTvorObj> openOrder(int kind)
    {
        auto w = std::make_unique<frmTvorObj>();
        w->setTypObjedn(kind);
        EXPECT_TRUE(w->load());
        showActive(w.get());
        return w;
    }
    // A store order with "Líh" (12,50 per l) picked into its first row.
    std::unique_ptr<frmTvorObj> openStoreOrderWithLih()
    {
        frmTvorObj::storeChooser = [](QWidget *) { return tv::core::StoreRef{QStringLiteral("Chemikálie"), QStringLiteral("sklad_chem")}; };
        frmTvorObj::itemPicker = [](tv::core::StoreRef &, QWidget *) { return QStringLiteral("Líh~12,50~l"); };
        auto w = openOrder(1);
        w->chooseStore();
        tv::test::userClick(w->findChild<QPushButton *>(QStringLiteral("cmdSelect")));
        return w;
    }

    tv::ui::RecordingUiService ui_;
    std::optional<tv::ui::ScopedUiService> guard_;
};

} // namespace

TEST_F(OrderWindows, LoadReservesTheRowAndLaysOutByKind)
{
    for (int kind : {1, 2, 5}) {
        auto w = openOrder(kind);
        const qint64 nom = w->nom();
        EXPECT_EQ(column(nom, "Cis_obj").toString(), w->orderNumber());
        // Selecting the first paid-from entry during the load saved nothing.
        EXPECT_TRUE(column(nom, "Dat_obj").isNull());
        EXPECT_EQ(child<QLineEdit>(w.get(), "Text3")->text(), QStringLiteral("GRANTU"));
        EXPECT_EQ(child<QLineEdit>(w.get(), "txtStredisko")->text(), QStringLiteral("1234"));
        EXPECT_TRUE(child<QLineEdit>(w.get(), "txtObjCislo")->isReadOnly());
        auto *grants = child<QComboBox>(w.get(), "Combo1");
        ASSERT_EQ(grants->count(), 3);
        EXPECT_EQ(grants->itemText(0), QStringLiteral("1234"));
        // No grant shown that the order does not hold.
        EXPECT_EQ(grants->currentText(), QString());
        EXPECT_EQ(child<QLineEdit>(w.get(), "txtGrant")->text(), QString());
        EXPECT_EQ(child<QLineEdit>(w.get(), "txtCena")->isReadOnly(), kind == 1);
        EXPECT_EQ(w->grid()->table()->isVisible(), kind == 1);
        EXPECT_EQ(w->editor()->isVisible(), kind == 2);
        EXPECT_EQ(child<QGroupBox>(w.get(), "Frame5")->isVisible(), kind == 5);
        EXPECT_FALSE(child<QPushButton>(w.get(), "cmdView")->isEnabled());
        // Pickers whose windows are not there stay disabled.
        EXPECT_FALSE(child<QPushButton>(w.get(), "cmdSelect")->isEnabled());
    }
    EXPECT_EQ(frmTvorObj::windowPosition(15000, 10000), QPoint(4750, 300));

    // In the main window's MDI area: 1000 px = 15000 twips wide, the frame
    // 600 px = 9000 twips: left 5750 twips (383 px), top 300 twips (20 px).
    QWidget main;
    main.resize(1000, 700);
    auto *mdi = new QMdiArea(&main);
    mdi->resize(1000, 700);
    auto order = new frmTvorObj;
    order->setTypObjedn(1);
    ASSERT_TRUE(order->load());
    QMdiSubWindow *sub = mdi->addSubWindow(order);
    sub->resize(600, 500);
    tv::orders::ui::placeOrderWindow(sub, &main);
    EXPECT_EQ(sub->pos(), QPoint(383, 20));
}

// The grey "Středisko" box, filled from the grant filter, is passed by Tab
// and Shift+Tab both ways; a click still puts the caret in it to copy.
TEST_F(OrderWindows, TabPassesTheGreyCentreBox)
{
    for (int kind : {1, 2, 5}) {
        SCOPED_TRACE(kind);
        auto w = openOrder(kind);
        auto *grant = child<QLineEdit>(w.get(), "txtGrant");
        auto *centre = child<QLineEdit>(w.get(), "txtStredisko");
        auto *paidFrom = child<QComboBox>(w.get(), "Combo4");
        userClick(grant);
        QTest::keyClick(grant, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), paidFrom);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), grant);
        userClick(centre);
        EXPECT_EQ(QApplication::focusWidget(), centre);
        EXPECT_EQ(centre->text(), QStringLiteral("1234"));
    }
}

TEST_F(OrderWindows, EnterAsksEscapeClosesAndTheFirstSaveEnablesTheView)
{
    frmTvorObj::documentView = [](const QString &, qint64, QWidget *) {};
    auto w = openOrder(5);
    const qint64 nom = w->nom();
    EXPECT_FALSE(child<QPushButton>(w.get(), "cmdView")->isEnabled());
    auto *grant = child<QLineEdit>(w.get(), "txtGrant");
    grant->setFocus();
    typeText(grant, QStringLiteral("1234"));
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::keyClick(grant, Qt::Key_Return);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    // A services order without grant and supplier is complete enough.
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Opravdu si přejete uložit objednávku?"));
    EXPECT_EQ(ui_.last().title, QStringLiteral("Informace"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(column(nom, "Typ").isNull());

    // Shift+Enter in the services text starts a new line.
    auto *text2 = child<QPlainTextEdit>(w.get(), "Text2");
    userClick(text2);
    typeText(text2, QStringLiteral("a"));
    QTest::keyClick(text2, Qt::Key_Return, Qt::ShiftModifier);
    typeText(text2, QStringLiteral("b"));
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    // Leaving it saves.
    userClick(grant);
    EXPECT_EQ(column(nom, "file_html_text").toString(), QStringLiteral("a<br>b"));
    EXPECT_EQ(column(nom, "GRANT").toString(), QStringLiteral("1234"));
    EXPECT_TRUE(child<QPushButton>(w.get(), "cmdView")->isEnabled());

    // Escape closes without a question; the row stays.
    QTest::keyClick(grant, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ArchObj")), 1);
}

// Enter in the items grid picks an item into the row, as a double click
// does: without a store chosen it says so, the order neither saved nor
// closed; with one the item comes into the row.
TEST_F(OrderWindows, EnterInTheItemsGridPicksAnItem)
{
    frmTvorObj::storeChooser = [](QWidget *) { return tv::core::StoreRef{QStringLiteral("Chemikálie"), QStringLiteral("sklad_chem")}; };
    frmTvorObj::itemPicker = [](tv::core::StoreRef &, QWidget *) { return QStringLiteral("Líh, (K-1)~12,50~l"); };
    auto w = openOrder(1);
    auto *grid = child<QTableWidget>(w.get(), "MSHFlexGrid1");
    w->grid()->setRow(1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Není zvolen aktuální sklad!"));
    EXPECT_TRUE(w->isVisible());
    w->chooseStore();
    ui_.clear();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->grid()->textMatrix(1, 0), QStringLiteral("Líh, (K-1)"));
}

// The other keys in the items grid, with a store chosen: any Enter picks
// (Shift or the keypad's as well); Space and F2 do nothing; Escape closes
// the window as its "Zavřít" does. Enter in a plain box of the same window
// still asks to save the order, the grid's picker not called.
TEST_F(OrderWindows, KeysInTheItemsGridAndEnterInAPlainBox)
{
    int picks = 0;
    frmTvorObj::storeChooser = [](QWidget *) { return tv::core::StoreRef{QStringLiteral("Chemikálie"), QStringLiteral("sklad_chem")}; };
    frmTvorObj::itemPicker = [&picks](tv::core::StoreRef &, QWidget *) {
        ++picks;
        return QStringLiteral("Líh~12,50~l");
    };
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool picks;
        bool closes;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true, false},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, true, false},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, true, false},
        {"Space", Qt::Key_Space, Qt::NoModifier, false, false},
        {"F2", Qt::Key_F2, Qt::NoModifier, false, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openOrder(1);
        w->chooseStore();
        auto *grid = child<QTableWidget>(w.get(), "MSHFlexGrid1");
        userClick(grid);
        w->grid()->setRow(2);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        picks = 0;
        ui_.clear();
        QTest::keyClick(grid, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(picks, c.picks ? 1 : 0);
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
        EXPECT_EQ(w->isVisible(), !c.closes);
        if (c.picks)
            EXPECT_EQ(w->grid()->textMatrix(2, 0), QStringLiteral("Líh"));
    }

    auto w = openOrder(1);
    w->chooseStore();
    auto *note = child<QLineEdit>(w.get(), "txtPozn");
    userClick(note);
    typeText(note, QStringLiteral("Dodat do laboratoře č. 3"));
    picks = 0;
    ui_.clear();
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_EQ(picks, 0);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("Dodat do laboratoře č. 3"));
}

TEST_F(OrderWindows, StoreOrderItemsQuantitiesAndSaveButton)
{
    frmTvorObj::storeChooser = [](QWidget *) { return tv::core::StoreRef{QStringLiteral("Chemikálie"), QStringLiteral("sklad_chem")}; };
    QStringList picks = {QStringLiteral("Líh, (K-1)~12,50~l"), QString()};
    frmTvorObj::itemPicker = [&picks](tv::core::StoreRef &, QWidget *) { return picks.takeFirst(); };
    auto w = openOrder(1);
    const qint64 nom = w->nom();

    // No store chosen yet.
    userClick(child<QPushButton>(w.get(), "cmdSelect"));
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Není zvolen aktuální sklad!"));
    w->chooseStore();
    EXPECT_EQ(w->currentStore(), (tv::core::StoreRef{QStringLiteral("Chemikálie"), QStringLiteral("sklad_chem")}));
    EXPECT_EQ(child<QLabel>(w.get(), "Label13")->text(), QStringLiteral("Chemikálie"));
    userClick(child<QPushButton>(w.get(), "cmdSelect"));
    EXPECT_EQ(w->grid()->textMatrix(1, 0), QStringLiteral("Líh, (K-1)"));
    EXPECT_EQ(column(nom, "LineRec1").toString(), QStringLiteral("Líh, (K-1)#12,50#l"));
    // A pick without an item changes nothing.
    userClick(child<QPushButton>(w.get(), "cmdSelect"));
    EXPECT_EQ(w->grid()->textMatrix(1, 3), QStringLiteral("12,50"));

    auto *qty = child<QLineEdit>(w.get(), "Text1");
    userClick(qty);
    typeText(qty, QStringLiteral("1,5"));
    userClick(child<QToolButton>(w.get(), "cmdAddRow"));
    EXPECT_EQ(w->grid()->textMatrix(1, 1), QStringLiteral("1,5"));
    EXPECT_EQ(child<QLineEdit>(w.get(), "txtCena")->text().trimmed(), QStringLiteral("18,75"));
    EXPECT_EQ(column(nom, "Poc10").toString(), QStringLiteral("18,75"));
    EXPECT_EQ(column(nom, "Poc1").toString(), QStringLiteral("1,5"));
    EXPECT_TRUE(qty->text().isEmpty());

    // The grant list appends; the save button asks and closes.
    auto *grants = child<QComboBox>(w.get(), "Combo1");
    grants->setCurrentIndex(0);
    emit grants->activated(0);
    grants->setCurrentIndex(2);
    emit grants->activated(2);
    EXPECT_EQ(child<QLineEdit>(w.get(), "txtGrant")->text(), QStringLiteral("1234, 9999"));
    ui_.answerButton(tv::ui::vb::OK);
    userClick(child<QPushButton>(w.get(), "cmdSave"));
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Objednávka není kompletní. Chcete uložit objednávku?"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(column(nom, "GRANT").toString(), QStringLiteral("1234, 9999"));
}

TEST_F(OrderWindows, TextOrderStoresTheEditorsHtmlAsTyped)
{
    auto w = openOrder(2);
    QSignalSpy ready(w->editor(), &tv::orders::editor::HtmlEditorPanel::documentReady);
    w->editor()->setDocumentHtml(QStringLiteral("<p>Objednávám d'Artagnan</p>"));
    if (!w->editor()->editorReady())
        ASSERT_TRUE(ready.wait(20000));
    auto *price = child<QLineEdit>(w.get(), "txtCena");
    userClick(price);
    typeText(price, QStringLiteral("1234,5"));
    userClick(child<QLineEdit>(w.get(), "txtPozn"));
    EXPECT_EQ(price->text(), QStringLiteral("  1 234,50"));
    EXPECT_TRUE(column(w->nom(), "file_html_text").toString().contains(QStringLiteral("<p>Objednávám d'Artagnan</p>")));
    EXPECT_EQ(column(w->nom(), "Poc10").toString(), QStringLiteral("1 234,50"));
    EXPECT_EQ(column(w->nom(), "Text").toString(), "F" + w->orderNumber() + ".txt");
}

// Down the window with Tab as the user writes an order: the note, the body,
// then the price, typed without selecting anything. The body's save as it is
// left shows the stored price in the box the caret has just entered; what the
// user types there takes its place (it was appended: "0,001500" stored 0,00).
TEST_F(OrderWindows, PriceTypedAfterTabFromTheBodyIsStored)
{
    for (const int kind : {2, 5}) {
        SCOPED_TRACE(kind);
        auto w = openOrder(kind);
        QWidget *body = child<QPlainTextEdit>(w.get(), "Text2");
        if (kind == 2) {
            // The rich text as written before (the page takes typing at its
            // own pace); leaving it saves the order all the same.
            QSignalSpy ready(w->editor(), &tv::orders::editor::HtmlEditorPanel::documentReady);
            w->editor()->setDocumentHtml(QStringLiteral("<p>Servis centrifugy</p>"));
            if (!w->editor()->editorReady())
                ASSERT_TRUE(ready.wait(20000));
            body = w->editor()->view();
        }
        auto *note = child<QLineEdit>(w.get(), "txtPozn");
        auto *price = child<QLineEdit>(w.get(), "txtCena");
        userClick(note);
        typeText(note, QStringLiteral("dodat do pátku"));
        QTest::keyClick(note, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == body || body->isAncestorOf(QApplication::focusWidget()); },
            5000));
        if (kind == 5)
            typeText(body, QStringLiteral("Servis centrifugy"));
        tv::test::pressKey(body, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return price->hasFocus(); }, 5000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        EXPECT_EQ(column(w->nom(), "Poc10").toString(), QStringLiteral("0,00")); // the body's save
        EXPECT_TRUE(column(w->nom(), "file_html_text").toString().contains(u"Servis centrifugy"));
        typeText(price, QStringLiteral("1500"));
        userClick(note);
        EXPECT_EQ(price->text(), QStringLiteral("  1 500,00"));
        EXPECT_EQ(column(w->nom(), "Poc10").toString(), QStringLiteral("1 500,00"));
        EXPECT_EQ(column(w->nom(), "Text1").toString(), QStringLiteral("dodat do pátku"));
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
    }
}

// The text order's rich text between the note and the price both ways, as
// the user writes a new order: Tab from the note, words, Shift+Tab back (as
// the keyboard sends it, Backtab or Tab with Shift), Tab again, more words;
// the text reads both in order and leaving it stores it.
TEST_F(OrderWindows, TextOrdersBodyTakesWordsBetweenTabsBothWays)
{
    struct Case {
        const char *name;
        Qt::Key key;
    };
    for (const Case &c : {Case{"Backtab", Qt::Key_Backtab}, Case{"Tab with Shift", Qt::Key_Tab}}) {
        SCOPED_TRACE(c.name);
        auto w = openOrder(2);
        QSignalSpy ready(w->editor(), &tv::orders::editor::HtmlEditorPanel::documentReady);
        if (!w->editor()->editorReady())
            ASSERT_TRUE(ready.wait(20000));
        QWebEngineView *body = w->editor()->view();
        const auto inBody = [&] {
            QWidget *f = QApplication::focusWidget();
            return f && (f == body || body->isAncestorOf(f));
        };
        const auto bodyReads = [&](const QString &expected) {
            QString html;
            const bool ok = QTest::qWaitFor(
                [&] {
                    html = w->editor()->BodyHTML().value_or(QString()).replace(QStringLiteral("&nbsp;"),
                                                                               QStringLiteral(" "));
                    return html.trimmed() == expected;
                },
                10000);
            EXPECT_TRUE(ok) << html.toStdString();
        };
        auto *note = child<QLineEdit>(w.get(), "txtPozn");
        auto *price = child<QLineEdit>(w.get(), "txtCena");
        userClick(note);
        typeText(note, QStringLiteral("dodat do pátku"));
        QTest::keyClick(note, Qt::Key_Tab);
        ASSERT_TRUE(inBody());
        tv::test::typeIntoFocus(body, QStringLiteral("Prosíme o servis"));
        bodyReads(QStringLiteral("Prosíme o servis"));
        tv::test::pressKey(body, c.key, Qt::ShiftModifier);
        EXPECT_TRUE(note->hasFocus());
        EXPECT_TRUE(column(w->nom(), "file_html_text").toString().contains(u"Prosíme o servis"));
        QTest::keyClick(note, Qt::Key_Tab);
        ASSERT_TRUE(inBody());
        tv::test::typeIntoFocus(body, QStringLiteral(" centrifugy"));
        bodyReads(QStringLiteral("Prosíme o servis centrifugy"));
        userClick(price);
        EXPECT_TRUE(column(w->nom(), "file_html_text").toString().contains(u"Prosíme o servis centrifugy"));
        QTest::keyClick(price, c.key, Qt::ShiftModifier);
        ASSERT_TRUE(inBody());
        // With Ctrl the chord is no Tab of the window's, however it comes.
        tv::test::pressKey(body, c.key, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(inBody());
        tv::test::pressKey(body, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_TRUE(inBody());
        tv::test::pressKey(body, Qt::Key_Tab);
        EXPECT_TRUE(price->hasFocus());
        EXPECT_EQ(column(w->nom(), "Text1").toString(), QStringLiteral("dodat do pátku"));
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
    }
}

// A new document loaded while the text holds the caret takes the words
// typed next (at its start, as a text first entered does).
TEST_F(OrderWindows, DocumentLoadedUnderTheCaretTakesTheNextWords)
{
    auto w = openOrder(2);
    QSignalSpy ready(w->editor(), &tv::orders::editor::HtmlEditorPanel::documentReady);
    if (!w->editor()->editorReady())
        ASSERT_TRUE(ready.wait(20000));
    QWebEngineView *body = w->editor()->view();
    userClick(child<QLineEdit>(w.get(), "txtPozn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(body->isAncestorOf(QApplication::focusWidget()));
    ASSERT_TRUE(w->editor()->setDocumentHtml(QStringLiteral("<p>Servis centrifugy</p>")));
    ASSERT_TRUE(w->editor()->BodyHTML().has_value()); // the new page is shown
    tv::test::typeIntoFocus(body, QStringLiteral("Prosíme: "));
    QString html;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            html = w->editor()->BodyHTML().value_or(QString()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            return html.contains(u"Prosíme");
        },
        10000))
        << html.toStdString();
    EXPECT_EQ(html.trimmed(), QStringLiteral("<p>Prosíme: Servis centrifugy</p>"));
}

TEST_F(OrderWindows, TextOrderWhoseEditorHasNoDocumentSavesNothing)
{
    auto w = openOrder(2);
    // The private folder is gone: the editor cannot hold the document.
    {
        const tv::test::UnwritableTempFolder unwritable;
        EXPECT_FALSE(w->editor()->setDocumentHtml(QStringLiteral("<p>Objednávám</p>")));
    }
    auto *price = child<QLineEdit>(w.get(), "txtCena");
    userClick(price);
    typeText(price, QStringLiteral("100"));
    ui_.clear();
    userClick(child<QLineEdit>(w.get(), "txtPozn"));
    ASSERT_FALSE(ui_.calls().isEmpty());
    EXPECT_TRUE(ui_.last().prompt.startsWith(QStringLiteral("Objednávku nelze uložit: Dokument nelze zapsat")))
        << ui_.last().prompt.toStdString();
    EXPECT_TRUE(column(w->nom(), "file_html_text").toString().isEmpty());
    EXPECT_TRUE(column(w->nom(), "Poc10").toString().isEmpty());
}

TEST_F(OrderWindows, EmptiedDateComesBack)
{
    auto w = openOrder(5);
    auto *date = child<QLineEdit>(w.get(), "datDatum");
    const QString before = date->text();
    userClick(date);
    typeText(date, QStringLiteral("1"));
    EXPECT_EQ(date->text(), before);
    QTest::keyClick(date, Qt::Key_Backspace);
    EXPECT_TRUE(date->text().isEmpty());
    userClick(child<QLineEdit>(w.get(), "txtPozn"));
    EXPECT_EQ(date->text(), before);
}

TEST_F(OrderWindows, SupplierRegisterEditsSortsFindsAndPicks)
{
    work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Pobocka, PSC) VALUES ('Beta', 'Katalog X', NULL), "
                                  "('Alfa', 'Sigma', '11000'), ('Gama', '', '')"));
    frmFirmy w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    tv::db::Recordset rs = w.recordset();
    EXPECT_EQ(w.box(0)->text(), QStringLiteral("Alfa"));
    EXPECT_EQ(w.recordNumber()->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.pickButton()->isEnabled());

    // Heading clicks toggle the sort.
    w.headClick(0);
    EXPECT_EQ(rs.sort(), QStringLiteral("firma DESC"));
    w.headClick(0);
    w.headClick(0);
    EXPECT_EQ(rs.sort(), QStringLiteral("firma DESC"));
    w.headClick(0);

    // The postcode is laid out when its box is left; the grid's focus stores.
    userClick(w.box(4));
    w.box(4)->selectAll();
    typeText(w.box(4), QStringLiteral("01001"));
    userClick(w.box(5));
    EXPECT_EQ(w.box(4)->text(), QStringLiteral("010 01"));
    userClick(w.grid()->view());
    EXPECT_EQ(work().scalar(QStringLiteral("SELECT PSC FROM adrfirm WHERE Firma = 'Alfa'")).toString(),
              QStringLiteral("010 01"));

    // Find by name, then by catalogue (in the table's order), then nothing.
    ui_.answerText(QStringLiteral("gam"));
    w.FindFirma();
    EXPECT_EQ(w.box(0)->text(), QStringLiteral("Gama"));
    ui_.answerText(QStringLiteral("katalog"));
    w.FindFirma();
    EXPECT_EQ(w.box(0)->text(), QStringLiteral("Beta"));
    ui_.answerText(QStringLiteral("nikde"));
    w.FindFirma();
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Položka nenajdena!"));
    EXPECT_EQ(w.recordNumber()->text(), QStringLiteral("1"));

    // Add a further row of the current firm, then delete positions.
    rs = w.recordset();
    rs.setSort(QStringLiteral("firma ASC"));
    rs.moveFirst();
    w.grid()->setRecordRow(0);
    ui_.answerButton(tv::ui::vb::OK);
    w.addFirma();
    userClick(w.grid()->view());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adrfirm WHERE Firma = 'Alfa'")), 2);
    rs = w.recordset();
    rs.setAbsolutePosition(3);
    w.grid()->setRecordRow(2);
    ui_.answerButton(tv::ui::vb::OK);
    w.deleteFirma();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adrfirm")), 3);
    EXPECT_EQ(w.recordNumber()->text(), QStringLiteral("2"));

    // Exits: a pick reports the supplier line; any other close a cancel.
    w.setVyberSet(true);
    EXPECT_TRUE(w.pickButton()->isEnabled());
    userClick(w.pickButton());
    EXPECT_TRUE(w.VyberSet());
    EXPECT_FALSE(w.CancelForm());
    EXPECT_EQ(w.ObjednFirma.count(QLatin1Char('#')), 7);
    EXPECT_TRUE(w.ObjednFirma.startsWith(QStringLiteral("Alfa#")));
    EXPECT_FALSE(w.isVisible());

    showActive(&w);
    w.setVyberSet(true);
    EXPECT_TRUE(w.ObjednFirma.isEmpty()); // a new pick starts empty
    w.close();                            // the title bar's close box
    EXPECT_FALSE(w.VyberSet());
    EXPECT_TRUE(w.CancelForm());

    showActive(&w);
    w.setVyberSet(true);
    QTest::keyClick(w.box(0), Qt::Key_Escape);
    EXPECT_FALSE(w.VyberSet());
    EXPECT_TRUE(w.CancelForm());
}

// Each box of the supplier register takes its longest input whole and stores
// it; one character more is refused with the box's name and limit, where the
// box used to drop it without a word.
TEST_F(OrderWindows, SupplierBoxesTakeTheirLongestInputAndNameIt)
{
    work().execute(QStringLiteral("INSERT INTO adrfirm (Firma) VALUES ('Alfa')"));
    frmFirmy w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    const struct {
        int box;
        const char *column;
        int longest;
        const char *message;
    } rows[] = {
        {0, "Firma", 100, "Pole „Název firmy“ pojme nejvýše 100 znaků. Delší text nelze zapsat."},
        {3, "Adres_2", 100, "Pole „Adresa“ pojme nejvýše 100 znaků. Delší text nelze zapsat."},
        {4, "PSC", 7, "Pole „PSČ“ pojme nejvýše 7 znaků. Delší text nelze zapsat."},
        {8, "HTTP", 50, "Pole „http://“ pojme nejvýše 50 znaků. Delší text nelze zapsat."},
        {17, "Jednat", 50, "Pole „Za firmu jedná“ pojme nejvýše 50 znaků. Delší text nelze zapsat."},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.column);
        const QString longest(r.longest, u'ž');
        ui_.clear();
        userClick(w.box(r.box));
        w.box(r.box)->selectAll();
        typeText(w.box(r.box), longest + QStringLiteral("x"));
        QCoreApplication::processEvents(); // the message comes once the box is done
        EXPECT_EQ(w.box(r.box)->text(), longest);
        ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
        EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos)[0].prompt, QString::fromUtf8(r.message));
        userClick(w.grid()->view());
        EXPECT_EQ(work().scalar(QStringLiteral("SELECT %1 FROM adrfirm").arg(QLatin1String(r.column))).toString(),
                  longest);
    }
}

TEST_F(OrderWindows, TwoSupplierRegistersOnOneFirm)
{
    work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Tel, Fax) VALUES ('Alfa', '1', '2')"));
    frmFirmy a, b;
    ASSERT_TRUE(a.load());
    ASSERT_TRUE(b.load());
    constexpr int fax = 6, tel = 9;
    // Types into a box and leaves it for the grid, which stores the row.
    auto typeAndStore = [](frmFirmy &w, int box, const QString &text) {
        showActive(&w);
        userClick(w.box(box));
        w.box(box)->selectAll();
        typeText(w.box(box), text);
        userClick(w.grid()->view());
    };
    typeAndStore(a, tel, QStringLiteral("111"));
    typeAndStore(b, fax, QStringLiteral("222"));
    const auto stored = [&](const char *column) {
        return work().scalar(QStringLiteral("SELECT %1 FROM adrfirm WHERE Firma = 'Alfa'").arg(QLatin1String(column)))
            .toString();
    };
    EXPECT_EQ(stored("Tel"), QStringLiteral("111"));
    EXPECT_EQ(stored("Fax"), QStringLiteral("222"));
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos).isEmpty());

    // The same box: the second register is told and shows the first's value.
    typeAndStore(a, tel, QStringLiteral("A-tel"));
    typeAndStore(b, tel, QStringLiteral("B-tel"));
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_TRUE(ui_.last().prompt.contains(QStringLiteral("mezitím změnil jiný uživatel"))) << ui_.last().prompt.toStdString();
    EXPECT_EQ(stored("Tel"), QStringLiteral("A-tel"));
    EXPECT_EQ(b.box(tel)->text(), QStringLiteral("A-tel"));
    EXPECT_EQ(b.box(fax)->text(), QStringLiteral("222"));
    // Shown anew, its next edit goes through.
    typeAndStore(b, tel, QStringLiteral("B-tel"));
    EXPECT_EQ(stored("Tel"), QStringLiteral("B-tel"));
}

// Another PC changes the firm whose town the user typed in the pick: the
// double click on the list says "záznam je načten znovu" and the register
// stays on the firm as stored (it used to say that and close at once, the
// stored firm picked); the next double click picks it.
TEST_F(OrderWindows, ASupplierChangedMeanwhileIsShownAsTheMessageSays)
{
    work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Mesto) VALUES ('Alfa', 'Brno'), ('Beta', 'Praha')"));
    frmFirmy w;
    ASSERT_TRUE(w.load());
    w.setVyberSet(true);
    showActive(&w);
    userClick(w.box(5));
    w.box(5)->selectAll();
    typeText(w.box(5), QStringLiteral("Ostrava"));
    work().execute(QStringLiteral("UPDATE adrfirm SET Mesto = 'Plzeň' WHERE Firma = 'Alfa'"));
    ui_.clear();
    QTableView *view = w.grid()->view();
    const QPoint at = view->viewport()->mapTo(&w, view->visualRect(view->model()->index(0, 0)).center());
    const auto doubleClick = [&] { QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, at); };
    doubleClick();
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_TRUE(ui_.last().prompt.contains(QStringLiteral("záznam je načten znovu"))) << ui_.last().prompt.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.box(5)->text(), QString::fromUtf8("Plzeň"));
    EXPECT_EQ(work().scalar(QStringLiteral("SELECT Mesto FROM adrfirm WHERE Firma = 'Alfa'")).toString(),
              QString::fromUtf8("Plzeň"));
    EXPECT_TRUE(w.ObjednFirma.isEmpty());
    doubleClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.VyberFirmaInsert, QStringLiteral("Alfa"));
    EXPECT_TRUE(w.ObjednFirma.contains(QString::fromUtf8("Plzeň"))) << w.ObjednFirma.toStdString();
    EXPECT_EQ(ui_.calls().size(), 1);
}

// A firm typed and stored (the grid's focus) whose reading back the server
// ends each time it is asked: a firm stored is said stored, never "nelze
// uložit", and its boxes keep what was typed; a new firm whose key's read
// ends inside the register's write check is rolled back, said so, and
// stored by the next store. Each is stored once, and the next store says
// nothing.
TEST_F(OrderWindows, ASupplierStoredButNotReadBackIsSaidStoredAndStoredOnce)
{
    const struct {
        const char *what;
        bool add; // a new firm, else the telephone of "Alfa"
        tv::db::OwnStatement held;
        QString message;
        int storedFirst; // stored by the first store
    } cases[] = {
        {"a firm's telephone read again", false, tv::db::OwnStatement::RowReread, tv::db::storedUnreadMessage(), 1},
        {"a new firm read again", true, tv::db::OwnStatement::RowReread, tv::db::storedUnreadMessage(), 1},
        {"a new firm's key", true, tv::db::OwnStatement::InsertedKey,
         QStringLiteral("Firmu nelze uložit: ") + tv::db::statementInterruptedMessage(), 0},
    };
    const QString database = work().scalar(QStringLiteral("SELECT DATABASE()")).toString();
    constexpr int firm = 0, tel = 9;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        work().execute(QStringLiteral("DELETE FROM adrfirm"));
        work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Tel) VALUES ('Alfa', '1')"));
        ui_.clear();
        frmFirmy w;
        ASSERT_TRUE(w.load());
        showActive(&w);
        const int box = k.add ? firm : tel;
        const QString typed = k.add ? QStringLiteral("Delta") : QStringLiteral("222");
        const QString storedSql = k.add ? QStringLiteral("SELECT COUNT(*) FROM adrfirm WHERE Firma = 'Delta'")
                                        : QStringLiteral("SELECT COUNT(*) FROM adrfirm WHERE Tel = '222'");
        if (k.add) {
            ui_.answerButton(tv::ui::vb::OK);
            w.addFirma();
        }
        userClick(w.box(box));
        w.box(box)->selectAll();
        typeText(w.box(box), typed);
        {
            tv::test::HeldAndEnded held(database, k.held, 2);
            userClick(w.grid()->view());
            EXPECT_TRUE(held.ended()) << "the held read was not seen running twice";
        }
        const auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.last().prompt, k.message);
        EXPECT_EQ(count(storedSql), k.storedFirst);
        EXPECT_EQ(w.box(box)->text(), typed);
        // The next store writes what is not stored, nothing twice, and says nothing.
        userClick(w.box(tel == box ? firm : tel));
        userClick(w.grid()->view());
        EXPECT_EQ(count(storedSql), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adrfirm")), k.add ? 2 : 1);
        EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1) << ui_.last().prompt.toStdString();
    }
}

// The title bar's close box with a town typed and not yet left: the register
// asks; "Ano" stores it and closes, "Ne" closes with the row as stored,
// "Storno" keeps the window and the typed town. It used to close and drop it.
TEST_F(OrderWindows, SupplierRegisterClosedByItsCloseBoxAsksForWhatWasTyped)
{
    struct Case {
        int answer;
        const char *stored;
        bool open;
    };
    for (const Case &c : {Case{tv::ui::vb::Yes, "Ostrava", false}, Case{tv::ui::vb::No, "Brno", false},
                          Case{tv::ui::vb::Cancel, "Brno", true}}) {
        SCOPED_TRACE(c.answer);
        work().execute(QStringLiteral("DELETE FROM adrfirm"));
        work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Mesto) VALUES ('Alfa', 'Brno')"));
        frmFirmy w;
        ASSERT_TRUE(w.load());
        showActive(&w);
        userClick(w.box(5));
        w.box(5)->selectAll();
        typeText(w.box(5), QStringLiteral("Ostrava"));
        ui_.clear();
        ui_.answerButton(c.answer);
        w.close();
        ASSERT_EQ(ui_.calls().size(), 1);
        EXPECT_EQ(ui_.last().prompt, QStringLiteral("Změny firmy nejsou uloženy. Uložit je?"));
        EXPECT_EQ(work().scalar(QStringLiteral("SELECT Mesto FROM adrfirm")).toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(w.isVisible(), c.open);
        EXPECT_EQ(w.box(5)->text(), c.open ? QStringLiteral("Ostrava") : QString::fromUtf8(c.stored));
        // Opened again on the stored row, the close box closes without a word.
        if (c.open) {
            ui_.answerButton(tv::ui::vb::No);
            w.close();
            ASSERT_FALSE(w.isVisible());
        }
        ASSERT_TRUE(w.load());
        showActive(&w);
        ui_.clear();
        w.close();
        EXPECT_TRUE(ui_.calls().isEmpty());
        EXPECT_FALSE(w.isVisible());
    }
}

// A firm deleted on another PC while the register shows it, then edited: the
// store says so once, the list is read again, and the register closes at the
// first "Zavřít" or Esc, where it used to say the same at every close and
// never close. Leaving it for the grid's other row shows that row.
TEST_F(OrderWindows, ASupplierGoneMeanwhileIsSaidOnceAndTheRegisterCloses)
{
    const auto clickRow = [](frmFirmy &w, int row) {
        QTableView *view = w.grid()->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
    };
    const QString gone = QStringLiteral("Firma již v seznamu není.");
    // How the user leaves after typing: the close button, Esc, the other row.
    for (const char *how : {"Zavřít", "Esc", "grid"}) {
        SCOPED_TRACE(how);
        work().execute(QStringLiteral("DELETE FROM adrfirm"));
        work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Mesto) VALUES ('Alfa', 'Brno'), ('Beta', 'Praha')"));
        frmFirmy w;
        ASSERT_TRUE(w.load());
        showActive(&w);
        clickRow(w, 1);
        ASSERT_EQ(w.box(0)->text(), QStringLiteral("Beta"));
        work().execute(QStringLiteral("DELETE FROM adrfirm WHERE Firma = 'Beta'"));
        ui_.clear();
        userClick(w.box(5));
        w.box(5)->selectAll();
        typeText(w.box(5), QStringLiteral("Ostrava"));
        if (qstrcmp(how, "Zavřít") == 0)
            userClick(w.closeButton());
        else if (qstrcmp(how, "Esc") == 0)
            QTest::keyClick(w.box(5), Qt::Key_Escape);
        else
            clickRow(w, 0);
        ASSERT_EQ(ui_.calls().size(), 1);
        EXPECT_EQ(ui_.last().prompt, gone);
        // The list is read again: Alfa alone, untouched, is shown.
        EXPECT_EQ(w.grid()->view()->model()->rowCount(), 1);
        EXPECT_EQ(w.box(0)->text(), QStringLiteral("Alfa"));
        EXPECT_EQ(w.box(5)->text(), QStringLiteral("Brno"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adrfirm")), 1);
        EXPECT_EQ(work().scalar(QStringLiteral("SELECT Mesto FROM adrfirm")).toString(), QStringLiteral("Brno"));
        if (qstrcmp(how, "grid") == 0) {
            EXPECT_TRUE(w.isVisible());
            userClick(w.closeButton());
        }
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.CancelForm());
        EXPECT_EQ(ui_.calls().size(), 1) << "said once";
    }
}

// A letter line takes a pasted text of 50 characters whole; a longer paste
// leaves the line as it was and names the line and its limit, where the line
// used to keep the first 50 characters without a word.
TEST_F(OrderWindows, LetterLinesTakeAPasteOfFiftyCharacters)
{
    frmObjSablona w;
    w.setTypeObjedn(0);
    ASSERT_TRUE(w.load());
    showActive(&w);
    auto *line = child<QLineEdit>(&w, "Text1(1)");
    const QString fifty = QString(49, u'ř') + u'.';
    for (const QString &pasted : {fifty + u'x', fifty}) {
        SCOPED_TRACE(pasted.size());
        ui_.clear();
        QGuiApplication::clipboard()->setText(pasted);
        userClick(line);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents(); // the message comes once the box is done
        if (pasted.size() > 50) {
            EXPECT_EQ(line->text(), QString());
            ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
            EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos)[0].prompt,
                      QStringLiteral("Pole „Řádek dopisu 2“ pojme nejvýše 50 znaků. Delší text nelze zapsat."));
        } else {
            EXPECT_EQ(line->text(), fifty);
            EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos).isEmpty());
        }
    }
}

TEST_F(OrderWindows, LetterSavesAfterTheQuestionOnly)
{
    sys().execute(QStringLiteral("INSERT INTO sys_nastaveni (id, Firma, Adresa) VALUES (1, 'Ústav', 'Hlavní 1')"));
    frmObjSablona w;
    w.setTypeObjedn(0);
    ASSERT_TRUE(w.load());
    showActive(&w);
    const qint64 nom = w.nom();
    EXPECT_EQ(w.field(0)->text(), QStringLiteral("Ústav"));
    EXPECT_EQ(column(nom, "Cis_obj").toString(), w.orderNumber());

    userClick(w.line(0));
    typeText(w.line(0), QStringLiteral("Dodavatel s.r.o."));
    userClick(w.line(1)); // leaving a filled line stores the letter
    EXPECT_EQ(column(nom, "LineRec1").toString(), QStringLiteral("Dodavatel s.r.o."));
    EXPECT_EQ(column(nom, "Typ").toString(), QStringLiteral("3"));

    // A full line sends further typing into the editor.
    typeText(w.line(1), QString(40, QLatin1Char('x')));
    typeText(w.line(1), QStringLiteral("y"));
    EXPECT_EQ(w.line(1)->text(), QString(40, QLatin1Char('x')));

    // Cancel returns to editing.
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::keyClick(w.line(0), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 0);

    ui_.answerButton(tv::ui::vb::OK);
    QTest::keyClick(w.line(0), Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Objednávka byla uložená"));
    EXPECT_EQ(column(nom, "LineRec2").toString(), QString(40, QLatin1Char('x')));
}

// Tab from any address line goes on into the letter's text, past the
// editor's tool bar (its "Obrázek" button, whose blank would open the
// picture dialog); the line left is stored, and the next word is the text's,
// written on where the user left the text (at its end, not at its start).
TEST_F(OrderWindows, TabFromEveryLetterLineGoesIntoTheText)
{
    frmObjSablona w;
    w.setTypeObjedn(0);
    ASSERT_TRUE(w.load());
    showActive(&w);
    QSignalSpy ready(w.editor(), &tv::orders::editor::HtmlEditorPanel::documentReady);
    if (!w.editor()->editorReady())
        ASSERT_TRUE(ready.wait(20000));
    const qint64 nom = w.nom();
    QWebEngineView *text = w.editor()->view();
    const QStringList words{QStringLiteral("Objednáváme"), QStringLiteral(" u Vás"), QStringLiteral(" 5 kusů"),
                            QStringLiteral(" rukavic"), QStringLiteral(" vel. M")};
    QString written;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        userClick(w.line(i));
        typeText(w.line(i), QStringLiteral("Řádek %1").arg(i + 1));
        QTest::keyClick(w.line(i), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == text || text->isAncestorOf(focus)))
            << (focus ? focus->objectName().toStdString() : "nothing");
        EXPECT_EQ(column(nom, QStringLiteral("LineRec%1").arg(i + 1)).toString(), QStringLiteral("Řádek %1").arg(i + 1));
        tv::test::typeIntoFocus(text, words[i]);
        written += words[i];
        QString body;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                body = w.editor()->BodyHTML().value_or(QString()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
                return body.contains(words[i].trimmed());
            },
            10000));
        EXPECT_EQ(body.trimmed(), written);
    }
    // The caret put back after the first word: after a line and Tab the next
    // letters are written there, neither at the text's start nor at its end.
    tv::test::pressKey(text, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < int(words[0].size()); ++i)
        tv::test::pressKey(text, Qt::Key_Right);
    userClick(w.line(2));
    QTest::keyClick(w.line(2), Qt::Key_Tab);
    tv::test::typeIntoFocus(text, QStringLiteral(", žádáme"));
    QString body;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            body = w.editor()->BodyHTML().value_or(QString()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            return body.contains(u"žádáme");
        },
        10000));
    EXPECT_EQ(body.trimmed(), QString(written).insert(words[0].size(), QStringLiteral(", žádáme")));
    EXPECT_TRUE(ui_.callsOf(UiCallKind::OpenFile).isEmpty()) << "the picture dialog opened";
}

// The five address lines as the user walks them: Down from each line to the
// next, Up back; every line left with a text is stored in its column. The
// letterhead boxes, stored nowhere by the letter, take no typing.
TEST_F(OrderWindows, LetterLinesWalkedWithTheArrowsAreEachStored)
{
    sys().execute(QStringLiteral("INSERT INTO sys_nastaveni (id, Firma, `cislo uctu`, `nazev banky`) "
                                 "VALUES (1, 'Ústav', '123456789/0800', 'Česká spořitelna')"));
    frmObjSablona w;
    w.setTypeObjedn(0);
    ASSERT_TRUE(w.load());
    showActive(&w);
    const qint64 nom = w.nom();
    const QStringList typed{QStringLiteral("Sigma-Aldrich spol. s r.o."), QStringLiteral("Na Hřebenech II 1718/10"),
                            QStringLiteral("140 00 Praha 4"), QStringLiteral("Česká republika"),
                            QStringLiteral("k rukám pí Novákové")};
    userClick(w.line(0));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(w.line(i)->hasFocus());
        typeText(w.line(i), typed[i]);
        QTest::keyClick(w.line(i), i < 4 ? Qt::Key_Down : Qt::Key_Up);
    }
    EXPECT_TRUE(w.line(3)->hasFocus());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(column(nom, QStringLiteral("LineRec%1").arg(i + 1)).toString(), typed[i]) << i;
    EXPECT_TRUE(ui_.calls().isEmpty());

    const QStringList shown{QStringLiteral("123456789/0800"), QStringLiteral("Česká spořitelna")};
    for (int i : {6, 7}) {
        SCOPED_TRACE(i);
        userClick(w.field(i));
        typeText(w.field(i), QStringLiteral("9"));
        EXPECT_EQ(w.field(i)->text(), shown[i - 6]);
    }
}

namespace {

// The HTML between two texts of a stored document, "" when either is missing.
QString between(const QString &html, const QString &first, const QString &second)
{
    const qsizetype a = html.indexOf(first);
    const qsizetype b = html.indexOf(second);
    return a < 0 || b < a ? QString() : html.mid(a + first.size(), b - a - first.size());
}

} // namespace

// The text order and the letter as the program opens them (MDI children that
// go when they close): two lines typed into the editor with Enter between
// them, then "Uložit" by its key or by the mouse and OK. The question comes
// once, the document is stored with both lines by one save after it, and the
// window closes without another save or message.
TEST_F(OrderWindows, EditorsTakeEnterAsANewLineAndSaveOnceBeforeClosing)
{
    for (const bool letter : {false, true}) {
        for (const bool byMouse : {false, true}) {
            SCOPED_TRACE((letter ? "letter" : "text order") + std::string(byMouse ? " by mouse" : " by keys"));
            QWidget main;
            main.resize(1200, 900);
            auto *area = new QMdiArea(&main);
            area->resize(1200, 900);
            showActive(&main);
            QPointer<QWidget> w;
            tv::orders::editor::HtmlEditorPanel *editor = nullptr;
            QPushButton *save = nullptr;
            qint64 nom = 0;
            QList<int> savedAfter; // the number of boxes shown at each save
            if (letter) {
                auto *l = new frmObjSablona(area);
                l->setTypeObjedn(0);
                ASSERT_TRUE(l->load());
                QObject::connect(l, &frmObjSablona::letterSaved, [&] { savedAfter << int(ui_.calls().size()); });
                w = l;
                editor = l->editor();
                nom = l->nom();
            } else {
                auto *o = new frmTvorObj(area);
                o->setTypObjedn(2);
                ASSERT_TRUE(o->load());
                QObject::connect(o, &frmTvorObj::orderSaved, [&] { savedAfter << int(ui_.calls().size()); });
                w = o;
                editor = o->editor();
                nom = o->nom();
            }
            w->setAttribute(Qt::WA_DeleteOnClose);
            QMdiSubWindow *frame = tv::ui::addMdiChild(area, w);
            frame->resize(900, 800);
            tv::ui::showInFront(frame);
            QApplication::processEvents();
            save = child<QPushButton>(w, "cmdSave");
            // The editor shows several lines.
            EXPECT_GE(editor->view()->height(), 6 * editor->view()->fontMetrics().lineSpacing());
            if (!letter) {
                auto *grants = child<QComboBox>(w, "Combo1");
                grants->setCurrentIndex(0);
                emit grants->activated(0);
                auto *supplier = child<QLineEdit>(w, "txtField(0)");
                userClick(supplier);
                typeText(supplier, QStringLiteral("Dodavatel"));
            } else {
                QLineEdit *line = static_cast<frmObjSablona *>(w.data())->line(0);
                userClick(line);
                typeText(line, QStringLiteral("Dodavatel"));
            }
            QSignalSpy ready(editor, &tv::orders::editor::HtmlEditorPanel::documentReady);
            if (!editor->editorReady())
                ASSERT_TRUE(ready.wait(20000));
            userClick(editor->view());
            QWidget *input = editor->view()->focusProxy() ? editor->view()->focusProxy() : editor->view();
            ASSERT_TRUE(input->hasFocus());
            ui_.clear();
            savedAfter.clear();
            typeText(input, QStringLiteral("první"));
            QTest::keyClick(input, Qt::Key_Return);
            typeText(input, QStringLiteral("druhý"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor->BodyHTML().value_or(QString()).contains("druhý"); }, 20000));
            // Enter stayed in the editor: no question yet.
            EXPECT_TRUE(ui_.calls().isEmpty());
            EXPECT_TRUE(w->isVisible());

            ui_.answerButton(tv::ui::vb::OK);
            if (byMouse)
                userClick(save);
            else
                QTest::keyClick(input, Qt::Key_U, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 5000)) << "the window closes";
            for (int i = 0; i < 3; ++i) {
                QApplication::processEvents();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            EXPECT_TRUE(w.isNull()) << "the window went";
            EXPECT_TRUE(area->subWindowList().isEmpty());

            QStringList shown;
            for (const auto &call : ui_.calls())
                shown << call.prompt;
            QStringList expected{letter ? QStringLiteral("Opravdu si přejete uložit doklad?")
                                        : QStringLiteral("Opravdu si přejete uložit objednávku?")};
            if (letter)
                expected << QStringLiteral("Objednávka byla uložená");
            EXPECT_EQ(shown, expected);
            // One save after the question (leaving the editor for the button
            // may save before it); none after.
            EXPECT_EQ(std::count_if(savedAfter.begin(), savedAfter.end(), [](int n) { return n >= 1; }), 1)
                << savedAfter.size();
            const QString stored = column(nom, "file_html_text").toString();
            const QString gap = between(stored, QStringLiteral("první"), QStringLiteral("druhý"));
            EXPECT_TRUE(gap.contains("<br") || gap.contains("<div") || gap.contains("<p")) << stored.toStdString();
        }
    }
}

// Another PC demotes or deletes the user while an order, a letter or the
// supplier register is open: each save gets the rights message and writes
// nothing; the register drops the edit and still closes.
TEST_F(OrderWindows, SavesOfAUserDemotedOrDeletedMeanwhileAreRefused)
{
    work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Mesto) VALUES ('Alfa', 'Brno')"));
    const auto firms = [this] {
        return work().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', Firma, Mesto)) FROM adrfirm")).toString();
    };
    int users = 0;
    for (const tv::test::RightsCase &c : tv::test::rightsCases(4, 1)) {
        auto &g = tv::core::globals();
        g.UserType = 4;
        g.UserKey = tv::test::addTestUser(4, QStringLiteral("zapis%1").arg(++users));
        auto order = openOrder(5);
        frmObjSablona letter;
        letter.setTypeObjedn(1);
        ASSERT_TRUE(letter.load());
        showActive(&letter);
        frmFirmy suppliers;
        ASSERT_TRUE(suppliers.load());
        showActive(&suppliers);
        tv::test::changeTestUser(g.UserKey, c.storedType);
        g.UserType = short(c.shownType);

        ui_.clear();
        EXPECT_FALSE(order->SaveOrder()) << c.what;
        EXPECT_FALSE(letter.SaveLetter()) << c.what;
        EXPECT_TRUE(column(order->nom(), "Typ").isNull()) << c.what;
        EXPECT_TRUE(column(letter.nom(), "Typ").isNull()) << c.what;

        suppliers.box(5)->setText(QStringLiteral("Praha"));
        EXPECT_TRUE(suppliers.SaveFirma()) << c.what; // nothing left to save
        EXPECT_EQ(suppliers.box(5)->text(), QStringLiteral("Brno")) << c.what;
        ui_.answerButton(tv::ui::vb::OK);
        suppliers.deleteFirma();
        EXPECT_EQ(firms(), QStringLiteral("Alfa|Brno")) << c.what;

        QStringList expected{tv::orders::saveFailedMessage(QStringLiteral("Objednávku"), c.message),
                             tv::orders::saveFailedMessage(QStringLiteral("Dopis"), c.message),
                             QStringLiteral("Firmu nelze uložit: ") + c.message,
                             QStringLiteral("Firmu nelze smazat: ") + c.message};
        QStringList shown;
        for (const auto &call : ui_.callsOf(UiCallKind::MsgBoxPos))
            shown << call.prompt;
        EXPECT_EQ(shown, expected) << c.what;
    }
}

TEST_F(OrderWindows, EnglishLetterStartsWithTheItemsTable)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("orders_%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    tv::settings::settingsFile().write(QStringLiteral("NASTAVENI"), QStringLiteral("ZADANKY_SAVE"), folder);
    frmObjSablona w;
    w.setTypeObjedn(1);
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.documentPath().startsWith(folder));
    EXPECT_TRUE(w.documentPath().endsWith(QString(w.orderNumber()).replace('/', '-') + ".html"));
    ASSERT_TRUE(QFile::exists(w.documentPath()));
    QSignalSpy ready(w.editor(), &tv::orders::editor::HtmlEditorPanel::documentReady);
    if (!w.editor()->editorReady())
        ASSERT_TRUE(ready.wait(20000));
    EXPECT_TRUE(w.editor()->DocumentHTML().value_or(QString()).contains(QStringLiteral("Cat. number")));
    EXPECT_EQ(w.editor()->fontSizeCombo()->currentIndex(), -1);
    QDir(folder).removeRecursively();
}

TEST(EditorColours, ColorToHtml)
{
    using tv::orders::editor::ColorToHtml;
    EXPECT_EQ(ColorToHtml(0), QStringLiteral("#000000"));
    EXPECT_EQ(ColorToHtml(255), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorToHtml(32768), QStringLiteral("#008000"));
    EXPECT_EQ(ColorToHtml(16711680), QStringLiteral("#0000FF"));
    EXPECT_EQ(ColorToHtml(0x123456), QStringLiteral("#563412"));
}

namespace {

// Runs a script in the panel's own script world and waits for it.
void runInEditor(tv::orders::editor::HtmlEditorPanel &panel, const QString &script)
{
    bool done = false;
    panel.view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << "the editor did not run the script";
}

} // namespace

TEST(EditorPanel, FollowsTheSelectionAndRunsNoDocumentScript)
{
    using tv::orders::editor::HtmlEditorPanel;
    HtmlEditorPanel panel({QStringLiteral("Formulář - "), false, true});
    panel.FillFontLists();
    EXPECT_FALSE(panel.fontCombo()->isEnabled());
    EXPECT_FALSE(panel.button(QStringLiteral("Bold"))->isEnabled());
    QSignalSpy ready(&panel, &HtmlEditorPanel::documentReady);
    panel.setDocumentHtml(QStringLiteral("<html><head><title>t</title></head><body><p><b id=\"b\">tučně</b> "
                                         "obyčejně</p><script>document.title = 'ran';</script></body></html>"));
    tv::test::showActive(&panel);
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_EQ(panel.fontSizeCombo()->currentIndex(), -1);
    // The document's own script never ran.
    EXPECT_EQ(panel.view()->title(), QStringLiteral("t"));

    runInEditor(panel, QStringLiteral("var r = document.createRange(); r.selectNodeContents(document.getElementById('b'));"
                                      "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r);"));
    panel.DisplayChanged();
    EXPECT_TRUE(panel.button(QStringLiteral("Bold"))->isEnabled());
    EXPECT_TRUE(panel.button(QStringLiteral("Bold"))->isChecked());
    EXPECT_TRUE(panel.statusText().startsWith(QStringLiteral("Formulář - ")));

    // Activation chooses Arial CE and size 4 for the selection.
    panel.activated();
    EXPECT_EQ(panel.fontCombo()->currentText(), QStringLiteral("Arial CE"));
    const QString html = panel.DocumentHTML().value_or(QString());
    EXPECT_TRUE(html.contains(QStringLiteral("Arial CE"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("size=\"4\""))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("tučně")));

    // Bold again makes the selection plain.
    QTest::mouseClick(panel.button(QStringLiteral("Bold")), Qt::LeftButton);
    panel.DisplayChanged();
    EXPECT_FALSE(panel.button(QStringLiteral("Bold"))->isChecked());
}

// The waits for the page's answers run other events: a panel deleted during
// one (its window closed) is not touched after it.
TEST(EditorPanel, GoesSafelyWhileWaitingForThePage)
{
    using tv::orders::editor::HtmlEditorPanel;
    const struct {
        const char *what;
        std::function<void(HtmlEditorPanel *)> act;
    } actions[] = {
        {"display step", [](HtmlEditorPanel *p) { p->DisplayChanged(); }},
        {"command", [](HtmlEditorPanel *p) { p->ExecCommand(tv::orders::editor::decmd::Bold); }},
        {"a font chosen in its list", [](HtmlEditorPanel *p) { emit p->fontCombo()->activated(3); }},
        {"the window activated: font and size", [](HtmlEditorPanel *p) { p->activated(); }},
    };
    for (const auto &a : actions) {
        SCOPED_TRACE(a.what);
        auto *panel = new HtmlEditorPanel({QStringLiteral("Formulář - "), false, true});
        panel->FillFontLists();
        QSignalSpy ready(panel, &HtmlEditorPanel::documentReady);
        panel->setDocumentHtml(QStringLiteral("<html><body><p>text</p></body></html>"));
        tv::test::showActive(panel);
        ASSERT_TRUE(ready.wait(20000));
        QPointer<HtmlEditorPanel> alive(panel);
        panel->deleteLater(); // goes in the first wait
        a.act(panel);
        EXPECT_TRUE(alive.isNull());
    }
}

TEST(EditorPanel, StaysOnItsDocumentWhateverTheDocumentAsks)
{
    using tv::orders::editor::HtmlEditorPanel;
    HtmlEditorPanel panel({QStringLiteral("Formulář - "), false, true});
    panel.FillFontLists();
    tv::test::showActive(&panel);
    // A file of the private folder that no document may bring into the editor.
    const QString secret = tv::documents::documentsTempFolder() + QStringLiteral("/tajne-import.txt");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TAJNE");
    }
    const QString secretUrl = QUrl::fromLocalFile(secret).toString();
    const QString body = QStringLiteral("<p>Objednávka <a id=\"a\" href=\"%1\">odkaz</a></p>").arg(secretUrl);
    const struct {
        const char *what;
        QString head;
    } cases[] = {
        {"a refresh to a private file", QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\">").arg(secretUrl)},
        {"a refresh to a bad address", QStringLiteral("<META HTTP-EQUIV=Refresh CONTENT='0;URL=http://nikde.invalid/'>")},
        {"a refresh behind a character reference",
         QStringLiteral("<meta http-equiv=\"&#82;efresh\" content=\"0; url=%1\">").arg(secretUrl)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy loaded(panel.view()->page(), &QWebEnginePage::loadFinished);
        ASSERT_TRUE(panel.setDocumentHtml(QStringLiteral("<html><head>") + c.head + QStringLiteral("</head><body>") +
                                          body + QStringLiteral("</body></html>")));
        ASSERT_TRUE(loaded.wait(20000));
        const QUrl shown = panel.view()->page()->url();
        const std::optional<QString> html = panel.DocumentHTML();
        ASSERT_TRUE(html.has_value()) << panel.failure().toStdString();
        EXPECT_EQ(panel.view()->page()->url(), shown);
        EXPECT_FALSE(html->contains(QStringLiteral("http-equiv"), Qt::CaseInsensitive));
        EXPECT_FALSE(html->contains(QStringLiteral("TAJNE")));
        EXPECT_EQ(panel.BodyHTML(), body);
    }

    // A click on the link while browsing goes nowhere either.
    panel.setBrowseMode(true);
    QSignalSpy refused(&panel, &HtmlEditorPanel::navigationRefused);
    bool done = false;
    QRect link;
    panel.view()->page()->runJavaScript(
        QStringLiteral("(function(){var r=document.getElementById('a').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];})()"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
            const QVariantList r = v.toList();
            link = QRect(r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt());
            done = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    ASSERT_FALSE(link.isEmpty());
    QWidget *input = panel.view()->focusProxy() ? panel.view()->focusProxy() : panel.view();
    const QUrl shown = panel.view()->page()->url();
    QTest::mouseClick(input, Qt::LeftButton, {}, link.center());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !refused.isEmpty() || panel.view()->page()->url() != shown; }, 20000));
    EXPECT_EQ(panel.BodyHTML(), body);
    EXPECT_EQ(panel.view()->page()->url(), shown);
    QFile::remove(secret);
}

// What the engine writes back may hold a refresh meta that the loaded text
// did not: it writes a "<" of a reference in an attribute as "<", and a page
// that stores this and loads it again in another namespace reads it as a
// tag. What the editor hands back holds none, also after a style inside
// MathML; the rest of the text stays.
TEST(EditorPanel, HandsBackNoRefreshMetaTheEngineWrote)
{
    using tv::orders::editor::HtmlEditorPanel;
    HtmlEditorPanel panel({QStringLiteral("Formulář - "), false, true});
    panel.FillFontLists();
    tv::test::showActive(&panel);
    const struct {
        const char *what;
        const char *body;
    } cases[] = {
        {"a reference in an attribute", "<p title=\"&lt;meta http-equiv=refresh content=0&gt;\">Objednávka</p>"},
        {"a style inside MathML", "<math><mtext><table><mglyph><style><img title=\"&lt;/style&gt;&lt;meta "
                              "http-equiv=refresh content=0&gt;\"></style></mglyph></table></mtext></math>"
                              "<p>Objednávka</p>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString body = QString::fromUtf8(c.body);
        ASSERT_FALSE(body.contains(QStringLiteral("<meta"), Qt::CaseInsensitive));
        QSignalSpy loaded(panel.view()->page(), &QWebEnginePage::loadFinished);
        ASSERT_TRUE(panel.setDocumentHtml(QStringLiteral("<html><head><title>t</title></head><body>") + body
                                          + QStringLiteral("</body></html>")));
        ASSERT_TRUE(loaded.wait(20000));
        for (const std::optional<QString> &html : {panel.BodyHTML(), panel.DocumentHTML()}) {
            ASSERT_TRUE(html.has_value()) << panel.failure().toStdString();
            EXPECT_FALSE(html->contains(QStringLiteral("<meta http-equiv"), Qt::CaseInsensitive))
                << html->toStdString();
            EXPECT_EQ(tv::documents::withoutRefreshMeta(*html), *html) << html->toStdString();
            EXPECT_TRUE(html->contains(QStringLiteral("Objednávka")));
        }
    }
}

TEST_F(OrderWindows, RecordBoxesRefuseTheSeparators)
{
    auto w = openOrder(1);
    const qint64 nom = w->nom();
    const QString tildeMessage = tv::ui::separatorRefusedMessage(u'~');
    const QString hashMessage = tv::ui::separatorRefusedMessage(u'#');

    // The supplier is an item of the record; "#" is data there.
    auto *firm = child<QLineEdit>(w.get(), "txtField(0)");
    userClick(firm);
    typeText(firm, QStringLiteral("Sigma~Aldrich #1"));
    EXPECT_EQ(firm->text(), QStringLiteral("SigmaAldrich #1"));
    EXPECT_EQ(ui_.last().prompt, tildeMessage);

    // The note is a "#" sub-field too.
    auto *note = child<QLineEdit>(w.get(), "txtPozn");
    userClick(note);
    typeText(note, QStringLiteral("a # b~"));
    EXPECT_EQ(note->text(), QStringLiteral("a  b"));
    const auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
    ASSERT_GE(boxes.size(), 3);
    EXPECT_EQ(boxes.at(boxes.size() - 2).prompt, hashMessage);
    EXPECT_EQ(boxes.last().prompt, tildeMessage);

    // Pasted by the keyboard: the box stays as it was.
    auto *paidFrom = child<QLineEdit>(w.get(), "Text3");
    QGuiApplication::clipboard()->setText(QStringLiteral("VVZ#2"));
    userClick(paidFrom);
    paidFrom->end(false);
    QTest::keyClick(paidFrom, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(paidFrom->text(), QStringLiteral("GRANTU"));
    EXPECT_EQ(ui_.last().prompt, hashMessage);

    userClick(child<QLineEdit>(w.get(), "txtGrant"));
    ASSERT_TRUE(w->SaveOrder());
    EXPECT_EQ(column(nom, "Firma").toString(), QStringLiteral("SigmaAldrich #1"));
    EXPECT_EQ(column(nom, "Text1").toString(), QStringLiteral("a  b"));
    EXPECT_EQ(column(nom, "Prikazce").toString(), QStringLiteral("#GRANTU#a  b"));
}

TEST_F(OrderWindows, SupplierRegisterTabOrderAndLook)
{
    work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Pobocka) VALUES ('Alfa', 'Sigma')"));
    frmFirmy w;
    ASSERT_TRUE(w.load());
    w.setVyberSet(true);
    showActive(&w);
    ASSERT_EQ(QApplication::focusWidget(), w.grid()->view()) << "the grid holds the focus at opening";
    QStringList order;
    for (int i = 0; i < 24; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QStringList expected;
    for (int i : {0, 1, 2, 4, 5, 3, 8, 9, 10, 11, 12, 13, 14, 17})
        expected << QStringLiteral("txtFields(%1)").arg(i);
    expected << "cmdFind" << "cmdDelete" << "cmdAdd" << "cmdVyber" << "cmdClose";
    for (int i : {16, 6, 7})
        expected << QStringLiteral("txtFields(%1)").arg(i);
    expected << "DataGrid" << "txtFields(0)";
    EXPECT_EQ(order, expected);

    // The upper block is tinted, the lower boxes framed.
    const QColor white = w.box(8)->palette().color(QPalette::Base);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NE(w.box(i)->palette().color(QPalette::Base), white) << i;
        EXPECT_TRUE(w.box(i)->font().bold()) << i;
        EXPECT_EQ(w.box(i)->parentWidget(), static_cast<QWidget *>(&w)) << i;
    }
    auto *frame = w.findChild<QFrame *>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameShape(), QFrame::Box);
    for (int i : {8, 9, 10, 11, 12, 13, 14, 16, 17})
        EXPECT_EQ(w.box(i)->parentWidget(), frame) << i;
    EXPECT_EQ(w.recordNumber()->parentWidget(), frame);

    // The boxes an order takes refuse "~" and "#"; the others keep them.
    userClick(w.box(0));
    w.box(0)->end(false);
    typeText(w.box(0), QStringLiteral("#~"));
    EXPECT_EQ(w.box(0)->text(), QStringLiteral("Alfa"));
    userClick(w.box(8));
    w.box(8)->selectAll();
    typeText(w.box(8), QStringLiteral("x.cz/~a#b"));
    EXPECT_EQ(w.box(8)->text(), QStringLiteral("x.cz/~a#b"));
    userClick(w.closeButton());
}

// Each quantity put into the current line with "Výbrat", and again with
// Enter in "Množství", which takes it as "Výbrat" does and moves on, without
// the order's save question.
TEST_F(OrderWindows, TypedQuantitiesAndPricesFollowTheAmountRule)
{
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Výbrat");
        auto w = openStoreOrderWithLih();
        const qint64 nom = w->nom();
        auto *qty = child<QLineEdit>(w.get(), "Text1");
        // typed, the row's quantity afterwards (as typed), the estimated price
        // stored, a part of the message (nullptr: none).
        const struct {
            const char16_t *typed;
            const char16_t *quantity;
            const char *price;
            const char *message;
        } rows[] = {
            {u"2", u"2", "25,00", nullptr},
            {u"99999999999999999999", u"2", "25,00", "mimo rozsah"},
            {u"1.000", u"2", "25,00", "1 000 nebo 1,000"},
            {u"6 ks", u"6 ks", "75,00", nullptr},
            {u"-12", u"-12", "-150,00", nullptr},
            {u"\u221212", u"\u221212", "-150,00", nullptr},
            {u"6ks", u"\u221212", "-150,00", "nelze přečíst"},
            {u"2,5 kg", u"2,5 kg", "31,25", nullptr},
            {u"1\u00a0000", u"1\u00a0000", "12 500,00", nullptr},
            {u"0.125", u"1\u00a0000", "12 500,00", nullptr}, // a whole part of 0 goes nowhere, as ever
            {u"12,-", u"12,-", "150,00", nullptr},
            {u"+5", u"+5", "62,50", nullptr},
            {u"1,5", u"1,5", "18,75", nullptr},
        };
        for (const auto &r : rows) {
            const QString typed = QString::fromUtf16(r.typed);
            SCOPED_TRACE(typed.toStdString());
            ui_.clear();
            userClick(qty);
            qty->selectAll();
            typeText(qty, typed);
            if (enter)
                QTest::keyClick(qty, Qt::Key_Return);
            else
                userClick(child<QToolButton>(w.get(), "cmdAddRow"));
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->grid()->textMatrix(1, 1), QString::fromUtf16(r.quantity));
            EXPECT_EQ(column(nom, "Poc1").toString(), QString::fromUtf16(r.quantity));
            EXPECT_EQ(column(nom, "Poc10").toString(), QString::fromUtf8(r.price));
            const auto shown = ui_.callsOf(UiCallKind::MsgBox);
            if (r.message) {
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown[0].prompt.contains(QString::fromUtf8(r.message))) << shown[0].prompt.toStdString();
                EXPECT_EQ(qty->text(), typed); // kept to be mended
                EXPECT_TRUE(qty->hasFocus());
            } else {
                EXPECT_TRUE(shown.isEmpty()) << shown[0].prompt.toStdString();
                EXPECT_NE(QApplication::focusWidget(), qty) << "taken, the focus moves on";
            }
        }
        EXPECT_EQ(column(nom, "Poc10").toString(), QStringLiteral("18,75"));
    }
}

// A quantity typed but not put into its row with "Výbrat", then "Uložit":
// a refused one stops the save and stays typed to be mended; an accepted one
// goes into the current row, priced, before the order is saved and closed.
TEST_F(OrderWindows, AQuantityTypedWithoutItsButtonIsTakenByTheSave)
{
    auto w = openStoreOrderWithLih();
    const qint64 nom = w->nom();
    auto *qty = child<QLineEdit>(w.get(), "Text1");
    userClick(qty);
    typeText(qty, QStringLiteral("1.000"));
    ui_.clear();
    ui_.answerButton(tv::ui::vb::OK);
    userClick(child<QPushButton>(w.get(), "cmdSave"));
    ASSERT_EQ(ui_.calls().size(), 2);
    EXPECT_TRUE(ui_.last().prompt.contains(QStringLiteral("1 000 nebo 1,000"))) << ui_.last().prompt.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(qty->text(), QStringLiteral("1.000"));
    EXPECT_EQ(column(nom, "Poc1").toString(), QString());

    qty->selectAll();
    typeText(qty, QStringLiteral("4"));
    ui_.clear();
    userClick(child<QPushButton>(w.get(), "cmdSave"));
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Objednávka není kompletní. Chcete uložit objednávku?"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(column(nom, "Poc1").toString(), QStringLiteral("4"));
    EXPECT_EQ(column(nom, "Poc10").toString(), QStringLiteral("50,00"));
}

TEST_F(OrderWindows, TheServicesPriceBoxTakesOnlyACleanCzechAmount)
{
    auto w = openOrder(5);
    const qint64 nom = w->nom();
    auto *price = child<QLineEdit>(w.get(), "txtCena");
    const struct {
        const char16_t *typed;
        const char *stored;
        const char *message;
    } rows[] = {
        {u"1.000.000", "1 000 000,00", nullptr},
        {u"abc", "1 000 000,00", "nelze přečíst"},
        {u"1.234 Kč", "1 000 000,00", "1 234 nebo 1,234"},
        {u"99999999999999999", "1 000 000,00", "mimo rozsah"},
        {u"1\u2009234,5 Kč", "1 234,50", nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(QString::fromUtf16(r.typed).toStdString());
        ui_.clear();
        userClick(price);
        price->selectAll();
        typeText(price, QString::fromUtf16(r.typed));
        userClick(child<QLineEdit>(w.get(), "txtPozn"));
        EXPECT_EQ(column(nom, "Poc10").toString(), QString::fromUtf8(r.stored));
        // A refused price stays as typed, with the focus, to be mended.
        EXPECT_EQ(price->text().trimmed(), r.message ? QString::fromUtf16(r.typed) : QString::fromUtf8(r.stored));
        EXPECT_EQ(QApplication::focusWidget() == price, r.message != nullptr);
        const auto shown = ui_.callsOf(UiCallKind::MsgBox);
        if (r.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].prompt.contains(QString::fromUtf8(r.message))) << shown[0].prompt.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

// The services text: Enter makes the new line, as its caption says, and asks
// nothing.
TEST_F(OrderWindows, ServicesTextTakesEnterAsItsCaptionSays)
{
    auto w = openOrder(5);
    EXPECT_EQ(child<QLabel>(w.get(), "Label12")->text(), QStringLiteral("Nový řádek začnete klávesou Enter."));
    auto *text2 = child<QPlainTextEdit>(w.get(), "Text2");
    userClick(text2);
    typeText(text2, QStringLiteral("řádek 1"));
    QTest::keyClick(text2, Qt::Key_Return);
    typeText(text2, QStringLiteral("řádek 2"));
    EXPECT_EQ(text2->toPlainText(), QStringLiteral("řádek 1\nřádek 2"));
    EXPECT_TRUE(ui_.calls().isEmpty());
}

// What was typed since the last save is never dropped without a word: a
// supplier or a note typed (the body saved before or not) and the window
// closed ("Zavřít", Escape) brings the question: Storno keeps the window,
// Ano saves and closes, Ne closes without it. Nothing typed since the last
// save: the window closes without a question.
TEST_F(OrderWindows, ClosingWithWhatTheLastSaveDidNotWriteAsks)
{
    const QString question = QStringLiteral("Objednávka obsahuje neuložené změny. Chcete je uložit?");
    const struct {
        const char *what, *box, *typed;
        bool left;          // the box left with Tab before the close
        int answer;         // to the question; 0: none asked
        bool byEscape;      // Escape, else "Zavřít"
        bool stays;         // the window still open
        const char *column; // where the saved text is; nullptr: nothing saved
    } cases[] = {
        {"nothing typed", "txtField(0)", "", false, 0, false, false, nullptr},
        {"typed and left", "txtField(2)", "Náměstí 1", true, tv::ui::vb::Yes, false, false, "Adres"},
        {"Storno keeps the window", "txtField(0)", "Merck", false, tv::ui::vb::Cancel, false, true, nullptr},
        {"Ano saves and closes", "txtField(0)", "Merck", false, tv::ui::vb::Yes, true, false, "Firma"},
        {"Ne closes without it", "txtPozn", "Spěchá", false, tv::ui::vb::No, true, false, nullptr},
    };
    for (int kind : {1, 2, 5})
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(kind).arg(QString::fromUtf8(c.what)).toStdString());
            auto w = openOrder(kind);
            const qint64 nom = w->nom();
            auto *box = child<QLineEdit>(w.get(), QString::fromLatin1(c.box));
            userClick(box);
            typeText(box, QString::fromUtf8(c.typed));
            if (c.left)
                QTest::keyClick(box, Qt::Key_Tab);
            ui_.clear();
            if (c.answer)
                ui_.answerButton(c.answer);
            if (c.byEscape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                userClick(child<QPushButton>(w.get(), "cmdClose"));
            QStringList asked;
            for (const auto &call : ui_.calls())
                asked << call.prompt;
            EXPECT_EQ(asked, c.answer ? QStringList{question} : QStringList{});
            if (c.answer) {
                EXPECT_EQ(ui_.last().title, QStringLiteral("Informace"));
            }
            EXPECT_EQ(w->isVisible(), c.stays);
            if (c.stays) {
                EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
            }
            if (c.column) {
                EXPECT_EQ(column(nom, QString::fromLatin1(c.column)).toString(), QString::fromUtf8(c.typed));
            } else {
                EXPECT_TRUE(column(nom, "Dat_obj").isNull()) << "nothing saved";
            }
        }
}

// The order or letter a window writes is deleted in the archive meanwhile:
// its save says so once, nothing more is asked or saved, and the window
// closes (Ano used to say it again at every close and keep the window).
TEST_F(OrderWindows, AnOrderOrLetterGoneMeanwhileIsSaidOnceAndTheWindowCloses)
{
    for (const char *what : {"order", "letter"}) {
        SCOPED_TRACE(what);
        std::unique_ptr<QWidget> w;
        qint64 nom = 0;
        QLineEdit *box = nullptr;
        if (qstrcmp(what, "order") == 0) {
            auto order = openOrder(5);
            nom = order->nom();
            box = child<QLineEdit>(order.get(), "txtField(0)");
            w = std::move(order);
        } else {
            auto letter = std::make_unique<frmObjSablona>();
            letter->setTypeObjedn(0);
            ASSERT_TRUE(letter->load());
            showActive(letter.get());
            nom = letter->nom();
            box = child<QLineEdit>(letter.get(), "Text1(1)");
            w = std::move(letter);
        }
        work().execute(QStringLiteral("DELETE FROM ArchObj WHERE nom = ?"), {nom});
        ui_.clear();
        userClick(box);
        typeText(box, QStringLiteral("Merck"));
        ui_.answerButton(tv::ui::vb::Yes);
        userClick(child<QPushButton>(w.get(), "cmdClose"));
        QStringList gone;
        for (const auto &call : ui_.calls())
            if (call.prompt.contains(QStringLiteral("už v archivu není")))
                gone << call.prompt;
        EXPECT_EQ(gone.size(), 1) << gone.join(" | ").toStdString();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ArchObj")), 0);
    }
}

namespace {

// The editor ready, clicked, and `text` typed into it as a user does.
// The widget typed into goes to `input` when given.
void typeIntoBody(tv::orders::editor::HtmlEditorPanel *editor, const QString &text, QWidget **input = nullptr)
{
    QSignalSpy ready(editor, &tv::orders::editor::HtmlEditorPanel::documentReady);
    if (!editor->editorReady()) {
        ASSERT_TRUE(ready.wait(20000));
    }
    // A read of the document waits for the editing mode the load switched on.
    ASSERT_TRUE(editor->BodyHTML());
    userClick(editor->view());
    QWidget *typed = editor->view()->focusProxy() ? editor->view()->focusProxy() : editor->view();
    ASSERT_TRUE(typed->hasFocus());
    if (input)
        *input = typed;
    typeText(typed, text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->BodyHTML().value_or(QString()).contains(text); }, 20000));
}

} // namespace

// The text order's body typed and the window closed with Escape while the
// editor has the focus (no autosave on leaving it): the question, and Ano
// saves the body.
TEST_F(OrderWindows, ClosingATextOrderWithItsBodyUnsavedAsks)
{
    auto w = openOrder(2);
    const qint64 nom = w->nom();
    QWidget *input = nullptr;
    ASSERT_NO_FATAL_FAILURE(typeIntoBody(w->editor(), QStringLiteral("Objednáváme"), &input));
    ui_.clear();
    ui_.answerButton(tv::ui::vb::Yes);
    QTest::keyClick(input, Qt::Key_Escape);
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Objednávka obsahuje neuložené změny. Chcete je uložit?"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(column(nom, "file_html_text").toString().contains(QStringLiteral("Objednáváme")));
}

// The letter likewise: its body typed and "Zavřít" clicked asks; Storno
// keeps the window and its text. Nothing typed: it closes without a question.
TEST_F(OrderWindows, ClosingALetterWithItsBodyUnsavedAsks)
{
    for (bool typed : {true, false}) {
        SCOPED_TRACE(typed);
        frmObjSablona w;
        w.setTypeObjedn(0);
        ASSERT_TRUE(w.load());
        showActive(&w);
        tv::orders::editor::HtmlEditorPanel *editor = w.editor();
        QSignalSpy ready(editor, &tv::orders::editor::HtmlEditorPanel::documentReady);
        if (!editor->editorReady()) {
            ASSERT_TRUE(ready.wait(20000));
        }
        if (typed) {
            userClick(w.line(0));
            typeText(w.line(0), QStringLiteral("Sigma"));
            ASSERT_TRUE(editor->BodyHTML());
            userClick(editor->view());
            QWidget *input = editor->view()->focusProxy() ? editor->view()->focusProxy() : editor->view();
            ASSERT_TRUE(input->hasFocus());
            typeText(input, QStringLiteral("Vážení"));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return editor->BodyHTML().value_or(QString()).contains("Vážení"); }, 20000));
            // A new login or the program's end asks as the close does;
            // Storno keeps the window and the body.
            ui_.clear();
            ui_.answerButton(tv::ui::vb::Cancel);
            EXPECT_FALSE(tv::ui::FieldValidation::settleAll());
            ASSERT_EQ(ui_.calls().size(), 1);
            EXPECT_EQ(ui_.last().prompt, QStringLiteral("Dopis obsahuje neuložené změny. Chcete je uložit?"));
            EXPECT_TRUE(editor->BodyHTML().value_or(QString()).contains("Vážení"));
        }
        ui_.clear();
        ui_.answerButton(tv::ui::vb::Cancel);
        userClick(child<QPushButton>(&w, "cmdClose"));
        if (typed) {
            ASSERT_EQ(ui_.calls().size(), 1);
            EXPECT_EQ(ui_.last().prompt, QStringLiteral("Dopis obsahuje neuložené změny. Chcete je uložit?"));
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(editor->BodyHTML().value_or(QString()).contains("Vážení"));
            ui_.answerButton(tv::ui::vb::No);
            userClick(child<QPushButton>(&w, "cmdClose"));
        } else {
            EXPECT_TRUE(ui_.calls().isEmpty());
        }
        EXPECT_FALSE(w.isVisible());
    }
}

// A letter body typed, then what a new login or the program's end runs
// first: the same question as the letter's own close. Storno keeps the window and its text; Ano stores the body, as the
// user who typed it, before the road goes on.
TEST_F(OrderWindows, ALetterBodyTypedAsksBeforeALoginOrTheProgramsEnd)
{
    frmObjSablona w;
    w.setTypeObjedn(0);
    ASSERT_TRUE(w.load());
    showActive(&w);
    ASSERT_NO_FATAL_FAILURE(typeIntoBody(w.editor(), QStringLiteral("Vážení")));
    for (const int answer : {tv::ui::vb::Cancel, tv::ui::vb::Yes}) {
        SCOPED_TRACE(answer);
        ui_.clear();
        ui_.answerButton(answer);
        EXPECT_EQ(tv::ui::FieldValidation::settleAll(), answer == tv::ui::vb::Yes);
        ASSERT_EQ(ui_.calls().size(), 1);
        EXPECT_EQ(ui_.last().prompt, QStringLiteral("Dopis obsahuje neuložené změny. Chcete je uložit?"));
        EXPECT_EQ(ui_.last().buttons & 7, tv::ui::mb::YesNoCancel);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(column(w.nom(), "file_html_text").toString().contains(QStringLiteral("Vážení")),
                  answer == tv::ui::vb::Yes);
    }
    // Saved: nothing more to ask.
    ui_.clear();
    EXPECT_TRUE(tv::ui::FieldValidation::settleAll());
    EXPECT_TRUE(ui_.calls().isEmpty());
}

// The editor squeezed to its least height still shows eight lines of the
// document's text at the size the editor types with (font size 4), without
// scrolling: the least height counts lines of the page's font, not of the
// window's.
TEST_F(OrderWindows, TheEditorShowsEightLinesOfTheBodyAtItsLeastHeight)
{
    tv::orders::editor::HtmlEditorPanel panel({QString(), true, false});
    panel.resize(600, panel.minimumSizeHint().height());
    showActive(&panel);
    QString body;
    for (int i = 1; i <= 8; ++i)
        body += QStringLiteral("<font size=\"4\">Řádek %1 textu objednávky</font><br>").arg(i);
    ASSERT_TRUE(panel.setDocumentHtml(QStringLiteral("<HTML><BODY>") + body + QStringLiteral("</BODY></HTML>")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.documentShown(); }, 20000));
    EXPECT_EQ(panel.view()->height(), panel.view()->minimumHeight());
    auto answer = std::make_shared<std::optional<QVariant>>();
    panel.view()->page()->runJavaScript(
        QStringLiteral("[document.scrollingElement.scrollHeight, window.innerHeight]"), QWebEngineScript::ApplicationWorld,
        [answer](const QVariant &v) { *answer = v; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, 20000));
    const QVariantList heights = (*answer)->toList();
    ASSERT_EQ(heights.size(), 2);
    EXPECT_LE(heights[0].toInt(), heights[1].toInt()) << "document " << heights[0].toInt() << " px, view "
                                                       << heights[1].toInt() << " px";
}

// The register's last firm deleted (here, or its list read again after
// another PC emptied it): the boxes are empty and locked, as nothing typed
// there could be stored; a firm added opens them again.
TEST_F(OrderWindows, SupplierBoxesWithoutAFirmAreEmptyAndLocked)
{
    work().execute(QStringLiteral("INSERT INTO adrfirm (Firma, Mesto) VALUES ('Alfa', 'Brno')"));
    frmFirmy w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    EXPECT_TRUE(w.box(0)->isEnabled());
    ui_.answerButton(tv::ui::vb::OK);
    w.deleteFirma();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adrfirm")), 0);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(w.box(i)->text(), QString()) << i;
        EXPECT_FALSE(w.box(i)->isEnabled()) << i;
    }
    EXPECT_EQ(w.recordNumber()->text(), QStringLiteral("0"));

    ui_.answerButton(tv::ui::vb::OK);
    w.addFirma();
    EXPECT_TRUE(w.box(0)->isEnabled());
    EXPECT_TRUE(w.box(0)->hasFocus());
    typeText(w.box(0), QStringLiteral("Beta"));
    userClick(w.grid()->view());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adrfirm WHERE Firma = 'Beta'")), 1);

    // Opened on an empty register: locked from the start.
    work().execute(QStringLiteral("DELETE FROM adrfirm"));
    frmFirmy empty;
    ASSERT_TRUE(empty.load());
    showActive(&empty);
    EXPECT_FALSE(empty.box(0)->isEnabled());
}

// A store item whose line (name, price and unit joined by "#") its column
// cannot hold is refused at the pick with the room its name has, and the row
// stays empty; an item that fits is stored whole. A supplier typed beyond its
// column's 255 characters stops there with the box's name and limit.
TEST_F(OrderWindows, ItemsAndBoxesTakeWhatTheirColumnsHold)
{
    frmTvorObj::storeChooser = [](QWidget *) { return tv::core::StoreRef{QStringLiteral("Chemikálie"), QStringLiteral("sklad_chem")}; };
    const QString longName = QString(248, QLatin1Char('L')); // with "#12,50#l": 256 characters
    QStringList picks = {longName + QStringLiteral("~12,50~l"), longName.left(243) + QStringLiteral("~1 234,50~ks")};
    frmTvorObj::itemPicker = [&picks](tv::core::StoreRef &, QWidget *) { return picks.takeFirst(); };
    auto w = openOrder(1);
    const qint64 nom = w->nom();
    w->chooseStore();
    userClick(child<QPushButton>(w.get(), "cmdSelect"));
    EXPECT_EQ(ui_.last().prompt, QStringLiteral("Pole „Zboží“ pojme nejvýše 247 znaků. Delší text nelze zapsat."));
    EXPECT_EQ(w->grid()->textMatrix(1, 0), QString());
    userClick(child<QPushButton>(w.get(), "cmdSelect"));
    EXPECT_EQ(w->grid()->textMatrix(1, 0), longName.left(243));
    EXPECT_EQ(column(nom, "LineRec1").toString(), longName.left(243) + QStringLiteral("#1 234,50#ks"));

    ui_.clear();
    auto *firm = child<QLineEdit>(w.get(), "txtField(0)");
    userClick(firm);
    typeText(firm, QString(255, u'ř') + QStringLiteral("s"));
    QCoreApplication::processEvents(); // the message comes once the box is done
    EXPECT_EQ(firm->text(), QString(255, u'ř'));
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.calls()[0].prompt, QStringLiteral("Pole „Dodavátel“ pojme nejvýše 255 znaků. Delší text nelze zapsat."));
}

// Words typed at once after Tab into a new text order's body, before its page
// is editable, are kept and land in it once it is.
TEST_F(OrderWindows, WordsTypedBeforeTheTextIsReadyLandInIt)
{
    auto w = openOrder(2);
    QWebEngineView *body = w->editor()->view();
    userClick(child<QLineEdit>(w.get(), "txtPozn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(body->isAncestorOf(QApplication::focusWidget()));
    tv::test::typeIntoFocus(body, QStringLiteral("Rychlé psaní"));
    QSignalSpy ready(w->editor(), &tv::orders::editor::HtmlEditorPanel::documentReady);
    if (!w->editor()->editorReady())
        ASSERT_TRUE(ready.wait(20000));
    QString html;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            html = w->editor()->BodyHTML().value_or(QString()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
            return html.trimmed() == QStringLiteral("Rychlé psaní");
        },
        10000))
        << html.toStdString();
    tv::test::typeIntoFocus(body, QStringLiteral(" dál"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w->editor()->BodyHTML().value_or(QString()).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
                         .trimmed() == QStringLiteral("Rychlé psaní dál"); },
        10000));
}

// A text order or a letter closed right after it opened, before its page is
// ready (deleted, or "Zavřít" clicked), goes without a question or a crash.
TEST_F(OrderWindows, WindowsClosedBeforeTheirTextIsReadyGoQuietly)
{
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click);
        auto order = openOrder(2);
        auto letter = std::make_unique<frmObjSablona>();
        letter->setTypeObjedn(0);
        ASSERT_TRUE(letter->load());
        showActive(letter.get());
        if (click) {
            userClick(child<QPushButton>(order.get(), "cmdClose"));
            userClick(child<QPushButton>(letter.get(), "cmdClose"));
            EXPECT_FALSE(order->isVisible());
            EXPECT_FALSE(letter->isVisible());
        }
        order.reset();
        letter.reset();
        QTest::qWait(200); // answers from the pages gone
        EXPECT_TRUE(ui_.calls().isEmpty()) << ui_.last().prompt.toStdString();
    }
}
