// A column's texts over the rows of a read, each distinct text made once and
// shared by the rows that hold it (lists and level tables repeat their
// grants, accounts and names); past a bound of distinct texts the others are
// made per row.
#pragma once

#include "import/ByBytes.h"
#include "platform/db/RowStream.h"

#include <QString>

#include <string>

namespace tv::import {

class SharedTexts {
public:
    // As rs.text(col).
    QString text(const db::RowStream &rs, int col);
    // The same, and whether the cell is NULL, in one look.
    QString text(const db::RowStream &rs, int col, bool &isNull);

private:
    static constexpr size_t MaxTexts = 4096;
    ByBytes<QString> known_;
    // The text of the row before, by its bytes: rows in runs of one text
    // (a grant's accounts, an amount of "0,00") take it without a lookup.
    std::string lastBytes_;
    QString last_;
    bool hasLast_ = false;
};

} // namespace tv::import
