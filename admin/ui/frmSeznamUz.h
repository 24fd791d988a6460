// "Objednávajíci": the list of persons who handle orders (sys_nastaveniobj):
// names added and renamed through input boxes, phone, extension and e-mail
// typed into the grid's cells. Opened modally: create, load(), exec().
#pragma once

#include "admin/ui/BoundListDialog.h"

namespace tv::admin::ui {

class frmSeznamUz : public BoundListDialog {
    Q_OBJECT
public:
    explicit frmSeznamUz(QWidget *parent = nullptr);
    bool load();

protected:
    void addClicked() override;
    void deleteClicked() override;
    void doubleClicked() override;
};

} // namespace tv::admin::ui
