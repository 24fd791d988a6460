/*
 * Gathers the three print parameters into one value object.
 */
#include "documents/PrintValues.h"

#include "core/commands/PrintParams.h"
#include "documents/HtmlDocument.h"

namespace tv::documents {

PrintValues PrintValues::read()
{
    PrintValues v;
    v.fontSize = core::PrintParam1(QString());
    // Done before fontSmaller is derived: a stored "0" or "" gives "1" here and "0" there, not
    // "-1".
    if (v.fontSize == QStringLiteral("0") || v.fontSize.isEmpty())
        v.fontSize = QStringLiteral("1");
    v.fontSmaller = QString::number(leadingNumber(v.fontSize) - 1);
    v.lineCount = core::PrintParam2(QString());
    v.windowOffset = core::PrintParam3(QString());
    return v;
}

} // namespace tv::documents
