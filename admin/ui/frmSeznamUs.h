// "Seznam": the editor of one name list of the system database chosen by
// NameTable: the authorisers (sys_prikazce), the budget administrators
// (sys_spravcerozp) or the grant solvers (SYS_PRAVA). Set NameTable and
// LabelTitul, then load() and exec().
#pragma once

#include "admin/ui/BoundListDialog.h"

#include <optional>

namespace tv::admin::ui {

class frmSeznamUs : public BoundListDialog {
    Q_OBJECT
    Q_PROPERTY(QString NameTable MEMBER NameTable)
    Q_PROPERTY(QString LabelTitul MEMBER LabelTitul)
    Q_PROPERTY(QString NameDatabaze MEMBER NameDatabaze)
public:
    explicit frmSeznamUs(QWidget *parent = nullptr);
    bool load();

    QString NameDatabaze;
    QString NameTable;
    QString LabelTitul;

protected:
    void addClicked() override;
    void deleteClicked() override;
    void doubleClicked() override;

private:
    std::optional<PersonList> kind_;
};

} // namespace tv::admin::ui
