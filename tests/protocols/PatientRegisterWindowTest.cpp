// The patient register offscreen against the real server: the list, the
// sort marks and search, a new patient typed in, saving held back while no
// patient is selected, deleting, the protocol buttons by lock state and user
// type, locking, corrections, the preview and the new protocol's question.
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/SeparatorGuard.h"
#include "protocols/ui/FieldControls.h"
#include "protocols/ui/frmDocDesignForm.h"
#include "protocols/ui/frmDocPacient.h"
#include "tests/protocols/PatientRegisterFixture.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/WindowChecks.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tv::protocols;
using tv::ui::UiCallKind;
namespace vb = tv::ui::vb;

namespace {

class RegisterWindow : public tv::test::PatientRegisterTest
{
protected:
    void SetUp() override
    {
        PatientRegisterTest::SetUp();
        frmDocPacient::pdfBuilder = [this](const QString &key, const QString &title, bool noOpen) {
            pdfs << QStringList{key, title, noOpen ? QStringLiteral("1") : QStringLiteral("0")};
            return QStringLiteral("x.pdf");
        };
        frmDocPacient::canvasOpener = [this](const QList<tv::core::commands::WindowProperty> &props, QWidget *) {
            canvas = props;
            return true;
        };
    }
    void TearDown() override
    {
        delete w;
        PatientRegisterTest::TearDown();
    }

    frmDocPacient *open()
    {
        w = new frmDocPacient;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        tv::test::showActive(w);
        EXPECT_TRUE(w->load());
        return w;
    }

    static void clickRow(tv::ui::FlexGrid *g, int row, int col = 1)
    {
        QTableWidget *t = g->table();
        const QModelIndex i = t->model()->index(row - 1, col);
        t->scrollTo(i);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(i).center());
    }
    int rowOf(qint64 key)
    {
        for (int r = 1; r < w->MSFlexGrid1->rows(); ++r)
            if (w->MSFlexGrid1->textMatrix(r, 11).toLongLong() == key)
                return r;
        return -1;
    }
    void selectPatient(qint64 key) { clickRow(w->MSFlexGrid1, rowOf(key)); }
    frmDocPacient::DocPage &page() { return w->currentPage(); }
    ProtocolButtons buttons()
    {
        const auto &p = page();
        return {p.cmdPDFForm->isEnabled(), p.cmdEditDoc->isEnabled(), p.cmdKorekce->isEnabled(),
                p.cmdPristup->isEnabled(), p.cmdAddDoc->isEnabled(), p.cmdDelDoc->isEnabled(),
                w->cmdDesign->isEnabled()};
    }
    static void leaveBox(QWidget *box, const QString &typed)
    {
        box->setFocus();
        tv::test::typeText(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    tv::ui::RecordingUiService ui;
    tv::ui::ScopedUiService scoped{ui};
    QPointer<frmDocPacient> w;
    QList<QStringList> pdfs;
    QList<tv::core::commands::WindowProperty> canvas;
};

TEST_F(RegisterWindow, OpensWithTabsListAndTheLastPatient)
{
    open();
    EXPECT_EQ(w->windowTitle(), "PROTOKOLY PACIENTŮ");
    ASSERT_EQ(w->TabSections->count(), 2);
    EXPECT_EQ(w->TabSections->tabText(0), "Biopsie") << "the name loses \"Protokol \"";
    EXPECT_EQ(w->TabSections->tabText(1), "Krev");
    ASSERT_EQ(w->MSFlexGrid1->rows(), 6);
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "Adam");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 0), "1.");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(5, 1), "O'Brien") << "no registration date comes last";
    EXPECT_EQ(w->currentPatient(), obrien) << "the last row is selected";
    EXPECT_EQ(w->txtPrijmeni->text(), "O'Brien");
    EXPECT_EQ(w->Label16->text(), "Dvořák Jiří");

    selectPatient(novakJan);
    EXPECT_EQ(w->txtJmeno->text(), "Jan");
    EXPECT_EQ(w->txtRegistr->text(), "05.03.2024");
    tv::ui::FlexGrid *g = page().MSFlexGrid2;
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(1, 1), "07/2023");
    EXPECT_EQ(g->cellBackColor(1, 3), QColor(192, 192, 255)) << "locked rows are light blue";
    EXPECT_NE(g->cellBackColor(2, 3), QColor(192, 192, 255));
    EXPECT_EQ(buttons(), (ProtocolButtons{false, false, false, false, true, false, true}));
    EXPECT_FALSE(w->cmdDel->isEnabled()) << "Novák Jan has a locked protocol";
}

TEST_F(RegisterWindow, ProtocolButtonsFollowLockAndUserType)
{
    for (int type : {2, 0}) {
        tv::core::globals().UserType = short(type);
        open();
        selectPatient(novakJan);
        tv::ui::FlexGrid *g = page().MSFlexGrid2;
        clickRow(g, 2); // open
        const bool admin = type != 0;
        EXPECT_EQ(buttons(), (ProtocolButtons{true, true, false, admin, true, admin, admin})) << type;
        ASSERT_EQ(w->previewLabels().size(), 0) << "an open protocol without values";
        clickRow(g, 1); // locked
        EXPECT_EQ(buttons(), (ProtocolButtons{true, false, true, false, true, false, admin})) << type;
        ASSERT_EQ(w->previewLabels().size(), 1);
        EXPECT_EQ(w->previewLabels()[0]->text(), "x");
        EXPECT_EQ(w->previewLabels()[0]->geometry(), QRect(130, 40, 108, 13));
        clickRow(g, 3); // a second preview replaces the first
        ASSERT_EQ(w->previewLabels().size(), 1);
        EXPECT_EQ(w->previewLabels()[0]->text(), "ab");
        EXPECT_EQ(w->Picture1->findChildren<QLabel *>(QStringLiteral("txtFormText1")).size(), 1);
        // The design action refuses type 0 where it runs, too.
        canvas.clear();
        ui.clear();
        w->cmdDesign->setEnabled(true);
        w->cmdDesign->click();
        EXPECT_EQ(canvas.isEmpty(), !admin) << type;
        delete w;
    }
}

TEST_F(RegisterWindow, LockThenReselectKeepsEditingOff)
{
    open();
    selectPatient(novakJan);
    tv::ui::FlexGrid *g = page().MSFlexGrid2;
    clickRow(g, 3); // "12/2024", open
    ASSERT_EQ(page().idDoc, openLate);
    tv::test::userClick(page().cmdPristup);
    ASSERT_EQ(ui.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox)[0].prompt, "Opravdu si přejete ukončit editaci a zamknout protokol?");
    EXPECT_EQ(archivValue(openLate, "lock").toInt(), 1);
    EXPECT_EQ(g->cellBackColor(3, 1), QColor(192, 192, 255));
    EXPECT_NE(g->cellBackColor(3, 0), QColor(192, 192, 255));
    EXPECT_FALSE(page().cmdEditDoc->isEnabled());
    EXPECT_TRUE(page().cmdKorekce->isEnabled());
    clickRow(g, 2);
    clickRow(g, 3);
    EXPECT_FALSE(page().cmdEditDoc->isEnabled());
    EXPECT_FALSE(page().cmdDelDoc->isEnabled());
    EXPECT_FALSE(page().cmdPristup->isEnabled());
    // Locking it again asks nothing.
    ui.clear();
    page().cmdPristup->setEnabled(true);
    page().cmdPristup->click();
    EXPECT_TRUE(ui.calls().isEmpty());

    // The open one is deleted after the question with its number.
    clickRow(g, 2);
    tv::test::userClick(page().cmdDelDoc);
    ASSERT_FALSE(ui.callsOf(UiCallKind::MsgBox).isEmpty());
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox).last().prompt, "Opravdu si přejete smazat dokument: 11/2024");
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `key` = %1").arg(openEarly)), 0);
    EXPECT_EQ(g->rows(), 3);
}

TEST_F(RegisterWindow, SortMarksAndNoSaveWithoutPatient)
{
    open();
    w->cmbTrideni->setFocus();
    QTest::keyClick(w->cmbTrideni, Qt::Key_Down); // "Příjmení a jměno"
    EXPECT_EQ(w->patientHeader(1), ">   Příjmení") << "the mark in front of the header";
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "Adam");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(2, 2), "Adam") << "Novák Adam before Novák Jan";
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(3, 2), "Jan");
    EXPECT_FALSE(w->currentPatient().has_value());
    EXPECT_TRUE(w->txtPrijmeni->text().isEmpty());
    tv::test::userClick(w->cmdSortUp_Down);
    EXPECT_EQ(w->patientHeader(1), "<   Příjmení");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "O'Brien");
    QTest::keyClick(w->cmbTrideni, Qt::Key_Down); // "RČ"
    EXPECT_EQ(w->patientHeader(1), "  Příjmení");
    EXPECT_EQ(w->patientHeader(3), ">   RČ");

    // Leaving a box writes nothing while no patient is selected.
    leaveBox(w->txtPrijmeni, QStringLiteral("Přepsáno"));
    EXPECT_EQ(count(QStringLiteral("pacients WHERE `prijmeni` = 'Přepsáno'")), 0);
    EXPECT_EQ(count(QStringLiteral("pacients WHERE `prijmeni` = ''")), 0);

    // A search with an apostrophe; the header keeps its mark.
    w->cmbTrideni->setCurrentIndex(1);
    w->Text1->setFocus();
    tv::test::typeText(w->Text1, QStringLiteral("O'B"));
    tv::test::userClick(w->cmdSort);
    ASSERT_EQ(w->MSFlexGrid1->rows(), 2);
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "O'Brien");
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_FALSE(w->currentPatient().has_value());
    EXPECT_EQ(w->patientHeader(3), ">   RČ");
    leaveBox(w->txtJmeno, QStringLiteral("X"));
    EXPECT_EQ(patientValue(obrien, "jmeno").toString(), "Anna");
}

TEST_F(RegisterWindow, NewPatientTypedInAndDeleted)
{
    open();
    tv::test::userClick(w->cmdNewPac);
    ASSERT_EQ(ui.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox)[0].prompt, "Opravdu si přejete přídat nového pacienta? ");
    ASSERT_EQ(w->MSFlexGrid1->rows(), 7);
    const qint64 key = *w->currentPatient();
    EXPECT_TRUE(w->txtPrijmeni->hasFocus());
    leaveBox(w->txtPrijmeni, QStringLiteral("Řezníček"));
    EXPECT_EQ(patientValue(key, "prijmeni").toString(), "Řezníček");
    EXPECT_EQ(patientValue(key, "id").toLongLong(), key);
    EXPECT_EQ(patientValue(key, "prijmcislo").toString(), " ");
    EXPECT_EQ(patientValue(key, "datapacient").toString().split(QLatin1Char('~')).size(), 9);
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(rowOf(key), 1), "Řezníček");

    // The note is an item of the patient's "~" record: the box refuses "~".
    w->txtPoznamka->setFocus();
    tv::test::typeText(w->txtPoznamka, QStringLiteral("pozn~x"));
    EXPECT_EQ(w->txtPoznamka->toPlainText(), "poznx");
    ASSERT_FALSE(ui.calls().isEmpty());
    EXPECT_EQ(ui.last().prompt, tv::ui::separatorRefusedMessage(u'~'));
    QTest::keyClick(w->txtPoznamka, Qt::Key_Tab);
    EXPECT_EQ(patientValue(key, "poznamka").toString(), "poznx");
    EXPECT_EQ(patientValue(key, "datapacient").toString(), "~~~~~poznx~~~");
    // Tab leads on to the telephone beside the note, an item of the same record.
    ASSERT_TRUE(w->txtTelefon->isVisible());
    ASSERT_TRUE(w->txtTelefon->hasFocus());
    tv::test::typeText(w->txtTelefon, QStringLiteral("603 123 456"));
    QTest::keyClick(w->txtTelefon, Qt::Key_Tab);
    EXPECT_EQ(patientValue(key, "datapacient").toString(), "~~~~603 123 456~poznx~~~");
    EXPECT_EQ(tv::test::cutValues(w->txtTelefon->parentWidget()), QStringList());

    // The calendar fills the date and saves; cancelling keeps it.
    frmDocPacient::datePicker = [](const QString &) { return QStringLiteral("03.04.2025"); };
    tv::test::userClick(w->cmdKalendar);
    EXPECT_EQ(w->txtRegistr->text(), "03.04.2025");
    EXPECT_EQ(sysScalar(QStringLiteral("SELECT DATE_FORMAT(`registraci`, '%d.%m.%Y') FROM pacients WHERE `key` = ?"),
                        {key}).toString(), "03.04.2025");
    frmDocPacient::datePicker = [](const QString &) { return QStringLiteral("00:00:00"); };
    tv::test::userClick(w->cmdKalendar);
    EXPECT_EQ(w->txtRegistr->text(), "03.04.2025");

    // Deleting the first row's patient leaves no patient selected.
    w->Text1->clear();
    tv::test::userClick(w->cmdSort); // reload: no patient current
    tv::test::userClick(w->cmdDel);
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox).last().prompt, "Není vybrán žádný pacient.");
    ASSERT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "Řezníček");
    clickRow(w->MSFlexGrid1, 1);
    ui.clear();
    tv::test::userClick(w->cmdDel);
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox).first().prompt, "Opravdu si přejete smazat pacienta? ");
    EXPECT_EQ(count(QStringLiteral("pacients WHERE `key` = %1").arg(key)), 0);
    EXPECT_FALSE(w->currentPatient().has_value());
    EXPECT_EQ(w->MSFlexGrid1->rows(), 6);
}

TEST_F(RegisterWindow, DeleteRefusedForLockedProtocolOfTheOtherTab)
{
    open();
    selectPatient(novakova); // her locked protocol is a Krev one; tab Biopsie is shown
    EXPECT_EQ(page().MSFlexGrid2->rows(), 1);
    EXPECT_FALSE(w->cmdDel->isEnabled());
    w->cmdDel->setEnabled(true); // the action checks again where it runs
    tv::test::userClick(w->cmdDel);
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox).last().prompt, "Pacienta nelze smazat, má uzavřený protokol.");
    EXPECT_EQ(count(QStringLiteral("pacients WHERE `key` = %1").arg(novakova)), 1);
    w->TabSections->setCurrentIndex(1);
    EXPECT_EQ(page().MSFlexGrid2->rows(), 2);
    EXPECT_EQ(page().MSFlexGrid2->textMatrix(1, 1), "K1/2023");
}

TEST_F(RegisterWindow, CorrectionsOfALockedProtocol)
{
    open();
    selectPatient(novakJan);
    clickRow(page().MSFlexGrid2, 1); // locked
    tv::test::userClick(page().cmdKorekce);
    EXPECT_TRUE(w->Frame4->isVisible());
    EXPECT_EQ(w->lblProt->text(), "07/2023");
    w->txtNewKorekce->setFocus();
    tv::test::typeText(w->txtNewKorekce, QStringLiteral("Doplněn nález"));
    pdfs.clear();
    tv::test::userClick(w->cmdAddKorekce);
    const QString stored = archivValue(lockedOld, "korekce_fields").toString();
    EXPECT_TRUE(stored.startsWith("\r\nDne: ")) << stored.toStdString();
    EXPECT_TRUE(stored.endsWith(", Dvořák Jiří:\r\n- Doplněn nález")) << stored.toStdString();
    EXPECT_EQ(w->txtKorekce->toPlainText(), QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    EXPECT_TRUE(w->txtNewKorekce->toPlainText().isEmpty());
    EXPECT_TRUE(w->strPages2->isVisibleTo(w->Frame4));
    ASSERT_FALSE(pdfs.isEmpty()) << "the protocol's PDF is rebuilt";
    EXPECT_EQ(pdfs.last(), (QStringList{QString::number(lockedOld), "Biopsie", "1"}));
    tv::test::userClick(w->cmdZavrit);
    EXPECT_FALSE(w->Frame4->isVisible());
}

TEST_F(RegisterWindow, NewProtocolAsksForItsNumber)
{
    open();
    w->MSFlexGrid1->table()->setCurrentCell(-1, -1);
    tv::test::userClick(w->cmdSort); // no patient current
    tv::test::userClick(page().cmdAddDoc);
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox).last().prompt, "Není vybrán žádný pacient.");
    EXPECT_TRUE(canvas.isEmpty());

    selectPatient(adam);
    ui.answerText(QStringLiteral("15/2024"));
    tv::test::userClick(page().cmdAddDoc);
    const auto asked = ui.callsOf(UiCallKind::InputBox);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Přidat nový dokument:");
    EXPECT_EQ(asked[0].text, "Biops");
    ASSERT_EQ(canvas.size(), 5);
    EXPECT_EQ(canvas[0].value.toInt(), 0);
    EXPECT_EQ(canvas[1].value.toLongLong(), adam);
    EXPECT_EQ(canvas[2].value.toString(), "15/2024");
    EXPECT_EQ(canvas[3].value.toLongLong(), biopsie);
    EXPECT_EQ(canvas[4].value.toString(), "Biopsie");
    EXPECT_FALSE(page().cmdPDFForm->isEnabled());

    // An empty answer ends the action.
    canvas.clear();
    ui.answerText(QString());
    tv::test::userClick(page().cmdAddDoc);
    EXPECT_TRUE(canvas.isEmpty());

    // Edit opens the selected protocol; the next activation rebuilds its PDF.
    clickRow(page().MSFlexGrid2, 1);
    tv::test::userClick(page().cmdEditDoc);
    ASSERT_EQ(canvas.size(), 5);
    EXPECT_EQ(canvas[0].value.toInt(), 2);
    EXPECT_EQ(canvas[2].value.toLongLong(), adamOpen);
    pdfs.clear();
    w->Activate();
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(pdfs[0], (QStringList{QString::number(adamOpen), "Biopsie", "1"}));
}

} // namespace

namespace {

TEST_F(RegisterWindow, WithoutDocumentTypesOnlyTheStudioImportIsOffered)
{
    sysExec(QStringLiteral("DELETE FROM documents"));
    open();
    ASSERT_EQ(w->TabSections->count(), 1);
    selectPatient(novakJan);
    EXPECT_FALSE(page().cmdAddDoc->isEnabled());
    EXPECT_FALSE(page().cmdPDFForm->isEnabled());
    EXPECT_EQ(page().MSFlexGrid2->rows(), 1);
    tv::test::userClick(w->cmdDesign);
    ASSERT_EQ(canvas.size(), 3);
    EXPECT_EQ(canvas[0].value.toInt(), 1);
    EXPECT_EQ(canvas[2].value.toLongLong(), 0) << "the import-only studio";
}

} // namespace

namespace {

// Clicks the header of the patient list's column `col`.
void clickHeader(frmDocPacient *w, int col)
{
    QHeaderView *h = w->MSFlexGrid1->table()->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(RegisterWindow, SortAndSearchLeaveNoPatientNorProtocolCurrent)
{
    open();
    const auto selectOpenProtocol = [&] {
        selectPatient(novakJan);
        clickRow(page().MSFlexGrid2, 3); // "12/2024", open
        ASSERT_EQ(page().idDoc, openLate);
        ASSERT_TRUE(page().cmdEditDoc->isEnabled());
    };
    const ProtocolButtons nothingSelected{false, false, false, false, true, false, true};
    struct Step {
        const char *what;
        std::function<void()> act;
        int patients; // rows of the patient list after the step
    };
    const Step steps[] = {
        {"a click on the surname header", [&] { clickHeader(w, 1); }, 6},
        {"the same header again", [&] { clickHeader(w, 1); }, 6},
        {"the sort choice", [&] {
             w->cmbTrideni->setFocus();
             QTest::keyClick(w->cmbTrideni, Qt::Key_Down);
         }, 6},
        {"a typed search", [&] {
             w->cmbTrideni->setCurrentIndex(1);
             w->Text1->setFocus();
             tv::test::typeText(w->Text1, QStringLiteral("Nov"));
             tv::test::userClick(w->cmdSort);
         }, 4},
        {"a search that finds nothing", [&] {
             w->Text1->setFocus();
             tv::test::typeText(w->Text1, QStringLiteral("Zzz"));
             tv::test::userClick(w->cmdSort);
         }, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        w->Text1->clear();
        tv::test::userClick(w->cmdSort); // the whole list again
        selectOpenProtocol();
        pdfs.clear();
        step.act();
        EXPECT_EQ(w->MSFlexGrid1->rows(), step.patients);
        EXPECT_FALSE(w->currentPatient().has_value());
        EXPECT_TRUE(w->txtPrijmeni->text().isEmpty());
        EXPECT_EQ(page().MSFlexGrid2->rows(), 1) << "the protocol list is emptied";
        EXPECT_FALSE(page().idDoc.has_value());
        EXPECT_TRUE(w->previewLabels().isEmpty());
        EXPECT_EQ(buttons(), nothingSelected);
        // Editovat does nothing now, and leaving a box writes nothing.
        canvas.clear();
        tv::test::userClick(page().cmdEditDoc);
        EXPECT_TRUE(canvas.isEmpty());
        leaveBox(w->txtPrijmeni, QStringLiteral("Přepsáno"));
        EXPECT_EQ(count(QStringLiteral("pacients WHERE `prijmeni` = 'Přepsáno'")), 0);
    }
    EXPECT_EQ(w->patientHeader(3), ">   RČ") << "the choice sorts, as the header did";
    // The database still holds every protocol with its patient.
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `id_pac` = 0")), 0);
    EXPECT_EQ(archivValue(openLate, "id_pac").toLongLong(), novakJan);
    EXPECT_EQ(archivValue(openLate, "data_fields").toString(), "ab~c~~");
}

TEST_F(RegisterWindow, HeaderClicksSortAsTheChoicesDo)
{
    open();
    clickHeader(w, 13); // "Registrací"
    EXPECT_EQ(w->cmbTrideni->currentIndex(), 4);
    EXPECT_EQ(w->patientHeader(13), ">   Registrací");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "O'Brien") << "no date first";
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(5, 1), "Adam");
    clickHeader(w, 13);
    EXPECT_EQ(w->patientHeader(13), "<   Registrací");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(1, 1), "Adam");
    clickHeader(w, 2); // "Jměno": surname, then given name
    EXPECT_EQ(w->cmbTrideni->currentIndex(), 1);
    EXPECT_EQ(w->patientHeader(1), ">   Příjmení");
    EXPECT_EQ(w->MSFlexGrid1->textMatrix(2, 2), "Adam");
    EXPECT_FALSE(w->currentPatient().has_value());
}

TEST_F(RegisterWindow, ActivationClearsTheSelectionAndDeleteAsksForTheRowItDeletes)
{
    open();
    selectPatient(novakJan);
    tv::ui::FlexGrid *g = page().MSFlexGrid2;
    clickRow(g, 3); // "12/2024"
    ASSERT_EQ(page().idDoc, openLate);
    ASSERT_TRUE(page().cmdDelDoc->isEnabled());
    // Another window was in front; the register is activated again.
    w->Activate();
    EXPECT_FALSE(page().idDoc.has_value());
    EXPECT_EQ(g->rows(), 4);
    EXPECT_EQ(buttons(), (ProtocolButtons{false, false, false, false, true, false, true}));
    EXPECT_TRUE(w->previewLabels().isEmpty());
    ui.clear();
    w->cmdDesign->setFocus();
    page().cmdDelDoc->setEnabled(true); // the action checks where it runs
    tv::test::userClick(page().cmdDelDoc);
    EXPECT_TRUE(ui.calls().isEmpty()) << "nothing selected, nothing asked";

    // A locked protocol is refused before any question.
    clickRow(g, 1); // "07/2023"
    ASSERT_EQ(page().idDoc, lockedOld);
    EXPECT_FALSE(page().cmdDelDoc->isEnabled());
    page().cmdDelDoc->setEnabled(true);
    tv::test::userClick(page().cmdDelDoc);
    ASSERT_EQ(ui.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui.last().prompt, "Uzavřený protokol nelze smazat.");
    // So is one that another PC locked after it was selected.
    clickRow(g, 2); // "11/2024"
    sysExec(QStringLiteral("UPDATE archiv SET `lock` = 1 WHERE `key` = ?"), {openEarly});
    ui.clear();
    tv::test::userClick(page().cmdDelDoc);
    ASSERT_EQ(ui.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui.last().prompt, "Uzavřený protokol nelze smazat.");
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `id_pac` = %1").arg(novakJan)), 3);

    // The question names the protocol that goes.
    clickRow(g, 3);
    ui.clear();
    tv::test::userClick(page().cmdDelDoc);
    ASSERT_FALSE(ui.callsOf(UiCallKind::MsgBox).isEmpty());
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox).first().prompt, "Opravdu si přejete smazat dokument: 12/2024");
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `key` = %1").arg(openLate)), 0);
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `key` IN (%1, %2)").arg(lockedOld).arg(openEarly)), 2);
    EXPECT_EQ(g->rows(), 3);
}

// Answers as the recording double does, after running something while the
// question is open (the main window activates the register again when a box
// closes).
class ActivatingUiService : public tv::ui::RecordingUiService
{
public:
    std::function<void()> duringQuestion;
    int msgBox(const QString &prompt, int style, const QString &title) override
    {
        if (duringQuestion)
            duringQuestion();
        return RecordingUiService::msgBox(prompt, style, title);
    }
};

TEST_F(RegisterWindow, AReloadWhileAskingKeepsTheRowThatWasAskedFor)
{
    ActivatingUiService asking;
    tv::ui::ScopedUiService scope(asking);
    open();
    selectPatient(novakJan);
    tv::ui::FlexGrid *g = page().MSFlexGrid2;
    asking.duringQuestion = [&] { w->Activate(); };

    clickRow(g, 3); // "12/2024"
    tv::test::userClick(page().cmdDelDoc);
    EXPECT_EQ(asking.callsOf(UiCallKind::MsgBox).last().prompt, "Opravdu si přejete smazat dokument: 12/2024");
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `key` = %1").arg(openLate)), 0);
    EXPECT_EQ(count(QStringLiteral("archiv WHERE `id_pac` = %1").arg(novakJan)), 2);

    clickRow(g, 2); // "11/2024"
    ASSERT_EQ(page().idDoc, openEarly);
    tv::test::userClick(page().cmdPristup);
    EXPECT_EQ(archivValue(openEarly, "lock").toInt(), 1);
    EXPECT_EQ(archivValue(lockedOld, "lock").toInt(), 1);
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->cellBackColor(2, 1), QColor(192, 192, 255)) << "shown afresh, locked";
    EXPECT_FALSE(page().idDoc.has_value());

    // A correction asked for the locked one goes to it.
    clickRow(g, 1); // "07/2023"
    tv::test::userClick(page().cmdKorekce);
    w->txtNewKorekce->setFocus();
    tv::test::typeText(w->txtNewKorekce, QStringLiteral("Doplněk"));
    pdfs.clear();
    tv::test::userClick(w->cmdAddKorekce);
    EXPECT_TRUE(archivValue(lockedOld, "korekce_fields").toString().endsWith(QStringLiteral("- Doplněk")));
    EXPECT_TRUE(archivValue(openEarly, "korekce_fields").isNull());
    ASSERT_FALSE(pdfs.isEmpty());
    EXPECT_EQ(pdfs.last().first(), QString::number(lockedOld));
}

TEST_F(RegisterWindow, AnEditedProtocolIsSavedWithItsOwnPatient)
{
    // The Biopsie form: the linked surname and a finding.
    const qint64 name = addField(biopsie, 1, 1, QStringLiteral("195~2000~100~100~10~0~1~0~Příjmení~0"),
                                 QStringLiteral("PRIJMENI"));
    const qint64 finding = addField(biopsie, 2, 2, QStringLiteral("285~3000~500~100~10~0~2~0~Nález~1"));
    sysExec(QStringLiteral("UPDATE archiv SET `data_fields` = 'Novák~starý~', `type_fields` = '1~2~' "
                           "WHERE `key` = ?"),
            {openLate});
    QPointer<frmDocDesignForm> opened;
    frmDocPacient::canvasOpener = [&](const QList<tv::core::commands::WindowProperty> &props, QWidget *) {
        auto *c = new frmDocDesignForm;
        for (const auto &p : props)
            c->setProperty(p.name.toLatin1().constData(), p.value);
        c->show();
        opened = c;
        return c->load();
    };
    open();
    selectPatient(novakJan);
    clickRow(page().MSFlexGrid2, 3); // "12/2024"
    tv::test::userClick(page().cmdEditDoc);
    ASSERT_TRUE(opened);
    // The register sorts meanwhile: no patient is current any more.
    clickHeader(w, 1);
    ASSERT_FALSE(w->currentPatient().has_value());
    QLabel *surname = nullptr;
    QLineEdit *text = nullptr;
    for (QWidget *c : opened->fieldControls()) {
        if (fieldKey(c) == name)
            surname = qobject_cast<QLabel *>(c);
        if (fieldKey(c) == finding)
            text = qobject_cast<QLineEdit *>(c);
    }
    ASSERT_TRUE(surname && text);
    EXPECT_EQ(surname->text(), "Novák");
    text->setFocus();
    text->selectAll();
    tv::test::typeText(text, QStringLiteral("nový"));
    ui.answerButton(vb::OK);
    tv::test::userClick(opened->findChild<QPushButton *>(QStringLiteral("cmdSaveForm")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(archivValue(openLate, "id_pac").toLongLong(), novakJan);
    EXPECT_EQ(archivValue(openLate, "data_fields").toString(), "Novák~nový~");
    EXPECT_EQ(archivValue(openLate, "cislo_prot").toString(), "12/2024");
}

} // namespace

// Another PC deletes the patient shown: the save of what was typed (in any
// box of the record, the telephone too) says so, the list is read again, and
// with no patient current the record's boxes are empty and locked, the
// telephone and the registration date too (the telephone stayed open, and
// what was typed there was dropped without a word); choosing a patient
// opens them again.
TEST_F(RegisterWindow, APatientGoneMeanwhileIsSaidAndLeavesTheRecordLocked)
{
    open();
    const QList<QWidget *> record{w->txtPrijmeni, w->txtJmeno, w->txtRC,      w->txtPrijmCislo,
                                  w->txtPoznamka, w->txtTelefon, w->txtRegistr, w->cmdKalendar};
    const struct {
        QLineEdit *box;
        const char *typed;
        qint64 patient;
    } typings[] = {{w->txtJmeno, "Adéla", novakAdam}, {w->txtTelefon, "603 123 456", novakJan}};
    for (const auto &t : typings) {
        SCOPED_TRACE(t.box->objectName().toStdString());
        selectPatient(t.patient);
        for (QWidget *box : record)
            EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        sysExec(QStringLiteral("DELETE FROM pacients WHERE `key` = ?"), {t.patient});
        ui.clear();
        tv::test::userClick(t.box);
        t.box->selectAll();
        tv::test::typeText(t.box, QString::fromUtf8(t.typed));
        QTest::keyClick(t.box, Qt::Key_Tab);
        ASSERT_FALSE(ui.calls().isEmpty());
        EXPECT_EQ(ui.calls().first().prompt, "Pacient již v seznamu není.");
        EXPECT_EQ(rowOf(t.patient), -1);
        EXPECT_FALSE(w->currentPatient().has_value());
        EXPECT_EQ(t.box->text(), "");
        for (QWidget *box : record)
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }

    selectPatient(adam);
    EXPECT_EQ(w->txtJmeno->text(), "Petr");
    for (QWidget *box : record)
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
}

// "Registrován dne:" is filled through the calendar only: its box looks
// read-only (the window's colour, not a box's) and Tab passes it by.
TEST_F(RegisterWindow, TheRegistrationDateLooksReadOnlyAndTabPassesIt)
{
    open();
    selectPatient(adam);
    EXPECT_TRUE(w->txtRegistr->isReadOnly());
    EXPECT_EQ(w->txtRegistr->palette().color(QPalette::Base), w->txtRegistr->palette().color(QPalette::Window));
    EXPECT_NE(w->txtRegistr->palette().color(QPalette::Base), w->txtPrijmCislo->palette().color(QPalette::Base));
    tv::test::userClick(w->txtPrijmeni);
    QStringList walked;
    for (int i = 0; i < 40 && !walked.contains(QApplication::focusWidget()->objectName()); ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(walked.contains("txtPrijmCislo")) << walked.join(u' ').toStdString();
    EXPECT_FALSE(walked.contains("txtRegistr")) << walked.join(u' ').toStdString();
}

// "Zavřít" after typing into the record of a patient another PC has deleted:
// said once, and the window closes at that click, also when the user lets go
// of the mouse while the message is up (its box takes the release).
TEST_F(RegisterWindow, CloseAfterThePatientWentMeanwhileSaysSoOnceAndCloses)
{
    for (const bool letGoInBox : {false, true}) {
        SCOPED_TRACE(letGoInBox ? "let go in the box" : "let go after the box");
        delete w;
        open();
        selectPatient(letGoInBox ? novakJan : novakAdam);
        sysExec(QStringLiteral("DELETE FROM pacients WHERE `key` = ?"), {*w->currentPatient()});
        tv::test::userClick(w->txtJmeno);
        w->txtJmeno->selectAll();
        tv::test::typeText(w->txtJmeno, QStringLiteral("Adéla"));
        ui.clear();
        if (letGoInBox)
            tv::test::userClickLettingGoInBox(w->cmdCloseForm, ui);
        else
            tv::test::userClick(w->cmdCloseForm);
        QStringList said;
        for (const auto &c : ui.calls())
            said << c.prompt;
        EXPECT_EQ(said, QStringList{"Pacient již v seznamu není."});
        EXPECT_FALSE(w->isVisible());
    }
}

// The cells of a patient's row stand on one line: every column centred in
// the row's height, the biopsy number and the registration date too.
TEST_F(RegisterWindow, ARowsCellsStandOnOneLine)
{
    open();
    for (int c : {0, 1, 2, 3, 12, 13})
        EXPECT_EQ(w->MSFlexGrid1->cellAlignment(1, c) & Qt::AlignVertical_Mask, Qt::AlignVCenter) << c;
}

// The protocol list shows its number and creation date ("dd.mm.yyyy hh:mm")
// whole inside its own width: no column reaches past the list's edge.
TEST_F(RegisterWindow, TheProtocolListShowsNumbersAndDatesWithinItsWidth)
{
    open();
    selectPatient(novakJan);
    QTableWidget *t = page().MSFlexGrid2->table();
    ASSERT_GT(t->rowCount(), 0);
    const QFontMetrics fm(t->font());
    for (int r = 0; r < t->rowCount(); ++r) {
        const QRect date = t->visualRect(t->model()->index(r, 2));
        EXPECT_TRUE(date.left() >= 0 && date.right() < t->viewport()->width())
            << "row " << r << ": the date column ends at " << date.right() << " in " << t->viewport()->width();
        EXPECT_LT(fm.horizontalAdvance(page().MSFlexGrid2->textMatrix(r + 1, 2)), t->columnWidth(2)) << r;
    }
}

// The boxes of the record take what their columns hold: the longest birth
// number and note are saved whole; the 23-character number of the report, a
// megabyte pasted into the note, or one character more is refused with the
// box's name and limit; a note that the patient's record cannot hold beside
// its other items is refused at the save, and nothing is written.
TEST_F(RegisterWindow, RecordBoxesTakeWhatTheirColumnsHold)
{
    sysExec(QStringLiteral("UPDATE pacients SET `datapacient` = ? WHERE `key` = ?"),
            {QString(100, u'T') + QStringLiteral("~~~~~~~~"), adam});
    open();
    selectPatient(novakJan);
    const auto paste = [](QWidget *box, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents(); // the message comes once the box is done
    };
    const QString rc = QStringLiteral("800101/1234-ŘČ-56789"); // 20 characters
    const QString rcMessage = "Pole „RČ“ pojme nejvýše 20 znaků. Delší text nelze zapsat.";
    const QString noteMessage = "Pole „Poznámka“ pojme nejvýše 65 527 bajtů textu (písmeno s diakritikou zabírá 2 "
                                "bajty). Delší text nelze zapsat.";
    paste(w->txtRC, QStringLiteral("800101/1234-ŘČ-56789012")); // 23 characters: refused whole
    EXPECT_EQ(w->txtRC->text(), "800101/1234");
    ASSERT_FALSE(ui.calls().isEmpty());
    EXPECT_EQ(ui.last().prompt, rcMessage);
    ui.clear();
    w->txtRC->selectAll();
    QTest::keyClick(w->txtRC, Qt::Key_Delete);
    leaveBox(w->txtRC, rc + QStringLiteral("1"));
    EXPECT_EQ(w->txtRC->text(), rc);
    EXPECT_EQ(patientValue(novakJan, "rc").toString(), rc);

    // The note: TEXT holds 65 535 bytes, of which the record's eight "~" take eight.
    const QString longestNote = QString(65527 - 2, u'a') + u'ř';
    paste(w->txtPoznamka, QString(1 << 20, u'x'));
    EXPECT_EQ(w->txtPoznamka->toPlainText(), "");
    paste(w->txtPoznamka, longestNote);
    tv::test::typeText(w->txtPoznamka, QStringLiteral("b"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtPoznamka->toPlainText(), longestNote);
    QTest::keyClick(w->txtPoznamka, Qt::Key_Tab);
    EXPECT_EQ(patientValue(novakJan, "poznamka").toString(), longestNote);
    EXPECT_EQ(patientValue(novakJan, "datapacient").toString(), "~~~~~" + longestNote + "~~~");
    QStringList said;
    for (const auto &c : ui.calls())
        said << c.prompt;
    EXPECT_EQ(said, QStringList({rcMessage, noteMessage, noteMessage}));

    // Adam's title takes 100 bytes of his record: that note no longer fits there.
    ui.clear();
    selectPatient(adam);
    paste(w->txtPoznamka, longestNote);
    QTest::keyClick(w->txtPoznamka, Qt::Key_Tab);
    const QString recordHolds = "Titul, adresa, telefon a poznámka pacienta se ukládají do jednoho záznamu, který "
                                "pojme nejvýše 65 535 bajtů textu (písmeno s diakritikou zabírá 2 bajty). ";
    EXPECT_EQ(ui.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui.last().prompt, recordHolds + "Titul, adresa a telefon v něm zabírají 108 bajtů, na poznámku zbývá "
                                              "65 427 bajtů. Delší poznámku nelze zapsat.");
    EXPECT_EQ(patientValue(adam, "poznamka").toString(), "");
    EXPECT_EQ(w->txtPoznamka->toPlainText(), longestNote) << "the typed note stays to be shortened";
    const QString fits = QString(65427 - 2, u'a') + u'ř';
    paste(w->txtPoznamka, fits);
    QTest::keyClick(w->txtPoznamka, Qt::Key_Tab);
    EXPECT_EQ(patientValue(adam, "datapacient").toString(), QString(100, u'T') + "~~~~~" + fits + "~~~");

    // Another PC lengthens the title while the note is typed: the server's
    // refusal is said in the same words, from what is stored now.
    const QString shortRecord = QString(100, u'T') + "~~~~~n~~~";
    sysExec(QStringLiteral("UPDATE pacients SET `datapacient` = ?, `poznamka` = 'n' WHERE `key` = ?"),
            {shortRecord, adam});
    delete w;
    open();
    selectPatient(adam);
    const QString grown = QString(150, u'T') + "~~~~~n~~~";
    sysExec(QStringLiteral("UPDATE pacients SET `datapacient` = ? WHERE `key` = ?"), {grown, adam});
    ui.clear();
    paste(w->txtPoznamka, fits);
    QTest::keyClick(w->txtPoznamka, Qt::Key_Tab);
    ASSERT_EQ(ui.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui.last().prompt, recordHolds + "Titul, adresa a telefon v něm zabírají 158 bajtů, na poznámku zbývá "
                                              "65 377 bajtů. Delší poznámku nelze zapsat.");
    EXPECT_EQ(patientValue(adam, "datapacient").toString(), grown);
    EXPECT_EQ(patientValue(adam, "poznamka").toString(), "n");

    // A title and an address that fill the record leave no room for any note:
    // said as what the record holds, never as a note of at most 0 bytes; the
    // address of 35 527 characters is kept whole, not cut by its box.
    const QString full = QString(30000, u'T') + "~" + QString(35527, u'A') + "~~~~~~~";
    sysExec(QStringLiteral("UPDATE pacients SET `datapacient` = ?, `poznamka` = '' WHERE `key` = ?"), {full, adam});
    delete w;
    open();
    selectPatient(adam);
    ui.clear();
    paste(w->txtPoznamka, QStringLiteral("x"));
    QTest::keyClick(w->txtPoznamka, Qt::Key_Tab);
    ASSERT_EQ(ui.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui.last().prompt, recordHolds + "Titul, adresa a telefon v něm zabírají 65 535 bajtů, na poznámku "
                                              "nezbývá nic. Delší poznámku nelze zapsat.");
    EXPECT_EQ(patientValue(adam, "datapacient").toString(), full);
    EXPECT_EQ(patientValue(adam, "poznamka").toString(), "");
    for (const auto &c : ui.calls())
        EXPECT_FALSE(c.prompt.contains("Data too long") || c.prompt.contains("SQLSTATE")) << c.prompt.toStdString();
}

// The address boxes' captions stand where the record area places them: each
// at its own top, ending before its box, below the area's visible part (as
// the boxes themselves, loaded and saved all the same).
TEST_F(RegisterWindow, AddressCaptionsStandBelowTheRecordArea)
{
    open();
    auto *frame = w->findChild<QGroupBox *>("Frame2");
    ASSERT_TRUE(frame);
    struct Row { const char *text; int top; QLineEdit *box; };
    for (const Row &r : {Row{"Adresa 1:", 2115 / 15, w->Text2}, Row{"Adresa 2:", 1845 / 15, w->Text3},
                         Row{"Adresa 3:", 2025 / 15, w->Text4}}) {
        SCOPED_TRACE(r.text);
        QLabel *caption = nullptr;
        for (QLabel *l : frame->findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(r.text))
                caption = l;
        ASSERT_TRUE(caption) << "no caption";
        EXPECT_EQ(caption->parentWidget(), frame);
        EXPECT_EQ(caption->y(), r.top);
        EXPECT_LT(caption->geometry().right(), r.box->x());
        EXPECT_GT(caption->x(), r.box->x() - 2 * caption->width());
        EXPECT_FALSE(caption->isHidden());
        EXPECT_GE(caption->y(), frame->height()) << "below the visible part";
    }
    const QList<QLabel *> labels = w->findChildren<QLabel *>();
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text().startsWith("Adresa"); }), 3);
}

// A protocol number longer than the usual (and than its heading) shows whole
// in the protocol list, which has the room for it; so does the date beside it.
TEST_F(RegisterWindow, ProtocolListShowsLongNumbersWhole)
{
    protocol(biopsie, adam, "Biopsie15/2026-B7", "03.02.2024 08:00", false, "");
    open();
    selectPatient(adam);
    tv::ui::FlexGrid *g = page().MSFlexGrid2;
    QTableWidget *t = g->table();
    QApplication::processEvents();
    int row = -1;
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, 1) == "Biopsie15/2026-B7")
            row = r;
    ASSERT_GT(row, 0);
    const int needed = t->fontMetrics().horizontalAdvance("Biopsie15/2026-B7");
    EXPECT_GT(needed, t->horizontalHeader()->sectionSizeHint(1)) << "a number wider than the heading";
    EXPECT_GT(t->columnWidth(1), needed) << "the number is cut";
    EXPECT_GT(t->columnWidth(2), t->fontMetrics().horizontalAdvance("03.02.2024 08:00"));
    const QHeaderView *h = t->horizontalHeader();
    EXPECT_LE(h->sectionViewportPosition(2) + h->sectionSize(2), t->viewport()->width()) << "no scrolling sideways";
    // The short numbers of another patient: the column as designed again.
    selectPatient(novakJan);
    QApplication::processEvents();
    EXPECT_LT(t->columnWidth(1), needed);
}
