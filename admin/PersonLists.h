// The person lists of the settings window: handling persons
// (sys_nastaveniobj), authorisers (sys_prikazce), budget administrators
// (sys_spravcerozp) and grant solvers (SYS_PRAVA), with the in-memory list
// that refuses a second entry of the same value.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tv::admin {

enum class PersonList { HandlingPersons, Authorisers, BudgetAdministrators, GrantSolvers };

// The kind of the list editor's NameTable (any case): "SYS_PRAVA",
// "SYS_PRIKAZCE", "SYS_SPRAVCEROZP"; nothing for another table.
std::optional<PersonList> personListOfTable(const QString &nameTable);

QString personListTable(PersonList list);
// The column the list is kept by (duplicates, add, rename, delete).
QString personListKeyField(PersonList list);
// The sort of the bound grid.
QString personListSort(PersonList list);

// Writes are allowed to the types whose buttons open the list: an
// administrator, and for the handling persons also an order creator.
bool personListWritable(PersonList list, int userType);

// The values already listed. Comparison: both trimmed of blanks, case counts.
class DuplicateList {
public:
    void clear() { values_.clear(); }
    void add(const QString &value) { values_.append(value); }
    bool contains(const QString &value) const;
    // After a rename the old value is free again and the new one taken.
    void rename(const QString &from, const QString &to);
    // Removes every entry equal to `value` (both trimmed).
    void remove(const QString &value);
    const QStringList &values() const { return values_; }

private:
    QStringList values_;
};

} // namespace tv::admin
