// The archive's record panel against the real server, typed into and left
// as a user does: the layout by order kind, each field's save and starting
// colour, the pharmacy login and view, the delivery date and its calendar,
// composites kept whole, the supplier's list copy, the lock of a booked
// order, the copy, the store pick and the HTML editor.
#include "core/Globals.h"
#include "orders/archive/PanelEdits.h"
#include "orders/archive/PanelSave.h"
#include "orders/archive/ui/ArchivePictures.h"
#include "orders/archive/ui/frmArchObj.h"
#include "orders/editor/EditorCommands.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/SeparatorGuard.h"
#include "tests/orders/archive/ArchiveTestDb.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/RightsCases.h"
#include "tests/support/UnwritableTempFolder.h"
#include "tests/support/WindowChecks.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QDate>
#include <QDir>
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace tv::orders;
using tv::db::Connection;
using tv::ui::UiCallKind;

namespace {

class RecordPanelTest : public tv::test::ArchiveDbTest {
protected:
    void TearDown() override
    {
        frmArchObj::findAllPicker = nullptr;
        frmArchObj::storeItemPicker = nullptr;
        frmArchObj::datePicker = datePicker_;
        tv::test::ArchiveDbTest::TearDown();
    }

    std::unique_ptr<frmArchObj> open()
    {
        auto w = std::make_unique<frmArchObj>();
        w->resize(1600, 1000);
        tv::test::showActive(w.get());
        EXPECT_TRUE(w->load());
        return w;
    }

    static void select(frmArchObj &w, int row)
    {
        QTableWidget *t = w.grid().table();
        const QRect r = t->visualRect(t->model()->index(row - 1, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Clicks into the field, replaces its text by typing, and leaves it with Tab.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        tv::test::userClick(e);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        tv::test::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }

    // What the user was told, once the box is done with its event.
    QStringList saidOnceTheBoxIsDone()
    {
        QCoreApplication::processEvents();
        QStringList said;
        for (const auto &c : ui_.calls())
            said << c.prompt;
        return said;
    }

    static QStringList tooLongMessage(const char *box, int limit)
    {
        return {QStringLiteral("Pole „%1“ pojme nejvýše %2 znaků. Delší text nelze zapsat.")
                    .arg(QString::fromUtf8(box), QString::number(limit))};
    }

    static bool shown(frmArchObj &w, const char *frame)
    {
        return w.findChild<QFrame *>(frame)->isVisibleTo(&w);
    }

    static QString status(frmArchObj &w) { return w.findChild<QStatusBar *>("StatusBar1")->currentMessage(); }

    std::function<QString(const QString &, QWidget *)> datePicker_ = frmArchObj::datePicker;
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

// Runs a script in the editor's own script world and waits for it.
void runInEditor(tv::orders::editor::HtmlEditorPanel &panel, const QString &script)
{
    bool done = false;
    panel.view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
}

// What a script run in the editor's own script world answers (invalid when it does not).
QVariant probeEditor(tv::orders::editor::HtmlEditorPanel &panel, const QString &script)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    panel.view()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                        [answer](const QVariant &v) { *answer = v; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000))
        return {};
    return **answer;
}

QString number(int i)
{
    return QString("%1/01012026").arg(i, 4, 10, QChar('0'));
}

} // namespace

TEST_F(RecordPanelTest, LayoutByOrderKindAndTheMissingTextWarning)
{
    const struct {
        QVariant typ;
        QVariant text;
        const char *status;
        bool letter, editor;
    } rows[] = {
        {"2", "F0001.txt", "objednávka text", false, true},  {"5", QVariant(), "objednávka text", false, true},
        {"3", "F0003.txt", "formulář", true, true},          {" 3", "F0004.txt", "formulář", true, true},
        {"3 ", QVariant(), "objednávka sklad", false, false}, {QVariant(), QVariant(), "objednávka sklad", false, false},
    };
    int i = 0;
    for (const auto &r : rows)
        addOrder({{"Cis_obj", number(++i)}, {"Typ", r.typ}, {"Text", r.text}, {"file_html_text", "<P>Text</P>"}});
    auto w = open();
    for (int row = 1; row <= 6; ++row) {
        const auto &r = rows[row - 1];
        ui_.clear();
        select(*w, row);
        SCOPED_TRACE(row);
        EXPECT_EQ(status(*w), r.status);
        EXPECT_EQ(shown(*w, "Frame7"), r.letter);
        EXPECT_EQ(shown(*w, "frToolBar"), r.editor);
        EXPECT_EQ(shown(*w, "Frame1"), !r.editor);
        EXPECT_EQ(w->field("txtRec")->text(), QString::number(w->shownNom()));
        const bool warned = !ui_.callsOf(UiCallKind::MsgBox).isEmpty();
        EXPECT_EQ(warned, r.editor && r.text.isNull());
        if (warned)
            EXPECT_EQ(ui_.last().prompt, missingTextMessage());
    }
    EXPECT_EQ(w->label("lblZbor")->text(), "Zboží :");
    // The mail hand-over panel is part of the window and never shown.
    EXPECT_FALSE(w->findChild<QFrame *>("Frame6")->isVisibleTo(w.get()));
    EXPECT_FALSE(w->button("Command1")->isEnabled());
    // A letter shows its text, read-only; the editor's buttons wait for "Unlock".
    select(*w, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->editor()->BodyHTML().value_or(QString()).contains("Text"); }, 20000));
    EXPECT_EQ(w->label("lblZbor")->text(), "Formulář");
    EXPECT_TRUE(w->editor()->BrowseMode());
    EXPECT_FALSE(w->button("cmdSaveHTML")->isEnabled());
}

// The order's longest usual values in a window as wide as a 1280 px screen
// gives it: the number, the dates and the price show whole in their boxes and
// in the list's cells.
TEST_F(RecordPanelTest, BoxesAndCellsShowTheirValuesWhole)
{
    addOrder({{"Cis_obj", "0888/28122026"}, {"Dat_obj", "2026-12-28 23:58:58"}, {"Dat_vyriz", "28.12.2026"},
              {"poc10", "8 888 888 888 888,88"}, {"Typ", "1"}});
    auto w = open();
    w->resize(1270, 900);
    QApplication::processEvents();
    select(*w, 1);
    EXPECT_EQ(w->field("Text6")->text(), "0888/28122026");
    EXPECT_EQ(w->field("txtDatObj")->text(), "28.12.2026");
    const QStringList cut = tv::test::cutValues(w.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// An item named wider than its box shows the name's beginning, whether the
// order is the first shown or chosen from the list afterwards.
TEST_F(RecordPanelTest, ItemBoxesShowTheBeginningOfLongNames)
{
    const QString name = QStringLiteral("Kyselina chlorovodíková 35 %, (K-35) p.a. pro analýzu");
    for (int i = 1; i <= 2; ++i)
        addOrder({{"Cis_obj", number(i)}, {"Typ", "1"}, {"LineRec1", name + QStringLiteral("#96,00#")}});
    auto w = open();
    w->resize(1270, 700);
    QApplication::processEvents();
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        select(*w, row);
        QApplication::processEvents();
        EXPECT_EQ(w->txtFields(tv::orders::kItemLines[0].goods)->text(), name);
        const QStringList faults = tv::test::boxStartFaults(w.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

// An item line's boxes: a stored quantity with its unit longer than the
// box's longest input (written by the order entry, whose box takes what the
// column holds) shows whole and stays whole when the panel saves, and so
// does a note of more than 32 767 characters; typed, each
// box takes its longest input and one character more is refused with the
// box's name and limit, not dropped without a word.
TEST_F(RecordPanelTest, ItemLineBoxesKeepStoredTextsAndNameTheirLimits)
{
    const QString quantity = QStringLiteral("1 000,5 kilogramů"); // 17 characters
    // A note beyond a line edit's own 32 767 characters, as the order entry's note box takes it.
    const QString note = QString(40000, u'n') + u'#';
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"LineRec3", "Zboží#10,00#"},
                                 {"Poc3", quantity}, {"Text1", note}});
    auto w = open();
    const ItemLineControls &line3 = tv::orders::kItemLines[2];
    EXPECT_EQ(w->txtFields(line3.quantity)->text(), quantity);
    EXPECT_EQ(w->field("txtPozn")->text().size(), 40000);
    typeAndLeave(w->txtFields(31), QStringLiteral("Sigma"));
    EXPECT_EQ(column(nom, "Firma").toString(), QStringLiteral("Sigma"));
    EXPECT_EQ(column(nom, "Poc3").toString(), quantity);
    QLineEdit *noteBox = w->field("txtPozn");
    tv::test::userClick(noteBox);
    noteBox->end(false);
    tv::test::typeText(noteBox, QStringLiteral("x"));
    QTest::keyClick(noteBox, Qt::Key_Tab);
    EXPECT_TRUE(column(nom, "Text1").toString() == QString(40000, u'n') + QStringLiteral("x#"))
        << column(nom, "Text1").toString().size();

    // Texts each box reads when it is left: a name, quantities with a unit,
    // a price with leading zeros.
    const struct {
        int box;
        const char *name;
        QString longest;
    } rows[] = {
        {line3.goods, "Zboží", QString(150, u'z')},
        {tv::orders::kItemLines[0].quantity, "Množství", "1 " + QString(48, u'k')},
        {tv::orders::kItemLines[3].quantity, "Množství", "1 " + QString(13, u'k')},
        {line3.unitPrice, "Cena za 1", QString(49, u'0') + u'1'},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.box);
        QLineEdit *box = w->txtFields(r.box);
        tv::test::userClick(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QCoreApplication::processEvents();
        ui_.clear();
        tv::test::typeText(box, r.longest + u'k');
        EXPECT_EQ(box->text(), r.longest);
        EXPECT_EQ(saidOnceTheBoxIsDone(), tooLongMessage(r.name, int(r.longest.size())));
    }
}

TEST_F(RecordPanelTest, EachFieldSavesAndRepaintsItsListCell)
{
    const struct {
        const char *field;
        const char *typed;
        const char *column;
        const char *stored;
        RowColour colour; // of the list cell; None: not checked
    } rows[] = {
        {"Text2", "mailem", "Cis_global", "mailem", RowColour::WindowBackground},
        {"Text8", "OBJ-1", "objWF", "OBJ-1", RowColour::Yellow},
        {"txtCastka", "1250", "Castka", "1 250,00##", RowColour::LightRed},
        {"txtZauct", "12", "Castka", "#12,00#", RowColour::Silver},
        {"txtCena", "1234,5", "Poc10", "1 234,50", RowColour::None},
        {"txtGrant", " 12 ", "GRANT", "12", RowColour::None},
        {"txtPrijemce", "Lab 5", "Castka", "##Lab 5", RowColour::None},
        {"Text9", "", "objZauct", "", RowColour::None},
        {"txtPozn", "Poznámka", "Text1", "Poznámka#", RowColour::None},
    };
    const int n = int(std::size(rows));
    QList<qint64> noms;
    for (int i = 1; i <= n; ++i)
        noms << addOrder({{"Cis_obj", number(i)}, {"Typ", "1"}, {"objZauct", "x"}});
    auto w = open();
    for (int i = 0; i < n; ++i) {
        const auto &r = rows[i];
        SCOPED_TRACE(r.field);
        select(*w, i + 1);
        QLineEdit *e = w->field(r.field);
        if (QString(r.field) == "Text9") {
            tv::test::userClick(e);
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClick(e, Qt::Key_Tab);
        } else {
            typeAndLeave(e, QString::fromUtf8(r.typed));
        }
        EXPECT_EQ(column(noms[i], r.column).toString(), QString::fromUtf8(r.stored));
        // The actual price is shown ten characters wide.
        if (QString(r.field) == "txtCastka")
            EXPECT_EQ(e->text(), "  1 250,00");
        if (r.colour != RowColour::None)
            EXPECT_EQ(w->grid().cellBackColor(i + 1, 0), rowColour(r.colour));
    }
    select(*w, 3);
    // A delivery date: the focus fills today, Delete empties it, leaving saves.
    QLineEdit *t7 = w->field("Text7");
    tv::test::userClick(t7);
    EXPECT_EQ(t7->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    QTest::keyClick(t7, Qt::Key_Tab);
    EXPECT_EQ(column(noms[2], "Dat_vyriz").toString(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(w->grid().cellBackColor(3, 0), rowColour(RowColour::LightRed)); // priced: still invoiced
    tv::test::userClick(t7);
    QTest::keyClick(t7, Qt::Key_Delete);
    EXPECT_EQ(t7->text(), "");
    QTest::keyClick(t7, Qt::Key_Tab);
    EXPECT_EQ(column(noms[2], "Dat_vyriz").toString(), "");
}

TEST_F(RecordPanelTest, CalendarPicksSaveAndCancelKeepsTheDate)
{
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Dat_vyriz", "02.01.2026"}});
    QStringList presets;
    QString answer = "05.06.2026";
    frmArchObj::datePicker = [&](const QString &preset, QWidget *) {
        presets << preset;
        return answer;
    };
    auto w = open();
    QTest::mouseClick(w->button("cmdKalendar"), Qt::LeftButton);
    EXPECT_EQ(w->field("Text7")->text(), "05.06.2026");
    EXPECT_EQ(column(nom, "Dat_vyriz").toString(), "05.06.2026");
    answer = "00:00:00";
    QTest::mouseClick(w->button("cmdKalendar"), Qt::LeftButton);
    EXPECT_EQ(w->field("Text7")->text(), "05.06.2026");
    EXPECT_EQ(column(nom, "Dat_vyriz").toString(), "05.06.2026");
    EXPECT_EQ(presets, (QStringList{"02.01.2026", "05.06.2026"}));
    // The booking date's calendar fills the field and saves nothing.
    answer = "07.06.2026";
    QTest::mouseClick(w->button("Command2"), Qt::LeftButton);
    EXPECT_EQ(w->field("Text9")->text(), "07.06.2026");
    EXPECT_EQ(column(nom, "objZauct").toString(), "");
}

TEST_F(RecordPanelTest, CompositesKeepTheirOtherPartsAndTheSupplierStaysOnItsOrder)
{
    const qint64 other = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Beta"}});
    const qint64 nom = addOrder({{"Cis_obj", number(2)}, {"Typ", "1"}, {"Firma", "Alfa"},
                                 {"Prikazce", "#GRANTU#Poznámka k obj"}, {"Text1", "a#b#"}});
    auto w = open();
    EXPECT_EQ(w->field("txtHrazeno")->text(), "GRANTU");
    EXPECT_EQ(w->field("txtPozn")->text(), "a#b");
    typeAndLeave(w->field("txtHrazeno"), "VVZ");
    EXPECT_EQ(column(nom, "Prikazce").toString(), "#VVZ#Poznámka k obj");
    // The note is a "#" part: a typed "#" is refused, not stored.
    typeAndLeave(w->field("txtPozn"), "a#b#c");
    EXPECT_EQ(ui_.last().prompt, tv::ui::separatorRefusedMessage(u'#'));
    EXPECT_EQ(column(nom, "Text1").toString(), "abc#");
    // The paid-from list.
    QComboBox *combo4 = w->combo("Combo4");
    combo4->setFocus();
    QTest::keyClick(combo4, Qt::Key_End);
    EXPECT_EQ(column(nom, "Prikazce").toString(), "#NS#Poznámka k obj");
    EXPECT_EQ(w->field("txtHrazeno")->text(), "NS");

    // The supplier: the shown order's row and list cell only.
    typeAndLeave(w->txtFields(31), "Gama");
    EXPECT_EQ(column(nom, "Firma").toString(), "Gama");
    EXPECT_EQ(column(other, "Firma").toString(), "Beta");
    EXPECT_EQ(w->grid().textMatrix(2, 4), "Gama");
    EXPECT_EQ(w->grid().textMatrix(1, 4), "Beta");
}

TEST_F(RecordPanelTest, HalfACrownBookedLocksThePanel)
{
    addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"LineRec1", "Líh#1,00"}, {"Poc1", "1"},
              {"Castka", "0,00#0,00#"}});
    auto w = open();
    EXPECT_TRUE(w->txtFields(31)->isEnabled());
    EXPECT_FALSE(w->button("cmdSklad(0)")->isEnabled()); // no store pickers
    typeAndLeave(w->field("txtZauct"), "0,50");
    typeAndLeave(w->txtFields(35), "2");
    EXPECT_FALSE(w->txtFields(31)->isEnabled());
    EXPECT_FALSE(w->button("cmdRecalk")->isEnabled());
}

TEST_F(RecordPanelTest, SaveOfAUserDemotedOrDeletedMeanwhileIsRefusedAndTheStoredOrderShown)
{
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}});
    tv::core::Globals &g = tv::core::globals();
    int users = 0;
    for (const tv::test::RightsCase &c : tv::test::rightsCases(2, 5)) {
        g.UserType = g.UserTypeLogin = 2;
        g.UserKey = tv::test::addTestUser(2, QStringLiteral("panel%1").arg(++users));
        auto w = open();
        tv::test::changeTestUser(g.UserKey, c.storedType);
        g.UserType = g.UserTypeLogin = short(c.shownType);
        ui_.clear();
        typeAndLeave(w->txtFields(31), "Jiná");
        ASSERT_FALSE(ui_.callsOf(UiCallKind::MsgBox).isEmpty()) << c.what;
        EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).last().prompt, c.message) << c.what;
        EXPECT_EQ(column(nom, "Firma").toString(), "Sigma") << c.what;
        EXPECT_EQ(w->txtFields(31)->text(), "Sigma") << c.what; // the order as stored
    }
}

TEST_F(RecordPanelTest, PharmacyLoginWritesThreeColumnsAndAnAdministratorsViewWritesAll)
{
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}, {"coml", 1}});
    addOrder({{"Cis_obj", number(2)}, {"Typ", "1"}, {"coml", 0}});
    tv::core::Globals &g = tv::core::globals();
    g.UserType = g.UserTypeLogin = 3;
    {
        auto w = open();
        EXPECT_EQ(w->listCount(), 1);
        EXPECT_FALSE(w->txtFields(31)->isEnabled());
        EXPECT_FALSE(w->button("cmdLekarna")->isEnabled());
        w->txtFields(31)->setText("Jiná");
        typeAndLeave(w->field("Text8"), "W7");
        EXPECT_EQ(column(nom, "objWF").toString(), "W7");
        EXPECT_EQ(column(nom, "Firma").toString(), "Sigma");
    }
    g.UserType = g.UserTypeLogin = 2;
    auto w = open();
    EXPECT_EQ(w->listCount(), 2);
    tv::test::userClick(w->button("cmdLekarna"));
    EXPECT_EQ(w->viewType(), 3);
    EXPECT_EQ(g.UserType, 2);
    EXPECT_EQ(w->listCount(), 1);
    EXPECT_FALSE(w->combo("Combo2")->isEnabled());
    EXPECT_FALSE(w->button("cmdEdit")->isEnabled());
    EXPECT_FALSE(w->button("cmdCerpani")->isEnabled());
    EXPECT_TRUE(w->button("cmdLekarna")->isEnabled());
    w->txtFields(31)->setText("Jiná");
    typeAndLeave(w->field("Text8"), "W8");
    EXPECT_EQ(column(nom, "objWF").toString(), "W8");
    EXPECT_EQ(column(nom, "Firma").toString(), "Jiná");
    tv::test::userClick(w->button("cmdLekarna"));
    EXPECT_EQ(w->viewType(), 2);
    EXPECT_EQ(w->listCount(), 2);
    EXPECT_TRUE(w->combo("Combo2")->isEnabled());
    EXPECT_TRUE(w->button("cmdCerpani")->isEnabled());
}

TEST_F(RecordPanelTest, CopyRefusesMalformedAndTakenNumbers)
{
    addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}, {"SpravceRozp", "Novák"}});
    auto w = open();
    ui_.answerButton(tv::ui::vb::Cancel);
    tv::test::userClick(w->button("cmdCopy"));
    EXPECT_TRUE(ui_.callsOf(UiCallKind::InputBox).isEmpty());

    ui_.clear();
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText("12/2026");
    ui_.answerButton(tv::ui::vb::OK);
    ui_.answerText(number(1));
    ui_.answerButton(tv::ui::vb::OK);
    // The number goes into the order's "~" record: its prompt refuses a "~"
    // as it is typed, and the rest of the number stays.
    ui_.answerText(" 0005/0101~2026 ");
    tv::test::userClick(w->button("cmdCopy"));
    const auto refusals = ui_.callsOf(UiCallKind::MsgBoxPos);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0].prompt, tv::ui::separatorRefusedMessage(u'~'));
    const auto boxes = ui_.callsOf(UiCallKind::MsgBox);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].prompt, "Chcete opravdu kopirovat objednávku číslo 0001/01012026 ?");
    EXPECT_EQ(boxes[1].prompt, "Číslo objednávky musí mít tvar NNNN/DDMMRRRR.");
    EXPECT_EQ(boxes[2].prompt, "Objednávka číslo 0001/01012026 již existuje.");
    const auto inputs = ui_.callsOf(UiCallKind::InputBox);
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[0].prompt, "Zadejte číslo objednávku");
    Connection c(work_);
    EXPECT_EQ(c.scalar("SELECT SpravceRozp FROM ArchObj WHERE Cis_obj = '0005/01012026'").toString(), "Novák ");
    EXPECT_EQ(w->listCount(), 2);
    EXPECT_EQ(w->grid().rows() - 1, 2);
}

// Copied straight after the window opened: nothing left unread on a pooled
// connection holds up the copy's own statements.
TEST_F(RecordPanelTest, CopyRightAfterOpening)
{
    // A store order, a text order and a letter (whose text the editor gives).
    for (const char *typ : {"1", "2", "3"}) {
        SCOPED_TRACE(typ);
        Connection(work_).execute("DELETE FROM ArchObj");
        addOrder({{"Cis_obj", number(1)}, {"Typ", typ}, {"Firma", "Sigma"}, {"Text", "F0001.txt"},
                  {"file_html_text", "<P>Text</P>"}});
        auto w = open();
        ui_.clear();
        ui_.answerButton(tv::ui::vb::OK);
        ui_.answerText(number(7));
        tv::test::userClick(w->button("cmdCopy"));
        EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBoxPos).isEmpty());
        Connection c(work_);
        EXPECT_EQ(c.scalar("SELECT Firma FROM ArchObj WHERE Cis_obj = ?", {number(7)}).toString(), "Sigma");
        EXPECT_EQ(w->listCount(), 2);
    }
}

// The window opens within the main window on the common screens (1280x1024
// and 1366x768, less the main window's bars): its layout asks no more room
// than there is, and in that room every control is whole and reachable.
TEST_F(RecordPanelTest, FitsTheCommonScreens)
{
    addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}});
    auto w = open();
    select(*w, 1);
    // A centre with a long name.
    const QString centre = QStringLiteral("P000 Demo středisko – výzkumná laboratoř molekulární biologie a genetiky");
    w->findChild<QLabel *>("lblSelStredisko")->setText(centre);
    w->findChild<QComboBox *>("cmbStrediska")->addItem(centre);
    for (const QSize room : {QSize(1276, 851), QSize(1348, 595)}) {
        SCOPED_TRACE(room.width());
        EXPECT_LE(w->sizeHint().width(), room.width()); // the size it opens with
        EXPECT_LE(w->minimumSizeHint().width(), room.width());
        EXPECT_LE(w->minimumSizeHint().height(), room.height());
        w->resize(room);
        QApplication::processEvents();
        const QRect area(w->mapToGlobal(QPoint()), room);
        EXPECT_EQ(tv::test::unreachableControls(w.get(), area).join(u'\n').toStdString(), "");
        // The program's own texts whole (the long name may be cut).
        QStringList cut = tv::test::cutTexts(w.get());
        cut.removeIf([](const QString &f) { return f.contains(QStringLiteral("P000 Demo")); });
        EXPECT_EQ(cut.join(u'\n').toStdString(), "");
    }
}

TEST_F(RecordPanelTest, StorePickWritesTheLineBack)
{
    Connection c(work_);
    c.execute("CREATE TABLE CHEM1 LIKE PLASTY");
    c.execute("INSERT INTO typ (Typ, File) VALUES ('Chemikálie', 'CHEM1')");
    c.execute("INSERT INTO CHEM1 (Nazev) VALUES ('Líh'), ('Aceton, p.a.')");
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"LineRec1", "Líh#2,00"},
                                 {"LineRec3", "Acetonitril HPLC#"}, {"Poc3", "2 l"}, {"LineRec7", "Aceton#"},
                                 {"Poc7", "3"}, {"LineRec8", "Aceton#15,00"}, {"Poc8", "4"}});
    QStringList prefixes;
    std::optional<qint64> startItem;
    PickedItem pick{"Aceton, p.a., (123)", "125,50", "bal"};
    frmArchObj::findAllPicker = [&](const QString &prefix, QWidget *) {
        prefixes << prefix;
        return frmArchObj::FoundItem{"Aceton, p.a.", "Chemikálie", "CHEM1"};
    };
    frmArchObj::storeItemPicker = [&](const frmArchObj::StoreItemRequest &r, QWidget *) {
        startItem = r.startItem;
        return pick;
    };
    auto w = open();
    EXPECT_TRUE(w->button("cmdSklad(2)")->isEnabled());
    tv::test::userClick(w->button("cmdSklad(2)"));
    EXPECT_EQ(prefixes.value(0), "Acetonitri");
    EXPECT_EQ(startItem, c.scalar("SELECT nom FROM CHEM1 WHERE Nazev = 'Aceton, p.a.'").toLongLong());
    EXPECT_EQ(column(nom, "LineRec3").toString(), "Aceton, p.a., (123)#125,50");
    EXPECT_EQ(column(nom, "Poc3").toString(), "1 bal");
    tv::test::userClick(w->button("cmdSklad(6)"));
    EXPECT_EQ(column(nom, "LineRec7").toString(), "Aceton, p.a., (123)#125,50");
    EXPECT_EQ(column(nom, "Poc7").toString(), "3");
    tv::test::userClick(w->button("cmdSklad(7)"));
    EXPECT_EQ(column(nom, "LineRec8").toString(), "Aceton, p.a., (123)#15,00");
    // A store window closed without a pick writes nothing of the last one.
    pick = {};
    tv::test::userClick(w->button("cmdSklad(0)"));
    EXPECT_EQ(column(nom, "LineRec1").toString(), "Líh#2,00");
    // The search closed without a choice opens no store window.
    frmArchObj::findAllPicker = [](const QString &, QWidget *) { return frmArchObj::FoundItem{}; };
    startItem = 42;
    tv::test::userClick(w->button("cmdSklad(0)"));
    EXPECT_EQ(startItem, 42);
}

TEST_F(RecordPanelTest, EditorLoadsAndStoresTheBodyAndThePharmacyViewKeepsIt)
{
    const QString body = "<HTML><HEAD></HEAD><BODY><P>Dobrý den,<BR>it's</P><FONT size=4>velké</FONT>"
                         "<TABLE><TR><TD>buňka</TD></TR></TABLE></BODY></HTML>";
    addOrder({{"Cis_obj", "0011/2014"}, {"Typ", "2"}, {"Text", "F.txt"}, {"file_html_text", "<P>Jiný</P>"},
              {"coml", 1}});
    const qint64 nom = addOrder({{"Cis_obj", "0012/2014"}, {"Typ", "2"}, {"Text", "F.txt"}, {"file_html_text", body}});
    auto w = open();
    tv::orders::editor::HtmlEditorPanel *ed = w->editor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("velké"); }, 20000));
    EXPECT_EQ(ed->QueryStatus(tv::orders::editor::decmd::Bold), tv::orders::editor::decmdf::Disabled);
    QSignalSpy rebuilt(ed->view()->page(), &QWebEnginePage::loadFinished);
    tv::test::userClick(w->button("cmdEdit"));
    ASSERT_TRUE(rebuilt.count() > 0 || rebuilt.wait(20000));
    EXPECT_EQ(w->editMode(), 0);
    EXPECT_TRUE(w->button("cmdSaveHTML")->isEnabled());
    EXPECT_TRUE(ed->imageButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("buňka"); }, 20000));
    EXPECT_EQ(ed->fontCombo()->count(), 8);
    EXPECT_EQ(ed->fontCombo()->itemText(7), "Wingdings");
    // The status of a command at the selection: available, then in force.
    using namespace tv::orders::editor;
    ed->view()->setFocus();
    runInEditor(*ed, "var r = document.createRange(); r.selectNodeContents(document.querySelector('p'));"
                     "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r);");
    EXPECT_EQ(ed->QueryStatus(decmd::Bold), decmdf::Enabled);
    ed->ExecCommand(decmd::Bold);
    EXPECT_EQ(ed->QueryStatus(decmd::Bold), decmdf::Latched);
    // Enter breaks the line with <br>.
    runInEditor(*ed, "window.getSelection().collapseToEnd();");
    QWidget *input = ed->view()->focusProxy() ? ed->view()->focusProxy() : ed->view();
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).count("<br>") >= 2; }, 20000)) << ed->BodyHTML().value_or(QString()).toStdString();
    EXPECT_FALSE(ed->BodyHTML().value_or(QString()).contains("<div")) << ed->BodyHTML().value_or(QString()).toStdString();
    EXPECT_EQ(ed->BodyHTML().value_or(QString()).count("<p>"), 1);
    tv::test::userClick(w->button("cmdSaveHTML"));
    EXPECT_EQ(w->editMode(), 1);
    EXPECT_EQ(column(nom, "Text").toString(), "F0012/2014.txt");
    const QString stored = column(nom, "file_html_text").toString();
    EXPECT_TRUE(stored.startsWith("<HTML><HEAD>")) << stored.toStdString();
    EXPECT_TRUE(stored.endsWith("</BODY></HTML>")) << stored.toStdString();
    for (const char *part : {"<BODY>", "<br>", "it's", "size=\"4\"", "<table>", "<p>", "buňka"})
        EXPECT_TRUE(stored.contains(QString::fromUtf8(part))) << part << " in " << stored.toStdString();

    // The pharmacy view shows the handed-over order and keeps the editor's text.
    tv::test::userClick(w->button("cmdLekarna"));
    EXPECT_EQ(w->listCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("velké"); }, 20000));
    EXPECT_EQ(tv::core::globals().UserType, 2);
}

TEST_F(RecordPanelTest, LetterLinesSaveWhileTheEditorEdits)
{
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "3"}, {"Text", "F.txt"},
                                 {"file_html_text", "<P>Dopis</P>"}, {"LineRec1", "Firma#"}, {"LineRec6", "x"}});
    auto w = open();
    QLineEdit *line1 = w->findChild<QLineEdit *>("Text1(0)");
    EXPECT_EQ(line1->text(), "Firma");
    EXPECT_TRUE(line1->isReadOnly());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->editor()->BodyHTML().value_or(QString()).contains("Dopis"); }, 20000));
    tv::test::userClick(w->button("cmdEdit"));
    EXPECT_FALSE(line1->isReadOnly());
    EXPECT_TRUE(line1->hasFocus());
    line1->selectAll();
    tv::test::typeText(line1, "Vážený pane");
    QTest::keyClick(line1, Qt::Key_Return); // Enter moves on and leaves the line
    EXPECT_TRUE(w->findChild<QLineEdit *>("Text1(1)")->hasFocus());
    EXPECT_EQ(column(nom, "LineRec1").toString(), "Vážený pane#");
    EXPECT_EQ(column(nom, "LineRec6").toString(), "x") << "a line the panel did not change is not written";
    // Browsing again: the lines are locked and leaving them saves nothing.
    tv::test::userClick(w->button("cmdEdit"));
    EXPECT_TRUE(line1->isReadOnly());
}

TEST_F(RecordPanelTest, AChosenPictureShowsInTheEditorAndItsNeighbourStaysBlocked)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QString::fromUtf8("obrázky s mezerou"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = folder + "/logo.png";
    const QString neighbour = folder + "/jiny.bmp";
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(chosen));
    ASSERT_TRUE(picture.save(neighbour));
    const qint64 nom = addOrder({{"Cis_obj", "0012/2014"}, {"Typ", "2"}, {"Text", "F.txt"},
                                 {"file_html_text", "<P>Obrázek:</P>"}});
    auto w = open();
    tv::orders::editor::HtmlEditorPanel *ed = w->editor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("Obrázek"); }, 20000));
    QSignalSpy rebuilt(ed->view()->page(), &QWebEnginePage::loadFinished);
    tv::test::userClick(w->button("cmdEdit"));
    ASSERT_TRUE(rebuilt.count() > 0 || rebuilt.wait(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("Obrázek"); }, 20000));
    ed->view()->setFocus();
    runInEditor(*ed, "var r = document.createRange(); r.selectNodeContents(document.body); r.collapse(false);"
                     "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r);");
    ui_.answerText(chosen);
    // Wide enough for the whole tool bar, image button included.
    w->resize(3000, 1000);
    QApplication::processEvents();
    ASSERT_TRUE(ed->imageButton()->isVisible());
    tv::test::userClick(ed->imageButton());
    EXPECT_EQ(ui_.callsOf(UiCallKind::OpenFile).size(), 1);

    // A picture's natural width once it has finished loading or failing.
    const auto loadedWidth = [&](int index) {
        const QString script = QString("(function(){var i=document.images[%1];"
                                       "return i && i.complete ? i.naturalWidth : -1;})()")
                                   .arg(index);
        int width = -1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QVariant answer = probeEditor(*ed, script);
                width = answer.isValid() ? answer.toInt() : -1;
                return width >= 0;
            },
            20000));
        return width;
    };
    EXPECT_EQ(loadedWidth(0), 7);
    // A stored body naming another file of the same folder gets nothing from it.
    runInEditor(*ed, QString("var i = document.createElement('img'); i.src = %1; document.body.appendChild(i);")
                         .arg("'" + QUrl::fromLocalFile(neighbour).toString(QUrl::FullyEncoded) + "'"));
    EXPECT_EQ(loadedWidth(1), 0);

    // The body keeps the picture by its path.
    tv::test::userClick(w->button("cmdSaveHTML"));
    EXPECT_TRUE(column(nom, "file_html_text").toString().contains("logo.png"));
}

TEST_F(RecordPanelTest, AFiveMegabyteBodyIsShownEditedSavedAndReadBackWhole)
{
    // One photo embedded as the order entry embeds pictures.
    QImage photo(1400, 1000, QImage::Format_RGB32);
    QRandomGenerator noise(31);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, noise.generate() | 0xFF000000u);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, "PNG"));
    const QString picture = "<img src=\"data:image/png;base64," + QString::fromLatin1(png.toBase64()) + "\">";
    const QString body = QString::fromUtf8("<p>Začátek</p><p>") + picture + "</p>";
    ASSERT_GT(body.size(), 5'000'000);
    addOrder({{"Cis_obj", "0011/2014"}, {"Typ", "2"}, {"Text", "F.txt"}, {"file_html_text", "<P>Jiný text</P>"}});
    const qint64 nom = addOrder({{"Cis_obj", "0012/2014"}, {"Typ", "2"}, {"Text", "F.txt"},
                                 {"file_html_text", "<HTML><HEAD></HEAD><BODY>" + body + "</BODY></HTML>"}});
    auto w = open();
    tv::orders::editor::HtmlEditorPanel *ed = w->editor();
    ASSERT_EQ(w->shownNom(), nom);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML() == body; }, 30000)) << "the stored body is shown";

    QSignalSpy rebuilt(ed->view()->page(), &QWebEnginePage::loadFinished);
    tv::test::userClick(w->button("cmdEdit"));
    ASSERT_TRUE(rebuilt.count() > 0 || rebuilt.wait(30000));
    ASSERT_EQ(w->editMode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML() == body; }, 30000)) << "made anew from its body";
    ed->view()->setFocus();
    QWidget *input = ed->view()->focusProxy() ? ed->view()->focusProxy() : ed->view();
    // A click into the first line, then the start of the document.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(12, 30));
    QTest::keyClick(input, Qt::Key_Home, Qt::ControlModifier);
    tv::test::typeText(input, QString::fromUtf8("Doplněno."));
    const QString edited = QString::fromUtf8("<p>Doplněno.Začátek</p><p>") + picture + "</p>";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML() == edited; }, 30000))
        << ed->BodyHTML().value_or(QString()).left(100).toStdString() << " ... "
        << ed->BodyHTML().value_or(QString()).right(100).toStdString();
    tv::test::userClick(w->button("cmdSaveHTML"));
    EXPECT_EQ(w->editMode(), 1);
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty()) << ui_.last().prompt.toStdString();
    const QString stored = column(nom, "file_html_text").toString();
    EXPECT_EQ(stored.size(), edited.size() + 39);
    EXPECT_TRUE(stored == "<HTML><HEAD></HEAD><BODY>" + edited + "</BODY></HTML>") << stored.left(200).toStdString();

    // Another order, then this one again: the editor shows what was stored.
    const int shownRow = w->grid().row();
    select(*w, shownRow == 1 ? 2 : 1);
    ASSERT_NE(w->shownNom(), nom);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("Jiný text"); }, 30000));
    select(*w, shownRow);
    ASSERT_EQ(w->shownNom(), nom);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML() == edited; }, 30000));
}

TEST_F(RecordPanelTest, AnEditorWithoutItsDocumentSavesNothing)
{
    const QString original = "<HTML><HEAD></HEAD><BODY><P>Původní text</P></BODY></HTML>";
    const qint64 nom = addOrder({{"Cis_obj", "0012/2014"}, {"Typ", "2"}, {"Text", "F.txt"},
                                 {"file_html_text", original}, {"Cis_global", "telefonem"}});
    auto w = open();
    tv::orders::editor::HtmlEditorPanel *ed = w->editor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("Původní"); }, 20000));
    // The private folder is gone: the editing copy cannot be written.
    {
        const tv::test::UnwritableTempFolder unwritable;
        tv::test::userClick(w->button("cmdEdit"));
    }
    ASSERT_EQ(w->editMode(), 0);
    EXPECT_FALSE(ed->BodyHTML().has_value());
    EXPECT_TRUE(ed->failure().startsWith("Dokument nelze zapsat do dočasné složky")) << ed->failure().toStdString();

    ui_.clear();
    tv::test::userClick(w->button("cmdSaveHTML"));
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_TRUE(ui_.last().prompt.startsWith("Text objednávky nelze uložit: Dokument nelze zapsat"))
        << ui_.last().prompt.toStdString();
    EXPECT_EQ(w->editMode(), 0) << "still editing";
    // Leaving a field saves the order: refused the same way, nothing written.
    ui_.clear();
    typeAndLeave(w->field("Text2"), "mailem");
    ASSERT_FALSE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    EXPECT_TRUE(ui_.last().prompt.startsWith("Objednávku nelze uložit: ")) << ui_.last().prompt.toStdString();
    EXPECT_EQ(column(nom, "file_html_text").toString(), original);
    EXPECT_EQ(column(nom, "Cis_global").toString(), "telefonem");
    EXPECT_EQ(column(nom, "Text").toString(), "F.txt");
}

TEST_F(RecordPanelTest, TwoWindowsOnOneOrderKeepBothEditsAndRefuseTheSameField)
{
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"GRANT", "12"}, {"Castka", "0,00#0,00#"}});
    auto a = open();
    auto b = open();
    // Each leaves a field of its own; nothing of the other's is written back.
    tv::test::showActive(a.get());
    typeAndLeave(a->field("Text8"), "OBJ-A");
    tv::test::showActive(b.get());
    typeAndLeave(b->field("txtGrant"), "77");
    tv::test::showActive(a.get());
    typeAndLeave(a->field("txtCastka"), "1250");
    tv::test::showActive(b.get());
    typeAndLeave(b->field("txtPrijemce"), "Lab 5");
    EXPECT_EQ(column(nom, "objWF").toString(), "OBJ-A");
    EXPECT_EQ(column(nom, "GRANT").toString(), "77");
    EXPECT_EQ(column(nom, "Castka").toString(), "1 250,00#0,00#Lab 5");
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());

    // The same field: the second window is told and shows the first's value.
    typeAndLeave(b->field("Text8"), "OBJ-B");
    const auto boxes = ui_.callsOf(UiCallKind::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, orderChangedMessage());
    EXPECT_EQ(column(nom, "objWF").toString(), "OBJ-A");
    EXPECT_EQ(b->field("Text8")->text(), "OBJ-A");
    EXPECT_EQ(b->field("txtCastka")->text(), "1 250,00");
    // Loaded anew, its next edit goes through.
    typeAndLeave(b->field("Text8"), "OBJ-B");
    EXPECT_EQ(column(nom, "objWF").toString(), "OBJ-B");
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
}

TEST_F(RecordPanelTest, TheEditorsBodyIsWrittenOnlyWhenEdited)
{
    const qint64 nom = addOrder({{"Cis_obj", number(1)}, {"Typ", "3"}, {"Text", "F.txt"},
                                 {"file_html_text", "<P>Dopis</P>"}, {"LineRec1", "Firma#"}});
    auto w = open();
    tv::orders::editor::HtmlEditorPanel *ed = w->editor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("Dopis"); }, 20000));
    QSignalSpy rebuilt(ed->view()->page(), &QWebEnginePage::loadFinished);
    tv::test::userClick(w->button("cmdEdit"));
    ASSERT_TRUE(rebuilt.count() > 0 || rebuilt.wait(20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("Dopis"); }, 20000));
    // Another PC stores another text meanwhile.
    Connection(work_).execute("UPDATE ArchObj SET file_html_text = '<P>Jiný</P>' WHERE nom = ?", {nom});
    // A letter line left, the body untouched: the other PC's text stays.
    QLineEdit *line1 = w->findChild<QLineEdit *>("Text1(0)");
    line1->setFocus();
    line1->selectAll();
    tv::test::typeText(line1, "Vážený pane");
    QTest::keyClick(line1, Qt::Key_Return);
    EXPECT_EQ(column(nom, "LineRec1").toString(), "Vážený pane#");
    EXPECT_EQ(column(nom, "file_html_text").toString(), "<P>Jiný</P>");
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());
    // The body edited over the other text: refused, the order shown anew.
    runInEditor(*ed, "document.body.appendChild(document.createTextNode('navíc'));");
    QLineEdit *line2 = w->findChild<QLineEdit *>("Text1(1)");
    line2->setFocus();
    tv::test::typeText(line2, "Praha");
    QTest::keyClick(line2, Qt::Key_Return);
    const auto boxes = ui_.callsOf(UiCallKind::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, orderChangedMessage());
    EXPECT_EQ(column(nom, "file_html_text").toString(), "<P>Jiný</P>");
    EXPECT_TRUE(column(nom, "LineRec2").isNull());
    EXPECT_EQ(w->editMode(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->BodyHTML().value_or(QString()).contains("Jiný"); }, 20000));
}

TEST_F(RecordPanelTest, OrderManagerAndPharmacyOpenOnALockedPanel)
{
    addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}, {"LineRec1", "Líh#1,00"}, {"Poc1", "1"},
              {"coml", 1}});
    tv::core::Globals &g = tv::core::globals();
    const struct {
        int type;
        bool locked;
    } rows[] = {{5, true}, {3, true}, {2, false}, {4, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.type);
        g.UserType = g.UserTypeLogin = r.type;
        auto w = open();
        ASSERT_EQ(w->listCount(), 1);
        for (QWidget *f : {static_cast<QWidget *>(w->txtFields(31)), static_cast<QWidget *>(w->txtFields(0)),
                           static_cast<QWidget *>(w->field("txtGrant")), static_cast<QWidget *>(w->field("Text2")),
                           static_cast<QWidget *>(w->field("txtPozn")), static_cast<QWidget *>(w->combo("Combo4"))})
            EXPECT_EQ(f->isEnabled(), !r.locked) << f->objectName().toStdString();
        EXPECT_EQ(w->button("cmdPristup")->isHidden(), r.type != 4);
    }
    g.UserType = g.UserTypeLogin = 2;
}

// At 1366x768 (the room the main window leaves its child): another PC
// deletes the orders while the window shows one. Refresh empties the list,
// and the panel with it: nothing of the vanished order stays to be typed
// into, viewed, edited or saved. Orders that come back unlock it again.
TEST_F(RecordPanelTest, RefreshWithTheOrdersGoneEmptiesAndLocksThePanel)
{
    addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}, {"Text1", "Poznámka#"}});
    addOrder({{"Cis_obj", number(2)}, {"Typ", "2"}, {"Firma", "Merck"}, {"Text", "F0002.txt"},
              {"file_html_text", "<p>Text objednávky</p>"}});
    auto w = std::make_unique<frmArchObj>();
    w->resize(1348, 595);
    tv::test::showActive(w.get());
    ASSERT_TRUE(w->load());
    const char *orderCommands[] = {"cmdView", "cmdPDFForm", "cmdEdit", "Command3"};
    ASSERT_EQ(w->field("Text6")->text(), number(2));
    ASSERT_EQ(w->txtFields(31)->text(), "Merck");
    for (const char *b : orderCommands)
        EXPECT_TRUE(w->button(b)->isEnabled()) << b;

    Connection(work_).execute("DELETE FROM ArchObj");
    ui_.clear();
    tv::test::userClick(w->button("cmdRefresh"));
    EXPECT_EQ(w->grid().rows(), 1);
    EXPECT_EQ(w->shownNom(), 0);
    EXPECT_EQ(w->field("Text6")->text(), "");
    EXPECT_EQ(w->field("txtRec")->text(), "0");
    EXPECT_EQ(w->txtFields(31)->text(), "");
    for (QLineEdit *box : {w->txtFields(31), w->field("txtPozn"), w->field("txtGrant"), w->field("Text2"),
                           w->field("txtCena"), w->field("txtCastka")})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    for (const char *b : orderCommands)
        EXPECT_FALSE(w->button(b)->isEnabled()) << b;
    EXPECT_FALSE(w->button("cmdSaveHTML")->isEnabled());
    EXPECT_FALSE(w->button("cmdDelete")->isEnabled());
    EXPECT_EQ(w->editor()->BodyHTML().value_or("?").trimmed(), "");
    EXPECT_TRUE(ui_.callsOf(UiCallKind::MsgBox).isEmpty());

    // Orders of another PC come in: the panel shows the last and opens again.
    addOrder({{"Cis_obj", number(3)}, {"Typ", "1"}, {"Firma", "Lach-Ner"}});
    tv::test::userClick(w->button("cmdRefresh"));
    EXPECT_EQ(w->field("Text6")->text(), number(3));
    EXPECT_EQ(w->txtFields(31)->text(), "Lach-Ner");
    EXPECT_TRUE(w->txtFields(31)->isEnabled());
    EXPECT_TRUE(w->field("txtPozn")->isEnabled());
    for (const char *b : orderCommands)
        EXPECT_TRUE(w->button(b)->isEnabled()) << b;
}

// The order shown is deleted on another PC while the user types into the
// panel: leaving the field says so instead of dropping the text, and the
// list is read again (empty here: the panel locked).
TEST_F(RecordPanelTest, ASaveOfAnOrderGoneMeanwhileSaysSo)
{
    const qint64 kept = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}});
    const qint64 gone = addOrder({{"Cis_obj", number(2)}, {"Typ", "1"}, {"Firma", "Merck"}});
    auto w = open();
    ASSERT_EQ(w->shownNom(), gone);
    Connection(work_).execute("DELETE FROM ArchObj WHERE nom = ?", {gone});
    ui_.clear();
    typeAndLeave(w->field("txtPozn"), QStringLiteral("Doručit do 14 dnů"));
    ASSERT_FALSE(ui_.calls().isEmpty());
    EXPECT_EQ(ui_.calls().first().prompt, "Objednávka již v archivu není.");
    // The list holds the other order: it is shown, its note untouched.
    EXPECT_EQ(w->shownNom(), kept);
    EXPECT_EQ(w->field("txtPozn")->text(), "");
    EXPECT_TRUE(column(kept, "Text1").isNull());

    // The last one goes too: the same message, then an empty, locked panel.
    Connection(work_).execute("DELETE FROM ArchObj");
    ui_.clear();
    typeAndLeave(w->txtFields(31), QStringLiteral("Sigma-Aldrich"));
    ASSERT_FALSE(ui_.calls().isEmpty());
    EXPECT_EQ(ui_.calls().first().prompt, "Objednávka již v archivu není.");
    EXPECT_EQ(w->shownNom(), 0);
    EXPECT_EQ(w->txtFields(31)->text(), "");
    EXPECT_FALSE(w->txtFields(31)->isEnabled());
    EXPECT_EQ(Connection(work_).scalar("SELECT COUNT(*) FROM ArchObj").toInt(), 0);
}

// "Zavřít" with a field typed into for an order another PC has deleted: said
// once, and the window closes at that click, whether the user lets go of the
// mouse after the message or while it is up (its box takes the release). A
// refused amount still keeps the window open with the typed text.
TEST_F(RecordPanelTest, CloseAfterTheOrderWentMeanwhileSaysSoOnceAndCloses)
{
    const struct {
        const char *box;
        const char *typed;
        bool letGoInBox;
        bool closes;
    } rows[] = {
        {"txtPozn", "Doručit do 14 dnů", false, true},
        {"txtPozn", "Doručit do 14 dnů", true, true},
        {"txtCena", "12x", true, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.box) + (r.letGoInBox ? ", let go in the box" : ""));
        Connection(work_).execute("DELETE FROM ArchObj");
        addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}});
        const qint64 gone = addOrder({{"Cis_obj", number(2)}, {"Typ", "1"}, {"Firma", "Merck"}});
        auto w = open();
        ASSERT_EQ(w->shownNom(), gone);
        Connection(work_).execute("DELETE FROM ArchObj WHERE nom = ?", {gone});
        QLineEdit *box = w->field(QLatin1String(r.box));
        tv::test::userClick(box);
        box->selectAll();
        tv::test::typeText(box, QString::fromUtf8(r.typed));
        ui_.clear();
        if (r.letGoInBox)
            tv::test::userClickLettingGoInBox(w->button("cmdClose"), ui_);
        else
            tv::test::userClick(w->button("cmdClose"));
        QStringList said;
        for (const auto &c : ui_.calls())
            said << c.prompt;
        EXPECT_EQ(w->isVisible(), !r.closes);
        if (r.closes) {
            EXPECT_EQ(said, QStringList{"Objednávka již v archivu není."});
        } else {
            EXPECT_EQ(said.size(), 1) << said.join(u'|').toStdString();
            EXPECT_EQ(box->text(), QString::fromUtf8(r.typed));
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
    }
}

// A row clicked whose order another PC has deleted: said, the panel empty
// and locked; a row of an order that is there shows it and opens the panel.
TEST_F(RecordPanelTest, ARowOfAnOrderGoneSaysSoAndLocksThePanel)
{
    const qint64 first = addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Firma", "Sigma"}});
    addOrder({{"Cis_obj", number(2)}, {"Typ", "1"}, {"Firma", "Merck"}});
    auto w = open();
    Connection(work_).execute("DELETE FROM ArchObj WHERE nom = ?", {first});
    ui_.clear();
    select(*w, 1);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui_.last().prompt, "Objednávka již v archivu není.");
    EXPECT_EQ(w->txtFields(31)->text(), "");
    EXPECT_FALSE(w->txtFields(31)->isEnabled());
    EXPECT_FALSE(w->button("cmdView")->isEnabled());
    ui_.clear();
    select(*w, 2);
    EXPECT_TRUE(ui_.calls().isEmpty());
    EXPECT_EQ(w->txtFields(31)->text(), "Merck");
    EXPECT_TRUE(w->txtFields(31)->isEnabled());
    EXPECT_TRUE(w->button("cmdView")->isEnabled());
}

// The record panel's typed boxes take what their columns hold, a "#" part
// less the other parts of its column: the longest value is saved whole, one
// character more is refused with the box's name and limit, and the server's
// words never reach the user (the 256-character firm of the report).
TEST_F(RecordPanelTest, TypedBoxesTakeWhatTheirColumnsHold)
{
    // An actual price as long as an amount gets (nothing booked, so the panel stays open)
    // and a note's beginning as long as the order entry writes it.
    const QString amounts = "-999 999 999 999,99#0,00#";
    const QString noteStart = QString(35, u'n');
    const qint64 nom =
        addOrder({{"Cis_obj", number(1)}, {"Typ", "1"}, {"Castka", amounts}, {"Prikazce", "##" + noteStart}});
    auto w = open();
    const struct {
        QLineEdit *box;
        const char *name;
        int limit;
        const char *column;
        QString storedBefore, storedAfter; // around the typed text
    } rows[] = {
        {w->txtFields(31), "Firma", 255, "Firma", {}, {}},
        {w->field("txtGrant"), "Číslo GRANTU", 255, "GRANT", {}, {}},
        {w->field("Text8"), "Číslo objednávky", 50, "objWF", {}, {}},
        {w->txtFields(28), "PSČ", 20, "PSC", {}, {}},
        {w->field("txtPrijemce"), "Přijemce", 215, "Castka", amounts, {}},
        {w->field("txtHrazeno"), "Hrazeno z", 218, "Prikazce", "#", "#" + noteStart},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ui_.clear();
        const QString longest = QString(r.limit - 1, u'ž') + u'.';
        typeAndLeave(r.box, longest + u'x');
        EXPECT_EQ(r.box->text(), longest);
        EXPECT_EQ(column(nom, r.column).toString(), r.storedBefore + longest + r.storedAfter);
        EXPECT_EQ(saidOnceTheBoxIsDone(), tooLongMessage(r.name, r.limit));
    }
    // A firm of 256 characters pasted: the box keeps what it had.
    QGuiApplication::clipboard()->setText(QString(256, u'F'));
    tv::test::userClick(w->txtFields(31));
    w->txtFields(31)->selectAll();
    QTest::keyClick(w->txtFields(31), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w->txtFields(31), Qt::Key_Tab);
    EXPECT_EQ(w->txtFields(31)->text(), QString(254, u'ž') + u'.');
}
