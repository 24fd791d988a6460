// The store windows: frmTyp (store list), frmREDORE (store window) and
// frmVydeji (issue archive, one shared instance).
#pragma once

namespace tv::app::wiring {

void registerStoreWindows();

} // namespace tv::app::wiring
