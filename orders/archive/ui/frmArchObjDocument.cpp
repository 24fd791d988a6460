// frmArchObj: the record panel laid out by order kind with the HTML editor,
// editing and storing a letter's or text order's HTML, copying an order,
// the pharmacy view and the store pick of an item line.
#include "orders/archive/ui/frmArchObj.h"

#include "core/Globals.h"
#include "orders/OrderColumnRoom.h"
#include "orders/archive/OrderCopy.h"
#include "orders/archive/OrderStore.h"
#include "orders/archive/PanelEdits.h"
#include "orders/archive/ui/BusyScope.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QWebEngineView>

namespace tv::orders {

using core::globals;

// Empty until assigned. pickersRegistered() asks for both pickers together, so with only one of
// them set the store buttons stay disabled and cmdSklad_Click returns at once.
std::function<frmArchObj::FoundItem(const QString &, QWidget *)> frmArchObj::findAllPicker;
std::function<PickedItem(const frmArchObj::StoreItemRequest &, QWidget *)> frmArchObj::storeItemPicker;

// Lays the panel out for order nom. currentOrder_ is used when it already is that order, otherwise
// the row is fetched; its typ then decides whether the item lines or the editor with its tool bar
// appears.
void frmArchObj::ShowDocument(qint64 nom)
{
    if (mRsDrawNot)
        return;
    for (QLineEdit *line : text1_)
        line->setReadOnly(true);
    if (listCount_ <= 0) {
        field(QStringLiteral("txtRec"))->setText(QStringLiteral("0"));
        return;
    }
    std::optional<QVariantHash> order;
    // The test nom > 0 comes first because shownNom() gives 0 when no order is shown; a match
    // therefore also means that currentOrder_ holds a row.
    if (nom > 0 && shownNom() == nom)
        order = currentOrder_;
    else if (nom > 0 && !fetchOrder(nom, order))
        return;
    // No key, or an order gone meanwhile: the panel stays as it was.
    if (!order)
        return;
    field(QStringLiteral("txtRec"))->setText(QString::number(nom));

    const DocumentKind kind = documentKind(order->value(QStringLiteral("typ")));
    auto *frame1 = findChild<QFrame *>(QStringLiteral("Frame1"));
    auto *frame7 = findChild<QFrame *>(QStringLiteral("Frame7"));
    auto *toolFrame = findChild<QFrame *>(QStringLiteral("frToolBar"));
    findChild<QFrame *>(QStringLiteral("Frame5"))->show();
    label(QStringLiteral("lblZbor"))->setText(documentCaption(kind));
    label(QStringLiteral("lblMnoz"))->setVisible(kind == DocumentKind::Store);
    statusBar_->showMessage(documentStatusText(kind));
    if (kind == DocumentKind::Store) {
        frame7->hide();
        toolFrame->hide();
        frame1->show();
        // With the flag down editedHtml() gives no text, and cmdCopy_Click takes editorHtml_
        // instead of asking the editor.
        editorShowsOrder_ = false;
        return;
    }
    // Letters and text orders: browsing, nothing to store or insert yet.
    editor_->setBrowseMode(true);
    // 1 is browsing, 0 is editing. cmdSaveHTML_Click and the saving of the letter lines work only
    // at 0.
    editMode_ = 1;
    button(QStringLiteral("cmdSaveHTML"))->setEnabled(false);
    editor_->imageButton()->setEnabled(false);
    frame1->hide();
    frame7->setVisible(kind == DocumentKind::Letter);
    toolFrame->show();
    const std::optional<QString> html = documentHtml(kind, *order);
    editor_->setDocumentHtml(html.value_or(QString()));
    // A missing text appears as an empty document, but the flag stays false so that editedHtml()
    // does not hand that blank out as the order's text.
    editorShowsOrder_ = html.has_value();
    if (!html)
        ui::MsgBox(missingTextMessage(), ui::mb::Exclamation);
}

// Puts back the browsing state that cmdEdit_Click left. It neither saves nor reloads, so the
// editor keeps what it shows, and a caller that wants the text stored does that beforehand.
void frmArchObj::leaveEditing()
{
    editor_->imageButton()->setEnabled(false);
    button(QStringLiteral("cmdSaveHTML"))->setEnabled(false);
    editMode_ = 1;
    editor_->setBrowseMode(true);
    for (QLineEdit *line : text1_)
        line->setReadOnly(true);
}

void frmArchObj::cmdEdit_Click()
{
    // The pharmacy and the order manager only browse.
    if (viewType_ == 3 || viewType_ == 5)
        return;
    if (editMode_ == 0) {
        leaveEditing();
        return;
    }
    // The document is made anew from its body.
    const std::optional<QString> body = editor_->BodyHTML();
    // Tested before any state changes, so a failing editor leaves the panel browsing as it was.
    if (!body) {
        ui::MsgBox(QStringLiteral("Text objednávky nelze upravit: ") + editor_->failure(), ui::mb::Exclamation);
        return;
    }
    editor_->imageButton()->setEnabled(true);
    button(QStringLiteral("cmdSaveHTML"))->setEnabled(true);
    editMode_ = 0;
    editor_->setBrowseMode(false);
    editor_->setDocumentHtml(*body);
    for (QLineEdit *line : text1_)
        line->setReadOnly(false);
    const QString typ = currentOrder_ ? currentOrder_->value(QStringLiteral("typ")).toString() : QString();
    // The type is compared trimmed and also by its last character: "3" and " 3" put the cursor in
    // the first letter line, while "3 " goes on to the editor, provided that is visible.
    if (typ.trimmed() == u"3" && !typ.endsWith(QLatin1Char(' ')))
        text1_[0]->setFocus();
    else if (editor_->isVisible())
        editor_->view()->setFocus();
}

// Stores the editor's document with saveText and then runs the login's save for the record.
// Editing is left here only once the text is written.
void frmArchObj::cmdSaveHTML_Click()
{
    const qint64 nom = shownNom();
    // A positive nom also means currentOrder_ is set, which the dereferences below rely on.
    if (nom <= 0 || editMode_ != 0)
        return;
    const std::optional<QString> text = editor_->DocumentHTML();
    if (!text) {
        ui::MsgBox(QStringLiteral("Text objednávky nelze uložit: ") + editor_->failure(), ui::mb::Exclamation);
        return;
    }
    const QString &html = *text;
    const QString marker = textMarker(currentOrder_->value(QStringLiteral("cis_obj")).toString());
    try {
        db::Connection c(listCs_);
        if (afterSave(saveText(c, nom, *currentOrder_, marker, html, saveCheck(false)), nom) != SaveResult::Written)
            return;
    } catch (const std::exception &e) {
        saveFailed(QStringLiteral("Text objednávky nelze uložit."), e, nom);
        return;
    }
    // The written text becomes the kept one first. Editing ends before saveByLogin(), because with
    // editMode_ at 1 editedHtml() no longer gives a text to store.
    editorHtml_ = html;
    editorShowsOrder_ = true;
    leaveEditing();
    saveByLogin();
}

// Asks for confirmation, then for the copy's number until one is accepted or the box is cancelled
// or left empty. Whatever the outcome past the first checks, the focus ends in the list.
void frmArchObj::cmdCopy_Click()
{
    const qint64 nom = shownNom();
    if (nom <= 0 || !hasDataRow())
        return;
    const QString cisObj = currentOrder_->value(QStringLiteral("cis_obj")).toString();
    if (ui::MsgBox(copyQuestion(cisObj), ui::mb::OKCancel | ui::mb::Question, QStringLiteral("Informace")) ==
        ui::vb::OK) {
        QString offered = cisObj;
        for (;;) {
            // The number goes into the order's "~" record and its column Cis_obj.
            const std::optional<QString> typed = ui::service().inputBox(
                QStringLiteral("Zadejte číslo objednávku"), QStringLiteral("Kopírovat objednávku:"), offered,
                ui::Separators::Tilde, ui::TextLimit{orderColumnRoom(u"Cis_obj"), QStringLiteral("Číslo objednávky")});
            if (!typed || typed->isEmpty())
                break;
            const bool text = documentKind(currentOrder_->value(QStringLiteral("typ"))) != DocumentKind::Store;
            // For a text order shown in the editor the copy takes the editor's present HTML,
            // unsaved changes included; otherwise the kept editorHtml_. That one always gives a
            // value, so the failure message below can only concern the editor.
            const std::optional<QString> html =
                text && editorShowsOrder_ ? editor_->DocumentHTML() : std::optional<QString>(editorHtml_);
            if (!html) {
                ui::MsgBox(QStringLiteral("Objednávku nelze zkopírovat: ") + editor_->failure(), ui::mb::Exclamation);
                break;
            }
            CopyOutcome o;
            try {
                db::Connection c(listCs_);
                o = copyOrder(c, nom, *typed, *html, QDate::currentDate(), saveCheck(false));
            } catch (const std::exception &e) {
                showDbError(QStringLiteral("Objednávku nelze zkopírovat."), e);
                break;
            }
            if (o.result == CopyResult::BadForm || o.result == CopyResult::Taken) {
                ui::MsgBox(o.result == CopyResult::BadForm ? copyFormMessage() : copyTakenMessage(o.number),
                           ui::mb::Exclamation, QStringLiteral("Informace"));
                offered = *typed;
                continue;
            }
            if (o.result == CopyResult::Copied) {
                if (editMode_ == 0)
                    leaveEditing();
                const int r = grid_->row();
                if (bindAndFill(listCs_, listFilter_, CurrentPage)) {
                    BusyScope busy(mRsDrawNot);
                    // The list may have changed length when refilled: with r = 12 and 10 rows the
                    // cursor goes to 9. The inner max keeps the upper bound at 1 when only the
                    // header row is there, since std::clamp needs its bounds in order.
                    grid_->setRow(std::clamp(r, 1, std::max(1, grid_->rows() - 1)));
                    grid_->setTopRow(grid_->rows() - 1);
                }
                MSFlexGrid2_RowColChange();
            }
            break;
        }
    }
    BusyScope busy(mRsDrawNot);
    grid_->setCol(0);
    FocusGridRow();
}

void frmArchObj::cmdLekarna_Click()
{
    // A pharmacy login has no other view.
    if (globals().UserTypeLogin == 3)
        return;
    // Only shown again: a text the editor cannot give is the stored one.
    const QString kept = editor_->DocumentHTML().value_or(editorHtml_);
    viewType_ = viewType_ == 3 ? globals().UserTypeLogin : 3;
    load();
    combo(QStringLiteral("Combo2"))->setEnabled(viewType_ != 3);
    editor_->setDocumentHtml(kept);
    // The text put back is for viewing only: with the flag down neither editedHtml() nor a copy
    // takes it as the order's text.
    editorShowsOrder_ = false;
    button(QStringLiteral("cmdLekarna"))->setEnabled(true);
}

// Fills item line index from a store in two picks: findAllPicker finds the store and its table,
// storeItemPicker then chooses the item. The line is written and saved only after the second.
void frmArchObj::cmdSklad_Click(int index)
{
    if (index < 0 || index >= 8 || !pickersRegistered())
        return;
    const ItemLineControls &c = kItemLines[index];
    const FoundItem found = findAllPicker(storeSearchPrefix(txtFields_[c.goods]->text()), this);
    if (found.storeName.isEmpty())
        return;
    StoreItemRequest request{listCs_, found.storeName, found.storeTable, std::nullopt};
    try {
        db::Connection conn(listCs_);
        if (!storeTableAllowed(conn, found.storeTable)) {
            ui::MsgBox(QStringLiteral("Sklad nemá tabulku: ") + found.storeTable, ui::mb::Exclamation,
                       QStringLiteral("Informace"));
            return;
        }
        BusyScope busy(mRsDrawNot);
        request.startItem = firstItemStartingWith(conn, found.storeTable, storeSearchText(found.itemName));
    } catch (const std::exception &e) {
        showDbError(QStringLiteral("Sklad nelze otevřít."), e);
        return;
    }
    // The connection above has gone out of scope by now, so it is not held open while the user
    // chooses.
    const PickedItem item = storeItemPicker(request, this);
    const LineTexts now = applyPickedItem(
        index, {txtFields_[c.goods]->text(), txtFields_[c.quantity]->text(), txtFields_[c.unitPrice]->text()},
        item);
    txtFields_[c.goods]->setText(now.name);
    txtFields_[c.quantity]->setText(now.quantity);
    txtFields_[c.unitPrice]->setText(now.unitPrice);
    // setText() does not count as leaving the box, so the price's check, recalculation and save
    // are started by hand.
    itemFieldLeft(c.unitPrice);
    RecalcPrices(false);
}

} // namespace tv::orders
