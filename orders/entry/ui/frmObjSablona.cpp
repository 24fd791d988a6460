#include "orders/entry/ui/frmObjSablona.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/commands/CommandTable.h"
#include "core/commands/ui/WindowRegistry.h"
#include "core/commands/ui/frmKalendar.h"
#include "documents/ObjAnHtm.h"
#include "documents/ui/frmSysPageSetup.h"
#include "orders/editor/HtmlEditorPanel.h"
#include "orders/entry/LetterSave.h"
#include "orders/entry/OrderNumber.h"
#include "orders/entry/ui/EnterEscRouter.h"
#include "orders/entry/ui/OrderWindowCommands.h"
#include "orders/entry/ui/OrderWindowParts.h"
#include "platform/Paths.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace tv::orders::ui {
namespace {

// Characters a line takes by typing; further keys go on into the editor.
constexpr int kLineTyped = 40;

// The letterhead's right, read again where its number is reserved and where
// it is saved.
tv::core::WriteCheck letterRightCheck(int typeObjedn)
{
    return tv::core::actionWriteCheck(typeObjedn == 1 ? tv::core::commands::Action::EnglishLetterhead
                                                      : tv::core::commands::Action::CzechLetterhead);
}

} // namespace

std::function<void(const QString &, qint64, QWidget *)> frmObjSablona::documentView;

frmObjSablona::frmObjSablona(QWidget *parent) : QWidget(parent)
{
    build();
    tv::ui::plainTextLabels(this);
}

frmObjSablona::~frmObjSablona() = default;

QString frmObjSablona::orderNumber() const
{
    return txtObjCislo->text();
}

QString frmObjSablona::documentPath() const
{
    QString name = txtObjCislo->text();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(tv::core::GetZadankySaveDir().trimmed()).filePath(tv::paths::safeFileName(name + QStringLiteral(".html")));
}

void frmObjSablona::build()
{
    setObjectName(QStringLiteral("frmObjSablona"));
    setWindowTitle(QStringLiteral("Hlavičkový formulář"));
    resize(tv::ui::twips::toPixels(QSize(10080, 9000)));

    const NumberAndDate boxes = numberAndDate(this);
    txtObjCislo = boxes.number;
    datDatum = boxes.date;
    cmdKalendar = boxes.calendar;
    Picture2 = new QLabel(QStringLiteral("CZ"), this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture3 = new QLabel(QStringLiteral("GB"), this);
    Picture3->setObjectName(QStringLiteral("Picture3"));

    // The number line on its own; below it two columns of captions with
    // their boxes, the boxes sharing the width alike.
    auto *numberLine = new QGridLayout;
    addNumberAndDate(numberLine, boxes, QStringLiteral("Doklad číslo:"));
    numberLine->addWidget(Picture2, 0, 5);
    numberLine->addWidget(Picture3, 0, 6);
    numberLine->setColumnStretch(7, 1);
    auto *head = new QGridLayout;
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    const char *labels[8] = {"Firma:", "Adresa:", "PSČ:", "Město:", "IČO:", "DIČ:", "Číslo účtu:", "Název banky:"};
    for (int i = 0; i < 8; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtField(%1)").arg(i));
        // The letterhead as the settings hold it: the letter stores none of
        // it as typed here (account and bank not at all), so none is typed.
        e->setReadOnly(true);
        tv::ui::refuseSeparators(e, tv::ui::Separators::Tilde);
        txtField[size_t(i)] = e;
        head->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i / 2, (i % 2) * 2);
        head->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    auto *lines = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        // Typing stops at 40 characters (eventFilter); a paste takes 50.
        tv::ui::limitText(e, {tv::db::ColumnLimit::characters(50), QStringLiteral("Řádek dopisu %1").arg(i + 1)});
        // An address line: item of the "~" record, "#"-ended in the archive.
        tv::ui::refuseSeparators(e, tv::ui::Separators::TildeAndHash);
        e->setFocusPolicy(Qt::ClickFocus);
        e->installEventFilter(this);
        Text1[size_t(i)] = e;
        lines->addWidget(e);
    }
    editor_ = new tv::orders::editor::HtmlEditorPanel({QStringLiteral("Formulář - "), false, true}, this);

    cmdSave = commandButton(this, "cmdSave", QStringLiteral("&Uložit"));
    cmdView = commandButton(this, "cmdView", QStringLiteral("Zobrazit"));
    cmdClose = commandButton(this, "cmdClose", QStringLiteral("Zavřít"));
    cmdPageSetup = pictureButton(this, "cmdPageSetup", QStringLiteral("Page setup"), QStringLiteral("Tisk"));
    Command1 = pictureButton(this, "Command1", QStringLiteral("Nastavení programu"), QStringLiteral("Nastavení"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPageSetup);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    buttons->addWidget(cmdView);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);

    auto *main = new QVBoxLayout(this);
    main->addLayout(numberLine);
    main->addLayout(head);
    main->addLayout(lines);
    main->addWidget(editor_, 1);
    main->addLayout(buttons);

    keys_ = new EnterEscRouter(this, cmdSave, cmdClose);
    validation_ = new tv::ui::FieldValidation(this);
    validation_->setCausesValidation(cmdClose, false);
    for (int i = 0; i < 5; ++i) {
        QLineEdit *e = Text1[size_t(i)];
        validation_->setValidator(e, [this, e] {
            if (!e->text().isEmpty())
                SaveLetter();
            return true;
        });
    }
    // Every road out of the window asks as its own close does, the caret in
    // a line too: what was typed since the last save is saved, as the user
    // who typed it, or let go.
    validation_->setSettle([this] { return settleTyped(); });
    // Let go before another user logs in: the letter closes; its row keeps
    // what was stored.
    validation_->setLetGo([this] {
        if (!unsavedChanges())
            return;
        closing_ = true;
        close();
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmObjSablona::saveClicked);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdKalendar, &QToolButton::clicked, this, &frmObjSablona::pickDate);
    connect(cmdPageSetup, &QToolButton::clicked, this,
            [this] { tv::documents::ui::frmSysPageSetup::showPageSetup(this); });
    connect(Command1, &QToolButton::clicked, this, [this] { openSettingsChecked(this); });
    connect(cmdView, &QPushButton::clicked, this, [this] {
        if (documentView)
            documentView(connectionString_, nom_, this);
    });
}

bool frmObjSablona::load()
{
    try {
        connectionString_ = tv::core::ConnStrDb();
        const LetterheadRow head = readLetterhead(tv::core::ConnStrSys(), typeObjedn_);
        const ReservedOrder reserved = ReserveOrderNumber(connectionString_, letterRightCheck(typeObjedn_));
        nom_ = reserved.nom;
        txtObjCislo->setText(reserved.cisObj);
        for (int i = 0; i < 4; ++i)
            txtField[size_t(i)]->setText(head.fields[size_t(i)]);
        if (typeObjedn_ == 0)
            for (int i = 4; i < 8; ++i)
                txtField[size_t(i)]->setText(head.fields[size_t(i)]);
        kodFiltr_ = head.kodFiltr;
    } catch (const tv::db::DbError &e) {
        tv::ui::MsgBoxPos(reserveFailedMessage(e.message()), tv::ui::mb::Exclamation);
        return false;
    }
    datDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    Picture2->setVisible(typeObjedn_ == 0);
    Picture3->setVisible(typeObjedn_ == 1);
    editor_->FillFontLists();
    if (typeObjedn_ == 1) {
        const QString path = documentPath();
        QFile::remove(path);
        if (tv::documents::BuildObjAnHtm(path))
            editor_->LoadDocument(path);
    }
    savedLetter_ = shownLetter(); // what the reserved row holds, as far as the window shows it
    cmdView->setEnabled(false);
    cmdSave->setEnabled(true);
    Command1->setEnabled(tv::core::commands::ui::isWindowRegistered(QStringLiteral("frmSYS")));
    tv::ui::setHourglass(false);
    return true;
}

bool frmObjSablona::SaveLetter()
{
    // A save asked for while one runs, or while the window closes, is none.
    if (busy_ || closing_)
        return false;
    const QScopedValueRollback busy(busy_, true);
    return writeLetter();
}

LetterContent frmObjSablona::shownLetter() const
{
    LetterContent c;
    c.language = typeObjedn_;
    c.cisObj = txtObjCislo->text();
    for (int i = 0; i < 4; ++i)
        c.letterhead[size_t(i)] = txtField[size_t(i)]->text();
    c.kodFiltr = kodFiltr_;
    c.date = datDatum->text();
    for (int i = 0; i < 5; ++i)
        c.lines[size_t(i)] = Text1[size_t(i)]->text();
    return c;
}

bool frmObjSablona::unsavedChanges() const
{
    return nom_ != 0 && unsavedContent(shownLetter(), savedLetter_, saved_, true, *editor_);
}

bool frmObjSablona::writeLetter()
{
    if (nom_ == 0)
        return false;
    LetterContent c = shownLetter();
    const std::optional<QString> html = editor_->DocumentHTML();
    if (!html) {
        tv::ui::MsgBoxPos(saveFailedMessage(QStringLiteral("Dopis"), editor_->failure()), tv::ui::mb::Exclamation);
        return false;
    }
    c.html = *html;
    try {
        tv::orders::SaveLetter(connectionString_, nom_, c, currentOrderAuthor(), QTime::currentTime(),
                               letterRightCheck(typeObjedn_));
    } catch (const tv::db::DbError &e) {
        tv::ui::MsgBoxPos(saveFailedMessage(QStringLiteral("Dopis"), e.message()), tv::ui::mb::Exclamation);
        if (e.kind() == tv::db::DbError::Kind::Gone) {
            // Deleted in the archive meanwhile: said once; nothing saves or
            // asks any more, and the window may close.
            nom_ = 0;
            lockAllBut(this, cmdClose);
        }
        return false;
    }
    saved_ = true;
    savedLetter_ = c;
    emit letterSaved();
    return true;
}

void frmObjSablona::saveClicked()
{
    if (busy_ || closing_)
        return;
    {
        const QScopedValueRollback busy(busy_, true);
        if (!confirmedSave())
            return; // the window stays with what the user typed
    }
    tv::ui::MsgBoxPos(QStringLiteral("Objednávka byla uložená"), tv::ui::mb::Information);
    closing_ = true; // just saved: nothing to ask
    close();
}

bool frmObjSablona::confirmedSave()
{
    QString lines;
    for (QLineEdit *e : Text1)
        lines += e->text();
    const bool incomplete = lines.trimmed().isEmpty() || editor_->BodyHTML().value_or(QString()).trimmed().isEmpty();
    const QString question = incomplete ? QStringLiteral("Objednávka není kompletní. Chcete uložit objednávku?")
                                        : QStringLiteral("Opravdu si přejete uložit doklad?");
    if (tv::ui::MsgBox(question, tv::ui::mb::OKCancel | tv::ui::mb::Question, QStringLiteral("Informace"))
        != tv::ui::vb::OK)
        return false;
    if (!writeLetter())
        return false;
    cmdView->setEnabled(bool(documentView));
    cmdSave->setEnabled(false);
    editor_->imageButton()->setEnabled(false);
    for (QLineEdit *e : Text1)
        e->setEnabled(false);
    editor_->setBrowseMode(true);
    return true;
}

void frmObjSablona::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        QWidget::closeEvent(event);
        return;
    }
    if (!settleTyped()) {
        event->ignore();
        return;
    }
    closing_ = true;
    QWidget::closeEvent(event);
}

bool frmObjSablona::settleTyped()
{
    // A letter found gone by the save has nothing left to save: it may go.
    return settleUnsavedWindow(closing_, unsavedChanges(), QStringLiteral("Dopis"), [this] {
        const QScopedValueRollback busy(busy_, true);
        return writeLetter() || nom_ == 0;
    });
}

void frmObjSablona::pickDate()
{
    pickDateInto(datDatum, this);
}

void frmObjSablona::activated()
{
    editor_->activated();
    tv::ui::setHourglass(false);
}

void frmObjSablona::changeEvent(QEvent *event)
{
    windowChanged(this, event, [this] { activated(); });
    QWidget::changeEvent(event);
}

bool frmObjSablona::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    int index = -1;
    for (int i = 0; i < 5; ++i)
        if (watched == Text1[size_t(i)])
            index = i;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    QLineEdit *e = Text1[size_t(index)];
    if (key->key() == Qt::Key_Tab) {
        // The lines are no tab stops: Tab goes on into the letter's text (the
        // line's save on leaving has run), past the editor's tool bar.
        editor_->focusText();
        return true;
    }
    if (key->key() == Qt::Key_Up) {
        validation_->validateCurrent();
        if (index > 0)
            Text1[size_t(index - 1)]->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (key->key() == Qt::Key_Down) {
        validation_->validateCurrent();
        if (index < 4)
            Text1[size_t(index + 1)]->setFocus(Qt::TabFocusReason);
        return true;
    }
    const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
    if (typed && e->text().size() >= kLineTyped) {
        // A full line: the keystroke goes no further, the focus moves on
        // into the editor (the lines are no tab stops).
        validation_->validateCurrent();
        editor_->focusText();
        return true;
    }
    return false;
}

} // namespace tv::orders::ui
