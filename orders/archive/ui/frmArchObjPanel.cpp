// frmArchObj: the record panel: loading an order, locking, the price
// recalculation, the two saves, the layout by order kind and the rules by
// user type.
#include "orders/archive/ui/frmArchObj.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "orders/archive/OrderStore.h"
#include "orders/archive/PanelSave.h"
#include "orders/archive/ui/ArchivePictures.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace tv::orders {
namespace {

// Only the colour behind the text changes: the box's own palette is copied and Base alone
// replaced, so its other colours stay.
void setBack(QLineEdit *e, RowColour c)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, rowColour(c));
    e->setPalette(p);
}

} // namespace

// Takes a snapshot of the texts as they stand in the boxes, unsaved typing included. The lock
// rules, the price recalculation and both saves work from it, not from the widgets.
PanelValues frmArchObj::panelValues() const
{
    PanelValues p;
    for (int i = 0; i < kTxtFieldsCount; ++i)
        p.txtFields[i] = txtFields_[i]->text();
    for (int i = 0; i < 9; ++i)
        p.txtData[i] = txtData_[i]->text();
    for (int i = 0; i < 5; ++i)
        p.letterLines[i] = text1_[i]->text();
    // Pairs each box's object name with the member that receives its text. setPanelValues() holds
    // the same pairs for the way back; a box added to one table alone would be read but not
    // restored, or the reverse.
    const struct {
        const char *name;
        QString PanelValues::*member;
    } named[] = {
        {"Text2", &PanelValues::Text2},         {"Text4", &PanelValues::Text4},
        {"Text5", &PanelValues::Text5},         {"Text6", &PanelValues::Text6},
        {"Text7", &PanelValues::Text7},         {"Text8", &PanelValues::Text8},
        {"Text9", &PanelValues::Text9},         {"txtCena", &PanelValues::txtCena},
        {"txtCastka", &PanelValues::txtCastka}, {"txtZauct", &PanelValues::txtZauct},
        {"txtPrijemce", &PanelValues::txtPrijemce}, {"txtHrazeno", &PanelValues::txtHrazeno},
        {"txtGrant", &PanelValues::txtGrant},   {"txtPozn", &PanelValues::txtPozn},
        {"txtDatObj", &PanelValues::txtDatObj},
    };
    for (const auto &n : named)
        p.*(n.member) = field(QLatin1String(n.name))->text();
    return p;
}

// The inverse of panelValues(): it overwrites every box that method reads, so a caller must first
// copy into p any text that is to survive.
void frmArchObj::setPanelValues(const PanelValues &p)
{
    for (int i = 0; i < kTxtFieldsCount; ++i)
        txtFields_[i]->setText(p.txtFields[i]);
    for (int i = 0; i < 9; ++i)
        txtData_[i]->setText(p.txtData[i]);
    for (int i = 0; i < 5; ++i)
        text1_[i]->setText(p.letterLines[i]);
    const std::pair<const char *, const QString *> named[] = {
        {"Text2", &p.Text2},         {"Text4", &p.Text4},       {"Text5", &p.Text5},
        {"Text6", &p.Text6},         {"Text7", &p.Text7},       {"Text8", &p.Text8},
        {"Text9", &p.Text9},         {"txtCena", &p.txtCena},   {"txtCastka", &p.txtCastka},
        {"txtZauct", &p.txtZauct},   {"txtPrijemce", &p.txtPrijemce}, {"txtHrazeno", &p.txtHrazeno},
        {"txtGrant", &p.txtGrant},   {"txtPozn", &p.txtPozn},   {"txtDatObj", &p.txtDatObj},
    };
    for (const auto &[name, value] : named)
        field(QLatin1String(name))->setText(*value);
}

// Shows order nom, or an emptied and locked panel when there is none. It also serves as the reload
// after a refused or conflicting save, where it replaces what the user typed.
void frmArchObj::LoadDataGrant(qint64 nom)
{
    // Stays empty for nom <= 0 or when the fetch finds no order. If fetchOrder() returns false,
    // the method leaves before touching anything, so the previous order and its texts remain
    // together.
    std::optional<QVariantHash> order;
    if (nom > 0 && !fetchOrder(nom, order))
        return;
    currentOrder_ = order;
    editorHtml_ = order ? order->value(QStringLiteral("file_html_text")).toString() : QString();
    PanelValues p = panelFromOrder(order ? &*order : nullptr);
    if (!order) {
        // The cleared panel also empties the line totals.
        for (const ItemLineControls &c : kItemLines)
            p.txtFields[c.lineTotal].clear();
    } else {
        // Line totals are not taken from the order: the boxes keep their texts until
        // RecalcPrices() writes new ones.
        for (const ItemLineControls &c : kItemLines)
            p.txtFields[c.lineTotal] = txtFields_[c.lineTotal]->text();
    }
    // Fields the panel does not own keep their texts.
    for (int i = 14; i <= 23; ++i)
        p.txtFields[i] = txtFields_[i]->text();
    // The boxes are filled before the lock is set, because EnableRecordPanel() reads them back
    // through panelValues(). The copy in shownPanel_ is what the saves later receive beside the
    // current texts, so it must be taken from the same values.
    setPanelValues(p);
    shownPanel_ = p;
    setOrderCommands(order.has_value());
    // No order (none listed, or gone meanwhile): the panel locked.
    if (!order)
        EnableRecordPanel(false);
    else if (const std::optional<bool> enable = panelEnableAfterLoad(p.txtZauct, viewType_))
        EnableRecordPanel(*enable);
}

// Rows count from 0 to 7 and any other number is ignored. kItemLines translates the row into the
// index of its total among txtFields_.
void frmArchObj::EnableRowTotal(int line, bool enable)
{
    if (line >= 0 && line < 8)
        txtFields_[kItemLines[line].lineTotal]->setEnabled(enable);
}

// Applies one lock decision to the whole panel. The free function enableRecordPanel() decides from
// the wish, the view type and the current texts; this method only carries the result to the
// widgets. currentOrder_ must therefore be set before the call, or a wish to unlock counts as a
// lock.
void frmArchObj::EnableRecordPanel(bool enable)
{
    // Without an order shown there is nothing to type into.
    const PanelLock s = enableRecordPanel(enable && currentOrder_.has_value(), viewType_, panelValues());
    for (int i = 0; i < 8; ++i) {
        const ItemLineControls &c = kItemLines[i];
        txtFields_[c.goods]->setEnabled(s.fields);
        txtFields_[c.quantity]->setEnabled(s.fields);
        txtFields_[c.unitPrice]->setEnabled(s.fields);
        // The rules return the goods texts as well, so changing the lock also writes these eight
        // boxes.
        txtFields_[c.goods]->setText(s.goods[i]);
        cmdSklad_[i]->setEnabled(s.rowExtras[i] && pickersRegistered());
        txtLabel1_[i]->setEnabled(s.rowExtras[i]);
        EnableRowTotal(i, s.rowExtras[i]);
    }
    field(QStringLiteral("txtPozn"))->setEnabled(s.fields);
    // Enabled on every call, even when the panel is being locked, so that the user can ask for
    // access. cmdPristup_Click() has to disable it after this call.
    button(QStringLiteral("cmdPristup"))->setEnabled(true);
    for (int i : kSupplierFields)
        txtFields_[i]->setEnabled(s.fields);
    for (const char *name : {"Text6", "txtHrazeno", "txtGrant", "Text2", "txtDatObj", "txtCena", "txtZauct",
                             "txtPrijemce", "Text9"})
        field(QLatin1String(name))->setEnabled(s.fields);
    combo(QStringLiteral("Combo4"))->setEnabled(s.fields);
    button(QStringLiteral("Command2"))->setEnabled(s.fields);
    button(QStringLiteral("cmdRecalk"))->setEnabled(s.fields);
    field(QStringLiteral("Text8"))->setEnabled(s.text8);
    field(QStringLiteral("txtCastka"))->setEnabled(s.txtCastka);
    field(QStringLiteral("Text7"))->setEnabled(s.text7);
    QPushButton *kalendar = button(QStringLiteral("cmdKalendar"));
    kalendar->setEnabled(s.cmdKalendar);
    // An empty optional means no opinion: the button stays shown or hidden as it was. The colours
    // below follow the same rule.
    if (s.cmdKalendarVisible)
        kalendar->setVisible(*s.cmdKalendarVisible);
    const std::pair<const char *, std::optional<RowColour>> colours[] = {
        {"Text7", s.text7Colour}, {"Text8", s.text8Colour},
        {"txtCastka", s.txtCastkaColour}, {"txtZauct", s.txtZauctColour}};
    for (const auto &[name, colour] : colours)
        if (colour)
            setBack(field(QLatin1String(name)), *colour);
}

void frmArchObj::SetCtlForm()
{
    if (viewType_ == 2 || viewType_ == 5) {
        button(QStringLiteral("cmdRozpocet"))->show();
        button(QStringLiteral("cmdCerpani"))->show();
    }
    // False keeps the layout step from saving: only the displayed prices are brought up to date.
    RecalcPrices(false);
}

// Recalculates the line totals and the price from the boxes, for orders whose typ is 1 and only
// while the list has a usable number. With saveAfter it then saves or locks, depending on the view
// type.
void frmArchObj::RecalcPrices(bool saveAfter)
{
    if (nomFromText(grid_->rows() > 1 ? grid_->text() : QString()) == 0)
        return;
    if (!currentOrder_ || typNumber(currentOrder_->value(QStringLiteral("typ"))) != 1)
        return;
    const PanelValues p = panelValues();
    const Recalc r = recalcPrices(p);
    for (int k = 0; k < 8; ++k)
        txtFields_[kItemLines[k].lineTotal]->setText(r.lineTotals[k]);
    if (r.cena)
        field(QStringLiteral("txtCena"))->setText(*r.cena);
    // The lock comes before the colours, since it may colour txtZauct and txtCastka itself and the
    // lines below must have the last word. The test of castka->isEnabled() also needs the new lock
    // state.
    if (r.booked)
        EnableRecordPanel(false);
    setBack(field(QStringLiteral("txtZauct")), RowColour::White);
    if (r.actualNonZero) {
        QLineEdit *castka = field(QStringLiteral("txtCastka"));
        // isHidden() reports only an explicit hide, so the answer is right even while the window
        // itself is not yet on screen.
        if (!button(QStringLiteral("cmdPristup"))->isHidden())
            setBack(castka, RowColour::White);
        else if (castka->isEnabled())
            setBack(castka, RowColour::LightRed);
    }
    if (!saveAfter || CentreSwitching)
        return;
    // View types 2 and 4 write the order at once. Types 3 and 5 write nothing here: they lock the
    // panel and take away cmdPristup. Other types do neither.
    if (viewType_ == 2 || viewType_ == 4) {
        SaveRecord();
    } else if (viewType_ == 3 || viewType_ == 5) {
        EnableRecordPanel(false);
        button(QStringLiteral("cmdPristup"))->hide();
    }
}

void frmArchObj::cmdRecalk_Click()
{
    RecalcPrices(true);
}

void frmArchObj::cmdPristup_Click()
{
    QPushButton *pristup = button(QStringLiteral("cmdPristup"));
    if (pristup->isHidden())
        return;
    EnableRecordPanel(true);
    // This must follow EnableRecordPanel(), which enables the button again each time.
    pristup->setEnabled(false);
}

frmArchObj::SaveResult frmArchObj::SaveRecord()
{
    if (mRsDrawNot)
        return SaveResult::Skipped;
    // The order shown is written by its key, whatever the list shows now.
    const qint64 nom = shownNom();
    // A positive number has to mean that currentOrder_ is set, because it is dereferenced below.
    if (nom <= 0)
        return SaveResult::Skipped;
    std::optional<QString> html;
    // The document is fetched before the connection is opened; if the editor cannot deliver it,
    // nothing is written, not even the panel's fields.
    if (!editedHtml(html)) {
        ui::MsgBox(QStringLiteral("Objednávku nelze uložit: ") + editor_->failure(), ui::mb::Exclamation);
        return SaveResult::Failed;
    }
    try {
        db::Connection c(listCs_);
        // afterSave() runs inside the try, so an exception from its reload also ends in
        // saveFailed().
        return afterSave(saveRecord(c, nom, *currentOrder_, shownPanel_, panelValues(), html, saveCheck(false)), nom);
    } catch (const std::exception &e) {
        return saveFailed(QStringLiteral("Objednávku nelze uložit."), e, nom);
    }
}

// Like SaveRecord(), but without the document and with the write check narrowed to the state
// columns.
frmArchObj::SaveResult frmArchObj::SaveStateColumns()
{
    if (mRsDrawNot)
        return SaveResult::Skipped;
    const qint64 nom = shownNom();
    if (nom <= 0)
        return SaveResult::Skipped;
    try {
        db::Connection c(listCs_);
        return afterSave(saveStateColumns(c, nom, *currentOrder_, shownPanel_, panelValues(), saveCheck(true)), nom);
    } catch (const std::exception &e) {
        return saveFailed(QStringLiteral("Objednávku nelze uložit."), e, nom);
    }
}

core::WriteCheck frmArchObj::saveCheck(bool stateColumnsOnly)
{
    return archiveWriteCheck({core::globals().UserTypeLogin, core::globals().UserKey}, stateColumnsOnly);
}

frmArchObj::SaveResult frmArchObj::saveFailed(const QString &what, const std::exception &e, qint64 nom)
{
    const auto *dbe = dynamic_cast<const db::DbError *>(&e);
    // Any error other than a refusal of rights leaves the typed texts in place, so the user can
    // try again. A refusal reloads the stored order instead.
    if (!dbe || !core::isRightsRefusal(*dbe)) {
        showDbError(what, e);
        return SaveResult::Failed;
    }
    ui::MsgBox(dbe->message(), ui::mb::Exclamation, QStringLiteral("Informace"));
    LoadDataGrant(nom);
    ShowDocument(nom);
    return SaveResult::Failed;
}

frmArchObj::SaveResult frmArchObj::afterSave(db::RowSave saved, qint64 nom)
{
    switch (saved) {
    case db::RowSave::Saved:
        // The line records are shown again from currentOrder_: txtData_[0] takes linerec1 and
        // txtData_[7] takes linerec8. The ninth box is left alone.
        for (int k = 0; k < 8; ++k) {
            const QVariant line = currentOrder_->value(QStringLiteral("linerec%1").arg(k + 1));
            txtData_[k]->setText(line.isNull() ? QString() : line.toString());
        }
        return SaveResult::Written;
    case db::RowSave::Changed:
        ui::MsgBox(orderChangedMessage(), ui::mb::Exclamation, QStringLiteral("Informace"));
        break;
    case db::RowSave::Gone:
        ui::MsgBox(QStringLiteral("Objednávka již v archivu není."), ui::mb::Exclamation, QStringLiteral("Informace"));
        // The list is read again: without its orders the panel is emptied and locked.
        cmdTop_Click();
        return SaveResult::Gone;
    }
    // Only a Changed result gets here: the order is read again over the user's edits, and Failed
    // tells the caller that they were not written.
    LoadDataGrant(nom);
    ShowDocument(nom);
    return SaveResult::Failed;
}

} // namespace tv::orders
