// A column's texts over the rows of a read, each distinct text made once and
// shared by the rows that hold it (lists and level tables repeat their
// grants, accounts and names); past a bound of distinct texts the others are
// made per row.
#pragma once

#include "platform/db/RowStream.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace tv::import {

class SharedTexts {
public:
    // As rs.text(col).
    QString text(const db::RowStream &rs, int col);

private:
    static constexpr size_t MaxTexts = 4096;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> known_;
};

} // namespace tv::import
