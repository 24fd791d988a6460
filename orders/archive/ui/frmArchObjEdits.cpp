// frmArchObj: editing the record panel: every field saves the shown order
// when it is left (by the login's save), composites are rebuilt from their
// visible parts, list cells are repainted, the calendars, the paid-from list
// and the save button.
#include "orders/archive/ui/frmArchObj.h"

#include "core/Castka.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "core/commands/ui/frmKalendar.h"
#include "orders/archive/PanelEdits.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/SeparatorGuard.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWebEngineView>

namespace tv::orders {
namespace {

using core::globals;

// The txtFields numbers of the item lines are kept in kItemLines, so it is searched.
// itemFieldLeft() asks this and isQuantity() to choose between the amount check and the quantity
// check.
bool isUnitPrice(int index)
{
    for (const ItemLineControls &c : kItemLines)
        if (c.unitPrice == index)
            return true;
    return false;
}

bool isQuantity(int index)
{
    for (const ItemLineControls &c : kItemLines)
        if (c.quantity == index)
            return true;
    return false;
}

// Fields whose focus trims and selects their text (Text7 and Text9 also
// take today's date when blank).
const char *const kSelectOnFocus[] = {"Text7", "Text9", "txtCena", "txtCastka", "txtZauct"};

} // namespace

// Opens the calendar unless another function is assigned. No choice comes back as an empty text or
// as cancelledText(), and both callers test for the two.
std::function<QString(const QString &, QWidget *)> frmArchObj::datePicker =
    [](const QString &preset, QWidget *parent) { return core::commands::ui::frmKalendar::pick(preset, parent); };

// 0 stands for no shown order. Callers that dereference currentOrder_ first test for a number
// above 0.
qint64 frmArchObj::shownNom() const
{
    return currentOrder_ ? currentOrder_->value(QStringLiteral("nom")).toLongLong() : 0;
}

bool frmArchObj::pickersRegistered() const
{
    return findAllPicker && storeItemPicker;
}

// The result and html are read together: true with html empty means there is no changed text to
// store, true with a value gives the text, and false means the editor could not hand it over,
// which must not be taken for an unchanged text.
bool frmArchObj::editedHtml(std::optional<QString> &html) const
{
    html.reset();
    if (editMode_ != 0 || !editorShowsOrder_)
        return true;
    // An editor without its document refuses, whether edited or not.
    if (editor_->documentShown() && !editor_->edited())
        return true;
    html = editor_->DocumentHTML();
    return html.has_value();
}

// The login type decides how much is stored: the state columns alone or the whole record.
frmArchObj::SaveResult frmArchObj::saveByLogin()
{
    return savesStateColumnsOnly(globals().UserTypeLogin) ? SaveStateColumns() : SaveRecord();
}

// Runs after the layout is built, because it looks controls up by name and walks through
// txtFields_, text1_ and cmdSklad_, whose entries must not be null.
void frmArchObj::connectPanelHandlers()
{
    validation_ = new ui::FieldValidation(this);
    validation_->setClosesWindow(button(QStringLiteral("cmdClose")));
    QList<QWidget *> fields;
    for (QLineEdit *e : txtFields_)
        fields << e;
    for (QLineEdit *e : text1_)
        fields << e;
    for (const char *name : {"Text2", "Text6", "Text7", "Text8", "Text9", "txtGrant", "txtPrijemce", "txtHrazeno",
                             "txtCena", "txtCastka", "txtZauct", "txtPozn"})
        fields << field(QLatin1String(name));
    // Every field goes into the order's "~" record; those that are parts of a
    // "#" column (item lines, letter lines, Castka, Prikazce, Text1) refuse "#" too.
    QSet<QWidget *> subFields = {field(QStringLiteral("txtPrijemce")), field(QStringLiteral("txtCastka")),
                                 field(QStringLiteral("txtZauct")), field(QStringLiteral("txtHrazeno")),
                                 field(QStringLiteral("txtPozn"))};
    for (QLineEdit *e : text1_)
        subFields << e;
    for (const ItemLineControls &c : kItemLines)
        subFields << txtFields_[c.goods] << txtFields_[c.unitPrice];
    for (QWidget *f : std::as_const(fields))
        ui::refuseSeparators(f, subFields.contains(f) ? ui::Separators::TildeAndHash : ui::Separators::Tilde);
    for (QWidget *f : std::as_const(fields)) {
        validation_->setValidator(f, [this, f] { return fieldLeft(f); });
        f->installEventFilter(this);
    }
    // The two dates are not typed: they come from the calendar or, when blank, from taking the
    // focus, and panelKey() clears them.
    field(QStringLiteral("Text7"))->setReadOnly(true);
    field(QStringLiteral("Text9"))->setReadOnly(true);
    for (int k = 0; k < 8; ++k) {
        // textChanged is also sent for texts set by code, so the store button and the line's state
        // follow a newly loaded order too.
        connect(txtFields_[kItemLines[k].goods], &QLineEdit::textChanged, this, [this, k] { ItemFieldChanged(k); });
        connect(cmdSklad_[k], &QPushButton::clicked, this, [this, k] { cmdSklad_Click(k); });
    }
    connect(field(QStringLiteral("txtCena")), &QLineEdit::returnPressed, this,
            [this] { core::ui::takeTypedAmount(field(QStringLiteral("txtCena")), shownPanel_.txtCena); });
    // Both amounts are parts of the Castka composite, so an accepted one rebuilds it at once; the
    // save waits until the box is left. The lambda may keep the name pointer because it points to
    // a string literal.
    for (const char *name : {"txtCastka", "txtZauct"})
        connect(field(QLatin1String(name)), &QLineEdit::returnPressed, this, [this, name] {
            QLineEdit *e = field(QLatin1String(name));
            if (core::ui::takeTypedAmount(e, qstrcmp(name, "txtCastka") == 0 ? shownPanel_.txtCastka
                                                                              : shownPanel_.txtZauct))
                rebuildCastka();
        });
    // activated comes only from the user's choice, so filling the combo or setting its index by
    // code starts no save.
    connect(combo(QStringLiteral("Combo4")), &QComboBox::activated, this, &frmArchObj::Combo4_Click);
    const struct {
        const char *name;
        void (frmArchObj::*slot)();
    } buttons[] = {
        {"Command3", &frmArchObj::Command3_Click},   {"cmdKalendar", &frmArchObj::cmdKalendar_Click},
        {"Command2", &frmArchObj::Command2_Click},   {"cmdCopy", &frmArchObj::cmdCopy_Click},
        {"cmdLekarna", &frmArchObj::cmdLekarna_Click}, {"cmdEdit", &frmArchObj::cmdEdit_Click},
        {"cmdSaveHTML", &frmArchObj::cmdSaveHTML_Click},
    };
    for (const auto &b : buttons)
        connect(button(QLatin1String(b.name)), &QPushButton::clicked, this, b.slot);
}

// Focus and keys of the panel's fields; true when the event is consumed.
bool frmArchObj::panelKey(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return false;
    const QString name = e->objectName();
    if (event->type() == QEvent::FocusIn) {
        for (const char *n : kSelectOnFocus) {
            if (name != QLatin1String(n))
                continue;
            const bool date = name == u"Text7" || name == u"Text9";
            if (date && listCount_ <= 0)
                return false;
            if (date && core::trimBlanks(e->text()).isEmpty())
                e->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
            e->setText(e->text().trimmed());
            // The selection waits for the event loop, because the box still handles this focus
            // event, and a mouse click behind it, after the filter returns, and could drop it. The
            // box is the timer's context, so nothing runs once it is destroyed.
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // The boxes are read-only, so these keys are handled here and empty the whole date instead of
    // one character.
    if ((name == u"Text7" || name == u"Text9") &&
        (key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete)) {
        e->clear();
        return true;
    }
    if (name.startsWith(QLatin1String("txtFields(")) && key == Qt::Key_Escape) {
        close();
        return true;
    }
    // An edit that is no letter line gives the end position, which the test line < 5 keeps out.
    // The length counts what stood there before the key: at 39 characters one more is typed, at 40
    // the press moves on.
    const int line = int(std::find(text1_.begin(), text1_.end(), e) - text1_.begin());
    if (line < 5 && !e->isReadOnly() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || e->text().size() >= 40)) {
        // The line is full or ended: it is left for the next line, after the
        // last for the editor.
        fieldLeft(e);
        if (line < 4)
            text1_[line + 1]->setFocus(Qt::TabFocusReason);
        else
            editor_->focusText();
        return true;
    }
    return false;
}

// The check run when a field is left, chosen by the field's object name. true lets the focus go;
// false comes only from an amount or quantity that could not be taken, so a failed save does not
// hold the user in the box.
bool frmArchObj::fieldLeft(QWidget *f)
{
    const QString name = f->objectName();
    auto *e = qobject_cast<QLineEdit *>(f);
    if (!e)
        return true;
    const bool rows = listCount_ > 0;
    if (name == u"Text6" || name == u"txtGrant") {
        saveByLogin();
    } else if (name == u"Text2" || name == u"Text7" || name == u"Text8") {
        if (mRsDrawNot)
            return true;
        const StateField sf = name == u"Text2" ? StateField::Text2
                              : name == u"Text7" ? StateField::Text7
                                                 : StateField::Text8;
        // The row gets its new colour unless the save failed or the order was gone, so the list
        // does not show a state that was not stored for those reasons. A skipped save still
        // repaints.
        if (const SaveResult r = saveByLogin(); r != SaveResult::Failed && r != SaveResult::Gone)
            RefreshRowState(startColour(sf, e->text()));
    } else if (name == u"Text9") {
        if (!mRsDrawNot)
            saveByLogin();
    } else if (name == u"txtPrijemce") {
        if (rows) {
            rebuildCastka();
            saveByLogin();
        }
    } else if (name == u"txtHrazeno") {
        if (rows) {
            QLineEdit *holder = field(QStringLiteral("Text4"));
            // Only part 1 of Text4 is replaced; the other "#" parts stay as they are.
            holder->setText(replaceHashField(holder->text(), 1, e->text().trimmed()));
            saveByLogin();
        }
    } else if (name == u"txtCena") {
        // A refused amount stays typed, the focus with it, and nothing is saved.
        if (rows && !core::ui::takeTypedAmount(e, shownPanel_.txtCena))
            return false;
        if (rows)
            saveByLogin();
    } else if (name == u"txtCastka" || name == u"txtZauct") {
        const bool castka = name == u"txtCastka";
        SaveResult r = SaveResult::Skipped;
        if (rows) {
            if (!core::ui::takeTypedAmount(e, castka ? shownPanel_.txtCastka : shownPanel_.txtZauct, castka ? 10 : 0))
                return false;
            rebuildCastka();
            r = saveByLogin();
        }
        if (r != SaveResult::Failed && r != SaveResult::Gone)
            RefreshRowState(startColour(castka ? StateField::txtCastka : StateField::txtZauct, e->text()));
    } else if (name == u"txtPozn") {
        field(QStringLiteral("Text5"))->setText(text1OfNote(e->text()));
        saveByLogin();
    } else if (name.startsWith(QLatin1String("Text1("))) {
        if (editMode_ == 0)
            saveByLogin();
    } else if (name.startsWith(QLatin1String("txtFields("))) {
        return itemFieldLeft(int(std::find(txtFields_.begin(), txtFields_.end(), e) - txtFields_.begin()));
    }
    return true;
}

// Checks, recalculates, saves and then sets the panel's access, in that order. Indexes 0 to 7 go
// without recalculation. cmdSklad_Click calls it too, after writing a picked item.
bool frmArchObj::itemFieldLeft(int index)
{
    QLineEdit *e = txtFields_[index];
    // A refused amount or quantity stays typed, the focus with it, and nothing is saved.
    if (isUnitPrice(index) && !e->text().isEmpty() && !core::ui::takeTypedAmount(e, shownPanel_.txtFields[index]))
        return false;
    if (isQuantity(index) && !core::ui::takeTypedQuantity(e, shownPanel_.txtFields[index]))
        return false;
    // The prices are recalculated before the one save, so that it writes the new total.
    if (index > 7)
        RecalcPrices(false);
    const SaveResult r = saveByLogin();
    // A non-zero booked amount disables the record panel. The test for views 3 and 5 comes after
    // it, so that their false is the last word.
    EnableRecordPanel(!bookedNonZero(field(QStringLiteral("txtZauct"))->text()));
    if (viewType_ == 3 || viewType_ == 5) {
        EnableRecordPanel(false);
        button(QStringLiteral("cmdPristup"))->hide();
    }
    if (index > 7)
        RecalcPrices(false);
    // The list shows the shown order's supplier name.
    if (index == kSupplierFields[0] && r == SaveResult::Written && listCount_ > 0) {
        const qint64 nom = shownNom();
        // Only a written name reaches the list. The row is found by the order number in column 0
        // and not by the cursor, which may be elsewhere by now; row 0 is the header.
        for (int row = 1; row < grid_->rows(); ++row)
            if (nomFromText(grid_->textMatrix(row, 0)) == nom)
                grid_->setTextMatrix(row, 4, e->text().trimmed());
    }
    return true;
}

// Two characters such as "ab" keep the line off, "abc" turns on its number and total. The store
// button needs the pickers as well, so without them it stays off however long the text is.
void frmArchObj::ItemFieldChanged(int line)
{
    QLineEdit *goods = txtFields_[kItemLines[line].goods];
    const bool on = goods->text().size() >= 3 && goods->isEnabled();
    cmdSklad_[line]->setEnabled(on && pickersRegistered());
    txtLabel1_[line]->setEnabled(on);
    EnableRowTotal(line, on);
}

// Joins the two amounts and the recipient into txtData_[8]. It has to run before the save whenever
// one of the three changes.
void frmArchObj::rebuildCastka()
{
    txtData_[8]->setText(composeCastka(field(QStringLiteral("txtCastka"))->text(),
                                       field(QStringLiteral("txtZauct"))->text(),
                                       field(QStringLiteral("txtPrijemce"))->text()));
}

void frmArchObj::Command3_Click()
{
    saveByLogin();
}

void frmArchObj::cmdKalendar_Click()
{
    QLineEdit *t7 = field(QStringLiteral("Text7"));
    const QString picked = datePicker(core::trimBlanks(t7->text()), this);
    if (picked.isEmpty() || picked == core::commands::ui::frmKalendar::cancelledText())
        return;
    // A date set by code is not seen as a left field, so the save is started here.
    t7->setText(picked);
    saveByLogin();
}

void frmArchObj::Command2_Click()
{
    QLineEdit *t9 = field(QStringLiteral("Text9"));
    const QString picked = datePicker(core::trimBlanks(t9->text()), this);
    if (!picked.isEmpty() && picked != core::commands::ui::frmKalendar::cancelledText())
        t9->setText(picked);
    field(QStringLiteral("txtCena"))->setFocus();
}

// Puts the choice where typing in txtHrazeno would have put it: into the box and into part 1 of
// Text4.
void frmArchObj::Combo4_Click()
{
    if (listCount_ <= 0)
        return;
    const QString text = combo(QStringLiteral("Combo4"))->currentText();
    field(QStringLiteral("txtHrazeno"))->setText(text);
    QLineEdit *holder = field(QStringLiteral("Text4"));
    holder->setText(replaceHashField(holder->text(), 1, text));
    saveByLogin();
}

} // namespace tv::orders
