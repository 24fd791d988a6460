// The entries of an error list (an import's error entries, a file check's
// lines) kept in files of the private temporary folder, not in memory: the
// texts one after another in one file, the offset of each in a second, so
// that entry i is read back without reading the others. An import or a
// check appends; the error list window and its printout read a page at a
// time. Memory stays the same however many entries there are.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tv::import {

class ErrorEntries {
public:
    // An empty list; its files are made with the first entry, in `folder`
    // (the private temporary folder when empty).
    explicit ErrorEntries(QString folder = {});
    // A list of these entries (small lists: tests, callers that have them).
    static ErrorEntries of(const QStringList &entries);

    // Appends at the end. Throws std::runtime_error, with a Czech message,
    // when the files cannot be made or written (paths::PathError for the
    // folder).
    void append(const QString &entry);
    void append(const QStringList &entries);
    // Appends every entry of `other`, read a page at a time.
    void append(const ErrorEntries &other);

    qint64 size() const;
    bool isEmpty() const { return size() == 0; }
    // Entry i (0 <= i < size()); pages of entries around it are read and the
    // last one kept. Throws std::runtime_error when the files cannot be read.
    QString at(qint64 i) const;
    // Entries first .. first + count - 1 (cut at the end).
    QStringList page(qint64 first, qint64 count) const;
    // Every entry: for tests and for lists known to be short.
    QStringList all() const { return page(0, size()); }

private:
    // Copies share the entries (and their files, removed with the last copy).
    struct Store;
    std::shared_ptr<Store> store_;
};

} // namespace tv::import
