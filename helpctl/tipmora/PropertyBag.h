// The host window's stored design data for one control: named values in
// the order they were written. A value equal to its write default is not
// stored; a name missing on reading gives the read default.
#pragma once

#include "tipmora/TipmoraExport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace tipmora {

class TIPMORA_EXPORT PropertyBag
{
public:
    // Stores value under name unless it equals defaultValue (same type and
    // same value); a stored name is replaced in place.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue);
    // The stored value of name, or defaultValue when none is stored.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue) const;

    bool Contains(const QString &name) const;
    // Names in the order they were first written.
    QStringList Names() const;
    void Clear() { entries_.clear(); }

private:
    qsizetype indexOf(const QString &name) const;

    QList<QPair<QString, QVariant>> entries_;
};

} // namespace tipmora
