// "Kontakty": the e-mail contact list (sys_kontakty). Passwords are sealed
// with the user's secret box and shown as "*****"; typing into "Heslo" sets a
// new sealed password. For administrators only (checked when it opens).
#pragma once

#include "admin/ui/BoundListDialog.h"

namespace tv::admin::ui {

class frmKontakty : public BoundListDialog {
    Q_OBJECT
public:
    explicit frmKontakty(QWidget *parent = nullptr);
    // Refuses anyone but an administrator; reseals old passwords, then opens
    // the list sorted by User.
    bool load();

protected:
    void addClicked() override;
    void deleteClicked() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tv::admin::ui
