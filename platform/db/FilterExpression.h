// Filter and Find expressions of the recordset (grammar: see Recordset.h),
// parsed once against the recordset's fields and evaluated per row.
#pragma once

#include "platform/db/Field.h"
#include "platform/db/RowStore.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace tv::db {

class FilterExpression
{
public:
    FilterExpression() = default;

    // Throws DbError(Expression) whose message names the text and what is
    // wrong (syntax, unknown field, a value that is no date for a date field).
    static FilterExpression parse(const QString &text, const std::vector<FieldInfo> &fields);

    bool isEmpty() const { return !m_root; }
    bool matches(const RowRef &row) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

} // namespace tv::db
