// What the order editor does to a document before it shows it.
#pragma once

#include "documents/RefreshMeta.h"

namespace tv::orders::editor {

// A stored document cannot move the editor to another page: its refresh
// meta tags go, however they are written.
using documents::withoutRefreshMeta;

} // namespace tv::orders::editor
