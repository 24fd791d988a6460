// A small ordered list of values, counted from 1 and optionally keyed by text
// (keys match without regard to case), with the checks windows run on it.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tv::core {

class Collection {
public:
    // Appends a value; false (nothing added) when the key is already used.
    bool add(const QVariant &value, const QString &key = {});
    int count() const { return int(items_.size()); }
    // Item 1..count(); an invalid QVariant outside that range.
    QVariant item(int index) const;
    // The item under a key, nothing when there is none.
    std::optional<QVariant> item(const QString &key) const;
    void clear() { items_.clear(); }

private:
    struct Entry {
        QVariant value;
        QString key;
    };
    QList<Entry> items_;
};

// True when `c` holds `value`: both trimmed of blanks, compared exactly
// (case counts). " abc " matches "abc", not "ABC". The message of
// CheckDuplicate is the window layer's (see CheckDuplicateMessage).
bool collectionContains(const Collection &c, const QString &value);

// "Zadána hodnota  <value>  v seznamu již existuje, opakujte prosím volbu."
QString CheckDuplicateMessage(const QString &value);

// True when `c` holds a non-empty text under `key`.
bool CollectionHasKey(const Collection &c, const QString &key);

} // namespace tv::core
