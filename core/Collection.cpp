/*
 * Keeps values in insertion order and finds them by position or by a linear key search that takes
 * the first match. The free functions work through the public calls only.
 */
#include "core/Collection.h"

#include "core/TextHelpers.h"

namespace tv::core {

bool Collection::add(const QVariant &value, const QString &key)
{
    // Entries without a key skip this check, so they may repeat; once "Ab" is used, "aB" is
    // refused.
    if (!key.isEmpty() && item(key))
        return false;
    items_.append({value, key});
    return true;
}

QVariant Collection::item(int index) const
{
    if (index < 1 || index > items_.size())
        return {};
    return items_[index - 1].value;
}

std::optional<QVariant> Collection::item(const QString &key) const
{
    for (const Entry &e : items_)
        if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    return std::nullopt;
}

bool collectionContains(const Collection &c, const QString &value)
{
    const QString v = trimBlanks(value);
    for (int i = 1; i <= c.count(); ++i) {
        const QVariant item = c.item(i);
        // A null item is skipped, since its text would be empty and match a blank value.
        if (!item.isNull() && trimBlanks(item.toString()) == v)
            return true;
    }
    return false;
}

QString CheckDuplicateMessage(const QString &value)
{
    return QStringLiteral("Zadána hodnota  ") + value
           + QStringLiteral("  v seznamu již existuje, opakujte prosím volbu.");
}

bool CollectionHasKey(const Collection &c, const QString &key)
{
    const auto v = c.item(key);
    return v && v->canConvert<QString>() && !v->toString().isEmpty();
}

} // namespace tv::core
