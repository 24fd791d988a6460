// Filter, Find and Sort texts of the recordset. The first line of the input
// is a filter (and a sort text, and a LIKE pattern); the rest is the text of
// a row's cells. A filter that parses is evaluated on every row; LIKE is
// compared with a plain backtracking matcher, text equality with the
// collation's ordering key.
#include "fuzz/FuzzInput.h"
#include "platform/db/Collation.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/SortOrder.h"

#include <QVariant>

#include <vector>

using namespace tv;

namespace {

std::vector<db::FieldInfo> fields()
{
    auto field = [](const char *name, db::FieldKind kind) {
        db::FieldInfo f;
        f.name = QString::fromUtf8(name);
        f.kind = kind;
        return f;
    };
    return {field("Text", db::FieldKind::Text),         field("Cislo", db::FieldKind::Integer),
            field("Castka", db::FieldKind::Real),       field("Datum", db::FieldKind::Date),
            field("Cas", db::FieldKind::DateTime),      field("Hodina", db::FieldKind::Time),
            field("Obsah", db::FieldKind::Blob),        field("Název účtu", db::FieldKind::Text)};
}

db::RowStore rows(const QString &text)
{
    const QVariantList cells[] = {
        {QStringLiteral("Vyúčtování"), qlonglong(42), 1234.5, QStringLiteral("01.03.2023"),
         QStringLiteral("01.03.2023 10:00:00"), QStringLiteral("10:00:00"), QByteArray("x"), QStringLiteral("ab")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {text, qlonglong(-1), -0.5, text, text, text, text.toUtf8(), text},
    };
    db::RowStore store(fields());
    for (const QVariantList &row : cells) {
        const size_t r = store.addRow();
        for (int f = 0; f < row.size(); ++f)
            store.setValue(r, f, row.at(f));
    }
    return store;
}

// LIKE as the textbook table of pattern prefix against text prefix, on
// folded code units ("%" and "*" any run).
bool likeReference(QStringView p, QStringView t)
{
    std::vector<char> row(size_t(t.size()) + 1, 0), next(row.size());
    row[0] = 1;
    for (const QChar pc : p) {
        const bool any = pc == u'%' || pc == u'*';
        next.assign(next.size(), 0);
        for (size_t j = 0; j < row.size(); ++j) {
            if (any)
                next[j] = row[j] || (j > 0 && next[j - 1]);
            else if (j > 0)
                next[j] = row[j - 1] && db::foldChar(pc.unicode()) == db::foldChar(t[qsizetype(j) - 1].unicode());
        }
        row.swap(next);
    }
    return row.back();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = fuzz::textOf(data, size);
    const qsizetype nl = input.indexOf(u'\n');
    const QString expr = nl < 0 ? input : input.left(nl);
    const QString text = nl < 0 ? QString() : input.mid(nl + 1);

    static const std::vector<db::FieldInfo> kFields = fields();
    const db::RowStore store = rows(text);
    try {
        const db::FilterExpression f = db::FilterExpression::parse(expr, kFields);
        for (size_t r = 0; r < store.rowCount(); ++r)
            f.matches(db::RowRef(store, r));
    } catch (const db::DbError &) {
    }
    try {
        std::vector<int> view{0, 1, 2};
        db::sortRows(view, store, kFields, db::parseSortText(expr, kFields));
    } catch (const db::DbError &) {
    }

    // The table takes pattern × text steps: compared where that stays
    // within the time an input has; the matcher runs on every input.
    const bool like = db::LikePattern(expr).matches(text);
    if (expr.size() * (text.size() + 1) <= 4'000'000)
        fuzz::require(like == likeReference(expr, text), "LIKE differs", [&] { return expr + u'|' + text; });
    fuzz::require(db::textEquals(expr, text) == (db::collationKey(expr) == db::collationKey(text)),
                  "text equality differs from the ordering key", [&] { return expr + u'|' + text; });
    return 0;
}
