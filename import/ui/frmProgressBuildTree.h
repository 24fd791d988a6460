// The progress window of the long import actions: the tree build
// (TypPicture 1), the update of the imported amounts followed by the tree
// build (TypPicture 2) and the file check (TypAkce 3). Nothing runs until OK;
// Cancel closes it without a change, and stops a running action.
//
// An action runs as one import job of the window's own (runImportJob with
// ImportGuard::Tree: the guard first, every read after it at READ
// COMMITTED), begun by OK and committed when the action ends, together with
// the caller's firstStep (the postings or account-list import the action
// works on); while another PC's job holds the guard, Label1 says
// importGuardWaitText() and the action waits for it (Cancel ends the wait);
// a conflict with another PC runs it again from the start. No
// question or message waits for the user while it is open: the action's
// notes show after the commit. A stop or a failure rolls it back with a
// message. The file check only reads and runs outside a transaction.
#pragma once

#include "import/ui/WindowProgress.h"
#include "platform/db/Connection.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tv::import {

class frmProgressBuildTree : public QDialog {
    Q_OBJECT
    Q_PROPERTY(short TypPicture MEMBER TypPicture)
    Q_PROPERTY(short TypAkce MEMBER TypAkce)
    Q_PROPERTY(QString LineData MEMBER LineData)
    Q_PROPERTY(QString CheckFile MEMBER CheckFile)
    Q_PROPERTY(QString CheckDateFrom MEMBER CheckDateFrom)
    Q_PROPERTY(QString CheckDateTo MEMBER CheckDateTo)
    Q_PROPERTY(short UnLoadBuldTree MEMBER UnLoadBuldTree)
public:
    explicit frmProgressBuildTree(QWidget *parent = nullptr);
    ~frmProgressBuildTree() override;

    short TypPicture = 0;
    short TypAkce = 0;
    QString LineData;
    // The file check (TypAkce 3): the file and the period, each on its own
    // (LineData joins them with "~", which a path may hold).
    QString CheckFile;
    QString CheckDateFrom;
    QString CheckDateTo;
    short UnLoadBuldTree = 0;
    // The grants database; ConnStrGranty() unless set.
    QString connectionString;

    // Run first, in the action's transaction after its guard, with the
    // window's progress (again when the job runs again).
    // False ends the run before the action: the transaction is rolled back
    // and the outcome is Nothing, without a message (the caller tells why).
    std::function<bool(db::Connection &conn, ImportProgress &progress)> firstStep;

    // The file check (TypAkce 3), set by the program where that check lives.
    static std::function<void(frmProgressBuildTree &window, db::Connection &conn, ImportProgress &progress)>
        fileCheck;

    // Refused: the user's row, read again in the transaction, no longer
    // allows the action (failure() is the rights message); nothing ran.
    enum class Outcome { NotRun, Nothing, Done, Stopped, Failed, Refused };
    Outcome outcome() const { return outcome_; }
    // The failure's text (the driver's message), or the refusal.
    QString failure() const { return failure_; }
    bool running() const { return running_; }

    QPushButton *cmdOk() const { return cmdOk_; }
    QLabel *caption() const { return label1_; }
    QPushButton *cmdExit() const { return cmdExit_; }
    QProgressBar *progressBar(int n) const { return n == 2 ? bar2_ : bar1_; }
    QLabel *picture(int n) const;

public slots:
    void cmdOk_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void run(db::Connection &conn);
    void buildTree(db::Connection &conn, bool &closeEarly);
    // The finished (or stopped) state, shown once the action has ended.
    void showOutcome();

    WindowProgress progress_;
    QStringList notes_; // the action's notes, shown after its commit
    Outcome outcome_ = Outcome::NotRun;
    QString failure_;
    bool connectionLost_ = false; // the failure: the server's connection went
    bool running_ = false;
    bool loaded_ = false;
    bool informed_ = false;
    QLabel *label1_ = nullptr;
    QLabel *label2_ = nullptr;
    QLabel *label3_ = nullptr;
    QLabel *pictures_[3] = {};
    QProgressBar *bar1_ = nullptr;
    QProgressBar *bar2_ = nullptr;
    QPushButton *cmdOk_ = nullptr;
    QPushButton *cmdExit_ = nullptr;
};

// The message of an import or action that was undone, and of a file check
// that did not end (both roads that run the check use it): stopped without
// a reason, failed with the reason on a line of its own.
QString rolledBackMessage(const QString &reason = {});
// The message of an import that ended as its connection to the server went:
// whether its last write reached the server is not known, so it claims
// nothing about the data; the reason on a line of its own.
QString interruptedMessage(const QString &reason);
QString checkNotDoneMessage(const QString &reason = {});

} // namespace tv::import
