// Stored design data of a control.
#include "tipmora/PropertyBag.h"

#include <QStringList>

namespace tipmora {

namespace {
// The types are compared too, because QVariant's own comparison converts between numeric types and
// would take 0 and false as equal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.metaType() == b.metaType() && a == b;
}
} // namespace

// Linear search that ignores case; -1 when the name is absent.
qsizetype PropertyBag::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Writing a known name again replaces its value but keeps its first spelling and its place in the
// order.
void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    if (sameValue(value, defaultValue))
        return;
    const qsizetype at = indexOf(name);
    if (at >= 0)
        entries_[at].second = value;
    else
        entries_.append({name, value});
}

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    const qsizetype at = indexOf(name);
    return at >= 0 ? entries_.at(at).second : defaultValue;
}

bool PropertyBag::Contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

// Names come in the order in which they were first stored.
QStringList PropertyBag::Names() const
{
    QStringList names;
    for (const auto &entry : entries_)
        names.append(entry.first);
    return names;
}

} // namespace tipmora
