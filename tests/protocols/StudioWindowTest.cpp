// The form canvas and its tool panel offscreen against the real server:
// fields added, changed, dragged and deleted in design mode; a protocol
// filled, saved and opened again; the close box's question.
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/Twips.h"
#include "protocols/FormFile.h"
#include "protocols/ProtocolGlobals.h"
#include "protocols/ui/FieldControls.h"
#include "protocols/ui/frmDocDesignForm.h"
#include "protocols/ui/frmDocPanelForm.h"
#include "tests/protocols/ProtocolTestDb.h"
#include "tests/support/GuiKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tv::protocols;
using tv::ui::UiCallKind;
namespace vb = tv::ui::vb;

namespace {

// Fixture for the studio tests: one document type, one two-line list and at most one tracked
// canvas per test. Fields go into the database first, open() loads a canvas from them, control()
// finds the widget of a field and param() reads back what was stored. Messages and dialogs are
// answered by the recording service, so nothing waits for a user.
class StudioWindows : public tv::test::ProtocolDbTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first: it creates the databases and fills `sys`, which
        // addDocumentType and sysExec connect through.
        ProtocolDbTest::SetUp();
        doc = addDocumentType(QStringLiteral("Biopsie"));
        // The list text holds two entries parted by CR LF. The second has a "~" in it, the
        // character that also separates stored field values, so the tests can see how a combo box
        // deals with it.
        list = sysExec(QStringLiteral("INSERT INTO lists (`id`, `name`, `text`) VALUES (1, 'Nálezy', "
                                      "'negativní\r\npozi~tivní')"));
    }
    void TearDown() override
    {
        // The pointer is already null when a test's save or its own delete has destroyed the
        // canvas. Otherwise the close attribute is cleared, so that the delete below is the only
        // thing that destroys the window, and it goes before the base fixture is taken down.
        if (canvas) {
            canvas->setAttribute(Qt::WA_DeleteOnClose, false);
            delete canvas.data();
        }
        ProtocolDbTest::TearDown();
    }

    // Builds and loads a canvas: mode 1 designs the form, 0 fills a new protocol, 2 opens the
    // stored protocol `idProt`. All properties are set before load(), which reads by them. Only
    // the newest canvas is tracked, so a test that opens a second one must have got rid of the
    // first, by a save or a delete.
    frmDocDesignForm *open(int mode, qint64 idPac = 0, const QString &number = {}, qint64 idProt = 0)
    {
        canvas = new frmDocDesignForm;
        canvas->LoadModeFrm = mode;
        canvas->IDForm = doc;
        canvas->IDPac = idPac;
        canvas->NazDoc = number;
        canvas->IDProt = idProt;
        canvas->TitleForm = QStringLiteral("Protokoly Biopsie");
        canvas->show();
        EXPECT_TRUE(canvas->load());
        return canvas;
    }

    // Finds the widget of a field by its key, or null when there is none. isVisibleTo asks whether
    // the control itself is hidden, not whether the window is on screen. Ask again after a type
    // change or a reload, since a field can then have a new widget and an old pointer is stale.
    QWidget *control(qint64 key)
    {
        for (QWidget *w : canvas->fieldControls())
            if (fieldKey(w) == key && w->isVisibleTo(canvas->sheet()))
                return w;
        return nullptr;
    }

    // Reads the field's parameters from the server and not from the canvas, so a check on them
    // proves the write. The values are joined by "~" and counted from 0: width at 1, top at 2,
    // left at 3, the list's id at 7, the caption at 8 and the laboratory flag at 9.
    QString param(qint64 key)
    {
        return sysScalar(QStringLiteral("SELECT `param_field` FROM formulars WHERE `key` = ?"), {key}).toString();
    }

    // Clicks a file button of the panel with `path` chosen in its dialog:
    // the texts of the last two boxes it showed.
    QStringList clickWithFile(QPushButton *button, const QString &path)
    {
        // Earlier calls are dropped so that the list holds this click alone, and the path is
        // queued before the click because the dialog is answered while the click is still being
        // handled.
        ui.clear();
        ui.answerText(path);
        QTest::mouseClick(button, Qt::LeftButton);
        QStringList prompts;
        for (const auto &call : ui.calls())
            prompts << call.prompt;
        // Three recorded calls give mid(1), the last two; with one or none the start is held at 0
        // and the whole list is returned.
        return prompts.mid(std::max<qsizetype>(0, prompts.size() - 2));
    }

    static void typeInto(QWidget *w, const QString &text)
    {
        w->setFocus();
        tv::test::typeText(w, text);
    }
    // Clears and types through key events, as a user would, so the control's own key handling
    // takes part. setText would go past it.
    static void replaceText(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeInto(e, text);
    }

    tv::ui::RecordingUiService ui;
    // Declared after `ui`, which it refers to, and so destroyed before it.
    tv::ui::ScopedUiService scoped{ui};
    // Turns null by itself when the window is deleted, which is how the tests tell a canvas that
    // closed after a save from one that stayed open. It doesn't own the window.
    QPointer<frmDocDesignForm> canvas;
    // Key of the document type that open() passes to the canvas; 0 stands for no type at all.
    qint64 doc = 0;
    qint64 list = 0;
};

} // namespace

TEST_F(StudioWindows, DesignAddChangeDragAndDeleteFields)
{
    const qint64 label = addField(doc, 1, 1, QStringLiteral("195~2000~150~300~10~0~1~0~Nadpis~0"));
    frmDocDesignForm *w = open(1);
    frmDocPanelForm *panel = w->panel();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Studio formuláře: Protokoly Biopsie"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Tarvido - Studio"));
    EXPECT_TRUE(panel->isVisible());
    // The panel is a window of its own, so it has to be hidden and shown along with the canvas.
    w->showMinimized();
    EXPECT_FALSE(panel->isVisible());
    w->showNormal();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(protocolGlobals().FieldTypeNames, QStringList({"LABEL", "TEXT", "MEMO", "COMBO"}));
    // The first loading stores the form's geometry.
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `form_param` FROM documents")).toString().split('~').size(), 10);
    auto *caption = qobject_cast<QLabel *>(control(label));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QStringLiteral("Nadpis"));

    // Add a text field.
    panel->cmbPole->setCurrentIndex(1);
    // The answer is queued before the click, since the question comes up inside the click's
    // handler. Index 1 of the combo box is type 2: types count from 1, the box from 0.
    ui.answerButton(vb::OK);
    QTest::mouseClick(panel->cmdAdd, Qt::LeftButton);
    EXPECT_TRUE(ui.last().prompt.startsWith(QStringLiteral("Opravdu si přejete přídat pole typu: 2 - TEXT")));
    const qint64 added = w->KeyActiv;
    ASSERT_GT(added, label);
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `type_field` FROM formulars WHERE `key` = ?"), {added}).toInt(), 2);
    // A new field gets a default caption made of its key, padded to four digits, and the type's
    // name: key 2 gives "0002 TEXT". Position 6 stays empty.
    EXPECT_EQ(param(added), QStringLiteral("195~2000~10~10~10~0~~0~%1 TEXT~0").arg(added, 4, 10, QChar('0')));
    QWidget *text = control(added);
    ASSERT_TRUE(qobject_cast<QLineEdit *>(text));
    EXPECT_EQ(panel->txtName->text(), QStringLiteral("T%1").arg(added, 4, 10, QChar('0')));

    // Change its width, position and lab flag, then save it.
    replaceText(panel->txtSizeW, QStringLiteral("3000"));
    QTest::mouseClick(panel->chkPozTop, Qt::LeftButton);
    replaceText(panel->txtTop, QStringLiteral("720"));
    QTest::mouseClick(panel->chkAccess, Qt::LeftButton);
    QTest::mouseClick(panel->cmdSave, Qt::LeftButton);
    // Positions 1, 2 and 9 are the three things changed above: width, top and the laboratory flag.
    const QStringList saved = param(added).split('~');
    EXPECT_EQ(saved.value(1), QStringLiteral("3000"));
    EXPECT_EQ(saved.value(2), QStringLiteral("720"));
    EXPECT_EQ(saved.value(9), QStringLiteral("1"));
    // The control follows the save at once: 3000 twips at 15 to the pixel are 200 pixels.
    EXPECT_EQ(control(added)->width(), tv::ui::twips::toPixels(3000));

    // A font that is no number is refused and stores nothing.
    const QString before = param(added);
    replaceText(panel->txtFont, QStringLiteral("velký"));
    QTest::mouseClick(panel->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(ui.last().prompt.contains(QStringLiteral("Font písma"))) << ui.last().prompt.toStdString();
    EXPECT_EQ(param(added), before);
    replaceText(panel->txtFont, QStringLiteral("10"));

    // Choosing another type replaces the control and stores the field.
    QTest::mouseClick(control(added), Qt::LeftButton);
    panel->cmbPole->setFocus();
    // A key press counts as the user's choice, which QComboBox reports with its activated signal;
    // setCurrentIndex doesn't emit that one. Down moves from TEXT to MEMO, type 2 to type 3.
    QTest::keyClick(panel->cmbPole, Qt::Key_Down);
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `type_field` FROM formulars WHERE `key` = ?"), {added}).toInt(), 3);
    // Looked up anew, because `text` pointed to the line edit that this choice replaced.
    ASSERT_TRUE(qobject_cast<QPlainTextEdit *>(control(added)));
    EXPECT_EQ(control(added)->width(), tv::ui::twips::toPixels(3000));

    // Drag the label 30 px right and 15 px down: its new top and left are stored.
    caption = qobject_cast<QLabel *>(control(label));
    const QPoint start = caption->pos();
    // Points are in the label's own coordinates, so the move is the difference between press and
    // release: 32 - 2 = 30 right and 17 - 2 = 15 down. From 150 twips top and 300 left, that is 10
    // and 20 pixels, the label comes to 25 and 50, stored as 375 and 750.
    QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseMove(caption, QPoint(32, 17));
    QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, QPoint(32, 17));
    EXPECT_EQ(caption->pos(), start + QPoint(30, 15));
    const QStringList dropped = param(label).split('~');
    EXPECT_EQ(dropped.value(2), QString::number(tv::ui::twips::fromPixels(start.y() + 15)));
    EXPECT_EQ(dropped.value(3), QString::number(tv::ui::twips::fromPixels(start.x() + 30)));

    // Delete the text field: its control goes, a second delete writes nothing.
    QTest::mouseClick(control(added), Qt::LeftButton);
    ui.answerButton(vb::OK);
    QTest::mouseClick(panel->cmdDel, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("formulars")), 1);
    EXPECT_EQ(control(added), nullptr);
    // The deleted field's key stays the active one, so the second delete below aims at a row that
    // is gone. The label's row must survive it.
    EXPECT_EQ(w->KeyActiv, added);
    ui.answerButton(vb::OK);
    QTest::mouseClick(panel->cmdDel, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("formulars")), 1);
}

// A width, top or left typed in twips is stored as typed, though the canvas
// shows the field at whole pixels of 15 twips: 9500 twips stand as 633
// pixels, which read back as 9495, and that was stored without a word. The
// panel shows the figure typed when the field is chosen again; a field
// dragged takes the figures of the pixels it was dropped at.
TEST_F(StudioWindows, TwipsTypedInThePanelAreStoredAsTyped)
{
    const qint64 field = addField(doc, 2, 1, QStringLiteral("285~3000~150~300~10~0~1~0~Vzorek~0"));
    frmDocDesignForm *w = open(1);
    frmDocPanelForm *panel = w->panel();
    // width, top, left as typed
    const struct {
        // The first row falls between pixels: 725 twips show at pixel 48 and 301 at pixel 20. The
        // second row's 720 and 300 land on the same pixels, so only the figures change while the
        // control stays in place; a save that compared pixels would miss it. The last two rows try
        // figures near zero and a large width.
        const char *width, *top, *left;
    } rows[] = {{"9500", "725", "301"}, {"3000", "720", "300"}, {"16", "7", "1"}, {"10007", "0", "14"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.width);
        // Choosing the field fills the panel from what is stored, so each round starts from the
        // figures saved in the one before.
        QTest::mouseClick(control(field), Qt::LeftButton);
        replaceText(panel->txtSizeW, QString::fromLatin1(r.width));
        QTest::mouseClick(panel->chkPozTop, Qt::LeftButton);
        replaceText(panel->txtTop, QString::fromLatin1(r.top));
        QTest::mouseClick(panel->chkPozLeft, Qt::LeftButton);
        replaceText(panel->txtLeft, QString::fromLatin1(r.left));
        // Cleared just before the save, so that an empty list afterwards means the save raised no
        // message.
        ui.clear();
        QTest::mouseClick(panel->cmdSave, Qt::LeftButton);
        EXPECT_TRUE(ui.calls().isEmpty()) << ui.last().prompt.toStdString();
        const QStringList saved = param(field).split('~');
        EXPECT_EQ(saved.value(1), QString::fromLatin1(r.width));
        EXPECT_EQ(saved.value(2), QString::fromLatin1(r.top));
        EXPECT_EQ(saved.value(3), QString::fromLatin1(r.left));
        EXPECT_EQ(control(field)->width(), tv::ui::twips::toPixels(QString::fromLatin1(r.width).toInt()));
        // Chosen again, the panel shows what was typed.
        QTest::mouseClick(control(field), Qt::LeftButton);
        EXPECT_EQ(panel->txtSizeW->text(), QString::fromLatin1(r.width));
        EXPECT_EQ(panel->txtTop->text(), QString::fromLatin1(r.top));
        EXPECT_EQ(panel->txtLeft->text(), QString::fromLatin1(r.left));
    }
    // Dragged 2 px right: the left of the pixels it stands at.
    QWidget *c = control(field);
    const QPoint start = c->pos();
    QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseMove(c, QPoint(4, 2));
    QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, QPoint(4, 2));
    ASSERT_EQ(c->pos(), start + QPoint(2, 0));
    // The typed left of 14 is given up here: the result is the new pixel position times 15, not 14
    // plus 30 twips. A drag of only 2 pixels already counts as a move.
    EXPECT_EQ(param(field).split('~').value(3), QString::number(tv::ui::twips::fromPixels(start.x() + 2)));
}

TEST_F(StudioWindows, ProtocolFilledSavedAndOpenedAgain)
{
    const qint64 pac = addPatient(QStringLiteral("Černá"), QStringLiteral("Věra"));
    const qint64 name = addField(doc, 1, 1, QStringLiteral("195~2000~100~100~10~0~1~0~Příjmení~0"),
                                 QStringLiteral("PRIJMENI"));
    // The 1 at position 7 ties the field to the fixture's list, and the 1 at the end opens it to
    // laboratory staff. The field `lab` below ends in 0 and must turn out read-only.
    const qint64 text = addField(doc, 2, 2, QStringLiteral("285~3000~500~100~10~0~2~1~Nález~1"));
    const qint64 combo = addField(doc, 4, 3, QStringLiteral("285~3000~900~100~10~0~3~1~Výběr~1"));
    const qint64 memo = addField(doc, 3, 4, QStringLiteral("900~9000~1300~100~10~0~4~0~Popis~1"));
    const qint64 lab = addField(doc, 2, 5, QStringLiteral("285~3000~2300~100~10~0~5~0~Jen lékař~0"));
    // Set before the canvas is opened, in place of the type 2 from SetUp: user type 0 is the
    // laboratory staff, for whom fields without the flag are locked.
    tv::core::globals().UserType = 0;

    frmDocDesignForm *w = open(0, pac, QStringLiteral("5/2024"));
    EXPECT_FALSE(w->panel()->isVisible());
    EXPECT_EQ(qobject_cast<QLabel *>(control(name))->text(), QStringLiteral("Černá"));
    auto *textBox = qobject_cast<QLineEdit *>(control(text));
    ASSERT_TRUE(textBox);
    // A new protocol starts a text field with the first line of its list.
    EXPECT_EQ(textBox->text(), QStringLiteral("negativní"));
    auto *list = qobject_cast<QComboBox *>(control(combo));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    // The "~" of the list entry is shown as "-". Kept as it is, it would split one value into two
    // when the protocol's values are joined with "~".
    EXPECT_EQ(list->itemText(1), QStringLiteral("pozi-tivní"));
    EXPECT_TRUE(qobject_cast<QLineEdit *>(control(lab))->isReadOnly()); // not for laboratory staff

    replaceText(textBox, QStringLiteral("a~b"));
    // For the same reason a typed "~" is dropped, in the line edit here and in the memo below.
    EXPECT_EQ(textBox->text(), QStringLiteral("ab"));
    auto *memoBox = qobject_cast<QPlainTextEdit *>(control(memo));
    memoBox->setFocus();
    typeInto(memoBox, QStringLiteral("Řez~ 1"));
    EXPECT_EQ(memoBox->toPlainText(), QStringLiteral("Řez 1"));
    list->setCurrentIndex(0);

    ui.answerButton(vb::OK);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdSaveForm")), Qt::LeftButton);
    // A window deleted on close goes through deleteLater, and no event loop runs here to carry
    // that out. The posted deletion is sent by hand, after which `w` must not be used until it is
    // assigned again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(canvas.isNull()) << "the canvas closes after a save";
    tv::db::Connection c(sys);
    auto rs = c.openRecordset(QStringLiteral("SELECT * FROM archiv"));
    ASSERT_EQ(rs.recordCount(), 1);
    // One value per field in the order of `razeni`, each followed by "~": the linked surname, the
    // text, the combo's entry, the memo and the empty laboratory field, which leaves the two "~"
    // at the end.
    EXPECT_EQ(rs.text("data_fields"), QStringLiteral("Černá~ab~negativní~Řez 1~~"));
    EXPECT_EQ(rs.text("cislo_prot"), QStringLiteral("5/2024"));
    EXPECT_EQ(rs.value("id_pac").toLongLong(), pac);
    const qint64 prot = rs.value("key").toLongLong();

    // Opened again: the stored values; the linked number shows the snapshot's.
    w = open(2, pac, QString(), prot);
    EXPECT_EQ(qobject_cast<QLineEdit *>(control(text))->text(), QStringLiteral("ab"));
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(control(memo))->toPlainText(), QStringLiteral("Řez 1"));

    // A locked protocol is not saved over; the canvas stays with its values.
    c.execute(QStringLiteral("UPDATE archiv SET `lock` = 1"));
    // The protocol was locked after the canvas had loaded it, so the refusal can only come from a
    // check made at the time of saving.
    replaceText(qobject_cast<QLineEdit *>(control(text)), QStringLiteral("změna"));
    ui.answerButton(vb::OK);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdSaveForm")), Qt::LeftButton);
    EXPECT_TRUE(ui.last().prompt.contains(QStringLiteral("uzamčen")));
    ASSERT_FALSE(canvas.isNull());
    EXPECT_EQ(qobject_cast<QLineEdit *>(control(text))->text(), QStringLiteral("změna"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT `data_fields` FROM archiv")).toString(),
              QStringLiteral("Černá~ab~negativní~Řez 1~~"));
}

TEST_F(StudioWindows, CloseBoxAsksAndNewProtocolNeedsAPatient)
{
    addField(doc, 2, 1, QStringLiteral("285~3000~500~100~10~0~1~0~Nález~1"));
    frmDocDesignForm *w = open(0, 0, QStringLiteral("1/2024"));
    ui.answerButton(vb::OK);
    // The canvas was opened with patient 0. The save ends in a message about the patient, writes
    // no row and leaves the window open.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdSaveForm")), Qt::LeftButton);
    EXPECT_TRUE(ui.last().prompt.contains(QStringLiteral("pacient")));
    EXPECT_EQ(count(QStringLiteral("archiv")), 0);
    ASSERT_FALSE(canvas.isNull());

    ui.answerButton(vb::Cancel);
    // A cancelled question makes the window ignore the close event, and then close() returns
    // false. With OK, further down, the close goes through and the current document is cleared.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(ui.last().prompt, QStringLiteral("Přejete si ukončit tvorbu dokumentu?"));
    EXPECT_EQ(ui.last().title, QStringLiteral("Informace"));
    EXPECT_TRUE(w->isVisible());
    ui.answerButton(vb::OK);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(protocolGlobals().CurrentDocument.has_value());
}

TEST_F(StudioWindows, ControlsByTypeAndModeWithTheLabStaffLock)
{
    const qint64 pac = addPatient(QStringLiteral("Malá"), QStringLiteral("Ida"));
    // Index i holds a field of type i + 1. All four end in 0, without the laboratory flag, so each
    // input among them should be locked for user type 0.
    const qint64 keys[] = {
        addField(doc, 1, 1, QStringLiteral("195~2000~100~100~10~0~1~0~Štítek~0")),
        addField(doc, 2, 2, QStringLiteral("285~3000~500~100~10~0~2~1~Text~0")),
        addField(doc, 3, 3, QStringLiteral("900~9000~900~100~10~0~3~0~Paměť~0")),
        addField(doc, 4, 4, QStringLiteral("285~3000~2000~100~10~0~4~1~Seznam~0")),
    };
    const qint64 prot = sysExec(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `data_fields`, "
                                               "`type_fields`) VALUES (?, ?, '1/2024', 'uloženo~T~M~pozitivní~', "
                                               "'1~2~3~4~')"),
                                {doc, pac});
    tv::core::globals().UserType = 0;
    struct Expect {
        // Expected widget class for field types 1 to 4.
        const char *kind[4];
        bool locked;
        // What the text field shows: the type's name in design, the first line of the list in a
        // new protocol, and the stored "T" in an opened one.
        const char *text;
    };
    const std::pair<int, Expect> modes[] = {
        {1, {{"QLabel", "QLineEdit", "QPlainTextEdit", "QLineEdit"}, true, "TEXT"}},
        {0, {{"QLabel", "QLineEdit", "QPlainTextEdit", "QComboBox"}, true, "negativní"}},
        {2, {{"QLabel", "QLineEdit", "QPlainTextEdit", "QComboBox"}, true, "T"}},
    };
    for (const auto &[mode, e] : modes) {
        open(mode, pac, QStringLiteral("2/2024"), mode == 2 ? prot : 0);
        for (int i = 0; i < 4; ++i) {
            QWidget *c = control(keys[i]);
            ASSERT_TRUE(c) << mode << " " << i;
            // className() names the most derived class that has its own meta-object, so this is
            // stricter than qobject_cast: a subclass with Q_OBJECT would fail here.
            EXPECT_STREQ(c->metaObject()->className(), e.kind[i]) << "mode " << mode << " type " << i + 1;
        }
        // The label isn't linked to patient data, so it shows its caption even in mode 2, where
        // the protocol has "uloženo" stored in its place.
        EXPECT_EQ(qobject_cast<QLabel *>(control(keys[0]))->text(), QStringLiteral("Štítek")) << mode;
        EXPECT_EQ(qobject_cast<QLineEdit *>(control(keys[1]))->text(), QString::fromUtf8(e.text)) << mode;
        EXPECT_TRUE(qobject_cast<QLineEdit *>(control(keys[1]))->isReadOnly()) << mode;
        EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(control(keys[2]))->isReadOnly()) << mode;
        // In design mode a combo field is drawn as a line edit, so there is no combo box whose
        // disabled state could be checked.
        if (mode != 1) {
            EXPECT_FALSE(control(keys[3])->isEnabled()) << mode;
        }
        // TearDown reaches only the last canvas, so each round removes its own before the next
        // open() overwrites the pointer.
        canvas->setAttribute(Qt::WA_DeleteOnClose, false);
        delete canvas.data();
    }
    // The lock is for users of type 0 only.
    tv::core::globals().UserType = 2;
    open(0, pac, QStringLiteral("2/2024"));
    EXPECT_FALSE(qobject_cast<QLineEdit *>(control(keys[1]))->isReadOnly());
    EXPECT_TRUE(control(keys[3])->isEnabled());
}

TEST_F(StudioWindows, WithoutDocumentTypeOnlyImport)
{
    // The canvas is opened without a type, though the row from SetUp stays in the table and is
    // counted at the end.
    doc = 0;
    frmDocDesignForm *w = open(1);
    frmDocPanelForm *panel = w->panel();
    EXPECT_FALSE(panel->cmdAdd->isEnabled());
    EXPECT_FALSE(panel->cmdExport->isEnabled());
    EXPECT_TRUE(panel->cmdImport->isEnabled());
    EXPECT_TRUE(panel->cmdClose->isEnabled());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nova.form"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The DOKUMENT line carries the name, then "#3#" and the form's own parameters; POLE_MAX gives
    // the number of fields, and each field has a type and a parameter line under its number.
    f.write("[FORMULAR]\nDOKUMENT=Cytologie#3# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\nPOLE_MAX=1\nPOLE_1_TYPE=2\n"
            "POLE_1_PARAM_FIELDS=285~3000~500~100~10~0~~0~Nález\n");
    f.close();
    int changed = 0;
    QObject::connect(w, &frmDocDesignForm::documentTypesChanged, [&] { ++changed; });
    ui.answerText(path);
    QTest::mouseClick(panel->cmdImport, Qt::LeftButton);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ui.last().prompt, QStringLiteral("Formulář je úspěšně importován do MDB ze souboru: ") + path);
    // The highest key belongs to the row inserted last, the imported type.
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `name` FROM documents ORDER BY `key` DESC LIMIT 1")).toString(),
              QStringLiteral("Cytologie"));

    // A caption longer than the import reads: cut, and the user is told.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // WriteOnly empties the file, so nothing of the first form remains. The parameters are 25
    // characters before the caption and 180 of caption, 205 in all, while the import keeps 199 of
    // a value.
    f.write("[FORMULAR]\nDOKUMENT=Dlouhý#3# 0~ 0~ 10935~ 6000~0~0~0~0~0~0\nPOLE_MAX=1\nPOLE_1_TYPE=2\n"
            "POLE_1_PARAM_FIELDS=285~3000~500~100~10~0~~0~" + QByteArray(180, 'c') + "\n");
    f.close();
    EXPECT_EQ(clickWithFile(panel->cmdImport, path),
              QStringList({cutKeysMessage({"POLE_1_PARAM_FIELDS"}),
                           QStringLiteral("Formulář je úspěšně importován do MDB ze souboru: ") + path}));
    // An import with a cut caption still counts as done and announces the new type, whereas the
    // cancelled and the refused one below leave the counter at 2.
    EXPECT_EQ(changed, 2);

    // A cancelled dialog does nothing; a refused file says why.
    ui.answerCancel();
    QTest::mouseClick(panel->cmdImport, Qt::LeftButton);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // DOKUMENT has a name but no "#3#" part with parameters. The import refuses the file, and its
    // message has to name that key.
    f.write("[FORMULAR]\nDOKUMENT=Bez parametrů\n");
    f.close();
    ui.answerText(path);
    QTest::mouseClick(panel->cmdImport, Qt::LeftButton);
    EXPECT_TRUE(ui.last().prompt.contains(QStringLiteral("DOKUMENT"))) << ui.last().prompt.toStdString();
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(count(QStringLiteral("documents")), 3); // the fixture's type and the two imports
}

// The form's PDF preview: a caption with letters the PDF's code page lacks
// prints them as "?" and says which, once, before the preview opens.
TEST_F(StudioWindows, PreviewSaysWhichLettersPrintAsQuestionMarks)
{
    // "≥" can be printed and must not be reported. β occurs in both captions but may appear only
    // once in the message.
    addField(doc, 1, 1, QStringLiteral("195~2000~150~300~10~0~1~0~Poměr α/β ≥ 2~0"));
    addField(doc, 1, 2, QStringLiteral("195~2500~150~300~10~0~1~0~Záření β~0"));
    frmDocPanelForm *panel = open(1)->panel();
    ui.clear();
    QTest::mouseClick(panel->cmdPDF, Qt::LeftButton);
    // Two calls exactly and in this order: the warning first, then the opening of the PDF.
    ASSERT_EQ(ui.calls().size(), 2);
    EXPECT_EQ(ui.calls().at(0).prompt, QStringLiteral("Některé znaky nelze v PDF vytisknout, jsou v něm vytištěny jako „?“: α, β"));
    EXPECT_EQ(ui.calls().at(1).kind, UiCallKind::OpenWithDefault);
    EXPECT_TRUE(ui.calls().at(1).prompt.endsWith(QStringLiteral("formular.pdf")));

    // Letters it has: no message.
    sysExec(QStringLiteral("UPDATE formulars SET `param_field` = '195~2000~150~300~10~0~1~0~Poměr ≥ 2~0'"));
    sysExec(QStringLiteral("DELETE FROM formulars WHERE `param_field` LIKE '%Záření%'"));
    // The caption was changed directly in the database, so the canvas is replaced by a new one
    // that loads it.
    canvas->setAttribute(Qt::WA_DeleteOnClose, false);
    delete canvas.data();
    panel = open(1)->panel();
    ui.clear();
    QTest::mouseClick(panel->cmdPDF, Qt::LeftButton);
    ASSERT_EQ(ui.calls().size(), 1);
    EXPECT_EQ(ui.calls().at(0).kind, UiCallKind::OpenWithDefault);
}

namespace {

// A label longer than a form file's room for it, typed in the studio: the
// form exports with a note, and imports again with only that caption cut.
TEST_F(StudioWindows, LongLabelExportsAndImportsAgain)
{
    const qint64 label = addField(doc, 1, 1, QStringLiteral("195~2000~150~300~10~0~1~0~Nadpis~0"));
    frmDocDesignForm *w = open(1);
    frmDocPanelForm *panel = w->panel();
    QTest::mouseClick(control(label), Qt::LeftButton);
    const QString text = QStringLiteral("Výsledek vyšetření ").repeated(10).trimmed(); // 189 characters
    replaceText(panel->txtPopis, text);
    QTest::mouseClick(panel->cmdSave, Qt::LeftButton);
    const QString stored = param(label);
    // The studio itself keeps the whole caption; the limit belongs to the form file.
    ASSERT_EQ(stored.section('~', 8, 8), text) << stored.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dlouhy.form"));
    EXPECT_EQ(clickWithFile(panel->cmdExport, path),
              QStringList({exportCutMessage({"POLE_1_PARAM_FIELDS"}),
                           QStringLiteral("Formulář je úspěšně exportován do souboru: ") + path}));
    EXPECT_EQ(clickWithFile(panel->cmdImport, path),
              QStringList({cutKeysMessage({"POLE_1_PARAM_FIELDS"}),
                           QStringLiteral("Formulář je úspěšně importován do MDB ze souboru: ") + path}));
    // The export keeps positions 0 to 5, empties position 6, writes 0 at position 7 and leaves out
    // the flag after the caption. That makes 25 characters before the 189 of the caption, so the
    // cut at 199 keeps its first 174.
    const QString exported = stored.section('~', 0, 5) + QStringLiteral("~~0~") + text;
    // The imported form became a document type of its own, so its field is the one that doesn't
    // belong to `doc`.
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `param_field` FROM formulars WHERE `document` <> ?"), {doc}).toString(),
              exported.left(199));
}

TEST_F(StudioWindows, AnOpenedProtocolKeepsItsOwnPatient)
{
    const qint64 novak = addPatient(QStringLiteral("Novák"), QStringLiteral("Jan"));
    const qint64 name = addField(doc, 1, 1, QStringLiteral("195~2000~100~100~10~0~1~0~Příjmení~0"),
                                 QStringLiteral("PRIJMENI"));
    const qint64 text = addField(doc, 2, 2, QStringLiteral("285~3000~500~100~10~0~2~0~Nález~1"));
    const qint64 prot = sysExec(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `data_fields`, "
                                               "`type_fields`) VALUES (?, ?, '3/2024', 'Novák~starý~', '1~2~')"),
                                {doc, novak});
    // Opened as a register with no patient current would open it.
    frmDocDesignForm *w = open(2, 0, QString(), prot);
    // Opened with patient 0, the canvas has to take the patient from the protocol's row.
    EXPECT_EQ(w->IDPac, novak);
    EXPECT_EQ(qobject_cast<QLabel *>(control(name))->text(), QStringLiteral("Novák"));
    replaceText(qobject_cast<QLineEdit *>(control(text)), QStringLiteral("nový"));
    ui.answerButton(vb::OK);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdSaveForm")), Qt::LeftButton);
    // Saving writes the patient back too. Had the canvas kept the 0 it was given, the protocol
    // would have lost its patient here.
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `id_pac` FROM archiv WHERE `key` = ?"), {prot}).toLongLong(), novak);
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT `data_fields` FROM archiv WHERE `key` = ?"), {prot}).toString(),
              QStringLiteral("Novák~nový~"));
}

TEST_F(StudioWindows, HugeStoredNumbersKeepTheCanvasAndItsFieldsInReach)
{
    // Numbers far beyond the range of int. Converting such a double to int is undefined in C++, so
    // they have to be limited before they become pixels.
    sysExec(QStringLiteral("UPDATE documents SET `form_param` = ? WHERE `key` = ?"),
            {QStringLiteral("1e300~99999999999~ 10935~ 1e308~0~0~0~0~0~0"), doc});
    const qint64 field = addField(doc, 2, 1, QStringLiteral("1e308~99999999999~1e300~-1e300~1e9~0~1~0~Pole~0"));
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // Built by hand and not through open(), because the canvas has to sit in the MDI area before
    // load() applies the stored geometry.
    canvas = new frmDocDesignForm;
    canvas->LoadModeFrm = 1;
    canvas->IDForm = doc;
    canvas->TitleForm = QStringLiteral("Protokoly Biopsie");
    QMdiSubWindow *sub = area.addSubWindow(canvas);
    sub->show();
    ASSERT_TRUE(canvas->load());
    // The window's title bar lies inside the area; the field's control is
    // placed and sized within the limits.
    const QRect inArea = sub->geometry();
    EXPECT_GE(inArea.x(), 0);
    EXPECT_GE(inArea.y(), 0);
    EXPECT_LT(inArea.x(), area.viewport()->width());
    EXPECT_LT(inArea.y(), area.viewport()->height());
    // 100000 twips are about 6667 pixels; the extra 100 leave room for the title bar and frame
    // around the canvas.
    EXPECT_LE(sub->height(), tv::ui::twips::toPixels(100000) + 100);
    QWidget *c = control(field);
    ASSERT_TRUE(c);
    const int limit = tv::ui::twips::toPixels(100000);
    // The stored left is negative, -1e300, so the limit has to hold on both sides of zero.
    EXPECT_LE(std::abs(c->x()), limit);
    EXPECT_LE(std::abs(c->y()), limit);
    EXPECT_LE(c->width(), limit);
    EXPECT_LE(c->height(), limit);
    EXPECT_LE(c->font().pointSizeF(), 400);
    // Deleted while the area that holds its subwindow still exists. The tracked pointer turns
    // null, and TearDown has nothing left to delete.
    canvas->setAttribute(Qt::WA_DeleteOnClose, false);
    delete canvas.data();
}

} // namespace
