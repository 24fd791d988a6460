/*
 * Asks for a login and password in a frameless modal dialog and passes them to CheckLogin. There
 * are two ways out: a successful check accepts the dialog, and ending the program sets a flag that
 * lets reject through. The login name is kept in the globals, filled into the box on creation and
 * saved again when the box is left or the button pressed. Two helpers that find and close windows
 * by form name stand here too, and the main window uses them after a new login.
 */
#include "core/ui/frmLogin.h"

#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "core/WindowNames.h"
#include "core/ui/ProgramEnd.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tv::core::ui {

bool IsWindowOpen(const QString &formName)
{
    const QString title = FormCaptionByName(formName);
    // A form name without a title counts as not open, rather than matching some window with an
    // empty title.
    return !title.isEmpty() && tv::ui::findWindowByTitle(title) != nullptr;
}

void closeWindowByName(const QString &formName)
{
    const QString title = FormCaptionByName(formName);
    if (title.isEmpty())
        return;
    if (QWidget *w = tv::ui::findWindowByTitle(title))
        w->close();
}

PcInfo frmLogin::currentPcInfo()
{
    return {tv::ui::GetScreenResolution(), GetMyWindowsVersion(), programVersionText()};
}

frmLogin::frmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setModal(true);
    setWindowTitle(QString::fromLatin1(kProgramTitle));

    auto *Frame1 = new QGroupBox(QStringLiteral("Přihlášení k programu"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    auto *l0 = new QLabel(QStringLiteral("Login:"), Frame1);
    l0->setObjectName(QStringLiteral("lblLabels(0)"));
    auto *l1 = new QLabel(QStringLiteral("Heslo:"), Frame1);
    l1->setObjectName(QStringLiteral("lblLabels(1)"));
    login_ = new QLineEdit(Frame1);
    login_->setObjectName(QStringLiteral("Text(18)"));
    password_ = new QLineEdit(Frame1);
    password_->setObjectName(QStringLiteral("Text(19)"));
    password_->setEchoMode(QLineEdit::Password);
    grid->addWidget(l0, 0, 0);
    grid->addWidget(login_, 0, 1);
    grid->addWidget(l1, 1, 0);
    grid->addWidget(password_, 1, 1);

    Command2_ = new QPushButton(QStringLiteral("Zavřít"), this);
    Command2_->setObjectName(QStringLiteral("Command2"));
    // Enter must log in, not end the program, so this button may not become the default when
    // focused.
    Command2_->setAutoDefault(false);
    cmdLogin_ = new QPushButton(QStringLiteral("Přihlásit"), this);
    cmdLogin_->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin_->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2_);
    buttons->addWidget(cmdLogin_);
    auto *box = new QVBoxLayout(this);
    box->addWidget(Frame1);
    box->addLayout(buttons);
    setStyleSheet(QStringLiteral("QDialog#frmLogin { border: 1px solid #2c4a7a; }"));
    resize(340, sizeHint().height());
    tv::ui::plainTextLabels(this);

    for (QLineEdit *e : {login_, password_})
        e->installEventFilter(this);
    connect(cmdLogin_, &QPushButton::clicked, this, &frmLogin::cmdLoginClick);
    connect(Command2_, &QPushButton::clicked, this, [this] {
        // endProgram comes first: reject does nothing until programEnding() is true.
        endProgram(0);
        reject();
    });

    // Load.
    login_->setText(globals().LastLoginText);
}

void frmLogin::reject()
{
    // Escape and the close box come here; only the end of the program may
    // take the dialog away without a login.
    if (programEnding())
        QDialog::reject();
}

void frmLogin::showEvent(QShowEvent *e)
{
    // Horizontally centred, one dialog height above the middle.
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        // On a 1920 by 1080 screen a dialog of 340 by 160 lands at x 790 and y 300, as (1080 -
        // 160) / 2 - 160 = 300.
        const QRect g = s->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2 - height());
    }
    QDialog::showEvent(e);
    login_->setFocus();
}

// Focus lost to another window or to a popup menu does not count as leaving a box, since the user
// comes back to it.
bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Selecting waits for the next turn of the event loop, because the mouse press that brought
    // the focus would otherwise clear the selection.
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    else if (box && event->type() == QEvent::FocusOut
             && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
             && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        leaveBox(box);
    return QDialog::eventFilter(watched, event);
}

// Leaving either box closes the archive, but only the login box updates the stored name.
void frmLogin::leaveBox(QLineEdit *box)
{
    if (box == login_)
        globals().LastLoginText = login_->text();
    // The order archive is loaded anew for the user who logs in.
    closeWindowByName(QStringLiteral("frmArchObj"));
}

void frmLogin::cmdLoginClick()
{
    loginAno_ = false;
    globals().LastLoginText = login_->text();
    const QString login = login_->text().trimmed();
    const QString password = password_->text().trimmed();
    // With an empty box the check is skipped and the refusal message below appears, the dialog
    // staying open; spaces alone count as empty.
    if (!login.isEmpty() && !password.isEmpty()) {
        tv::ui::HourglassGuard hourglass;
        const LoginOutcome outcome = CheckLogin(login, password, currentPcInfo());
        if (outcome.result == LoginResult::Failed) {
            // The fixed text, then what failed (never a credential).
            tv::ui::MsgBox(loginFailureMessage() + QStringLiteral("\n\n") + outcome.detail, 16,
                           QString::fromLatin1(kProgramTitle));
            // A failed check, unlike a refused one, ends the program with code 1; called before
            // reject, so that reject can close the dialog.
            endProgram(1);
            reject();
            return;
        }
        loginAno_ = outcome.result == LoginResult::Ok;
    }
    if (loginAno_) {
        accept();
        return;
    }
    tv::ui::MsgBox(loginRefusedMessage(), 16, QString::fromLatin1(kProgramTitle));
    login_->setFocus();
}

} // namespace tv::core::ui
