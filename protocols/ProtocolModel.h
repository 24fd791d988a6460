// The protocol form in memory: one field (clsField) and the ordered fields of
// the document type open in the form canvas (clsDocument).
#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace tv::protocols {

// One field of a form; positions and sizes in twips, the font in points.
struct clsField {
    int Typ = 0;       // 1 label, 2 text, 3 multi-line text, 4 list
    qint64 ID = 0;
    qint64 Key = 0;    // formulars.key
    double Top = 0;
    double Left = 0;
    double Width = 0;
    double Height = 0;
    int TabIndex = 0;  // razeni (0 when null)
    QString Caption;
    double Font = 0;
    bool Bold = false;
    bool Access = false; // editable by laboratory staff
    QString MDB;         // linked column, "" when none
    bool Kursiv = false;
    int color = 0;
    QString Data;        // the filled value (set by a snapshot save)
    int EditList = 0;    // value list id, 0 none
};

// Fields in insertion order, addressed by 1-based position or by key text.
class clsDocument
{
public:
    void Clear();
    // Appends the field, under `key` when it is not empty.
    void Add(const clsField &field, const QString &key = {});
    // The item at a 1-based position; throws std::out_of_range when missing.
    clsField &Item(int position);
    const clsField &Item(int position) const;
    clsField &Item(const QString &key);
    bool ItemExists(const QString &key) const;
    int Count() const { return int(m_items.size()); }
    void RemovItem(int position);

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // The first field whose Key equals key, or nullptr.
    clsField *findKey(qint64 key);

private:
    std::vector<clsField> m_items;
    QHash<QString, int> m_keys; // key text -> 0-based position
};

} // namespace tv::protocols
