// The protocol canvas of the demo's "Protokol Cytologie" as the patient
// register and the protocol menu open it, in the main window's area.
#pragma once

#include "tests/app/typed/TypedWindow.h"

namespace tv::protocols {
class frmDocDesignForm;
}

namespace tv::test::typed {

// The canvas in `mode` (0 a new protocol of Svobodová, 1 design, 2 her
// saved protocol `protocol`).
protocols::frmDocDesignForm *openCytologyCanvas(World &world, int mode, qint64 protocol = 0);

// An item (1-based) of a "~" list column, as the server reads it.
QString tildeItem(World &world, const QString &column, const QString &from, int item);

} // namespace tv::test::typed
