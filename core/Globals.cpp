/*
 * Builds the shared state on first use; a reset overwrites it in place.
 */
#include "core/Globals.h"

namespace tv::core {

Globals &globals()
{
    static Globals g;
    return g;
}

void resetGlobals()
{
    globals() = Globals{};
}

} // namespace tv::core
