#include "import/ErrorEntries.h"

#include "platform/Paths.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>

namespace tv::import {

namespace {

// Entries read at once around the one asked for, and the bytes of text a
// read may take beyond that one entry (an entry may be long).
constexpr qint64 kPageEntries = 256;
constexpr qint64 kPageBytes = qint64(1) << 20;

[[noreturn]] void fail(const QFile &file, const char *what)
{
    throw paths::PathError(QStringLiteral("Seznam chyb nelze %1 (soubor %2): %3")
                               .arg(QString::fromUtf8(what), QDir::toNativeSeparators(file.fileName()),
                                    file.errorString()));
}

} // namespace

struct ErrorEntries::Store {
    explicit Store(QString f) : folder(std::move(f)) {}

    QString folder;
    // The entries' texts (UTF-8, one after another) and the offset of each
    // in them (8 bytes, little endian); made with the first entry.
    std::unique_ptr<QTemporaryFile> texts;
    std::unique_ptr<QTemporaryFile> offsets;
    qint64 count = 0;
    qint64 textBytes = 0;
    // The entries read last: cacheFirst .. cacheFirst + cache.size() - 1.
    qint64 cacheFirst = 0;
    QStringList cache;

    void open()
    {
        if (texts)
            return;
        const QString dir = folder.isEmpty() ? paths::tempFolder() : folder;
        // Opened exclusively under a name of their own, readable by the user only.
        auto make = [&](const char *name) {
            auto f = std::make_unique<QTemporaryFile>(dir + u'/' + QString::fromLatin1(name));
            if (!f->open())
                fail(*f, "vytvořit");
            return f;
        };
        texts = make("chyby-XXXXXX.txt");
        offsets = make("chyby-XXXXXX.idx");
    }

    static void writeAt(QFile &f, qint64 end, const QByteArray &bytes)
    {
        if (f.pos() != end && !f.seek(end))
            fail(f, "zapsat");
        if (f.write(bytes) != bytes.size())
            fail(f, "zapsat");
    }

    static QByteArray readAt(QFile &f, qint64 from, qint64 size)
    {
        if (!f.seek(from))
            fail(f, "přečíst");
        QByteArray bytes = f.read(size);
        if (bytes.size() != size)
            fail(f, "přečíst");
        return bytes;
    }

    void append(const QString &entry)
    {
        open();
        const QByteArray bytes = entry.toUtf8();
        QByteArray offset(8, '\0');
        qToLittleEndian<qint64>(textBytes, offset.data());
        writeAt(*offsets, count * 8, offset);
        writeAt(*texts, textBytes, bytes);
        textBytes += bytes.size();
        ++count;
    }

    qint64 offsetOf(const QByteArray &offsetBytes, qint64 i) const
    {
        return qFromLittleEndian<qint64>(offsetBytes.constData() + i * 8);
    }

    // Reads the entries around i into the cache.
    void readAround(qint64 i)
    {
        const qint64 first = i - i % kPageEntries;
        const qint64 last = std::min(count, first + kPageEntries); // one past
        // The offsets of the page and of the entry after it (where the
        // page's last one ends).
        QByteArray offs = readAt(*offsets, first * 8, (std::min(count, last + 1) - first) * 8);
        if (last == count) {
            offs.append(8, '\0');
            qToLittleEndian<qint64>(textBytes, offs.data() + (last - first) * 8);
        }
        // The whole page when it is small, else entry i and what follows it
        // within the byte bound.
        qint64 from = first;
        qint64 to = last;
        if (offsetOf(offs, to - first) - offsetOf(offs, 0) > kPageBytes) {
            from = i;
            to = i + 1;
            while (to < last && offsetOf(offs, to + 1 - first) - offsetOf(offs, i - first) <= kPageBytes)
                ++to;
        }
        const qint64 start = offsetOf(offs, from - first);
        const QByteArray bytes = readAt(*texts, start, offsetOf(offs, to - first) - start);
        cache.clear();
        cacheFirst = from;
        for (qint64 k = from; k < to; ++k) {
            const qint64 a = offsetOf(offs, k - first) - start;
            const qint64 b = offsetOf(offs, k + 1 - first) - start;
            cache << QString::fromUtf8(bytes.constData() + a, b - a);
        }
    }
};

ErrorEntries::ErrorEntries(QString folder) : store_(std::make_shared<Store>(std::move(folder))) {}

ErrorEntries ErrorEntries::of(const QStringList &entries)
{
    ErrorEntries list;
    list.append(entries);
    return list;
}

void ErrorEntries::append(const QString &entry)
{
    store_->append(entry);
}

void ErrorEntries::append(const QStringList &entries)
{
    for (const QString &e : entries)
        store_->append(e);
}

void ErrorEntries::append(const ErrorEntries &other)
{
    const qint64 n = other.size(); // `other` may be this list
    for (qint64 first = 0; first < n; first += kPageEntries)
        append(other.page(first, std::min(kPageEntries, n - first)));
}

qint64 ErrorEntries::size() const
{
    return store_->count;
}

QString ErrorEntries::at(qint64 i) const
{
    Store &s = *store_;
    if (i < 0 || i >= s.count)
        return {};
    if (i < s.cacheFirst || i >= s.cacheFirst + s.cache.size())
        s.readAround(i);
    return s.cache.at(i - s.cacheFirst);
}

QStringList ErrorEntries::page(qint64 first, qint64 count) const
{
    QStringList out;
    const qint64 end = std::min(size(), first + std::max<qint64>(0, count));
    for (qint64 i = std::max<qint64>(0, first); i < end; ++i)
        out << at(i);
    return out;
}

} // namespace tv::import
