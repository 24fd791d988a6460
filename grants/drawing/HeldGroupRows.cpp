#include "grants/drawing/HeldGroupRows.h"

#include "import/PostingTotals.h"
#include "platform/MemoryUse.h"

#include <algorithm>

namespace tv::grants {

void HeldGroupRows::add(const db::RowStream &rs)
{
    const bool first = rows_.empty() && rs.rowsHeld() > 0;
    if (first) {
        rows_.reserve(size_t(rs.rowsHeld()));
        memory::populateForWrite(rows_.data(), rows_.capacity() * sizeof(Row));
    }
    Row r;
    r.id = import::keyFromDigits(rs.bytes(0));
    r.at = bytes_.size();
    for (int c = 1; c < Columns; ++c) {
        bool null = false;
        const QByteArrayView b = rs.bytes(c, null);
        if (null) {
            r.length[size_t(c - 1)] = -1;
            continue;
        }
        r.length[size_t(c - 1)] = qint32(b.size());
        bytes_.append(b.data(), size_t(b.size()));
    }
    if (first) // room for every row's bytes at the first row's size and half again
        bytes_.reserve(size_t(rs.rowsHeld()) * (bytes_.size() + bytes_.size() / 2 + 1));
    mapAhead();
    // A grant's rows come one after another: its list is looked up once.
    const qint32 grantLength = std::max(r.length[0], 0);
    const std::string_view grant(bytes_.data() + r.at, size_t(grantLength));
    if (!lastGrant_ || r.length[0] != lastGrantLength_
        || grant != std::string_view(bytes_.data() + lastGrantAt_, size_t(grantLength))) {
        lastGrant_ = &byGrant_[std::string(grant)];
        lastGrantAt_ = r.at;
        lastGrantLength_ = r.length[0];
    }
    lastGrant_->push_back(quint32(rows_.size()));
    rows_.push_back(r);
}

void HeldGroupRows::mapAhead()
{
    // The first row's size tells little of the others' (a group of many
    // accounts with a long name first): the room is mapped in a step at a
    // time ahead of the bytes, not at once, so that what is mapped is about
    // what the rows take. Bytes moved to a larger block start it anew.
    if (bytes_.data() != mappedBlock_) {
        mappedBlock_ = bytes_.data();
        mappedTo_ = bytes_.size();
    }
    if (bytes_.size() < mappedTo_)
        return;
    const size_t to = std::min(bytes_.capacity(), bytes_.size() + MapStep);
    if (to > mappedTo_)
        memory::populateForWrite(bytes_.data() + mappedTo_, to - mappedTo_);
    mappedTo_ = std::max(to, mappedTo_);
}

QStringList HeldGroupRows::grantTexts() const
{
    QStringList out;
    out.reserve(qsizetype(byGrant_.size()));
    for (const auto &[bytes, rows] : byGrant_)
        out << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return out;
}

QList<GroupRow> HeldGroupRows::rowsOf(const QString &grant, const QStringList &alsoTexts)
{
    // Each row with its grant's text, in the order read.
    std::vector<std::pair<quint32, const QString *>> taken;
    const auto take = [&](const QString &text) {
        const QByteArray key = text.toUtf8();
        const auto found = byGrant_.find(import::bytesView(key));
        if (found != byGrant_.end())
            for (const quint32 i : found->second)
                taken.emplace_back(i, &text);
    };
    take(grant);
    for (const QString &text : alsoTexts)
        take(text);
    if (!alsoTexts.isEmpty())
        std::sort(taken.begin(), taken.end());

    QList<GroupRow> out;
    out.reserve(qsizetype(taken.size()));
    for (const auto &[i, text] : taken) {
        const Row &r = rows_[i];
        std::array<std::optional<QString>, Texts> texts;
        size_t at = r.at;
        for (size_t c = 1; c < Texts; ++c) { // the grant's bytes are the key's
            at += size_t(std::max(r.length[c - 1], 0));
            if (r.length[c] < 0)
                continue;
            const std::string_view bytes(bytes_.data() + at, size_t(r.length[c]));
            texts[c] = c <= 2 ? shared(bytes) : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        // A NULL account or name reads as "", as the grant does.
        out.append(GroupRow{r.id, *text, texts[1].value_or(QString()), texts[2].value_or(QString()),
                            std::move(texts[3]), std::move(texts[4]), std::move(texts[5]), std::move(texts[6])});
    }
    return out;
}

QString HeldGroupRows::shared(std::string_view bytes)
{
    const auto known = shared_.find(bytes);
    if (known != shared_.end())
        return known->second;
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (shared_.size() < MaxShared)
        shared_.emplace(std::string(bytes), text);
    return text;
}

} // namespace tv::grants
