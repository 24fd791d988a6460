// The settings and user administration windows: frmSYS ("Nastavení
// programu", opened by the settings commands and, by name through the window
// registry, by the order windows' set-up buttons) and frmLoginUser (user
// administration, "Přístupová práva").
#pragma once

namespace tv::app::wiring {

void registerAdminWindows();

} // namespace tv::app::wiring
