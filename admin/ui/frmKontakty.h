// "Kontakty": the e-mail contact list (sys_kontakty). Passwords are sealed
// with the installation's key and shown opened while the window is open;
// typing into "Heslo" sets a new sealed password. For administrators only
// (checked when it opens); without the key file it says so and does not open.
#pragma once

#include "admin/ui/BoundListDialog.h"

namespace tv::admin::ui {

class frmKontakty : public BoundListDialog {
    Q_OBJECT
public:
    explicit frmKontakty(QWidget *parent = nullptr);
    // Refuses anyone but an administrator and a missing or unusable key file;
    // reseals old passwords with the installation's key, then opens the list
    // sorted by User.
    bool load();

protected:
    void addClicked() override;
    void deleteClicked() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tv::admin::ui
