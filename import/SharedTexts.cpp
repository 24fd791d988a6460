/*
 * Looks a cell up by its raw bytes, first against the previous text, then in the map, and converts
 * it only when both miss.
 */
#include "import/SharedTexts.h"

namespace tv::import {

QString SharedTexts::text(const db::RowStream &rs, int col)
{
    bool null = false;
    return text(rs, col, null);
}

QString SharedTexts::text(const db::RowStream &rs, int col, bool &isNull)
{
    const std::string_view key = bytesView(rs.bytes(col, isNull));
    if (isNull)
        return QString();
    if (hasLast_ && key == lastBytes_)
        return last_;
    const auto known = known_.find(key);
    QString text = known != known_.end() ? known->second : rs.text(col);
    if (known == known_.end() && known_.size() < MaxTexts)
        known_.emplace(std::string(key), text);
    // Remembered even when the map is full, so runs of one text still share it.
    lastBytes_.assign(key);
    last_ = text;
    hasLast_ = true;
    return text;
}

} // namespace tv::import
