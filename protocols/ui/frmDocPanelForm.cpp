/*
 * Runs the form studio's tool panel and creates the field widgets on the canvas's sheet.
 * CreateNewControl builds a widget from the current document or from the panel's boxes, writes its
 * properties into a "~" tag and hands it to GetFieldParam, which shows them and records the
 * baseline m_shownParam. Saving replaces the widget: check the values, delete the old control,
 * create the new one, then update the document through the canvas. The panel and canvas share
 * KeyActiv, the field being edited, and LoadModeFrm. FillFieldTypeLists has to run before a field
 * is shown, since types and lists are found by the ids it loads.
 */
#include "protocols/ui/frmDocPanelForm.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/ProtocolServices.h"
#include "documents/ui/OpenProtocolPdf.h"
#include "documents/ui/OrderPdf.h"
#include "pdf/PdfFormat.h"
#include "platform/ProfileFile.h"
#include "platform/db/DbError.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/UnsavedQuestion.h"
#include "platform/ui/WindowHelpers.h"
#include "protocols/FormFile.h"
#include "protocols/FormPreviewPdf.h"
#include "protocols/FormStore.h"
#include "protocols/PatientProtocols.h"
#include "protocols/ProtocolGlobals.h"
#include "protocols/ui/FieldControls.h"
#include "protocols/ui/StudioMessages.h"
#include "protocols/ui/frmDocDesignForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tv::protocols {

namespace {

namespace twips = tv::ui::twips;

// A locked box is read-only, not disabled, so its text can still be selected and copied.
void setLocked(QLineEdit *box, bool locked)
{
    box->setReadOnly(locked);
    box->setStyleSheet(locked ? QStringLiteral("background-color: #E0E0E0;")
                              : QStringLiteral("background-color: #FFFFFF;"));
}

// A field's place and size in twips as typed or stored, kept beside its
// pixel geometry: the screen takes whole pixels (15 twips each), so 9500
// twips show as 633 pixels, which read back as 9495.
const char *const kTwipsProperty[] = {"twipsLeft", "twipsTop", "twipsWidth", "twipsHeight"};

// The order left, top, width, height is fixed by kTwipsProperty; twipsText is called with these
// same indexes.
void keepTwips(QWidget *ctl, double left, double top, double width, double height)
{
    const double values[] = {left, top, width, height};
    for (int i = 0; i < 4; ++i)
        ctl->setProperty(kTwipsProperty[i], values[i]);
}

// One of the control's measures in twips: the figure kept for it while the
// control still stands where that figure puts it, else its pixels in twips
// (the user dragged it, or its height follows its font).
QString twipsText(const QWidget *ctl, int index, int pixels)
{
    const QVariant kept = ctl->property(kTwipsProperty[index]);
    if (kept.isValid()) {
        const double tw = kept.toDouble();
        // The rounding has to match CreateNewControl, where a width or height is at least one
        // pixel. A kept width of 0 gives 1 pixel, matches the widget and is shown as 0 again
        // instead of 15.
        const int px = index >= 2 ? std::max(1, twips::toPixels(int(tw))) : twips::toPixels(int(tw));
        if (px == pixels)
            return QString::number(tw);
    }
    return QString::number(twips::fromPixels(pixels));
}

// The widgets are counted before the new one has its name, so the first gets "(0)". The bracket is
// part of the search text, which keeps a longer name with the same beginning out of the count.
int arrayCount(const QWidget *sheet, const QString &prefix)
{
    int n = 0;
    for (const QObject *o : sheet->children())
        if (o->objectName().startsWith(prefix + QLatin1Char('(')))
            ++n;
    return n;
}

// The lines of value list `listId`; nothing without its row, or after a
// message when it cannot be read.
std::optional<QStringList> valueListOrMessage(int listId)
{
    try {
        return documents::valueListLines(listId);
    } catch (const db::DbError &e) {
        showProblem(QStringLiteral("Seznam hodnot nelze načíst: ") + e.text());
        return std::nullopt;
    }
}

// Empties the combo box and fills it with the lines of value list `listId`.
void FillComboFromList(QComboBox *combo, int listId)
{
    combo->clear();
    // The box is emptied first, so a list that is missing or unreadable leaves it without entries.
    combo->addItems(valueListOrMessage(listId).value_or(QStringList()));
}

// Gives a text box the first line of value list `listId`; a list without its
// row leaves the box as it is.
void SetComboFromList(QWidget *box, int listId)
{
    // A list that exists but has no lines gives an empty text, which replaces what the box held.
    if (const std::optional<QStringList> lines = valueListOrMessage(listId))
        setControlValue(box, lines->value(0));
}

} // namespace

// The panel works through the canvas in nearly every action, so it needs a valid one for as long
// as it is used.
frmDocPanelForm::frmDocPanelForm(frmDocDesignForm *canvas, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_canvas(canvas)
{
    setObjectName(QStringLiteral("frmDocPanelForm"));
    setWindowTitle(QStringLiteral("Tarvido - Studio"));
    auto *grid = new QGridLayout(this);
    auto *heading = new QLabel(QStringLiteral("Definice prvků"), this);
    heading->setObjectName(QStringLiteral("lblMira"));
    grid->addWidget(heading, 0, 0, 1, 2);

    txtName = box("txtName", QStringLiteral("Název:"), 1);
    setLocked(txtName, true);
    grid->addWidget(new QLabel(QStringLiteral("Typ:"), this), 2, 0);
    cmbPole = new QComboBox(this);
    cmbPole->setObjectName(QStringLiteral("cmbPole"));
    grid->addWidget(cmbPole, 2, 1);
    txtPopis = box("txtPopis", QStringLiteral("Popis:"), 3);
    // box() returns only the edit, so its label is fetched back from the grid; GetFieldParam hides
    // and shows the two together.
    lblPopis = qobject_cast<QLabel *>(grid->itemAtPosition(3, 0)->widget());
    txtTab = box("txtTab", QStringLiteral("Pořadí:"), 4);
    lblTab = qobject_cast<QLabel *>(grid->itemAtPosition(4, 0)->widget());
    txtFont = box("txtFont", QStringLiteral("Font písma:"), 5);
    txtSizeW = box("txtSizeW", QStringLiteral("Šířka (W):"), 6);
    txtSizeH = box("txtSizeH", QStringLiteral("Výška (H):"), 7);
    chkPozLeft = new QCheckBox(QStringLiteral("Pozice LEFT:"), this);
    chkPozLeft->setObjectName(QStringLiteral("chkPozLeft"));
    txtLeft = new QLineEdit(this);
    txtLeft->setObjectName(QStringLiteral("txtLeft"));
    grid->addWidget(chkPozLeft, 8, 0);
    grid->addWidget(txtLeft, 8, 1);
    chkPozTop = new QCheckBox(QStringLiteral("Pozice TOP:"), this);
    chkPozTop->setObjectName(QStringLiteral("chkPozTop"));
    txtTop = new QLineEdit(this);
    txtTop->setObjectName(QStringLiteral("txtTop"));
    grid->addWidget(chkPozTop, 9, 0);
    grid->addWidget(txtTop, 9, 1);
    // Position boxes stay locked until their check box is ticked; otherwise a field is moved by
    // dragging.
    setLocked(txtLeft, true);
    setLocked(txtTop, true);
    chkBold = new QCheckBox(QStringLiteral("Tučný (Bold):"), this);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    grid->addWidget(chkBold, 10, 0, 1, 2);
    lblSezn = new QLabel(QStringLiteral("Seznam nebo předdefin. text:"), this);
    cmbSezn = new QComboBox(this);
    cmbSezn->setObjectName(QStringLiteral("cmbSezn"));
    grid->addWidget(lblSezn, 11, 0);
    grid->addWidget(cmbSezn, 11, 1);
    lblMDB = new QLabel(QStringLiteral("Pole z MDB:"), this);
    cmbMDB = new QComboBox(this);
    cmbMDB->setObjectName(QStringLiteral("cmbMDB"));
    grid->addWidget(lblMDB, 12, 0);
    grid->addWidget(cmbMDB, 12, 1);
    chkAccess = new QCheckBox(QStringLiteral("Pole je přístupné pro laboranty:"), this);
    chkAccess->setObjectName(QStringLiteral("chkAccess"));
    grid->addWidget(chkAccess, 13, 0, 1, 2);
    refuseTilde(txtPopis);

    auto button = [&](QPushButton *&b, const char *name, const QString &caption, const QString &tip, int row,
                      int col) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        grid->addWidget(b, row, col);
    };
    grid->addWidget(new QLabel(QStringLiteral("Přidat/vymazat/uložit:"), this), 14, 0, 1, 2);
    button(cmdAdd, "cmdAdd", QStringLiteral("+"), QStringLiteral("Přidat pole"), 15, 0);
    button(cmdDel, "cmdDel", QStringLiteral("-"), QStringLiteral("Vymazat pole"), 15, 1);
    button(cmdSave, "cmdSave", QStringLiteral("Uložit"), QStringLiteral("Uložit pole formuláře"), 16, 0);
    button(cmdImport, "cmdImport", QStringLiteral("Import"), QStringLiteral("Načist externí formulář "), 17, 0);
    button(cmdExport, "cmdExport", QStringLiteral("Export"), QStringLiteral("Exportovat formulář do souboru"), 17, 1);
    button(cmdPDF, "cmdPDF", QStringLiteral("PDF"), QStringLiteral("Náhled formuláře v PDF"), 18, 0);
    button(cmdQuit, "cmdQuit", QStringLiteral("X"), QStringLiteral("Zavřít okno"), 18, 1);
    button(cmdClose, "cmdClose", QStringLiteral("Zavřit"), QStringLiteral("Ukončit editace formuláře"), 19, 0);

    // textChanged also fires when code fills the boxes, so FieldChanged can be set with nothing
    // typed. The question before closing therefore compares values in fieldTyped instead.
    for (QLineEdit *e : {txtFont, txtLeft, txtPopis, txtSizeH, txtSizeW, txtTab, txtTop})
        connect(e, &QLineEdit::textChanged, this, [this] { FieldChanged = true; });
    for (QCheckBox *c : {chkBold, chkAccess})
        connect(c, &QCheckBox::clicked, this, [this] { FieldChanged = true; });
    // toggled reacts to setChecked as well: when GetFieldParam clears a tick, the box is locked
    // again through here. The focus moves only on ticking.
    connect(chkPozLeft, &QCheckBox::toggled, this, [this](bool on) {
        setLocked(txtLeft, !on);
        if (on)
            txtLeft->setFocus();
    });
    connect(chkPozTop, &QCheckBox::toggled, this, [this](bool on) {
        setLocked(txtTop, !on);
        if (on)
            txtTop->setFocus();
    });
    connect(cmbSezn, &QComboBox::activated, this, [this] {
        if (!PanelFilling)
            FieldChanged = true;
    });
    connect(cmbMDB, &QComboBox::activated, this, &frmDocPanelForm::columnChosen);
    connect(cmbPole, &QComboBox::activated, this, &frmDocPanelForm::typeChosen);
    // The number chooses the canvas's action on the document: 1 adds a field, 0 deletes the active
    // one, and 3, used after a control was replaced, updates it.
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        if (confirmInformace(QStringLiteral("Opravdu si přejete přídat pole typu: ") + cmbPole->currentText()))
            m_canvas->AkceFieldDocument(1);
    });
    connect(cmdDel, &QPushButton::clicked, this, [this] {
        if (confirmInformace(QStringLiteral("Opravdu si přejete smazat pole: ") + txtName->text()))
            m_canvas->AkceFieldDocument(0);
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmDocPanelForm::saveClicked);
    connect(cmdExport, &QPushButton::clicked, this, &frmDocPanelForm::exportClicked);
    connect(cmdImport, &QPushButton::clicked, this, &frmDocPanelForm::importClicked);
    connect(cmdPDF, &QPushButton::clicked, this, &frmDocPanelForm::pdfClicked);
    // What was typed is settled before ParamForm runs, and a refusal leaves both the canvas and
    // the panel as they are.
    connect(cmdQuit, &QPushButton::clicked, this, [this] {
        if (!settleTyped())
            return;
        m_canvas->ParamForm(1);
        // Gone until the next canvas loads one.
        setAttribute(Qt::WA_DeleteOnClose);
        // close() reaches closeEvent, which calls settleTyped a second time; the baseline has
        // moved by then, so the user is not asked twice.
        close();
    });
    // The canvas's close stores its geometry, settles what is typed here and
    // closes the panel.
    connect(cmdClose, &QPushButton::clicked, this, [this] { m_canvas->closeCanvas(); });
    tv::ui::plainTextLabels(this);
}

// Needs the grid layout to be installed already, as layout() is cast without a check; the
// constructor creates it before the first call.
QLineEdit *frmDocPanelForm::box(const char *name, const QString &label, int row)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *l = new QLabel(label, this);
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
}

// Import and the two closing buttons stay usable.
void frmDocPanelForm::setImportOnly(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{cmdAdd, cmdDel, cmdSave, cmdExport, cmdPDF})
        w->setEnabled(!on);
}

// All three lists are read before a box is touched, so a database error leaves the old entries in
// place. It returns false after showing the message.
bool frmDocPanelForm::FillFieldTypeLists()
{
    const QString sys = core::ConnStrSys();
    try {
        const QList<ListEntry> types = fieldTypes(sys);
        const QList<ListEntry> lists = valueLists(sys);
        const QStringList columns = patientColumns(sys);
        PanelFilling = true;
        // Clearing and refilling would emit index changes; the blockers silence the boxes until
        // the end of the try block.
        const QSignalBlocker b1(cmbPole), b2(cmbSezn), b3(cmbMDB);
        cmbPole->clear();
        QStringList names;
        for (const ListEntry &t : types) {
            // The id is stored as item data and the row number is not used for it, so ids may have
            // gaps. GetFieldParam finds the entry with findData.
            cmbPole->addItem(QString::number(t.id) + QStringLiteral(" - ") + t.name, t.id);
            names << t.name;
        }
        protocolGlobals().FieldTypeNames = names;
        cmbSezn->clear();
        // The first entry stands for no list: its id 0 is what CreateNewControl tests before it
        // loads any values.
        cmbSezn->addItem(QString(), 0);
        for (const ListEntry &l : lists)
            cmbSezn->addItem(QString::number(l.id) + QStringLiteral(" - ") + l.name, l.id);
        FillPatientColumns(columns);
        cmbPole->setCurrentIndex(0);
        cmbSezn->setCurrentIndex(0);
        PanelFilling = false;
        return true;
    } catch (const db::DbError &e) {
        PanelFilling = false;
        showProblem(QStringLiteral("Seznamy studia formuláře nelze načíst: ") + e.text());
        return false;
    }
}

void frmDocPanelForm::FillPatientColumns(const QStringList &columns)
{
    cmbMDB->clear();
    cmbMDB->addItems(columns);
}

// The texts are passed on as typed, without any check; saveField has checkPanelValues judge them.
// Despite its name, listPosition carries the list's id and not its row.
PanelValues frmDocPanelForm::values() const
{
    PanelValues v;
    v.height = txtSizeH->text();
    v.width = txtSizeW->text();
    v.top = txtTop->text();
    v.left = txtLeft->text();
    v.font = txtFont->text();
    v.bold = chkBold->isChecked();
    v.order = txtTab->text();
    v.listPosition = cmbSezn->currentData().toInt();
    v.caption = txtPopis->text();
    v.access = chkAccess->isChecked();
    return v;
}

// With no entry chosen, as when the type list is empty, the answer is type 1, the label.
int frmDocPanelForm::selectedType() const
{
    return cmbPole->currentIndex() < 0 ? 1 : cmbPole->currentData().toInt();
}

// isHidden tells whether the box itself was hidden, so the answer does not depend on the panel
// being on screen. GetFieldParam hides it for all types but the label.
QString frmDocPanelForm::selectedColumn() const
{
    return cmbMDB->isHidden() ? QString() : cmbMDB->currentText().trimmed();
}

// The figures come from a freshly made PanelValues, so its initial values are the defaults for a
// new field. The order box is left alone.
void frmDocPanelForm::setDefaults(const QString &caption)
{
    const PanelValues d;
    txtTop->setText(d.top);
    txtLeft->setText(d.left);
    chkBold->setChecked(false);
    chkAccess->setChecked(false);
    txtFont->setText(d.font);
    txtSizeW->setText(d.width);
    txtSizeH->setText(d.height);
    cmbSezn->setCurrentIndex(0);
    txtPopis->setText(caption);
}

void frmDocPanelForm::setHeightText(const QString &text)
{
    txtSizeH->setText(text);
}

// With fromDocument the field comes from item `index` (1 to Count) of the current document;
// otherwise from the panel's boxes, and the index is not used. The result is null for a missing
// document, an index out of range or an unknown type. storedValue matters only in mode 2 and not
// for labels.
QWidget *frmDocPanelForm::CreateNewControl(int index, int typ, bool fromDocument, const QString &storedValue)
{
    const int mode = m_canvas->LoadModeFrm;
    const QString typeName = fieldTypeName(typ);
    QWidget *sheet = m_canvas->sheet();
    auto &doc = protocolGlobals().CurrentDocument;
    clsField f;
    if (fromDocument) {
        if (!doc || index < 1 || index > doc->Count())
            return nullptr;
        f = doc->Item(index);
    }
    QString name, text0;
    if (fromDocument) {
        // A caption that is empty or just repeats the type's name counts as none: the field is
        // named by the type's first letter and its key. With a caption of its own it gets a name
        // only in design mode, there from its index, and becomes the active field.
        if (f.Caption.isEmpty() || f.Caption == typeName) {
            name = typeName.left(1) + documents::ZeroPaddedText(f.Key);
            text0 = typeName;
        } else {
            text0 = f.Caption;
            if (mode == 1) {
                m_canvas->KeyActiv = f.Key;
                name = typeName.left(1) + documents::ZeroPaddedText(index);
            }
        }
    } else {
        text0 = txtPopis->text();
        name = typeName.left(1) + documents::ZeroPaddedText(m_canvas->KeyActiv);
    }

    QWidget *ctl = nullptr;
    QString display;
    bool textFromList = false;
    const int editList = fromDocument ? f.EditList : cmbSezn->currentData().toInt();
    switch (typ) {
    case 1: {
        auto *l = tv::ui::plainLabel(QString(), sheet);
        l->setObjectName(QStringLiteral("lblFormLabel1(%1)").arg(arrayCount(sheet, QStringLiteral("lblFormLabel1"))));
        // In design mode a label without a caption shows its type name, so there is something to
        // see and click; the other modes show the stored caption even when it is empty.
        display = mode == 1 ? (text0.isEmpty() ? typeName : text0) : f.Caption;
        ctl = l;
        break;
    }
    case 2:
    case 3:
    case 4:
        // In design mode a type 4 field is drawn as a plain text box, and only the other modes get
        // a real combo box with its list.
        if (typ == 4 && mode != 1) {
            auto *c = new QComboBox(sheet);
            c->setEditable(true);
            c->setObjectName(QStringLiteral("cmbFormCombo1(%1)").arg(arrayCount(sheet, QStringLiteral("cmbFormCombo1"))));
            if (editList != 0)
                FillComboFromList(c, editList);
            // Adding entries to an empty combo box selects the first one; this takes the selection
            // back so that the field does not start with a value nobody chose.
            c->setCurrentIndex(-1);
            ctl = c;
        } else if (typ == 3) {
            auto *m = new QPlainTextEdit(sheet);
            m->setObjectName(
                QStringLiteral("txtFormTextBox1(%1)").arg(arrayCount(sheet, QStringLiteral("txtFormTextBox1"))));
            ctl = m;
        } else {
            auto *e = new QLineEdit(sheet);
            e->setObjectName(QStringLiteral("txtFormText1(%1)").arg(arrayCount(sheet, QStringLiteral("txtFormText1"))));
            ctl = e;
        }
        if (mode == 1) {
            // While designing, the field shows its type's name instead of a value; otherwise types
            // 2 and 3 with a list start with that list's first line.
            display = typeName;
        } else if (typ != 4 && editList != 0) {
            textFromList = true;
        }
        break;
    default:
        return nullptr;
    }
    refuseTilde(ctl);

    QFont font = ctl->font();
    double top, left, width, height;
    if (fromDocument) {
        top = f.Top;
        left = f.Left;
        width = f.Width;
        height = f.Height;
        // A stored size of 0 keeps the widget's default font size.
        if (f.Font > 0)
            font.setPointSizeF(f.Font);
        font.setBold(f.Bold);
        ctl->setToolTip(tv::ui::plainToolTip(name + QLatin1Char(' ') + typeName));
        ctl->setProperty("fieldName", name);
        // The tag's items are type, key, list id, order, access and column, and GetFieldParam
        // reads them by position. "2~17~0~3~1~" is a type 2 field with key 17, no list, order 3,
        // open access and no column. The other branch must write the same order.
        setFieldTag(ctl, QStringLiteral("%1~%2~%3~%4~%5~%6")
                             .arg(QString::number(f.Typ), QString::number(f.Key), QString::number(f.EditList),
                                  QString::number(f.TabIndex), QString::number(f.Access ? 1 : 0), f.MDB.trimmed()));
    } else {
        // Positions may be negative, as a field can lie partly outside the sheet, while sizes
        // start at 0.
        top = itemNumberIn(txtTop->text(), -kMaxFormTwips, kMaxFormTwips);
        left = itemNumberIn(txtLeft->text(), -kMaxFormTwips, kMaxFormTwips);
        width = itemNumberIn(txtSizeW->text(), 0, kMaxFormTwips);
        height = itemNumberIn(txtSizeH->text(), 0, kMaxFormTwips);
        const double size = itemNumberIn(txtFont->text(), 0, kMaxFontPoints);
        if (size > 0)
            font.setPointSizeF(size);
        font.setBold(chkBold->isChecked());
        ctl->setToolTip(tv::ui::plainToolTip(name + QLatin1Char(' ') + typeName));
        ctl->setProperty("fieldName", name);
        setFieldTag(ctl, QStringLiteral("%1~%2~%3~%4~%5~%6")
                             .arg(QString::number(typ), QString::number(m_canvas->KeyActiv), QString::number(editList),
                                  txtTab->text().trimmed(), QString::number(chkAccess->isChecked() ? 1 : 0),
                                  selectedColumn()));
    }
    ctl->setFont(font);
    const int px = twips::toPixels(int(left)), py = twips::toPixels(int(top));
    const int pw = std::max(1, twips::toPixels(int(width)));
    // Asked only after the font is set, as the hint depends on it. Labels and real combo boxes
    // keep this height whatever was typed; the other kinds take the given height, at least one
    // pixel.
    int ph = ctl->sizeHint().height();
    if (typ == 2 || typ == 3 || (typ == 4 && mode == 1))
        ph = std::max(1, twips::toPixels(int(height)));
    ctl->setGeometry(px, py, pw, ph);
    // Stores the unrounded figures. Where the widget took its hint height instead, twipsText finds
    // that the kept height does not match and shows the real one.
    keepTwips(ctl, left, top, width, height);

    if (auto *l = qobject_cast<QLabel *>(ctl)) {
        // Choosing a column clears the caption, so text0 is empty and a design-mode label falls
        // back to its type name. If that reads "label" in any case, the column's name takes its
        // place on the sheet.
        if (!fromDocument && (display.toUpper() == QLatin1String("LABEL") || (display.isEmpty() && !cmbMDB->isHidden())))
            display = cmbMDB->currentText();
        if (!fromDocument && display.isEmpty())
            display = text0;
        l->setText(display);
    } else {
        // The order decides which value stays: the starting text, then the list's first line, and
        // in mode 2 the stored value over both.
        setControlValue(ctl, display);
        if (textFromList)
            SetComboFromList(ctl, editList);
        if (mode == 2)
            setControlValue(ctl, storedValue);
        const bool access = fromDocument ? f.Access : chkAccess->isChecked();
        bool locked = mode == 1;
        // Outside design mode, a field without access is locked for users whom
        // protocolAdminAllowed does not admit. Only this lock is shown in grey; the design-mode
        // lock merely stops typing into the widget.
        if (!access && !protocolAdminAllowed(core::globals().UserType) && mode != 1)
            locked = true;
        if (auto *e = qobject_cast<QLineEdit *>(ctl))
            e->setReadOnly(locked);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(ctl))
            m->setReadOnly(locked);
        else if (auto *c = qobject_cast<QComboBox *>(ctl))
            c->setEnabled(!locked);
        if (locked && mode != 1)
            ctl->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    }
    if (mode == 1) {
        ctl->installEventFilter(m_canvas);
        // Mouse events of a multi-line box arrive at its viewport and not at the box, so the
        // canvas has to filter both to let it be clicked and dragged.
        if (auto *m = qobject_cast<QPlainTextEdit *>(ctl))
            m->viewport()->installEventFilter(m_canvas);
    }
    ctl->setVisible(true);
    ctl->raise();
    // Comes last because it reads back the geometry, font, tag and kept twips set above.
    GetFieldParam(ctl);
    return ctl;
}

// Does nothing while the canvas is loading a form, so the panel is not refilled for each field
// created.
void frmDocPanelForm::GetFieldParam(QWidget *ctl)
{
    if (m_canvas->LoadForm || !ctl)
        return;
    const QRect g = ctl->geometry();
    // A field still in its place shows the twips as entered; one that was dragged no longer
    // matches them and shows its pixels converted to twips.
    txtTop->setText(twipsText(ctl, 1, g.y()));
    txtLeft->setText(twipsText(ctl, 0, g.x()));
    txtSizeH->setText(twipsText(ctl, 3, g.height()));
    txtSizeW->setText(twipsText(ctl, 2, g.width()));
    chkPozLeft->setChecked(false);
    chkPozTop->setChecked(false);
    setLocked(txtSizeW, false);
    setLocked(txtSizeH, false);
    txtFont->setText(QString::number(ctl->font().pointSizeF()));
    chkBold->setChecked(ctl->font().bold());
    txtName->setText(ctl->property("fieldName").toString());
    // The visibility for a non-label field is set first, and the branch for type 1 below reverses
    // it.
    for (QWidget *w : std::initializer_list<QWidget *>{lblTab, txtTab, lblSezn, cmbSezn})
        w->show();
    for (QWidget *w : std::initializer_list<QWidget *>{lblPopis, txtPopis, lblMDB, cmbMDB})
        w->hide();
    const QStringList tag = fieldTag(ctl);
    if (!tag.isEmpty()) {
        PanelFilling = true;
        // An id no longer in the list gives -1 from findData, which is raised to 0, the first
        // entry.
        cmbPole->setCurrentIndex(std::max(0, cmbPole->findData(tag.value(0).toInt())));
        cmbSezn->setCurrentIndex(std::max(0, cmbSezn->findData(tag.value(2).toInt())));
        // MatchFixedString compares without regard to case, so a column stored in other letter
        // case is still found.
        const int column = cmbMDB->findText(tag.value(5).trimmed(), Qt::MatchFixedString);
        cmbMDB->setCurrentIndex(std::max(0, column));
        m_canvas->ActivTabIndex = tag.value(3).toInt();
        txtTab->setText(tag.value(3));
        PanelFilling = false;
        // From here on this field is the active one, which saving and changing the type replace by
        // its key.
        m_canvas->KeyActiv = tag.value(1).toLongLong();
        chkAccess->setChecked(tag.value(4) == QLatin1String("1"));
    }
    // A label takes no input, so order and value list are put away, with the list set to none. It
    // offers a caption and a database column instead.
    if (tag.value(0) == QLatin1String("1")) {
        lblPopis->show();
        txtPopis->show();
        lblTab->hide();
        txtTab->hide();
        cmbSezn->setCurrentIndex(0);
        lblSezn->hide();
        cmbSezn->hide();
        lblMDB->show();
        cmbMDB->show();
    }
    // A single-line box has its height locked here, as a label has below; a multi-line box stays
    // open to a typed height.
    if (tag.value(0) == QLatin1String("2") && qobject_cast<QLineEdit *>(ctl))
        setLocked(txtSizeH, true);
    if (qobject_cast<QLabel *>(ctl)) {
        txtPopis->setText(controlValue(ctl));
        setLocked(txtSizeH, true);
    } else {
        txtPopis->setText(controlValue(ctl));
    }
    setLocked(txtTop, true);
    setLocked(txtLeft, true);
    // Taken after every box is filled: any difference from this text later counts as typed by the
    // user.
    m_shownParam = fieldParamText(values());
}

// Changing the type replaces the active control at once: the old widget goes, a new one with the
// same key is made from the panel's values, and the document is updated. KeyActiv 0 means there is
// no field to change.
void frmDocPanelForm::typeChosen()
{
    if (PanelFilling || m_canvas->KeyActiv == 0)
        return;
    m_canvas->DelActivControl(m_canvas->KeyActiv);
    CreateNewControl(0, selectedType(), false, QString());
    m_canvas->AkceFieldDocument(3);
}

// A label shows either a caption or a column. Choosing a column moves the caption "ABC" into
// SavedDescription and empties the box; a second column finds the box empty and keeps "ABC"; the
// blank entry puts it back.
void frmDocPanelForm::columnChosen()
{
    FieldChanged = true;
    if (cmbMDB->currentText().isEmpty() && !SavedDescription.isEmpty())
        txtPopis->setText(SavedDescription);
    if (!cmbMDB->currentText().trimmed().isEmpty()) {
        if (!txtPopis->text().isEmpty())
            SavedDescription = txtPopis->text();
        txtPopis->clear();
    }
}

void frmDocPanelForm::saveClicked()
{
    if (txtName->text().isEmpty() || !FieldChanged)
        return;
    saveField();
}

// The values are checked before anything is removed, so a refused value leaves the field on the
// sheet. True means that the canvas has also accepted the update, and settleTyped relies on this.
bool frmDocPanelForm::saveField()
{
    const QString refused = checkPanelValues(values());
    if (!refused.isEmpty()) {
        showProblem(refused);
        return false;
    }
    FieldChanged = false;
    m_canvas->DelActivControl(m_canvas->KeyActiv);
    // The first argument has no effect here, since the index is read only when the field comes
    // from the document.
    CreateNewControl(int(m_canvas->IDForm), selectedType(), false, QString());
    if (!m_canvas->AkceFieldDocument(3))
        return false;
    m_shownParam = fieldParamText(values());
    return true;
}

// Compares the boxes with what was last shown or saved, so a value changed and then typed back is
// no change. Outside design mode there is never anything to save.
bool frmDocPanelForm::fieldTyped() const
{
    return m_canvas->LoadModeFrm == 1 && !txtName->text().isEmpty() && fieldParamText(values()) != m_shownParam;
}

// True lets the window close, false keeps it open. m_letGo is true only if this call ended with
// the typed values given up instead of saved.
bool frmDocPanelForm::settleTyped()
{
    m_letGo = false;
    if (!fieldTyped())
        return true;
    bool saved = false;
    if (!tv::ui::settleUnsaved(QStringLiteral("Změny pole %1 nejsou uloženy. Uložit je?").arg(txtName->text()),
                               QStringLiteral("Informace"), [this, &saved] { return saved = saveField(); }))
        return false;
    // The values on screen become the baseline even when they were given up, so a following call
    // does not ask about them again.
    m_shownParam = fieldParamText(values());
    m_letGo = !saved;
    return true;
}

// Closing by the window's own button comes through here too, so typed values cannot be lost
// without the question.
void frmDocPanelForm::closeEvent(QCloseEvent *e)
{
    if (!settleTyped()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmDocPanelForm::exportClicked()
{
    const auto name = tv::ui::service().saveFileDialog(
        {QString(), QStringLiteral("Form file (*.form)|*.form|"), core::GetExeDir(), QStringLiteral("*.form")});
    // The dialog starts with "*.form"; a name that still has the star is a pattern and not a file,
    // and is treated like a cancelled dialog.
    if (!name || name->isEmpty() || name->contains(QLatin1Char('*')))
        return;
    ExportOutcome out;
    try {
        // The fields as stored, not the canvas's copy (which keeps deleted
        // and placeholder fields).
        const QString sys = core::ConnStrSys();
        const clsDocument fields = loadFields(sys, m_canvas->IDForm, LinkContext{});
        // A form without stored parameters is exported with those currently held in the globals.
        const QStringList formParam = readFormParam(sys, m_canvas->IDForm).value_or(core::globals().FormParam);
        out = ExportFormFile(*name, m_canvas->TitleForm, m_canvas->IDForm, formParam, fields);
    } catch (const db::DbError &e) {
        // A database error goes into the same outcome as a failed write, which leaves one place to
        // report both.
        out.error = QStringLiteral("Formulář nebyl exportován: ") + e.text();
    }
    if (!out.ok()) {
        showProblem(out.error);
        return;
    }
    // A shortened export still counts as done: the user is told what was cut and then that the
    // file was written.
    if (!out.cut.isEmpty())
        showProblem(exportCutMessage(out.cut));
    showInformation(QStringLiteral("Formulář je úspěšně exportován do souboru: ") + *name);
}

void frmDocPanelForm::importClicked()
{
    const auto name = tv::ui::service().openFileDialog(
        {QString(), QStringLiteral("Form file (*.form)|*.form|"), core::GetExeDir(), QStringLiteral("*.form")});
    if (!name || name->isEmpty() || name->contains(QLatin1Char('*')))
        return;
    const ImportOutcome out = ImportFormFile(core::ConnStrSys(), *name);
    if (!out.ok()) {
        showProblem(out.error);
        return;
    }
    // Sent only after a successful import and before the messages, so listeners learn of the new
    // form without waiting for the user to close them.
    emit m_canvas->documentTypesChanged();
    if (!out.cut.isEmpty())
        showProblem(cutKeysMessage(out.cut));
    showInformation(QStringLiteral("Formulář je úspěšně importován do MDB ze souboru: ") + *name);
}

void frmDocPanelForm::pdfClicked()
{
    tv::ui::HourglassGuard hourglass;
    cmdPDF->setEnabled(false);
    m_canvas->ParamForm(1);
    m_canvas->ParamForm(0);
    // The document has to be brought up to date before CurrentDocument is read for the preview
    // below.
    m_canvas->GetFieldsForm();
    documents::PdfOutcome out;
    // Created before the build and asked only after it, so it has to live across the whole try
    // block.
    const pdf::UnprintableCharacters unprintable;
    try {
        const auto &doc = protocolGlobals().CurrentDocument;
        // With no current document an empty one is passed, so the build still runs.
        out = BuildFormPreviewPdf(m_canvas->TitleForm, core::globals().FormParam, doc ? *doc : clsDocument(),
                                  documents::freshLogoBitmap());
    } catch (const db::DbError &e) {
        out.error = QStringLiteral("Náhled formuláře nelze vytvořit: ") + e.text();
    }
    // Reached after a caught database error as well, so a failed preview does not leave the button
    // off.
    cmdPDF->setEnabled(true);
    if (!out.ok()) {
        showProblem(out.error);
        return;
    }
    documents::reportUnprintable(unprintable.characters());
    if (!tv::ui::service().openWithDefaultProgram(out.file))
        showProblem(QStringLiteral("Soubor %1 nelze otevřít.").arg(out.file));
}

// The panel can be dragged by its surface with the left button; other buttons keep their usual
// handling. The new position is stored in twips, so 100 pixels from the left are written as 1500.
void frmDocPanelForm::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    if (tv::ui::DragForm(this)) {
        const QPoint p = twips::fromPixels(pos());
        settings::ProfileFile store = settings::userStore();
        store.writeMany(QStringLiteral("NASTAVENI"), {{QStringLiteral("STUDIO_FRM_TOP"), QString::number(p.y())},
                                                     {QStringLiteral("STUDIO_FRM_LEFT"), QString::number(p.x())}});
    }
}

} // namespace tv::protocols
