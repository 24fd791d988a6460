// What the order editor does to a document before it shows it.
#pragma once

#include <QString>

namespace tv::orders::editor {

// The HTML without its <meta http-equiv="refresh"> tags (any letter case,
// quoted or bare attribute values), so that a stored document cannot move
// the editor to another page. Everything else stays as it was.
QString withoutRefreshMeta(const QString &html);

} // namespace tv::orders::editor
