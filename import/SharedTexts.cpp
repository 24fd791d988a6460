#include "import/SharedTexts.h"

namespace tv::import {

QString SharedTexts::text(const db::RowStream &rs, int col)
{
    if (rs.isNull(col))
        return QString();
    const std::string_view key = bytesView(rs.bytes(col));
    const auto known = known_.find(key);
    if (known != known_.end())
        return known->second;
    QString text = rs.text(col);
    if (known_.size() < MaxTexts)
        known_.emplace(std::string(key), text);
    return text;
}

} // namespace tv::import
