/*
 * Builds the patient register window, fills it at opening and keeps the record boxes, the patient
 * list and the database in step. The constructor only lays out controls and connects them; load()
 * must follow to fill the list, the sort choices and the tabs and to select a patient. From then
 * on m_currentKey says whose record the boxes hold, and m_rows[i] stands behind grid row i + 1,
 * because row 0 is the header. Leaving a record box runs saveRecord(), which writes the boxes
 * through SavePatient and refreshes that one list row, while adding or deleting a patient reads
 * the whole list anew. PatientBusy is raised while code itself moves or fills grid rows, and the
 * wanted row is then selected by an explicit selectPatient() call. Handlers that may touch the
 * database run inside guarded().
 */
#include "protocols/ui/frmDocPacient.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/commands/ui/WindowRegistry.h"
#include "core/commands/ui/frmKalendar.h"
#include "core/ui/frmMDIMain.h"
#include "documents/ui/OpenProtocolPdf.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/WindowHelpers.h"
#include "protocols/ui/StudioMessages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>

namespace tv::protocols {

namespace tw = tv::ui::twips;
using tv::ui::FlexGrid;

// A replaceable function, so calendarClicked() depends only on text in and text out and can run
// with another picker than the modal calendar.
std::function<QString(const QString &)> frmDocPacient::datePicker = [](const QString &preset) {
    return core::commands::ui::frmKalendar::pick(preset);
};

// The request is Shared and Modeless, so the register stays usable beside the canvas. The
// properties travel by name and must therefore match the Q_PROPERTY names of frmDocDesignForm.
std::function<bool(const QList<core::commands::WindowProperty> &, QWidget *)> frmDocPacient::canvasOpener =
    [](const QList<core::commands::WindowProperty> &props, QWidget *reg) {
        core::commands::WindowRequest r;
        r.window = QStringLiteral("frmDocDesignForm");
        r.instance = core::commands::Instance::Shared;
        r.showing = core::commands::Showing::Modeless;
        r.hourglass = true;
        r.properties = props;
        QMdiArea *mdi = nullptr;
        // Climbs from the register to the nearest MDI area above it. When the register stands in
        // no such area the loop ends at the top widget and mdi stays null.
        for (QWidget *w = reg; w && !mdi; w = w->parentWidget())
            mdi = qobject_cast<QMdiArea *>(w);
        return core::commands::ui::openWindow(r, reg->window(), mdi);
    };

// saveRecord() calls this with noOpen set to true, to refresh the PDF without putting it in front
// of the user.
std::function<QString(const QString &, const QString &, bool)> frmDocPacient::pdfBuilder =
    [](const QString &key, const QString &title, bool noOpen) {
        return documents::BuildProtocolPdf(key, title, noOpen);
    };

QSize frmDocPacient::designSize()
{
    // All positions in this window are twips measured against this size. The right-hand frames end
    // at 7650 + 6495 = 14145 and the tall left one at 45 + 9045 = 9090, so both fit in 14280 by
    // 9630; a control placed further out needs a larger size here.
    return tw::toPixels(QSize(14280, 9630));
}

void frmDocPacient::place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(tw::toPixels(QRect(left, top, width, height)));
}

namespace {

QLabel *label(QWidget *parent, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->move(tw::toPixels(QPoint(left, top)));
    // Sized at once, because callers read the label's width or right edge straight after creating
    // it, before a layout or a show could have set it.
    l->adjustSize();
    return l;
}

QLineEdit *box(QWidget *parent, const char *name, int left, int top, int width, int height = 285)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(tw::toPixels(QRect(left, top, width, height)));
    return e;
}

// A line of captions and controls in `rect` (twips): each caption as wide as
// its text, the controls sharing the rest in the proportion of their designed
// widths (twips); a control given a negative width keeps that width.
void placeRow(QWidget *parent, const QRect &rect, const QList<std::pair<QWidget *, int>> &items)
{
    auto *row = new QWidget(parent);
    row->setGeometry(tw::toPixels(rect));
    // Adding a widget to this layout makes it a child of `row`, and the layout then sets its
    // geometry. The coordinates given to a box when it was created no longer count once it is in a
    // row.
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    for (const auto &[w, width] : items) {
        w->setFixedHeight(row->height());
        if (qobject_cast<QLabel *>(w)) {
            lay->addWidget(w);
        } else if (width < 0) {
            // The sign is only a marker: -375 gives a button fixed at 375 twips, which takes no
            // part in sharing the rest of the line.
            w->setFixedWidth(tw::toPixels(-width));
            lay->addWidget(w);
        } else {
            w->setMinimumWidth(0);
            // With the Ignored policy the size hint has no say and only the stretch factor counts.
            // In the name line the factors 1605, 1245 and 1395 add up to 4245, so the surname box
            // gets about 38 percent of what the captions and spacing leave.
            w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            lay->addWidget(w, width);
        }
    }
}

} // namespace

frmDocPacient::frmDocPacient(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDocPacient"));
    setWindowTitle(QStringLiteral("PROTOKOLY PACIENTŮ"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Must exist before buildLayout(), which registers the close button and the validators of the
    // record boxes with it.
    m_validation = new tv::ui::FieldValidation(this);
    buildLayout();
    tv::ui::plainTextLabels(this);
    // Opened for the user logged in (his name, his rights, his centre's
    // patients): another login closes it, to be opened anew for the new user.
    if (core::ui::frmMDIMain *main = core::ui::frmMDIMain::instance())
        connect(main, &core::ui::frmMDIMain::loggedInAgain, this, [this] {
            // What was typed was saved as its user before the login.
            m_closingForLogin = true;
            // The close event is delivered before this call returns, so closeEvent() still sees
            // the flag raised. The deletion asked for by WA_DeleteOnClose is deferred, which is
            // why the flag can be lowered afterwards.
            closeRegister();
            m_closingForLogin = false;
        });
}

void frmDocPacient::closeEvent(QCloseEvent *e)
{
    // settle() comes first, so that text in a box that has not been left yet is dealt with before
    // the window goes. Ignoring the event is what keeps the window open when it returns false.
    if (!m_closingForLogin && !m_validation->settle()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmDocPacient::closeRegister()
{
    // m_sub is set by showEvent() once the register stands in an MDI frame. Closing only the inner
    // widget would not be the same as closing that frame; without a frame the register closes
    // itself.
    if (m_sub)
        m_sub->close();
    else
        close();
}

frmDocPacient::~frmDocPacient() = default;

QPushButton *frmDocPacient::pictureButton(QWidget *parent, const QString &name, const QString &tip, int style)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    // The parameter `style` hides the widget's method of that name, hence the explicit this->.
    b->setIcon(this->style()->standardIcon(QStyle::StandardPixmap(style)));
    return b;
}

void frmDocPacient::buildLayout()
{
    // The controls stand at their designed places on a page that scrolls
    // where the window has less room (an MDI area on a 768 px screen).
    m_content = tv::ui::scrolledContent(this);

    Frame3 = new QGroupBox(QStringLiteral("Formulář"), m_content);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    place(Frame3, 45, 45, 7545, 9045);
    Picture1 = new QWidget(Frame3);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    place(Picture1, 120, 240, 7365, 8760);
    strPages1 = new QLabel(QStringLiteral("Str. 1/2"), Picture1);
    strPages1->setObjectName(QStringLiteral("strPages1"));
    strPages1->move(tw::toPixels(QPoint(6795, 60)));
    strPages1->hide();
    // Called after Frame3 is built, because the corrections page copies its rectangle. Being
    // created later among the same siblings, the page also lies above Frame3 and covers it when
    // shown.
    buildCorrectionsPage();

    auto *frmPac = new QGroupBox(QStringLiteral("Přihlášený uživatel:"), m_content);
    frmPac->setObjectName(QStringLiteral("frmPac"));
    place(frmPac, 7650, 45, 6495, 4740);
    Label16 = new QLabel(frmPac);
    Label16->setObjectName(QStringLiteral("Label16"));
    place(Label16, 1800, 0, 4500, 240);
    label(frmPac, QStringLiteral("Seznam pacientů:"), 150, 240);
    auto *table = new QTableWidget(frmPac);
    table->setObjectName(QStringLiteral("MSFlexGrid1"));
    place(table, 135, 495, 6210, 3615);
    // The table remains the real child widget; this wrapper gives it the row and column interface
    // used in the rest of the class, with the header counted as row 0.
    MSFlexGrid1 = new FlexGrid(table);
    cmbTrideni = new QComboBox(frmPac);
    cmbTrideni->setObjectName(QStringLiteral("cmbTrideni"));
    cmdSortUp_Down = pictureButton(frmPac, QStringLiteral("cmdSortUp_Down"), QString(), QStyle::SP_ArrowUp);
    Text1 = box(frmPac, "Text1", 3510, 4275, 1935, 315);
    cmdSort = pictureButton(frmPac, QStringLiteral("cmdSort"), QStringLiteral("Výběr pacienta"),
                            QStyle::SP_FileDialogContentsView);
    placeRow(frmPac, QRect(225, 4275, 6110, 315),
             {{new QLabel(QStringLiteral("Třídění dle:"), frmPac), 0}, {cmbTrideni, 1770}, {cmdSortUp_Down, -375},
              {Text1, 1935}, {cmdSort, -800}});

    auto *frame2 = new QGroupBox(m_content);
    frame2->setObjectName(QStringLiteral("Frame2"));
    place(frame2, 7650, 4770, 6495, 1485);
    buildRecordArea(frame2);

    auto *frame1 = new QGroupBox(QStringLiteral("Protokoly pacienta"), m_content);
    frame1->setObjectName(QStringLiteral("Frame1"));
    place(frame1, 7650, 6255, 4650, 2835);
    TabSections = new QTabBar(frame1);
    TabSections->setObjectName(QStringLiteral("TabSections"));
    TabSections->setExpanding(false);
    place(TabSections, 90, 270, 4410, 420);
    m_tabArea = frame1;

    cmdDesign = pictureButton(m_content, QStringLiteral("cmdDesign"), QStringLiteral("Studio formuláře"),
                              QStyle::SP_FileDialogDetailedView);
    place(cmdDesign, 12915, 6720, 600, 510);
    // Draws one colour key of the legend. The fill comes from the palette's Window colour and
    // shows only because autoFillBackground is on.
    auto square = [this](int top, const QColor &c) {
        auto *s = new QLabel(m_content);
        s->setAutoFillBackground(true);
        s->setFrameShape(QFrame::Box);
        QPalette p = s->palette();
        p.setColor(QPalette::Window, c);
        s->setPalette(p);
        place(s, 12600, top, 225, 225);
    };
    square(7680, QColor(192, 192, 255));
    square(8040, Qt::white);
    label(m_content, QStringLiteral("- uzavřený"), 12960, 7680);
    label(m_content, QStringLiteral("- nový"), 12960, 8040);
    cmdCloseForm = new QPushButton(QStringLiteral("Zavřít"), m_content);
    cmdCloseForm->setObjectName(QStringLiteral("cmdCloseForm"));
    place(cmdCloseForm, 12780, 8685, 1140, 315);
    tv::ui::setDesignSize(this, designSize());

    connect(cmdCloseForm, &QPushButton::clicked, this, &frmDocPacient::closeRegister);
    m_validation->setClosesWindow(cmdCloseForm);
    // An exception must not escape from a slot into Qt's event loop, so the handlers connected
    // here go through guarded(), which turns a database failure into a message.
    connect(MSFlexGrid1, &FlexGrid::RowColChange, this, [this] { guarded([this] { patientRowChanged(); }); });
    connect(MSFlexGrid1->table()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { guarded([this, col] { headerClicked(col); }); });
    // activated is emitted for a choice made by the user only, so the setCurrentIndex(0) in load()
    // does not start a sort through this connection.
    connect(cmbTrideni, &QComboBox::activated, this, [this] { guarded([this] { sortChosen(); }); });
    connect(cmdSortUp_Down, &QPushButton::clicked, this, [this] { guarded([this] { sortChosen(); }); });
    connect(cmdSort, &QPushButton::clicked, this, [this] { guarded([this] { searchClicked(); }); });
    // Unlike activated above, currentChanged also fires when code changes the tab, and when the
    // first tab is inserted into an empty bar.
    connect(TabSections, &QTabBar::currentChanged, this, [this] { guarded([this] { tabChanged(); }); });
    connect(cmdDesign, &QPushButton::clicked, this, [this] { guarded([this] { designClicked(); }); });
}

void frmDocPacient::buildRecordArea(QWidget *f)
{
    txtPrijmeni = box(f, "txtPrijmeni", 810, 180, 1605);
    txtJmeno = box(f, "txtJmeno", 3210, 180, 1245);
    txtRC = box(f, "txtRC", 4980, 180, 1395);
    placeRow(f, QRect(120, 180, 6255, 285),
             {{new QLabel(QStringLiteral("Příjmení:"), f), 0}, {txtPrijmeni, 1605},
              {new QLabel(QStringLiteral("Jméno:"), f), 0}, {txtJmeno, 1245},
              {new QLabel(QStringLiteral("RČ:"), f), 0}, {txtRC, 1395}});
    txtPrijmCislo = box(f, "txtPrijmCislo", 1170, 510, 1470);
    txtRegistr = box(f, "txtRegistr", 4185, 510, 1365);
    // Filled through the calendar only: it looks read-only and Tab passes it.
    txtRegistr->setReadOnly(true);
    // A click can still focus the box, so its text can be selected and copied although it cannot
    // be typed in.
    txtRegistr->setFocusPolicy(Qt::ClickFocus);
    QPalette registr = txtRegistr->palette();
    registr.setColor(QPalette::Base, registr.color(QPalette::Window));
    txtRegistr->setPalette(registr);
    cmdKalendar = pictureButton(f, QStringLiteral("cmdKalendar"), QStringLiteral("Kalendář"),
                                QStyle::SP_FileDialogInfoView);
    placeRow(f, QRect(120, 495, 5925, 285),
             {{new QLabel(QStringLiteral("Číslo biopsie:"), f), 0}, {txtPrijmCislo, 1470},
              {new QLabel(QStringLiteral("Registrován dne:"), f), 0}, {txtRegistr, 1365}, {cmdKalendar, -375}});
    label(f, QStringLiteral("Poznámka:"), 135, 855);
    txtPoznamka = new QPlainTextEdit(f);
    txtPoznamka->setObjectName(QStringLiteral("txtPoznamka"));
    // Tab leaves the note like any other box instead of entering a tab character into it.
    txtPoznamka->setTabChangesFocus(true);
    place(txtPoznamka, 1170, 855, 2820, 510);
    // The telephone beside its caption, after the note, wide enough for a
    // number with its blanks; the buttons below.
    txtTelefon = box(f, "txtTelefon", 5625, 810, 1305);
    placeRow(f, QRect(4050, 810, 2295, 285), {{new QLabel(QStringLiteral("Telefon:"), f), 0}, {txtTelefon, 1305}});
    cmdDel = pictureButton(f, QStringLiteral("cmdDel"), QStringLiteral("Vymazat pacienta"), QStyle::SP_TrashIcon);
    place(cmdDel, 4455, 1125, 915, 315);
    cmdNewPac = new QPushButton(QStringLiteral("Nový"), f);
    cmdNewPac->setObjectName(QStringLiteral("cmdNewPac"));
    cmdNewPac->setToolTip(QStringLiteral("Přidat pacienta"));
    place(cmdNewPac, 5430, 1125, 915, 315);
    // Boxes outside the visible part of the area: loaded and saved all the same.
    txtTitul = box(f, "txtTitul", 4410, 1350, 1770);
    txtTitul->setReadOnly(true);
    Text2 = box(f, "Text2", 4815, 1710, 2280);
    Text3 = box(f, "Text3", 4725, 2160, 2280);
    Text4 = box(f, "Text4", 4905, 2430, 2280);
    // Their captions, at their own tops, each ending just before its box.
    const std::pair<QLineEdit *, int> captions[] = {{Text2, 2115}, {Text3, 1845}, {Text4, 2025}};
    // The bound 3 must follow the length of `captions`. Each caption is moved left by its own
    // width plus 4 pixels, measured from the left edge of its box, so its end stays 4 pixels
    // before the box in any font.
    for (int i = 0; i < 3; ++i) {
        const auto &[address, top] = captions[i];
        QLabel *l = label(f, QStringLiteral("Adresa %1:").arg(i + 1), 0, top);
        l->setObjectName(QStringLiteral("lblAdresa%1").arg(i + 1));
        l->move(address->x() - l->width() - 4, l->y());
    }
    // Only the boxes are hidden. The captions need no hiding: the highest starts at 1845 twips
    // while the frame is 1485 high, so they are clipped. txtTitul starts at 1350 and would
    // otherwise show its upper edge.
    for (QWidget *w : {static_cast<QWidget *>(txtTitul), static_cast<QWidget *>(Text2), static_cast<QWidget *>(Text3),
                       static_cast<QWidget *>(Text4)})
        w->hide();
    // Each typed box takes what its column holds; the note is also an item
    // of the "~" record datapacient beside eight separators.
    const auto limit = [](QWidget *box, QStringView column, const QString &caption, int beside = 0) {
        // `beside` is taken off the column's limit. It stays 0 for a box with a column of its own,
        // while the items of datapacient give up the room that the record's separators need.
        tv::ui::limitText(box, {db::columnLimit(db::Schema::Work, u"pacients", column).less(beside), caption});
    };
    limit(txtPrijmeni, u"prijmeni", QStringLiteral("Příjmení"));
    limit(txtJmeno, u"jmeno", QStringLiteral("Jméno"));
    limit(txtRC, u"rc", QStringLiteral("RČ"));
    limit(txtPrijmCislo, u"prijmcislo", QStringLiteral("Číslo biopsie"));
    limit(txtPoznamka, u"datapacient", QStringLiteral("Poznámka"), kPatientRecordSeparators);
    // The other items of that record: a stored item loads whole (a line box
    // would cut it at 32 767 characters, and the next save write it cut).
    limit(txtTitul, u"datapacient", QStringLiteral("Titul"), kPatientRecordSeparators);
    limit(txtTelefon, u"datapacient", QStringLiteral("Telefon"), kPatientRecordSeparators);
    for (QLineEdit *address : {Text2, Text3, Text4})
        limit(address, u"datapacient", QStringLiteral("Adresa"), kPatientRecordSeparators);
    // These boxes are items of the patient's "~" record.
    for (QWidget *w : {static_cast<QWidget *>(txtTitul), static_cast<QWidget *>(txtTelefon),
                       static_cast<QWidget *>(Text2), static_cast<QWidget *>(Text3), static_cast<QWidget *>(Text4),
                       static_cast<QWidget *>(txtPoznamka)})
        tv::ui::refuseSeparators(w, tv::ui::Separators::Tilde);

    // Any box listed here saves the whole record when it is left, not just its own column. A new
    // record box needs an entry here as well as in recordFromBoxes() and ClearPatientRecord().
    for (QWidget *w : {static_cast<QWidget *>(txtPrijmeni), static_cast<QWidget *>(txtJmeno),
                       static_cast<QWidget *>(txtRC), static_cast<QWidget *>(txtTitul),
                       static_cast<QWidget *>(Text2), static_cast<QWidget *>(Text3), static_cast<QWidget *>(Text4),
                       static_cast<QWidget *>(txtTelefon), static_cast<QWidget *>(txtPoznamka),
                       static_cast<QWidget *>(txtPrijmCislo), static_cast<QWidget *>(txtRegistr)})
        m_validation->setValidator(w, [this] {
            // A refused save keeps the focus with the typed text, to mend it.
            bool saved = true;
            guarded([this, &saved] { saved = saveRecord(); });
            return saved;
        });

    connect(cmdNewPac, &QPushButton::clicked, this, [this] { guarded([this] { newPatient(); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { guarded([this] { deletePatientClicked(); }); });
    connect(cmdKalendar, &QPushButton::clicked, this, [this] { guarded([this] { calendarClicked(); }); });
}

void frmDocPacient::buildCorrectionsPage()
{
    Frame4 = new QGroupBox(m_content);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    // Same rectangle as the preview frame: showing or hiding this page is all it takes to switch
    // between the protocol and its corrections.
    Frame4->setGeometry(Frame3->geometry());
    // Without a filled background the preview underneath would show through the page.
    Frame4->setAutoFillBackground(true);
    Frame4->hide();
    QLabel *correction = label(Frame4, QStringLiteral("Korekce protokolu číslo:"), 180, 180);
    lblProt = new QLabel(Frame4);
    lblProt->setObjectName(QStringLiteral("lblProt"));
    place(lblProt, 2025, 135, 3000, 300);
    // The number stands after the caption, however wide the font makes it.
    if (lblProt->x() < correction->geometry().right() + 6)
        lblProt->move(correction->geometry().right() + 6, lblProt->y());
    strPages2 = new QLabel(QStringLiteral("Str. 2/2"), Frame4);
    strPages2->setObjectName(QStringLiteral("strPages2"));
    strPages2->move(tw::toPixels(QPoint(6795, 180)));
    strPages2->hide();
    txtKorekce = new QPlainTextEdit(Frame4);
    txtKorekce->setObjectName(QStringLiteral("txtKorekce"));
    // The stored corrections are for reading only; further text is typed in txtNewKorekce and
    // added through cmdAddKorekce.
    txtKorekce->setReadOnly(true);
    QPalette p = txtKorekce->palette();
    p.setColor(QPalette::Base, QColor(192, 192, 192));
    txtKorekce->setPalette(p);
    place(txtKorekce, 180, 450, 7170, 6720);
    label(Frame4, QStringLiteral("Přídat nový text:"), 180, 7245);
    txtNewKorekce = new QPlainTextEdit(Frame4);
    txtNewKorekce->setObjectName(QStringLiteral("txtNewKorekce"));
    tv::ui::limitText(txtNewKorekce, db::Schema::Work, u"archiv", u"korekce_fields", QStringLiteral("Přídat nový text"));
    place(txtNewKorekce, 180, 7515, 7155, 1005);
    cmdAddKorekce = new QPushButton(QStringLiteral("Přídat"), Frame4);
    cmdAddKorekce->setObjectName(QStringLiteral("cmdAddKorekce"));
    place(cmdAddKorekce, 5130, 8595, 1050, 330);
    cmdZavrit = new QPushButton(QStringLiteral("Protokol"), Frame4);
    cmdZavrit->setObjectName(QStringLiteral("cmdZavrit"));
    place(cmdZavrit, 6210, 8595, 1050, 330);
    // Going back needs no reload, since the preview was only covered. It touches no database, so
    // it is connected without guarded().
    connect(cmdZavrit, &QPushButton::clicked, Frame4, &QWidget::hide);
    connect(cmdAddKorekce, &QPushButton::clicked, this, [this] { guarded([this] { addKorekceClicked(); }); });
}

// Catches DbError only; any other exception passes through. The rest of `f` after the failing call
// is skipped, so state set halfway through a handler stays as it was at that moment.
void frmDocPacient::guarded(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        // The wait cursor is taken away before the message, which waits for the user to answer.
        tv::ui::setHourglass(false);
        showProblem(e.text());
    }
}

bool frmDocPacient::load()
{
    bool ok = true;
    tv::ui::HourglassGuard hourglass;
    try {
        PatientBusy = true;
        SetupPatientGrid();
        LoadPatientList(QString());
        // SortInit marks that the choices are being filled by code and not picked by the user; it
        // is lowered as soon as the first one is preset.
        SortInit = true;
        cmbTrideni->clear();
        cmbTrideni->addItems(patientSearchChoices());
        cmbTrideni->setCurrentIndex(0);
        SortInit = false;
        const auto &g = core::globals();
        Label16->setText(g.UserPrijmeni + QLatin1Char(' ') + g.UserJmeno);
        BuildDocumentTabs();
        SetProtocolButtons(true);
        // The last patient of the list becomes the selected one.
        if (MSFlexGrid1->rows() > 1) {
            // Row 0 is the header, so a count of 1 means an empty list and nothing is selected.
            // With rows() == 4 there are three patients and the last is row 3.
            const int last = MSFlexGrid1->rows() - 1;
            // Raised again because loading the list ends the busy state. It covers just the two
            // row moves and is lowered before selectPatient(), which does the selecting once.
            PatientBusy = true;
            MSFlexGrid1->setRow(last);
            MSFlexGrid1->setTopRow(last);
            PatientBusy = false;
            selectPatient(last);
        }
    } catch (const db::DbError &e) {
        showProblem(e.text());
        ok = false;
    }
    // Reached after a failure too, so an exception halfway through the loading cannot leave the
    // list marked busy.
    PatientBusy = false;
    FocusPatientGrid();
    return ok;
}

// The MDI frame becomes the parent only after construction, so it is looked up here. Comparing
// with m_sub makes the set-up run once per frame: showing the same frame again adds no second
// connection, which would run Activate() twice.
void frmDocPacient::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && sub != m_sub) {
        m_sub = sub;
        // The room is the MDI area's.
        tv::ui::setDesignSize(this, designSize());
        sub->setWindowFlags(sub->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        if (QMdiArea *mdi = sub->mdiArea())
            connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
                // The signal carries a null pointer when no sub-window is active, and it reports
                // the other windows of the area too; only the register's own activation refreshes
                // it.
                if (w && w == m_sub)
                    guarded([this] { Activate(); });
            });
    }
}


// ---- the record ----

void frmDocPacient::ClearPatientRecord()
{
    for (QLineEdit *e : {txtPrijmeni, txtJmeno, txtRC, txtTitul, Text2, Text3, Text4, txtTelefon, txtPrijmCislo,
                         txtRegistr})
        e->clear();
    txtPoznamka->clear();
    // Forgotten before the boxes are locked: a save started from here on finds no current patient
    // and cannot write the emptied boxes over a stored record.
    m_currentKey.reset();
    setRecordEnabled(false);
}

void frmDocPacient::setRecordEnabled(bool enabled)
{
    // cmdNewPac is left out because it must work without a patient, and cmdDel because it is
    // switched separately, as in newPatient().
    for (QWidget *w : {static_cast<QWidget *>(txtPrijmeni), static_cast<QWidget *>(txtJmeno),
                       static_cast<QWidget *>(txtRC), static_cast<QWidget *>(txtPrijmCislo),
                       static_cast<QWidget *>(txtPoznamka), static_cast<QWidget *>(txtTelefon),
                       static_cast<QWidget *>(txtRegistr), static_cast<QWidget *>(cmdKalendar)})
        w->setEnabled(enabled);
}

PatientRecord frmDocPacient::recordFromBoxes() const
{
    // The eleven texts are matched to the members of PatientRecord by position, not by name, so
    // this order has to follow the order of its declaration.
    return {txtPrijmeni->text(), txtJmeno->text(), txtRC->text(), txtTitul->text(), Text2->text(),
            Text3->text(), Text4->text(), txtTelefon->text(), txtPoznamka->toPlainText(),
            txtPrijmCislo->text(), txtRegistr->text()};
}

bool frmDocPacient::saveRecord()
{
    if (!m_currentKey)
        return true; // no patient selected: nothing is written
    tv::ui::HourglassGuard hourglass;
    const PatientRecord r = recordFromBoxes();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        ListRow &row = m_rows[size_t(i)];
        if (row.p.key != *m_currentKey)
            continue;
        // row.p, the patient as the list holds it, goes in beside the typed values, and the same
        // object fills the grid row afterwards.
        const PatientSave saved = SavePatient(core::ConnStrDb(), row.p, r, core::loggedInActor());
        if (!saved.problem.isEmpty()) {
            tv::ui::setHourglass(false);
            showProblem(saved.problem);
            // Changed or gone meanwhile: the boxes show what is stored now.
            if (saved.reload)
                reloadPatient(*m_currentKey);
            // True after a reload, since the boxes now show stored values and nothing is left to
            // mend; false keeps the user at the typed text. The reload has rebuilt m_rows, so
            // `row` must not be used any more here.
            return saved.reload;
        }
        // The list row of the patient takes the saved values.
        PatientBusy = true;
        // Index 4 of m_rows is grid row 5. The number is passed on unchanged, so the patient keeps
        // his place in the list even when a changed name would sort elsewhere.
        fillPatientRow(i + 1, row.p, row.number);
        PatientBusy = false;
        break;
    }
    // Also ends the busy state that newPatient() leaves raised until the first save.
    PatientBusy = false;
    const DocPage &page = currentPage();
    // Runs only with a protocol selected on a tab that has a document type (idForm above 0). It
    // follows the save, so the PDF is built from the record already written.
    if (page.idDoc && page.idForm > 0)
        pdfBuilder(QString::number(*page.idDoc), page.caption, true);
    return true;
}

// The key is taken by value on purpose: the caller passes *m_currentKey, and reading the list anew
// may clear that member. The full list is loaded, so a search in force before is dropped. If the
// patient is no longer in it, the boxes are emptied and locked.
void frmDocPacient::reloadPatient(qint64 key)
{
    LoadPatientList(QString());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[size_t(i)].p.key != key)
            continue;
        PatientBusy = true;
        MSFlexGrid1->setRow(i + 1);
        MSFlexGrid1->setTopRow(i + 1);
        PatientBusy = false;
        selectPatient(i + 1);
        return;
    }
    ClearPatientRecord();
}

void frmDocPacient::newPatient()
{
    if (!confirmInformace(QStringLiteral("Opravdu si přejete přídat nového pacienta? ")))
        return;
    // The patient is stored before anything is typed; the boxes then edit an existing row, and
    // saveRecord() needs no separate path for inserting.
    const qint64 key = addPatient(core::ConnStrDb(), core::loggedInActor());
    LoadPatientList(QString());
    // 0 is the header row and so means that the new key was not found in the list; the grid row is
    // then left where it is.
    int row = 0;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].p.key == key)
            row = i + 1;
    // Set before the protocol lists are refreshed, so that they are read with the new patient as
    // the current one and not the previous.
    m_currentKey = key;
    freshProtocolList();
    cmdDel->setEnabled(true);
    PatientBusy = true; // stays set until the next save or list load
    if (row > 0) {
        MSFlexGrid1->setRow(row);
        MSFlexGrid1->setTopRow(row);
    }
    MSFlexGrid1->setCol(0);
    ClearPatientRecord();
    // Set a second time because ClearPatientRecord() has just reset it. Without this line the
    // typed text would belong to no patient and saveRecord() would write nothing. The boxes are
    // unlocked next, as the same call locked them.
    m_currentKey = key;
    setRecordEnabled(true);
    txtPrijmeni->setFocus();
}

void frmDocPacient::deletePatientClicked()
{
    if (!m_currentKey) {
        showProblem(QStringLiteral("Není vybrán žádný pacient."));
        return;
    }
    if (!confirmInformace(QStringLiteral("Opravdu si přejete smazat pacienta? ")))
        return;
    // Read before the list is loaded anew, which changes the grid's current row.
    const int r = MSFlexGrid1->row();
    // The result is the reason for a refusal; an empty text means the patient was deleted.
    const QString refused = deletePatient(core::ConnStrDb(), *m_currentKey, core::loggedInActor());
    if (!refused.isEmpty()) {
        showProblem(refused);
        return;
    }
    LoadPatientList(QString());
    ClearPatientRecord();
    freshProtocolList();
    // The row above the deleted one is selected next: after row 3 it is row 2. After row 1 the
    // target is 0, the header, so no patient is selected. A current row of 0 gives -1, which turns
    // into the last row.
    int target = r - 1;
    if (target < 0)
        target = MSFlexGrid1->rows() - 1;
    PatientBusy = true;
    if (target >= 1)
        MSFlexGrid1->setRow(target);
    else
        MSFlexGrid1->table()->setCurrentCell(-1, -1); // the header row: no patient
    PatientBusy = false;
    // Tested again here so that selectPatient() runs after PatientBusy has been lowered, in the
    // same order as in load() and reloadPatient().
    if (target >= 1)
        selectPatient(target);
}

void frmDocPacient::calendarClicked()
{
    const QString before = txtRegistr->text();
    const QString preset =
        before.isEmpty() ? core::commands::ui::frmKalendar::dateText(QDate::currentDate()) : before;
    // An empty box opens the calendar on today's date. A cancelled choice comes back as a text of
    // its own, not as an empty one, and must be compared with it: otherwise "00:00:00" would land
    // in the box as a date.
    const QString picked = datePicker(preset);
    txtRegistr->setText(picked != core::commands::ui::frmKalendar::cancelledText() ? picked : before);
    // Setting the text from code does not count as leaving the box, so the save is called
    // directly.
    saveRecord();
}

} // namespace tv::protocols
