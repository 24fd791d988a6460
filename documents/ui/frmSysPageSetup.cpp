/*
 * Builds the page-setup dialog in code, from positions given in twips, and moves values between
 * its boxes and the shared PageSetupValues list. loadValues turns the stored margin texts into
 * millimetres, and okClicked turns them back before saving. In between, every change of a margin
 * box redraws the preview, while the event filter limits typing to digits and corrects a margin
 * when its box is left. The list must hold its six entries before it is indexed, which loadValues
 * checks.
 */
#include "documents/ui/frmSysPageSetup.h"

#include "core/VbNumber.h"

#include "documents/PageSetup.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace tv::documents::ui {
namespace {

namespace tw = tv::ui::twips;

QFont arial(bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

// Names a widget and places it, with the geometry given in twips relative to its parent. It
// returns the same pointer with its own type, so creation and placement fit in one expression. The
// object name matters beyond styling: box() finds the text boxes by it.
template <class W>
W *place(W *w, const char *name, int l, int t, int width, int height)
{
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(tw::toPixels(QRect(l, t, width, height)));
    return w;
}

QLabel *label(QWidget *parent, const char *name, const char *text, QRect g)
{
    auto *l = place(new QLabel(QString::fromUtf8(text), parent), name, g.x(), g.y(), g.width(), g.height());
    l->setFont(arial(true));
    return l;
}

QGroupBox *frame(QWidget *parent, const char *name, const char *caption, QRect g)
{
    auto *f = place(new QGroupBox(QString::fromUtf8(caption), parent), name, g.x(), g.y(), g.width(), g.height());
    f->setFont(arial(true));
    f->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    return f;
}

QLineEdit *textBox(QWidget *parent, const char *name, QRect g)
{
    auto *e = place(new QLineEdit(parent), name, g.x(), g.y(), g.width(), g.height());
    e->setFont(arial(false));
    return e;
}

// A sheet of paper with a few text lines.
QPixmap pagePixmap()
{
    QPixmap p(78, 111);
    p.fill(Qt::white);
    QPainter painter(&p);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, p.width() - 1, p.height() - 1);
    // Lines run from y = 10 in steps of 7 while y is below 103, so the last of the 14 lines is at
    // 101 and stays clear of the border.
    for (int y = 10; y < p.height() - 8; y += 7)
        painter.drawLine(6, y, p.width() - 7, y);
    return p;
}

} // namespace

frmSysPageSetup::frmSysPageSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSysPageSetup"));
    setWindowTitle(QStringLiteral("Vzhled stránky "));
    setFixedSize(tw::toPixels(QSize(5685, 4215)));

    // The preview: a shadow behind a window-coloured box holding the page.
    auto *shadow = place(new QFrame(this), "Picture1", 4260, 240, 1215, 1695);
    shadow->setAutoFillBackground(true);
    shadow->setBackgroundRole(QPalette::Dark);
    auto *preview = place(new QFrame(this), "Picture2", 4140, 120, 1215, 1695);
    preview->setAutoFillBackground(true);
    preview->setBackgroundRole(QPalette::Window);
    preview->setFrameShape(QFrame::Box);
    imgSmall_ = place(new QLabel(preview), "imgSmall(1)", 0, 0, 1165, 1665);
    imgSmall_->setPixmap(pagePixmap());
    // The picture stretches with its label, so updatePreview only has to change the label's
    // geometry to show new margins.
    imgSmall_->setScaledContents(true);

    QGroupBox *f1 = frame(this, "Frame1", "Záhlaví a zápatí", {120, 60, 3855, 1755});
    label(f1, "Label1", "Záhlaví", {120, 300, 1335, 195});
    header_ = textBox(f1, "txtHeader", {120, 540, 3555, 315});
    label(f1, "Label2", "Zápatí", {120, 1020, 1335, 195});
    footer_ = textBox(f1, "txtFooter", {120, 1260, 3555, 315});

    QGroupBox *f2 = frame(this, "Frame2", "Okraje (mm)", {120, 1920, 5475, 1755});
    label(f2, "Label3", "Vlevo (10-15) :", {180, 300, 1395, 255});
    left_ = textBox(f2, "txtLeft", {1560, 300, 915, 285});
    label(f2, "Label5", "Vpravo (5-8) :", {2700, 300, 1335, 255});
    right_ = textBox(f2, "txtRight", {4080, 300, 915, 285});
    label(f2, "Label4", "Nahoře (5-8)  :", {180, 720, 1395, 255});
    top_ = textBox(f2, "txtTop", {1560, 720, 915, 285});
    label(f2, "Label6", "Dole (5-8) :", {2760, 720, 1335, 255});
    bottom_ = textBox(f2, "txtBottom", {4080, 720, 915, 285});
    QLabel *note = label(f2, "Label7",
                         "V závorkách jsou hodnoty doporučeně pro tisk sestav pomocí IE z programu Tarvido",
                         {180, 1140, 4275, 480});
    note->setFont(arial(false));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto *ok = place(new QPushButton(QStringLiteral("Ok"), this), "cmdOk", 1560, 3840, 1215, 315);
    auto *cancel = place(new QPushButton(QStringLiteral("Storno"), this), "Command1", 2940, 3840, 1215, 315);
    for (QPushButton *b : {ok, cancel}) {
        b->setFont(arial(true));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one of them. With this off, Enter does not save or close the dialog.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &frmSysPageSetup::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(header_, footer_);
    setTabOrder(footer_, left_);
    setTabOrder(left_, right_);
    setTabOrder(right_, top_);
    setTabOrder(top_, bottom_);
    setTabOrder(bottom_, ok);
    setTabOrder(ok, cancel);

    // Only the margin boxes get the digit filter and the preview; header and footer take free
    // text. Connecting before loadValues means loading already triggers updatePreview, so
    // imgSmall_ must exist by now.
    for (QLineEdit *e : {left_, right_, top_, bottom_}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, &frmSysPageSetup::updatePreview);
    }
    loadValues();
    tv::ui::plainTextLabels(this);
}

void frmSysPageSetup::showPageSetup(QWidget *parent)
{
    // Has to come before the dialog is constructed, because the constructor loads its boxes from
    // the list this call prepares.
    PageSetupObj().SetPagesSetup();
    frmSysPageSetup dialog(parent);
    dialog.exec();
}

QLineEdit *frmSysPageSetup::box(const char *name) const
{
    // Gives null when no text box has that object name, such as "txtLeft".
    return findChild<QLineEdit *>(QString::fromUtf8(name));
}

void frmSysPageSetup::loadValues()
{
    // Held by reference, so that entries filled in by SetPagesSetup below are seen through v; a
    // copy would stay short and the indexing after it would run past its end.
    QList<PageSetupEntry> &v = PageSetupValues();
    if (v.size() < 6)
        PageSetupObj().SetPagesSetup();
    footer_->setText(v[ps::Footer].value);
    header_->setText(v[ps::Header].value);
    left_->setText(QString::number(marginTextToMm(v[ps::Left].value)));
    right_->setText(QString::number(marginTextToMm(v[ps::Right].value)));
    bottom_->setText(QString::number(marginTextToMm(v[ps::Bottom].value)));
    top_->setText(QString::number(marginTextToMm(v[ps::Top].value)));
    // The setText calls above may already have updated the preview while some boxes were still
    // empty or old; this last call uses all four final values.
    updatePreview();
}

void frmSysPageSetup::updatePreview()
{
    // Each box's leading number as it stands ("7,6" reads 7).
    const auto mm = [](QLineEdit *e) { return int(tv::core::Val(e->text())); };
    // The order here is left, top, right, bottom, unlike the order of the boxes elsewhere. All
    // four are plain ints, so the compiler would not notice a swap.
    imgSmall_->setGeometry(tw::toPixels(pagePreviewTwips(mm(left_), mm(top_), mm(right_), mm(bottom_))));
}

bool frmSysPageSetup::eventFilter(QObject *watched, QEvent *event)
{
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Selecting is put off until the event loop runs again, because the mouse press that gave
        // the focus is handled after this event and would clear the selection. With the box as
        // context object, the call is dropped if the box is destroyed first.
        QTimer::singleShot(0, e, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        // The box's own context menu and a switch to another window do not
        // leave it: its Cut, Copy, Delete and Paste act on the text as it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            validate(e);
        break;
    }
    case QEvent::KeyPress: {
        // Only typed characters are filtered: keys that type nothing
        // (Backspace, Delete, arrows, pages, Tab, shortcuts) pass.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.isEmpty() || !text[0].isPrint())
            return false;
        // Compared with '0' to '9' directly, since QChar::isDigit would also accept digits of
        // other scripts.
        const bool digit = text.size() == 1 && text[0] >= QChar('0') && text[0] <= QChar('9');
        if (!digit)
            return true;
        // Returning true swallows the key. With "7" in the box another digit passes; with "12" it
        // passes only if both characters are selected and so get replaced.
        return e->text().size() >= 2 && e->selectedText().size() != 2;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSysPageSetup::validate(QLineEdit *box)
{
    const QString text = QString::number(normaliseMarginMm(box->text()));
    // Setting the text moves the cursor and clears the undo history, so a box that is already in
    // normal form is left alone.
    if (text != box->text())
        box->setText(text);
}

void frmSysPageSetup::okClicked()
{
    // The box being edited may not have lost the focus yet, so all four are normalised again.
    // After this each holds a plain whole number that toInt can read.
    for (QLineEdit *e : {left_, right_, top_, bottom_})
        validate(e);
    QList<PageSetupEntry> &v = PageSetupValues();
    v[ps::Bottom].value = marginMmToText(bottom_->text().toInt());
    v[ps::Top].value = marginMmToText(top_->text().toInt());
    v[ps::Left].value = marginMmToText(left_->text().toInt());
    v[ps::Right].value = marginMmToText(right_->text().toInt());
    v[ps::Footer].value = footer_->text();
    v[ps::Header].value = header_->text();
    QString error;
    // SavePagesSetup takes its values from the shared list, so the assignments above must come
    // first. If saving fails, the dialog stays open with the entries still in the boxes.
    if (!PageSetupObj().SavePagesSetup(&error)) {
        tv::ui::MsgBox(error, tv::ui::mb::OKOnly | tv::ui::mb::Exclamation);
        return;
    }
    accept();
}

} // namespace tv::documents::ui
