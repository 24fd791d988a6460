/*
 * Keeps fields in a list ordered by position and maps their optional text keys to places in it.
 * Callers count positions from 1, the map from 0. Adding and removing must keep both in step.
 */
#include "protocols/ProtocolModel.h"

#include <stdexcept>

namespace tv::protocols {

void clsDocument::Clear()
{
    m_items.clear();
    m_keys.clear();
}

void clsDocument::Add(const clsField &field, const QString &key)
{
    if (!key.isEmpty()) {
        // Tested before either container changes, so a refused duplicate leaves the document as it
        // was.
        if (m_keys.contains(key))
            throw std::invalid_argument("duplicate field key");
        m_keys.insert(key, int(m_items.size()));
    }
    m_items.push_back(field);
}

clsField &clsDocument::Item(int position)
{
    if (position < 1 || position > Count())
        throw std::out_of_range("no field at this position");
    return m_items[size_t(position - 1)];
}

const clsField &clsDocument::Item(int position) const
{
    return const_cast<clsDocument *>(this)->Item(position);
}

clsField &clsDocument::Item(const QString &key)
{
    const auto it = m_keys.constFind(key);
    if (it == m_keys.cend())
        throw std::out_of_range("no field with this key");
    return m_items[size_t(*it)];
}

bool clsDocument::ItemExists(const QString &key) const
{
    return m_keys.contains(key);
}

void clsDocument::RemovItem(int position)
{
    if (position < 1 || position > Count())
        throw std::out_of_range("no field at this position");
    m_items.erase(m_items.begin() + (position - 1));
    QHash<QString, int> keys;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (*it == position - 1)
            continue;
        // Fields behind the removed one move up: removing position 2 of 3 drops index 1 and turns
        // index 2 into 1.
        keys.insert(it.key(), *it > position - 1 ? *it - 1 : *it);
    }
    m_keys = std::move(keys);
}

clsField *clsDocument::findKey(qint64 key)
{
    // Searches the fields' own Key, not m_keys; the pointer leads into the list, so do not keep it
    // across changes.
    for (clsField &f : m_items)
        if (f.Key == key)
            return &f;
    return nullptr;
}

} // namespace tv::protocols
