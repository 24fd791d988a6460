// Group rows (SkupUctuGrant) read for a recalculation of many grants, held
// as the bytes the server sent, in one buffer, until each grant's rows are
// computed: a read of every grant's rows makes no text per cell, and the
// rows take little more memory than their bytes while the postings are read.
#pragma once

#include "grants/drawing/GroupRecalc.h"
#include "import/ByBytes.h"
#include "platform/db/RowStream.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tv::grants {

class HeldGroupRows
{
public:
    // The columns a row is read from, in this order: `id`, `Grant`, `Ucet`,
    // `Nazev`, `Castka_plan`, `Castka_cerpani`, `Zustatek`, `Procent`.
    static constexpr int Columns = 8;

    // Takes the stream's current row.
    void add(const db::RowStream &rs);

    // The grants' texts as read, each once.
    QStringList grantTexts() const;

    // The rows whose grant is `grant` or one of `alsoTexts` (texts the server
    // holds equal to it: another case, trailing blanks), in the order read.
    QList<GroupRow> rowsOf(const QString &grant, const QStringList &alsoTexts = {});

private:
    static constexpr int Texts = Columns - 1;
    static constexpr size_t MaxShared = 4096;

    struct Row {
        qint64 id = 0;
        size_t at = 0;                    // its first byte in bytes_
        std::array<qint32, Texts> length; // -1: NULL
    };

    QString shared(std::string_view bytes);
    // Maps in the next MapStep bytes of bytes_'s room once the bytes reach
    // what is mapped.
    void mapAhead();

    static constexpr size_t MapStep = size_t(2) << 20;

    std::string bytes_;
    const char *mappedBlock_ = nullptr; // bytes_'s block when mapped
    size_t mappedTo_ = 0;               // bytes_'s room mapped up to here
    std::vector<Row> rows_;
    import::ByBytes<std::vector<quint32>> byGrant_; // rows by their grant's bytes
    std::vector<quint32> *lastGrant_ = nullptr;     // the grant of the row before
    size_t lastGrantAt_ = 0;
    qint32 lastGrantLength_ = -1;
    import::ByBytes<QString> shared_; // accounts and names, made once
};

} // namespace tv::grants
