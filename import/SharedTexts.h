// A column's texts over the rows of a read, each distinct text made once
// and shared by the rows that hold it (a list repeats its grants, accounts
// and names); past a bound of distinct texts the others are made per row.
#pragma once

#include "platform/db/RowStream.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tv::import {

class SharedTexts {
public:
    // As rs.text(col).
    QString text(const db::RowStream &rs, int col)
    {
        if (rs.isNull(col))
            return QString();
        const QByteArrayView bytes = rs.bytes(col);
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        const auto known = known_.find(key);
        if (known != known_.end())
            return known->second;
        QString text = rs.text(col);
        if (known_.size() < MaxTexts)
            known_.emplace(std::string(key), text);
        return text;
    }

private:
    static constexpr size_t MaxTexts = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> known_;
};

} // namespace tv::import
