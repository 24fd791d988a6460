/*
 * Runs the canvas on which a form is designed (LoadModeFrm 1) or a protocol is filled in (0 new, 2
 * stored). load() sets up the tool panel, restores the window geometry, reads the fields into the
 * shared CurrentDocument and has the panel create a control for each. While designing, the event
 * filter turns mouse drags into moves and AkceFieldDocument writes the changes to the form. While
 * filling in, saveSnapshot collects the controls' values, and m_settledValues tells whether
 * something is still unsaved. Each way out ends in closeEvent, which asks once and then releases
 * the shared state.
 */
#include "protocols/ui/frmDocDesignForm.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/ui/ProgramEnd.h"
#include "documents/ProtocolServices.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/UnsavedQuestion.h"
#include "platform/ui/WindowHelpers.h"
#include "protocols/FormStore.h"
#include "protocols/ProtocolGlobals.h"
#include "protocols/Snapshot.h"
#include "protocols/ui/FieldControls.h"
#include "protocols/ui/StudioMessages.h"
#include "protocols/ui/frmDocPanelForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::protocols {

namespace {

namespace twips = tv::ui::twips;

constexpr int kFormWidth = 10935; // twips
constexpr int kGridStep = 540;

} // namespace

frmDocDesignForm::frmDocDesignForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDocDesignForm"));
    setWindowTitle(QStringLiteral("Studio formuláře"));
    // The form deletes itself once closed, so nothing may hold on to it after closeCanvas()
    // succeeds.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_sheet->installEventFilter(this);
    layout->addWidget(m_sheet, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_status = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_status);
    layout->addWidget(StatusBar1);
    // The buttons share m_sheet with the fields but carry no tag, which is how fieldControls()
    // leaves them out.
    auto button = [this](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, m_sheet);
        b->setObjectName(QString::fromLatin1(name));
        b->resize(twips::toPixels(1275), twips::toPixels(360));
    };
    button(cmdPDFForm, "cmdPDFForm", QStringLiteral("PDF"));
    button(cmdSaveForm, "cmdSaveForm", QStringLiteral("Uložit"));
    button(cmdCloseForm, "cmdCloseForm", QStringLiteral("Zavřít"));
    cmdPDFForm->setEnabled(false); // no action of its own
    connect(cmdSaveForm, &QPushButton::clicked, this, &frmDocDesignForm::saveClicked);
    connect(cmdCloseForm, &QPushButton::clicked, this, [this] { closeCanvas(); });
    // A new login or the program's end saves a typed protocol first, or asks;
    // what the user let go before another logs in closes the canvas.
    auto *validation = new tv::ui::FieldValidation(this);
    validation->setSettle([this] { return settleTyped(); });
    validation->setLetGo([this] {
        if (!m_letGo)
            return;
        // The user has already answered, so closeEvent must not ask again.
        m_closeAsked = true;
        closeCanvas();
    });
    setFixedWidth(twips::toPixels(kFormWidth));
    resize(twips::toPixels(kFormWidth), twips::toPixels(8000));
    tv::ui::plainTextLabels(this);
}

frmDocDesignForm::~frmDocDesignForm()
{
    ProtocolGlobals &g = protocolGlobals();
    // A canvas opened later may have registered itself already; only the own entry is cleared.
    if (g.ActiveDocForm == this)
        g.ActiveDocForm = nullptr;
}

bool frmDocDesignForm::closeCanvas()
{
    // Closing the sub window also closes the form inside it, so closeEvent runs either way; false
    // means the user kept the canvas open.
    return outer()->close();
}

frmDocPanelForm *frmDocDesignForm::panel() const
{
    return m_panel;
}

// The widget that is really moved, resized and minimised: the MDI sub window when there is one,
// else the form itself. Stored positions and the panel's placing must go through it, since the
// form's own position inside a sub window says nothing about the canvas.
QWidget *frmDocDesignForm::outer() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<frmDocDesignForm *>(this);
}

// The order matters: the panel must exist before it can create controls, the stored protocol sets
// IDPac before GetFieldsForm passes it on, and the settled values are taken last. LoadForm stays
// true meanwhile, so that resizing does not move the panel and half-loaded values do not count as
// typed. A database error gives false, but the window is still set up.
bool frmDocDesignForm::load()
{
    tv::ui::HourglassGuard hourglass;
    LoadForm = true;
    ProtocolGlobals &g = protocolGlobals();
    g.ActiveDocForm = this;
    if (auto *old = qobject_cast<QWidget *>(g.StudioPanel.data()); old && old != m_panel) {
        old->close();
        old->deleteLater();
    }
    m_panel = new frmDocPanelForm(this, this);
    g.StudioPanel = m_panel;
    bool ok = m_panel->FillFieldTypeLists();
    m_panel->move(twips::toPixels(int(core::GetStudioFrmLeft())), twips::toPixels(int(core::GetStudioFrmTop())));
    if (LoadModeFrm == 1) {
        m_panel->show();
        m_panelShown = true;
        // The panel hides while the canvas is minimised or another program
        // is in front.
        if (outer() != this)
            outer()->installEventFilter(this);
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            showPanel(state == Qt::ApplicationActive);
        });
    }
    m_panel->setImportOnly(IDForm == 0);
    try {
        if (LoadModeFrm == 2) {
            documents::LoadProtocolTemplate(IDProt);
            // A stored protocol's linked values are those of its own patient.
            if (const std::optional<qint64> own = storedPatient(core::ConnStrSys(), IDProt))
                IDPac = *own;
            // What the canvas shows guards its save.
            m_shownData = core::globals().TplDataFields.join(QLatin1Char('~')).chopped(1);
        }
        ParamForm(0);
        GetFieldsForm();
        const core::Globals &cg = core::globals();
        const int count = g.CurrentDocument ? g.CurrentDocument->Count() : 0;
        for (int i = 1; i <= count; ++i) {
            QString stored;
            // The two lists are read one place apart: field 3 takes its type from item 3 and its
            // value from item 2. Labels (type 1) and fields beyond the end of either list get an
            // empty stored value.
            if (LoadModeFrm == 2 && i < cg.TplTypeFields.size() && i - 1 < cg.TplDataFields.size()
                && cg.TplTypeFields.at(i).trimmed() != QLatin1String("1"))
                stored = cg.TplDataFields.at(i - 1);
            QWidget *ctl = m_panel->CreateNewControl(i, g.CurrentDocument->Item(i).Typ, true, stored);
            // Connected after the control is created, so the value it starts with does not count
            // as an edit. Each later edit turns Save on again after a declined save has turned it
            // off.
            if (ctl && LoadModeFrm != 1) {
                if (auto *e = qobject_cast<QLineEdit *>(ctl))
                    connect(e, &QLineEdit::textEdited, cmdSaveForm, [this] { cmdSaveForm->setEnabled(true); });
                else if (auto *m = qobject_cast<QPlainTextEdit *>(ctl))
                    connect(m, &QPlainTextEdit::textChanged, cmdSaveForm, [this] { cmdSaveForm->setEnabled(true); });
                else if (auto *c = qobject_cast<QComboBox *>(ctl))
                    connect(c, &QComboBox::currentTextChanged, cmdSaveForm, [this] { cmdSaveForm->setEnabled(true); });
            }
        }
    } catch (const db::DbError &e) {
        showProblem(QStringLiteral("Formulář nelze načíst: ") + e.text());
        ok = false;
    }
    if (LoadModeFrm == 1) {
        cmdSaveForm->setText(QStringLiteral("Cmd: Uložit"));
        cmdCloseForm->setText(QStringLiteral("Cmd: Zavřít"));
        cmdSaveForm->setEnabled(false);
        cmdCloseForm->setEnabled(false);
        cmdPDFForm->hide();
    }
    setWindowTitle(QStringLiteral("Studio formuláře: ") + TitleForm);
    placeButtons();
    updateStatus();
    if (LoadModeFrm == 1)
        placePanelBeside();
    // From here on, protocolTyped() compares against what was just loaded.
    m_settledValues = fieldValues();
    LoadForm = false;
    return ok;
}

void frmDocDesignForm::GetFieldsForm()
{
    // loadFields gets the patient as load() has corrected it, so this must not run before the
    // stored protocol is read.
    LinkContext ctx{LoadModeFrm, IDPac, NazDoc, IDProt};
    protocolGlobals().CurrentDocument = loadFields(core::ConnStrSys(), IDForm, ctx);
}

// Ten numbers in twips, in the fixed order that formParamText receives. Width is the form's own,
// height that of the outer window, and the window's top and left appear twice.
QList<double> frmDocDesignForm::geometryItems() const
{
    const QWidget *w = outer();
    const QRect r = w->geometry();
    const int innerW = twips::fromPixels(width()), innerH = twips::fromPixels(height());
    // A button lying beyond the edge is recorded just inside it: with a limit of 8000 and a size
    // of 360, a position of 8200 becomes 8000 - 360 - 50 = 7590.
    auto inside = [](int pos, int size, int limit) { return pos > limit ? limit - size - 50 : pos; };
    const QPoint close = twips::fromPixels(cmdCloseForm->mapTo(this, QPoint(0, 0)));
    const QPoint save = twips::fromPixels(cmdSaveForm->mapTo(this, QPoint(0, 0)));
    const int bw = twips::fromPixels(cmdCloseForm->width()), bh = twips::fromPixels(cmdCloseForm->height());
    const double top = twips::fromPixels(r.y()), left = twips::fromPixels(r.x());
    return {top,
            left,
            double(twips::fromPixels(width())),
            double(twips::fromPixels(r.height())),
            top,
            left,
            double(inside(close.y(), bh, innerH)),
            double(inside(close.x(), bw, innerW)),
            double(inside(save.y(), bh, innerH)),
            double(inside(save.x(), bw, innerW))};
}

// With 0 the stored geometry is applied, or the present one is stored when the form has none yet.
// With 1, used on closing, the present geometry is stored, but only while designing. A form
// without an id, or one that readFormParam does not find, is left alone.
void frmDocDesignForm::ParamForm(int typAkce)
{
    if (typAkce == 1 && LoadModeFrm != 1)
        return;
    if (IDForm == 0)
        return;
    const QString sys = core::ConnStrSys();
    try {
        const std::optional<QStringList> stored = readFormParam(sys, IDForm);
        if (!stored)
            return;
        if (!stored->isEmpty() && typAkce == 0) {
            core::globals().FormParam = *stored;
            const FormGeometry g = readFormGeometry(*stored);
            QWidget *w = outer();
            if (g.height > 0)
                w->resize(w->width(), twips::toPixels(int(g.height)));
            // The title bar stays inside the area that shows the window.
            QPoint at(twips::toPixels(int(g.left)), twips::toPixels(int(g.top)));
            if (const QWidget *area = w->parentWidget()) {
                // With an area 800 pixels wide and a window of 600, a stored left of 300 becomes
                // 200. For a window wider than the area the limit is 0.
                at.setX(std::min(at.x(), std::max(0, area->width() - w->width())));
                // Only the top 600 twips have to fit, so a tall window may reach below the area.
                at.setY(std::min(at.y(), std::max(0, area->height() - twips::toPixels(600))));
            }
            w->move(at);
            updateStatus();
            return;
        }
        storeFormParam(sys, IDForm, formParamText(geometryItems()));
    } catch (const db::DbError &e) {
        showProblem(QStringLiteral("Rozměry formuláře nelze uložit: ") + e.text());
    }
}

// Carries out one action on a field in the database first and on the canvas after it: 3 stores the
// panel's values, 1 adds a field, 0 deletes the active one. False means there is no panel, the
// values were refused or the database failed; an update or delete that changed nothing still gives
// true.
bool frmDocDesignForm::AkceFieldDocument(int akce)
{
    tv::ui::HourglassGuard hourglass;
    if (!m_panel)
        return false;
    const PanelValues v = m_panel->values();
    const QString sys = core::ConnStrSys();
    try {
        switch (akce) {
        case 3: {
            const QString refused = checkPanelValues(v);
            if (!refused.isEmpty()) {
                showProblem(refused);
                return false;
            }
            const int type = m_panel->selectedType();
            if (!updateField(sys, IDForm, KeyActiv, type, v, m_panel->selectedColumn()))
                return true;
            // Only a multi-line text (type 3) keeps its own height; for other types the panel goes
            // back to 195, the height a new field starts with.
            if (type != 3)
                m_panel->setHeightText(QStringLiteral("195"));
            return true;
        }
        case 1: {
            const int type = m_panel->selectedType();
            const QString name = fieldTypeName(type);
            PanelValues defaults;
            // A new field takes only its order from the panel; the rest are the defaults of
            // PanelValues.
            defaults.order = v.order;
            KeyActiv = addField(sys, IDForm, type, name, defaults);
            m_panel->setDefaults(documents::ZeroPaddedText(KeyActiv) + QLatin1Char(' ') + name);
            ProtocolGlobals &g = protocolGlobals();
            if (!g.CurrentDocument)
                g.CurrentDocument.emplace();
            clsField f;
            f.Typ = type;
            f.Key = f.ID = KeyActiv;
            f.Height = 195;
            f.Width = 3315;
            f.Font = 8;
            // Added without a key text, so the field is found by position or findKey, not through
            // Item(key) or ItemExists.
            g.CurrentDocument->Add(f);
            // Here the first argument is the new field's key, passed with false; load() passes a
            // 1-based position with true.
            m_panel->CreateNewControl(int(KeyActiv), type, false, QString());
            return true;
        }
        case 0:
            // The control disappears only after the row has been deleted.
            if (deleteField(sys, IDForm, KeyActiv))
                DelActivControl(KeyActiv);
            return true;
        default:
            return true;
        }
    } catch (const db::DbError &e) {
        showProblem(QStringLiteral("Pole formuláře nelze uložit: ") + e.text());
        return false;
    }
}

void frmDocDesignForm::DelActivControl(qint64 key)
{
    // The control is hidden, not destroyed, and so stays in fieldControls(). isVisibleTo ignores
    // whether the window itself is shown, so it passes over just the controls hidden earlier.
    for (QWidget *ctl : fieldControls())
        if (fieldKey(ctl) == key && ctl->isVisibleTo(m_sheet)) {
            ctl->hide();
            return;
        }
}

QList<QWidget *> frmDocDesignForm::fieldControls() const
{
    QList<QWidget *> list;
    // The children's order becomes the order of the saved lists and of fieldValues(). Calling
    // raise() or lower() on a field would change it.
    for (QObject *o : m_sheet->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !fieldTag(w).isEmpty())
            list << w;
    return list;
}

void frmDocDesignForm::saveClicked()
{
    // After a no, Save stays off until the next edit. The values still count as typed, so closing
    // asks about them.
    if (!confirmInformace(QStringLiteral("Přejete si uložit dokument?"))) {
        cmdPDFForm->setEnabled(true);
        cmdSaveForm->setEnabled(false);
        return;
    }
    if (saveSnapshot()) {
        m_closeAsked = true;
        closeCanvas();
    }
}

bool frmDocDesignForm::saveSnapshot()
{
    auto &doc = protocolGlobals().CurrentDocument;
    if (!doc)
        return false;
    QList<ControlValue> controls;
    for (QWidget *ctl : fieldControls())
        controls.append({fieldKey(ctl), controlValue(ctl)});
    // This also writes the values into the shared document's fields, and they stay there even when
    // the save below is refused.
    const SnapshotLists lists = buildSnapshot(controls, *doc);
    try {
        const SaveOutcome out =
            protocols::saveSnapshot(core::ConnStrSys(), {LoadModeFrm, IDForm, IDPac, NazDoc, IDProt, m_shownData},
                                    lists);
        if (!out.ok()) {
            showProblem(out.error);
            return false;
        }
        IDProt = out.key;
        // The next save must be compared with what this one wrote; the values first loaded would
        // make the user's own save look like another user's.
        m_shownData = lists.data;
        // A canvas still open edits the protocol it saved, not a new one.
        if (LoadModeFrm == 0)
            LoadModeFrm = 2;
        m_settledValues = fieldValues();
        return true;
    } catch (const db::DbError &e) {
        showProblem(QStringLiteral("Protokol nelze uložit: ") + e.text());
        return false;
    }
}

QStringList frmDocDesignForm::fieldValues() const
{
    QStringList values;
    for (QWidget *ctl : fieldControls())
        values << controlValue(ctl);
    return values;
}

bool frmDocDesignForm::protocolTyped() const
{
    return (LoadModeFrm == 0 || LoadModeFrm == 2) && !LoadForm && fieldValues() != m_settledValues;
}

// True means the caller may go on: nothing was typed, or it was saved or let go. False means the
// user stays. m_letGo is set anew on each call and tells whether typed values were dropped, which
// the callback set in the constructor uses to close the canvas.
bool frmDocDesignForm::settleTyped()
{
    m_letGo = false;
    if (LoadModeFrm == 1) {
        // Without a panel there is nothing to settle, so this gives true; a panel that could not
        // settle its field gives false.
        if (!m_panel || !m_panel->settleTyped())
            return !m_panel;
        m_letGo = m_panel->letGo();
        return true;
    }
    if (!protocolTyped())
        return true;
    bool saved = false;
    if (!tv::ui::settleUnsaved(QStringLiteral("Protokol není uložen. Uložit jej?"), QStringLiteral("Informace"),
                               [this, &saved] { return saved = saveSnapshot(); }))
        return false;
    // Dropped values are taken as settled too, so the same text does not raise the question again.
    m_settledValues = fieldValues();
    m_letGo = !saved;
    return true;
}

void frmDocDesignForm::closeEvent(QCloseEvent *e)
{
    // A typed protocol is saved or let go by the one question; else the
    // close is confirmed, unless the program is ending.
    if (!m_closeAsked) {
        const bool typed = LoadModeFrm == 1 ? m_panel && m_panel->fieldTyped() : protocolTyped();
        // Typed values get only the save question and untouched ones only the closing question, so
        // the user never answers both. When the program is ending, an untouched canvas closes
        // without one.
        if (typed ? !settleTyped()
                  : !core::ui::programEnding()
                        && !confirmInformace(QStringLiteral("Přejete si ukončit tvorbu dokumentu?"))) {
            e->ignore();
            return;
        }
    }
    m_closeAsked = true;
    // Without this, a change of the application's state during the closing could show the panel
    // again.
    disconnect(qApp, nullptr, this, nullptr);
    // The geometry has to be read while the window still stands at its place.
    ParamForm(1);
    ProtocolGlobals &g = protocolGlobals();
    g.CurrentDocument.reset();
    if (m_panel)
        m_panel->close();
    g.StudioPanel = nullptr;
    e->accept();
}

void frmDocDesignForm::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Inside a sub window the event filter handles this. Despite the true, showPanel hides the
    // panel when the canvas is minimised.
    if (e->type() == QEvent::WindowStateChange && outer() == this)
        showPanel(true);
}

void frmDocDesignForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeButtons();
    updateStatus();
    // A canvas grown with the main window keeps its tool panel beside it.
    if (LoadModeFrm == 1 && !LoadForm && m_panel && m_panel->isVisible())
        placePanelBeside();
}

void frmDocDesignForm::placeButtons()
{
    const int gap = twips::toPixels(50);
    // The buttons are placed from the right edge leftwards, each one from the left side of the one
    // before, so Close must be moved first.
    const int top = m_sheet->height() - cmdCloseForm->height() - twips::toPixels(100);
    cmdCloseForm->move(m_sheet->width() - cmdCloseForm->width() - twips::toPixels(150), top);
    cmdSaveForm->move(cmdCloseForm->x() - cmdSaveForm->width() - gap, top);
    cmdPDFForm->move(cmdSaveForm->x() - cmdPDFForm->width() - gap, top);
}

void frmDocDesignForm::updateStatus()
{
    const QWidget *w = outer();
    m_status->setText(QStringLiteral("Formulař - %1 x %2")
                          .arg(twips::fromPixels(width()))
                          .arg(twips::fromPixels(w->height())));
}

void frmDocDesignForm::placePanelBeside()
{
    // The stored place when it leaves the canvas clear; else right of the
    // canvas, or left of it when the screen has no room on the right.
    m_panel->adjustSize();
    const QWidget *canvas = outer();
    const QRect sheet(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
    const QSize size = m_panel->frameGeometry().size();
    const QScreen *screen = canvas->screen() ? canvas->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    QRect panel(m_panel->pos(), size);
    if (!panel.intersects(sheet) && room.contains(panel))
        return;
    const int gap = twips::toPixels(60);
    // QRect::right() is the last pixel inside, hence the + 1. With the canvas at 100 to 1000, a
    // gap of 4, a panel 300 wide and the screen at 0 to 1279, the right side would need 1005 to
    // 1304 and the left side would start at -204, so the panel ends at 980, over the canvas but on
    // the screen.
    int x = sheet.right() + 1 + gap;
    if (x + size.width() - 1 > room.right())
        x = sheet.left() - gap - size.width();
    if (x < room.left())
        x = room.right() + 1 - size.width();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a panel taller than the screen starts at its top.
    const int y = std::clamp(sheet.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    m_panel->move(x, y);
}

void frmDocDesignForm::showPanel(bool show)
{
    if (!m_panel || LoadModeFrm != 1)
        return;
    show = show && !outer()->isMinimized();
    m_panel->setVisible(show);
    m_panelShown = show;
}

// Serves three kinds of objects: the sub window, whose state steers the panel; the sheet, which
// gets its grid; and the fields, which are dragged while designing. True swallows the event, so a
// field being designed does not take the mouse for its own text.
bool frmDocDesignForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == outer() && watched != this) {
        if (event->type() == QEvent::WindowStateChange)
            showPanel(true);
        return false;
    }
    if (watched == m_sheet) {
        if (event->type() == QEvent::Paint && LoadModeFrm == 1) {
            // The design grid: light grey lines every 540 twips.
            QPainter p(m_sheet);
            p.setPen(QColor(0xE0, 0xE0, 0xE0));
            const int step = twips::toPixels(kGridStep);
            for (int x = step; x < m_sheet->width(); x += step)
                p.drawLine(x, 0, x, m_sheet->height());
            for (int y = step; y < m_sheet->height(); y += step)
                p.drawLine(0, y, m_sheet->width(), y);
        }
        return false;
    }
    if (LoadModeFrm != 1)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && fieldTag(w).isEmpty() && w->parentWidget())
        w = w->parentWidget(); // the viewport of a multi-line box
    if (!w || fieldTag(w).isEmpty())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        m_dragged = w;
        // The grabbed point stays under the cursor: grabbed at (10, 5) and dragged to (200, 100)
        // on the sheet, the field moves to (190, 95).
        m_dragOffset = w->mapFromGlobal(me->globalPosition().toPoint());
        if (me->button() == Qt::LeftButton)
            w->setCursor(Qt::SizeAllCursor);
        if (m_panel)
            m_panel->GetFieldParam(w);
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (m_dragged == w && me->buttons() != Qt::NoButton)
            w->move(m_sheet->mapFromGlobal(me->globalPosition().toPoint()) - m_dragOffset);
        else
            w->setCursor(Qt::CrossCursor);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragged == w) {
            m_dragged = nullptr;
            w->setCursor(Qt::CrossCursor);
            // A field whose shown value is empty is moved, not stored.
            if (!controlValue(w).isEmpty() && m_panel) {
                // AkceFieldDocument(3) stores what the panel holds, so the panel has to take in
                // the field at its new place first. A plain click without a move goes this way
                // too.
                m_panel->GetFieldParam(w);
                AkceFieldDocument(3);
            }
        }
        return true;
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace tv::protocols
