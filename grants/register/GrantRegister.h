// The budget plan register's state and commands without its window: the
// listed grants, the known numbers, the hiding rules and the sort, and the
// editing commands with their rights and duplicate checks. The window reads
// its controls, calls one command and shows the outcome.
#pragma once

#include "grants/register/GrantListOrder.h"
#include "grants/register/GrantStore.h"
#include "grants/register/RegisterMode.h"

#include <QStringList>

namespace tv::db {
class Connection;
}

namespace tv::grants {

// The refusal of a save when the grant changed on another PC meanwhile.
QString grantChangedMessage();
// The refusal of a command on a grant that is no longer stored.
QString grantGoneMessage(const QString &number);

struct CommandOutcome {
    enum Kind {
        Done,
        Ignored,   // empty answer: nothing to do
        NoRights,  // the user type or the mode does not allow the command
        Duplicate, // the number is listed or stored already
        NotFound,  // the grant is no longer stored
        Changed    // another PC changed the grant meanwhile: nothing written, the rows read anew
    };
    Kind kind = Done;
    QString message; // what to show; "" for Done and Ignored
    bool ok() const { return kind == Done; }
};

class GrantRegister {
public:
    // grantActiv: "" full register, "999999" archive view, else one grant.
    // actor: the user (the rights follow actor.type; every change reads the
    // user's row again). userFilter: the user's grant filter ("0" = all).
    GrantRegister(QString grantActiv, tv::core::Actor actor, QString userFilter);

    RegisterMode mode() const { return mode_; }
    RegisterRights rights() const { return rights_; }
    const QString &grantActiv() const { return grantActiv_; }

    // Load: repairs NULL granted amounts, reads the rows, fills the known
    // numbers. The sort is the load-time one.
    void load(tv::db::Connection &conn);
    // Reads the rows again after an edit; the sort becomes "_Grant".
    void reload(tv::db::Connection &conn);

    // The rows the grid shows, hidden ones left out, in the sort's order.
    QList<GrantRow> shownRows() const;
    const QList<GrantRow> &allRows() const { return rows_; }

    bool hideArchived() const { return hideArchived_; }
    bool hideEnded() const { return hideEnded_; }
    void setHideArchived(bool on) { hideArchived_ = on; }
    void setHideEnded(bool on) { hideEnded_ = on; }

    const GrantSort &sort() const { return sort_; }
    // A click on a caption; false when the column has no sort.
    bool clickCaption(int column);

    // Numbers known to the window (GrantNumbers).
    const QStringList &grantNumbers() const { return numbers_; }
    bool newGrantPending() const { return newGrantPending_; }

    // "Přidat nový" with the input box's answer. On Done the register is
    // reloaded and the new grant pending.
    CommandOutcome newGrant(tv::db::Connection &conn, const QString &answer);
    // "Změnit číslo GRANTu" of the grant `oldNumber`.
    CommandOutcome renumber(tv::db::Connection &conn, const QString &oldNumber, const QString &answer);
    // "Uložit" of the boxes.
    CommandOutcome save(tv::db::Connection &conn, const GrantValues &values);
    // "Smazat GRANT" (after the question).
    CommandOutcome remove(tv::db::Connection &conn, const QString &number);

private:
    CommandOutcome refuseWithoutRights() const;
    bool listed(const QString &number) const;
    void readRows(tv::db::Connection &conn);

    QString grantActiv_;
    tv::core::Actor actor_;
    QString userFilter_;
    RegisterMode mode_;
    RegisterRights rights_;
    QList<GrantRow> rows_;
    QStringList numbers_;
    GrantSort sort_;
    bool hideArchived_ = false;
    bool hideEnded_ = false;
    bool newGrantPending_ = false;
    // The new grant's row as read after its insert: the guard of its first
    // save, also when the user's filter keeps it out of the list.
    GrantRow newGrantRow_;
};

} // namespace tv::grants
