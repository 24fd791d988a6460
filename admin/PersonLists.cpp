/*
 * Maps each person list to its table, key column and sort column, decides who may write it, and
 * remembers which values are taken. The mappings are plain switches without state. DuplicateList
 * keeps the texts as given and trims blanks only while comparing, so its callers must report each
 * add, rename and delete to keep it in step with the table.
 */
#include "admin/PersonLists.h"

#include "core/TextHelpers.h"

namespace tv::admin {

std::optional<PersonList> personListOfTable(const QString &nameTable)
{
    const QString t = nameTable.toUpper();
    if (t == QLatin1String("SYS_PRAVA"))
        return PersonList::GrantSolvers;
    if (t == QLatin1String("SYS_PRIKAZCE"))
        return PersonList::Authorisers;
    if (t == QLatin1String("SYS_SPRAVCEROZP"))
        return PersonList::BudgetAdministrators;
    // sys_nastaveniobj also ends here, although personListTable returns it for the handling
    // persons: this lookup covers the other three lists.
    return std::nullopt;
}

QString personListTable(PersonList list)
{
    switch (list) {
    case PersonList::HandlingPersons: return QStringLiteral("sys_nastaveniobj");
    case PersonList::Authorisers: return QStringLiteral("sys_prikazce");
    case PersonList::BudgetAdministrators: return QStringLiteral("sys_spravcerozp");
    case PersonList::GrantSolvers: return QStringLiteral("SYS_PRAVA");
    }
    return {};
}

QString personListKeyField(PersonList list)
{
    switch (list) {
    case PersonList::HandlingPersons: return QStringLiteral("Vyrizuje");
    case PersonList::GrantSolvers: return QStringLiteral("GRANT");
    case PersonList::Authorisers:
    case PersonList::BudgetAdministrators: break;
    }
    return QStringLiteral("Jmeno");
}

QString personListSort(PersonList list)
{
    switch (list) {
    case PersonList::HandlingPersons: return QStringLiteral("Vyrizuje");
    case PersonList::GrantSolvers: return QStringLiteral("GRANT");
    case PersonList::Authorisers:
    case PersonList::BudgetAdministrators: break;
    }
    return QStringLiteral("jmeno");
}

bool personListWritable(PersonList list, int userType)
{
    return userType == 2 || (list == PersonList::HandlingPersons && userType == 4);
}

bool DuplicateList::contains(const QString &value) const
{
    const QString v = core::trimBlanks(value);
    for (const QString &s : values_)
        if (core::trimBlanks(s) == v)
            return true;
    return false;
}

void DuplicateList::rename(const QString &from, const QString &to)
{
    // Removing comes before adding: "Novák" and "Novák " compare as equal, so in the other order
    // the new entry would be deleted too.
    remove(from);
    add(to);
}

void DuplicateList::remove(const QString &value)
{
    const QString v = core::trimBlanks(value);
    values_.removeIf([&v](const QString &s) { return core::trimBlanks(s) == v; });
}

} // namespace tv::admin
