/*
 * Creates the form studio's shared state on first use and names field types from its list.
 */
#include "protocols/ProtocolGlobals.h"

namespace tv::protocols {

ProtocolGlobals &protocolGlobals()
{
    static ProtocolGlobals g;
    return g;
}

QString fieldTypeName(int typ)
{
    const QStringList &names = protocolGlobals().FieldTypeNames;
    return typ >= 1 && typ <= names.size() ? names.at(typ - 1) : QString();
}

} // namespace tv::protocols
