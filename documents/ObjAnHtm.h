// The starting body of an English order letter.
#pragma once

#include <QString>

namespace tv::documents {

// The items table of an English letter: a header row "Material", "Quantity",
// "Cat. number" and four empty rows, on a grey background; a fragment
// without head or body, lines ended by CR LF.
QString ObjAnHtmText();

// Writes ObjAnHtmText() into `fileName`, replacing the file; false when it
// cannot be written.
bool BuildObjAnHtm(const QString &fileName);

} // namespace tv::documents
