/*
 * Runs one long import action behind a modal progress window, from the click on OK to the closing
 * messages. cmdOk_Click opens the connection, calls run() directly for the file check or inside
 * runImportJob otherwise, and turns each way of ending into outcome_ and failure_. The job may
 * call its lambda more than once, so the notes start empty on each attempt. While running_ is set,
 * Cancel, Escape and closing the window only ask progress_ to stop. Messages wait until the
 * connection is gone, so no transaction stays open behind them.
 */
#include "import/ui/frmProgressBuildTree.h"

#include "core/Connections.h"
#include "import/ImportGuard.h"
#include "import/ImportRights.h"
#include "import/RowInserter.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "import/ui/ImportWindowHelpers.h"
#include "platform/db/DbError.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <optional>

namespace tv::import {

std::function<void(frmProgressBuildTree &, db::Connection &, ImportProgress &)> frmProgressBuildTree::fileCheck;

namespace {

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + u'\n' + reason;
}

} // namespace

QString rolledBackMessage(const QString &reason)
{
    return withReason(QStringLiteral("Import byl přerušen, data zůstala beze změny."), reason);
}

QString interruptedMessage(const QString &reason)
{
    return withReason(QStringLiteral("Import byl přerušen."), reason);
}

QString checkNotDoneMessage(const QString &reason)
{
    return withReason(QStringLiteral("Kontrola souboru nebyla dokončena."), reason);
}

namespace {

QProgressBar *newBar(QWidget *parent, const char *name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

} // namespace

frmProgressBuildTree::frmProgressBuildTree(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProgressBuildTree"));
    setWindowTitle(QStringLiteral("Build/calculate GRANT"));
    auto *lay = new QGridLayout(this);
    label2_ = new QLabel(QStringLiteral("Účet -"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    label2_->hide();
    label3_->hide();
    lay->addWidget(label2_, 0, 0);
    lay->addWidget(label3_, 0, 1);
    // The order gives TypPicture its icon: 1 takes the first, 3 the last. The three labels share
    // one grid cell, so they start hidden and one is shown at a time.
    const QStyle::StandardPixmap icons[3] = {QStyle::SP_DirIcon, QStyle::SP_BrowserReload,
                                             QStyle::SP_FileDialogContentsView};
    for (int i = 0; i < 3; ++i) {
        pictures_[i] = new QLabel(this);
        pictures_[i]->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        pictures_[i]->setPixmap(style()->standardIcon(icons[i]).pixmap(32, 32));
        pictures_[i]->hide();
        lay->addWidget(pictures_[i], 0, 2, Qt::AlignRight);
    }
    label1_ = new QLabel(QStringLiteral("Progress ..."), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    lay->addWidget(label1_, 1, 0, 1, 3);
    bar1_ = newBar(this, "ProgressBar1");
    bar2_ = newBar(this, "ProgressBar2");
    bar2_->hide();
    lay->addWidget(bar1_, 2, 0, 1, 3);
    lay->addWidget(bar2_, 3, 0, 1, 3);
    cmdOk_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdExit_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdExit_->setObjectName(QStringLiteral("cmdExit"));
    lay->addWidget(cmdOk_, 4, 1);
    lay->addWidget(cmdExit_, 4, 2);
    connect(cmdOk_, &QPushButton::clicked, this, &frmProgressBuildTree::cmdOk_Click);
    connect(cmdExit_, &QPushButton::clicked, this, &frmProgressBuildTree::cmdExit_Click);

    progress_.bar1 = bar1_;
    progress_.bar2 = bar2_;
    progress_.caption = label3_;
    progress_.captionHead = label2_;
    progress_.status = label1_;
    resize(420, 150);
    tv::ui::plainTextLabels(this);
}

frmProgressBuildTree::~frmProgressBuildTree() = default;

// Numbers run from 1 to 3, as in TypPicture. Anything else, such as the default 0, gives null, and
// callers must test for it.
QLabel *frmProgressBuildTree::picture(int n) const
{
    return n >= 1 && n <= 3 ? pictures_[n - 1] : nullptr;
}

void frmProgressBuildTree::showEvent(QShowEvent *e)
{
    if (!loaded_) {
        // Set before the calls below, so that a show event arriving while they work skips this
        // block; a later hide and show skips it too.
        loaded_ = true;
        ui::SetTopMost(this, true);
        if (QLabel *p = picture(TypPicture))
            p->show();
        ui::setHourglass(false);
    }
    QDialog::showEvent(e);
}

// During a run this only asks for the stop: cmdOk_Click is still on the stack and closes the
// window itself once the action has ended. When idle it rejects the dialog, and outcome_ stays
// NotRun if OK never started an action.
void frmProgressBuildTree::cmdExit_Click()
{
    if (running_) {
        progress_.requestStop();
        return;
    }
    raise();
    reject();
}

void frmProgressBuildTree::closeEvent(QCloseEvent *e)
{
    if (running_) {
        progress_.requestStop();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void frmProgressBuildTree::keyPressEvent(QKeyEvent *e)
{
    // QDialog turns Escape into reject(), which would close the window in the middle of a run, so
    // the key is caught here and becomes a stop request.
    if (e->key() == Qt::Key_Escape && running_) {
        progress_.requestStop();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmProgressBuildTree::cmdOk_Click()
{
    if (running_)
        return;
    // A first look at the rights, before the connection is opened. The job looks again inside its
    // transaction, because they may have changed while it waited for the guard. The file check
    // skips both.
    if (TypAkce == 0 && !checkImportRights())
        return;
    running_ = true;
    cmdOk_->setEnabled(false);
    progress_.reset();
    notes_.clear();
    connectionLost_ = false;
    std::optional<ui::HourglassGuard> hourglass(std::in_place);
    try {
        // Lives only inside the try block, so it is destroyed on each way out, before showOutcome
        // and the messages.
        db::Connection conn(connectionString.isEmpty() ? core::ConnStrGranty() : connectionString);
        if (TypAkce == 3) {
            run(conn); // the file check reads only
            outcome_ = Outcome::Done;
        } else {
            // One import job: while another PC's import or build holds the
            // guard, the window says so and waits for it (its Cancel ends
            // the wait); a conflict runs the whole job again, reading
            // everything again.
            runImportJob(conn, ImportGuard::Tree, [&] {
                // Notes of an attempt that was rolled back must go, or a repeated run would show
                // them twice.
                notes_.clear();
                // The right as the user's row holds it now, before anything is written.
                failure_ = recheckImportRight(conn, core::loggedInActor());
                if (!failure_.isEmpty()) {
                    outcome_ = Outcome::Refused;
                    // False makes the job roll back instead of commit. No exception is raised, so
                    // the outcome_ set just above is what the code after the catch blocks sees.
                    return false;
                }
                if (firstStep && !firstStep(conn, progress_)) {
                    outcome_ = Outcome::Nothing;
                    return false;
                }
                run(conn);
                outcome_ = Outcome::Done;
                return true;
            }, db::kWriteRetry, &progress_);
        }
    } catch (const ImportCancelled &) {
        outcome_ = Outcome::Stopped;
    } catch (const RowInsertError &e) {
        outcome_ = Outcome::Failed;
        failure_ = rowInsertErrorText(e);
        connectionLost_ = e.error.failure() == db::Failure::ConnectionLost;
    } catch (const db::DbError &e) {
        outcome_ = Outcome::Failed;
        failure_ = e.text();
        connectionLost_ = e.failure() == db::Failure::ConnectionLost;
    } catch (const std::exception &e) {
        outcome_ = Outcome::Failed;
        failure_ = QString::fromUtf8(e.what());
    }
    running_ = false;
    hourglass.reset();
    // The transaction has ended: now the finished state, the notes and messages.
    showOutcome();
    if (outcome_ == Outcome::Done) {
        for (const QString &note : std::as_const(notes_))
            ui::MsgBox(note, ui::mb::Exclamation, QStringLiteral("Informace"));
        if (informed_)
            ui::MsgBoxPos(QStringLiteral("Aktualizace všech skupin účtů proveďte prosím v okně - Čerpání nákladů "
                                         "GRANTu!"),
                          ui::mb::Information, QStringLiteral("Informace"));
    }
    if (outcome_ == Outcome::Refused)
        ui::MsgBoxPos(failure_, ui::mb::Exclamation);
    // The file check changes nothing: its end is worded as a check's. An
    // import whose connection went may have committed: no claim either way.
    if (outcome_ == Outcome::Stopped || outcome_ == Outcome::Failed) {
        const QString reason = outcome_ == Outcome::Failed ? failure_ : QString();
        ui::MsgBoxPos(TypAkce == 3      ? checkNotDoneMessage(reason)
                      : connectionLost_ ? interruptedMessage(reason)
                                        : rolledBackMessage(reason),
                      ui::mb::Exclamation);
    }
    raise();
    // Accepted is the dialog result for every outcome that gets here, failures included, so a
    // caller must read outcome() to learn how the run ended.
    accept();
}

void frmProgressBuildTree::showOutcome()
{
    // What stays in sight behind the closing messages: the bars full and
    // nothing left to cancel once the work is done; where it stopped otherwise.
    progress_.pump();
    if (outcome_ == Outcome::Done || outcome_ == Outcome::Nothing) {
        bar1_->setValue(bar1_->maximum());
        bar2_->setValue(bar2_->maximum());
        label1_->setText(QStringLiteral("Hotovo"));
    } else {
        label1_->setText(outcome_ == Outcome::Stopped ? QStringLiteral("Přerušeno") : QStringLiteral("Chyba"));
    }
    label2_->hide();
    label3_->hide();
    cmdExit_->setEnabled(false);
}

// Puts the findings of the build into notes_ rather than showing them, because the transaction is
// still open here. closeEarly tells the caller that the build reported something.
void frmProgressBuildTree::buildTree(db::Connection &conn, bool &closeEarly)
{
    const TreeBuildResult r = BuildGrantTree(conn, progress_);
    if (r.emptyList)
        notes_ << emptyListMessage();
    if (r.emptyPostings)
        notes_ << emptyPostingsMessage();
    closeEarly = r.reported();
}

// Chooses the work from TypAkce and TypPicture. With TypAkce 0, TypPicture 1 and UnLoadBuldTree 0
// the tree is built; with UnLoadBuldTree 1 that build is skipped and only SetCastka3FromTree runs.
// TypPicture 2 updates the amounts and then builds the tree, whatever UnLoadBuldTree holds. A
// TypAkce other than 0 and 3 does nothing.
void frmProgressBuildTree::run(db::Connection &conn)
{
    if (TypAkce == 3) {
        if (fileCheck)
            fileCheck(*this, conn, progress_);
        return;
    }
    if (TypAkce != 0)
        return;
    bool closeEarly = false;
    if (UnLoadBuldTree == 0 && TypPicture == 1) {
        buildTree(conn, closeEarly);
        // Returning here leaves out SetCastka3FromTree and informed_, yet the job still commits
        // and ends as Done, with the notes telling what was found.
        if (closeEarly)
            return;
    }
    if (TypPicture == 2) {
        updateImportedAmounts(conn, progress_);
        // From the update to the tree build.
        pictures_[0]->show();
        pictures_[1]->hide();
        label2_->hide();
        label3_->hide();
        progress_.pump();
        buildTree(conn, closeEarly);
    }
    SetCastka3FromTree(conn);
    // Last look for a stop before run() returns and the job commits, so a Cancel pressed during
    // SetCastka3FromTree still undoes the action.
    checkStop(progress_);
    informed_ = true;
}

} // namespace tv::import
