// The grant windows: frmGranty (grant drawing and the group update) and
// frmGrantPlan (budget plans), with the calendar as the plan's date picker.
#pragma once

namespace tv::app::wiring {

void registerGrantWindows();

} // namespace tv::app::wiring
