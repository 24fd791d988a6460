// The account-group windows: frmStavyUctu (groups, edit or select mode),
// frmStredisko (grant budgets by account group) and frmGraph (charts), each
// a new instance shown modally.
#pragma once

namespace tv::app::wiring {

void registerBudgetWindows();

} // namespace tv::app::wiring
