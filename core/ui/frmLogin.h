// The login dialog: login and password, checked on the system database.
// It closes only after a successful login; "Zavřít" ends the program.
// Escape and the window's close box leave it open.
#pragma once

#include "core/Login.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tv::core::ui {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    bool LoginAno() const { return loginAno_; }
    void setLoginAno(bool v) { loginAno_ = v; }

    QLineEdit *loginBox() const { return login_; }
    QLineEdit *passwordBox() const { return password_; }

    // The PC data recorded by a login (screen, OS, version of this PC).
    static PcInfo currentPcInfo();

    // Refused (the dialog stays) unless the program is ending.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdLoginClick();
    void leaveBox(QLineEdit *box);

    QLineEdit *login_;
    QLineEdit *password_;
    QPushButton *cmdLogin_;
    QPushButton *Command2_;
    bool loginAno_ = false;
};

// True when the program's window with FormCaptionByName(formName) exists.
bool IsWindowOpen(const QString &formName);
// Closes that window when it exists.
void closeWindowByName(const QString &formName);

} // namespace tv::core::ui
